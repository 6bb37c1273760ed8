// txcli read, write, identify and record as a user runs them: the program against the simulated bus.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/qt/qt_com_port.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// One simulator serves the whole suite. It has the three models in ASCII and in RTU, one
// controller at 19200, and address 31, which answers only once. The tests share its state, so a
// value written in one test stays for later ones.
class TxcliSimTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. An ASSERT here would not stop each test, so
    // SetUp checks instead.
    static void SetUpTestSuite() {
        sim_ = std::make_unique<testing::TxsimProcess>(std::vector<std::string>{
            "addr=1,model=A", "addr=2,model=B", "addr=3,model=C", "addr=11,model=A,framing=rtu",
            "addr=12,model=B,framing=rtu", "addr=13,model=C,framing=rtu", "addr=20,model=B,baud=19200",
            "addr=31,model=B,framing=rtu,answers=1"});
    }
    // Stops the simulator after the last test, so the serial device does not outlive the suite.
    static void TearDownTestSuite() { sim_.reset(); }
    // If the simulator failed to start, every test stops at this check and shows its errors,
    // without running txcli.
    void SetUp() override { ASSERT_TRUE(sim_->Ok()) << sim_->Errors(); }

    // txcli VERB --port <the simulator> --address A [framing] ARGS...
    static CliResult Txcli(const std::string& verb, int address, std::vector<std::string> args, bool rtu = false) {
        // For example, Txcli("read", 2, {"0x4700", "2"}) gives {"read", "--port", <device>,
        // "--address", "2", "0x4700", "2"}.
        std::vector<std::string> all = {verb, "--port", sim_->DevicePath(), "--address", std::to_string(address)};
        // --data 8 goes with every --rtu, because RTU runs at 8 data bits and txcli refuses 7 with
        // it.
        if (rtu) all.insert(all.end(), {"--rtu", "--data", "8"});
        all.insert(all.end(), args.begin(), args.end());
        return RunTxcli(all);
    }

    // Static so that it lives from SetUpTestSuite to TearDownTestSuite, across every fixture
    // instance.
    static std::unique_ptr<testing::TxsimProcess> sim_;
};

std::unique_ptr<testing::TxsimProcess> TxcliSimTest::sim_;

// anchoredPattern makes the expression cover the whole text, so an extra line or a trailing
// character makes the match fail.
bool Matches(const std::string& text, const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(QString::fromStdString(text)).hasMatch();
}

TEST_F(TxcliSimTest, ReadPrintsEachRegisterInDecimalAndHexadecimal) {
    for (const bool rtu : {false, true}) {
        // Addresses 2 (ASCII) and 12 (RTU) are both model B, so the two framings read the same
        // registers.
        const CliResult read = Txcli("read", rtu ? 12 : 2, {"0x4700", "2"}, rtu);
        EXPECT_EQ(read.Code, 0) << read.Err;
        // The values are not fixed, so only the form is checked: the register, its decimal value,
        // and four upper-case hex digits in parentheses.
        EXPECT_TRUE(Matches(read.Out, "0x4700 = \\d+ \\(0x[0-9A-F]{4}\\)\n0x4701 = \\d+ \\(0x[0-9A-F]{4}\\)\n"))
            << read.Out;
        // A successful read writes nothing to standard error.
        EXPECT_EQ(read.Err, "");
    }
}

TEST_F(TxcliSimTest, WritePrintsTheEchoAndTheValueReadsBack) {
    for (const bool rtu : {false, true}) {
        // Addresses 3 and 13 are both model C, so the value 300 is checked once for each framing.
        const int address = rtu ? 13 : 3;
        const CliResult write = Txcli("write", address, {"0x4701", "300"}, rtu);
        EXPECT_EQ(write.Code, 0) << write.Err;
        // The write prints the echoed value in the same form as a read: 300 is 0x012C, that is
        // 1*256 + 2*16 + 12.
        EXPECT_EQ(write.Out, "0x4701 = 300 (0x012C)\n");
        // Reading back at the same address shows the controller stored the value, not just that
        // txcli echoed it.
        const CliResult read = Txcli("read", address, {"0x4701"}, rtu);
        EXPECT_EQ(read.Out, "0x4701 = 300 (0x012C)\n") << read.Err;
    }
}

TEST_F(TxcliSimTest, IdentifyPrintsModelAndFirmwareOfEachModel) {
    struct Case {
        int Address;
        bool Rtu;
        const char* Out;
    };
    // Each model reports the same firmware text whatever its framing, so ASCII and RTU addresses
    // share expected outputs.
    for (const Case& c : {Case{1, false, "model A\nF/W Version 3.20\n"}, Case{2, false, "model B\nF/W Version 3.12\n"},
                          Case{3, false, "model C\nF/W Version 2.00\n"}, Case{11, true, "model A\nF/W Version 3.20\n"},
                          Case{12, true, "model B\nF/W Version 3.12\n"}, Case{13, true, "model C\nF/W Version 2.00\n"}}) {
        const CliResult id = Txcli("identify", c.Address, {}, c.Rtu);
        EXPECT_EQ(id.Code, 0) << c.Address << ": " << id.Err;
        EXPECT_EQ(id.Out, c.Out) << c.Address;
    }
}

TEST_F(TxcliSimTest, SilenceIsATimeoutWithExitCodeOne) {
    const char* timeout = "txcli read: Received data time out error\n";
    // Nobody has the address (RTU: short time-out).
    const CliResult nobody = Txcli("read", 99, {"0x4700"}, true);
    EXPECT_EQ(nobody.Code, 1);
    EXPECT_EQ(nobody.Out, "");
    EXPECT_EQ(nobody.Err, timeout);
    // The 19200 bit/s controller does not hear a 9600 bit/s client, nor an ASCII one an RTU client.
    EXPECT_EQ(Txcli("read", 20, {"0x4700"}).Err, timeout);
    EXPECT_EQ(Txcli("read", 2, {"0x4700"}, true).Err, timeout);
    // At its own rate it answers.
    EXPECT_EQ(Txcli("read", 20, {"0x4700", "--baud", "19200"}).Code, 0);
}

TEST_F(TxcliSimTest, ExceptionAnswerShowsItsText) {
    // The model B at address 12 answers register 0x4FFF with an exception, and txcli turns it into
    // its error text and exit code 1.
    const CliResult read = Txcli("read", 12, {"0x4FFF"}, true);
    EXPECT_EQ(read.Code, 1);
    // The text is compared exactly, including its doubled and padded spaces.
    EXPECT_EQ(read.Err, "txcli read:  Read error : illegal address  !!!\n");
}

TEST_F(TxcliSimTest, PortProblemsAreOneLineWithExitCodeOne) {
    // A port path that does not exist gives exit code 1 and one line naming the path.
    const CliResult missing = RunTxcli({"read", "--port", "/dev/txcli-no-such-port", "--address", "1", "0x4700"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "txcli read: Cannot open /dev/txcli-no-such-port: no such serial port\n");

    // holder keeps the simulator's device open until the end of the test, so the identify below
    // finds the port taken.
    QtComPort holder(nullptr);  // another program holds the line
    holder.SetDevicePath(sim_->DevicePath());
    ASSERT_TRUE(holder.Open()) << holder.ErrorText();
    const CliResult busy = Txcli("identify", 2, {});
    EXPECT_EQ(busy.Code, 1);
    // The message for a busy port is different from the message for a missing one.
    EXPECT_EQ(busy.Err, "txcli identify: Cannot open " + sim_->DevicePath() + ": the port is in use by another program\n");

    // A folder or the terminal of whoever runs txcli is no serial port, and in use by nobody.
    for (const char* path : {"/tmp", "/dev/tty"}) {
        // Both paths exist but are no serial ports. They fail with exit code 1 and their own
        // reason, not the in-use message.
        const CliResult wrong = RunTxcli({"read", "--port", path, "--address", "1", "0x4700"});
        EXPECT_EQ(wrong.Code, 1);
        EXPECT_EQ(wrong.Err, "txcli read: Cannot open " + std::string(path) + ": not a serial port\n");
    }
}

// A usage error is one line, however the arguments look.
TEST_F(TxcliSimTest, UsageErrorsAreOnePrintableLine) {
    const CliResult verb = RunTxcli({"\x1B[2J\nread"});
    EXPECT_EQ(verb.Code, 2);
    // The escape byte and the newline in the verb are printed as \x1B and \n, so the error stays
    // one printable line.
    EXPECT_EQ(verb.Err, "txcli: unknown verb '\\x1B[2J\\nread' (txcli --help lists them)\n");
    // An argument of 5000 digits must not be repeated in full. The error has one newline, at its
    // end, and is under 200 characters.
    const CliResult number = Txcli("read", 1, {std::string(5000, '9')});
    EXPECT_EQ(number.Code, 2);
    EXPECT_EQ(number.Err.find('\n'), number.Err.size() - 1) << number.Err;
    EXPECT_LT(number.Err.size(), 200u) << number.Err;
}

TEST_F(TxcliSimTest, RecordPrintsOneLinePerSampleWithEachControllersValue) {
    // Two controllers, no pause between samples, and three samples, so three lines are expected.
    const CliResult record = RunTxcli({"record", "--port", sim_->DevicePath(), "--address", "2", "--address", "3",
                                       "--interval", "0", "--samples", "3"});
    EXPECT_EQ(record.Code, 0) << record.Err;
    const QStringList lines = QString::fromStdString(record.Out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << record.Out;
    // Each line is a time of day, then two spaces before each controller's value with one decimal
    // place. The pattern has two values because two addresses were given.
    const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  -?\\d+\\.\\d  -?\\d+\\.\\d$"));
    for (const QString& text : lines) EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST_F(TxcliSimTest, RecordShowsADroppedControllerAsErrAndEndsWithExitCodeOne) {
    // Address 31 answers once, then falls silent: dropped at its third time-out in a row.
    const CliResult record = RunTxcli({"record", "--port", sim_->DevicePath(), "--rtu", "--address", "12",
                                       "--address", "31", "--interval", "0", "--samples", "3"});
    // Address 31 is dropped, so the run ends with exit code 1 even though all three lines were
    // printed.
    EXPECT_EQ(record.Code, 1);
    const QStringList lines = QString::fromStdString(record.Out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << record.Out;
    // Address 31 answers the first sample, so only the lines after it end in Err.
    EXPECT_FALSE(lines[0].endsWith(QStringLiteral("Err")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  Err"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("  Err"))) << lines[2].toStdString();

    // When the only controller never answers, record stops early, and its last line tells how many
    // samples were taken.
    const CliResult alone = RunTxcli({"record", "--port", sim_->DevicePath(), "--rtu", "--address", "99",
                                      "--interval", "0", "--samples", "2"});
    EXPECT_EQ(alone.Code, 1);
    EXPECT_TRUE(QString::fromStdString(alone.Out).endsWith(QStringLiteral("stopped after 1 of 2 samples\n")))
        << alone.Out;

    // No --address at all is a usage error (exit code 2).
    EXPECT_EQ(RunTxcli({"record", "--port", sim_->DevicePath(), "--interval", "1", "--samples", "2"}).Code, 2);
    // An interval of 100 is refused as a usage error too, before any sample.
    EXPECT_EQ(RunTxcli({"record", "--port", sim_->DevicePath(), "--address", "1", "--interval", "100",
                        "--samples", "2"}).Code, 2);
}

}  // namespace
}  // namespace tx
