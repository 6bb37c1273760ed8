#include "link/qt/qt_com_port.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTest>
#include <QTemporaryFile>
#include <QTimer>

#include <grp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/monitor_link.h"
#include "pty_pair.h"
#include "recorder/recorder_link.h"

namespace tx {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kRtuRequest = {0x01, 0x03, 0x47, 0x00, 0x00, 0x02, 0xD0, 0xBF};
const Bytes kRtuReadAnswer = {0x01, 0x03, 0x04, 0x00, 0xFA, 0x01, 0x2C, 0xDA, 0x4F};

struct Event {
    TriggerKind Kind;
    int Handle;
    int Data;
};

class QtComPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok());
        port_.emplace([this](int n) { return n == 3 ? pty_.SlavePath() : std::string{}; });
        port_->SetTriggerHandler([this](TriggerKind k, int h, int d) { events_.push_back({k, h, d}); });
        port_->SetPortNumber(3);
    }
    void OpenPort(const LineSettings& settings = LineSettings{9600, 8, 0, 1}) {
        port_->SetLineSettings(settings);
        ASSERT_TRUE(port_->Open()) << port_->ErrorText();
    }
    // Bytes that reach the other end, gathered until `count` have come or a second has passed.
    Bytes ReceiveAtMaster(std::size_t count) {
        Bytes got;
        (void)QTest::qWaitFor([&] {
            const Bytes more = pty_.ReadAvailable();
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= count;
        }, 1000);
        return got;
    }

    testing::PtyPair pty_;
    std::optional<QtComPort> port_;
    std::vector<Event> events_;
};

TEST_F(QtComPortTest, BytesSentArriveAtTheOtherEnd) {
    OpenPort();
    port_->SendBlock(kRtuRequest.data(), static_cast<int>(kRtuRequest.size()));
    EXPECT_EQ(ReceiveAtMaster(kRtuRequest.size()), kRtuRequest);
    EXPECT_TRUE(events_.empty());  // sending raises nothing
}

TEST_F(QtComPortTest, BytesFromTheOtherEndRaiseDataAvailableWithTheCount) {
    OpenPort();
    pty_.Write(kRtuReadAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return port_->BytesWaiting() == 9 && !events_.empty() &&
                                             events_.back().Data == 9; }, 1000));
    EXPECT_EQ(events_.back().Kind, TriggerKind::DataAvailable);
    Bytes read;
    while (port_->BytesWaiting() > 0) read.push_back(port_->ReadChar());
    EXPECT_EQ(read, kRtuReadAnswer);
    EXPECT_EQ(port_->ReadChar(), 0);
}

TEST_F(QtComPortTest, DiscardInputDropsWhatWaits) {
    OpenPort();
    pty_.Write({0x55, 0x66});
    ASSERT_TRUE(QTest::qWaitFor([&] { return port_->BytesWaiting() == 2; }, 1000));
    port_->DiscardInput();
    EXPECT_EQ(port_->BytesWaiting(), 0);
}

TEST_F(QtComPortTest, TwoTickTriggerFiresInsideItsWindow) {
    OpenPort();
    const int handle = port_->AddTimerTrigger();
    QElapsedTimer clock;
    clock.start();
    port_->SetTimerTrigger(handle, 2, true);
    qint64 firedAt = -1;
    port_->SetTriggerHandler([&](TriggerKind kind, int h, int) {
        if (kind == TriggerKind::TimerExpired && h == handle) firedAt = clock.elapsed();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return firedAt >= 0; }, 1000));
    EXPECT_GT(firedAt, 110);
    EXPECT_LE(firedAt, 165 + 15);  // a little room for a busy machine
}

TEST_F(QtComPortTest, StoppedTriggerRaisesNothing) {
    OpenPort();
    const int handle = port_->AddTimerTrigger();
    port_->SetTimerTrigger(handle, 2, true);
    port_->SetTimerTrigger(handle, 0, false);
    QTest::qWait(250);
    EXPECT_TRUE(events_.empty());
}

TEST_F(QtComPortTest, MissingDeviceGivesAClearError) {
    port_->SetDevicePath("/dev/tx-no-such-port");
    EXPECT_FALSE(port_->Open());
    EXPECT_EQ(port_->ErrorText(), "Cannot open /dev/tx-no-such-port: no such serial port");
    EXPECT_FALSE(port_->IsOpen());

    port_->SetDevicePath("");
    port_->SetPortNumber(7);  // the resolver knows no device for COM7
    EXPECT_FALSE(port_->Open());
    EXPECT_EQ(port_->ErrorText(), "COM7 has no serial device");
}

// Neither a file of another kind nor the terminal of whoever runs the program is a serial port; and since
// nothing holds them, they are not "in use" either.
TEST_F(QtComPortTest, WhatIsNoSerialPortIsSaidSo) {
    const std::string fifo = "/tmp/tx-port-fifo-" + std::to_string(::getpid());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/tmp"), std::string("/dev/tty"), std::string("/dev/null"), fifo}) {
        port_->SetDevicePath(path);
        EXPECT_FALSE(port_->Open()) << path;
        EXPECT_EQ(port_->ErrorText(), "Cannot open " + path + ": not a serial port");
        EXPECT_FALSE(port_->IsOpen());
    }
    ::unlink(fifo.c_str());
}

TEST_F(QtComPortTest, PortHeldElsewhereIsReportedAsInUse) {
    OpenPort();
    QtComPort second([this](int) { return pty_.SlavePath(); });
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.ErrorText(), "Cannot open " + pty_.SlavePath() + ": the port is in use by another program");
    EXPECT_TRUE(port_->IsOpen());
}

TEST_F(QtComPortTest, SevenDataBitsWithParityWorkOnAPseudoTerminal) {
    EXPECT_TRUE(IsPseudoTerminal(pty_.SlavePath()));
    OpenPort(LineSettings{9600, 7, 1, 1});
    port_->SetLineSettings(LineSettings{19200, 8, 0, 1});
    port_->SetLineSettings(LineSettings{9600, 7, 2, 2});
    EXPECT_EQ(port_->ErrorText(), "");
    EXPECT_TRUE(port_->IsOpen());
    const Bytes text = {':', '0', '1', '\r', '\n'};
    port_->SendBlock(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(ReceiveAtMaster(text.size()), text);
}

// A client killed while it had the port open never restores the line: the next one finds the settings the
// killed one had set. At 7E1 on a pseudo-terminal that once made every later open at 7E1 fail with
// "Invalid argument" until the line was reset by hand.
TEST_F(QtComPortTest, OpensWhatAKilledClientLeftOnAPseudoTerminal) {
    const int holder = ::open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY);  // keeps the line's settings
    ASSERT_GE(holder, 0);
    const LineSettings sevenEven{9600, 7, 1, 1};
    OpenPort(sevenEven);
    struct termios left {};
    ASSERT_EQ(::tcgetattr(holder, &left), 0);
    port_->Close();
    ASSERT_EQ(::tcsetattr(holder, TCSANOW, &left), 0);  // as if it had been killed instead of closed

    QtComPort next([this](int) { return pty_.SlavePath(); });
    next.SetLineSettings(sevenEven);
    EXPECT_TRUE(next.Open()) << next.ErrorText();
    EXPECT_EQ(next.ErrorText(), "");
    const Bytes text = {':', '0', '1', '\r', '\n'};
    next.SendBlock(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(ReceiveAtMaster(text.size()), text);
    next.Close();
    ::close(holder);
}

TEST(DeviceGroupTest, GroupIsReadFromTheDeviceFile) {
    const struct group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr) GTEST_SKIP() << "no dialout group here";
    const gid_t dialoutGid = dialout->gr_gid;
    QTemporaryFile device;
    ASSERT_TRUE(device.open());
    const std::string path = device.fileName().toStdString();
    if (::chown(path.c_str(), static_cast<uid_t>(-1), dialoutGid) != 0) GTEST_SKIP() << "cannot change group";
    EXPECT_EQ(DeviceGroupName(path), "dialout");
    EXPECT_EQ(DeviceGroupName("/dev/tx-no-such-port"), "");
}

TEST_F(QtComPortTest, TransactionOverThePseudoTerminal) {
    SystemClock clock;
    int owner = kPortFree;
    SerialLink link(*port_, clock, MonitorLinkPolicy(), &owner);
    std::vector<LinkResult> results;
    link.SetAnswerHandler([&](const LinkResult& r) { results.push_back(r); });
    CommSettings settings;
    settings.PortNumber = 3;
    settings.DataBits = 8;
    settings.ParityCode = 0;
    settings.IsRtu = true;
    ASSERT_TRUE(link.Open(settings)) << link.ErrorText();
    EXPECT_EQ(owner, kPortMonitor);

    // The other end answers in two bursts.
    QSocketNotifier notifier(pty_.MasterFd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        if (pty_.ReadAvailable().size() < kRtuRequest.size()) return;
        pty_.Write(Bytes(kRtuReadAnswer.begin(), kRtuReadAnswer.begin() + 3));
        QTimer::singleShot(20, [&] { pty_.Write(Bytes(kRtuReadAnswer.begin() + 3, kRtuReadAnswer.end())); });
    });
    SendOptions options;
    options.TimeoutTicks = 18;
    options.RtuGapSince = clock.NowMs();
    const std::int64_t before = clock.NowMs();
    ASSERT_TRUE(link.Send(kRtuRequest.data(), 8, options));
    EXPECT_GT(clock.NowMs() - before, kRtuGapMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 2000));
    EXPECT_EQ(results[0].End, LinkEnd::Complete);
    EXPECT_EQ(Bytes(results[0].Bytes.begin(), results[0].Bytes.begin() + results[0].Count), kRtuReadAnswer);
    link.Close();
    EXPECT_EQ(owner, kPortFree);
}

TEST_F(QtComPortTest, OtherEndClosingEndsTheRequestAsATimeout) {
    SystemClock clock;
    int owner = kPortFree;
    SerialLink link(*port_, clock, RecorderLinkPolicy(), &owner);
    std::vector<LinkResult> results;
    link.SetAnswerHandler([&](const LinkResult& r) { results.push_back(r); });
    CommSettings settings;
    settings.PortNumber = 3;
    ASSERT_TRUE(link.Open(settings)) << link.ErrorText();
    const Bytes request = {':', '0', '1', '\r', '\n'};
    SendOptions options;
    options.TimeoutTicks = 5;
    ASSERT_TRUE(link.Send(request.data(), 5, options));
    ReceiveAtMaster(request.size());
    pty_.CloseMaster();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 2000));
    EXPECT_EQ(results[0].End, LinkEnd::NoAnswer);
    EXPECT_TRUE(link.PortLost());
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_NE(port_->ErrorText().find("Lost the serial port"), std::string::npos) << port_->ErrorText();

    // The tool goes on as on a silent line until it closes.
    ASSERT_TRUE(link.Send(request.data(), 5, options));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 2000));
    EXPECT_EQ(results[1].End, LinkEnd::NoAnswer);
    link.Close();
    EXPECT_EQ(owner, kPortFree);
}

// A hung-up device reads as end of file, which Qt reports as the kind of error that the errno of an earlier,
// unrelated call gives: ENOTTY (the control lines of a pseudo-terminal), ENOENT (a file looked for) or
// EAGAIN (an empty read). The port closes whichever it was, and says what happened to the device.
TEST(QtComPortHangUpTest, TheOtherEndClosingClosesThePortWhateverErrnoWasLeft) {
    for (const int left : {ENOTTY, ENOENT, EAGAIN}) {
        testing::PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        QtComPort port([&](int) { return pty.SlavePath(); });
        port.SetLineSettings(LineSettings{9600, 8, 0, 1});
        ASSERT_TRUE(port.Open()) << port.ErrorText();
        pty.CloseMaster();
        errno = left;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !port.IsOpen(); }, 1000)) << std::strerror(left);
        EXPECT_EQ(port.ErrorText(), "Lost the serial port " + pty.SlavePath() + ": " + std::strerror(EIO));
    }
}

}  // namespace
}  // namespace tx
