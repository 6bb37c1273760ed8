// QtComPort and SerialLink against the simulated bus on a pseudo-terminal: the monitor's transaction with
// its real time-outs, in ASCII and RTU.
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "device/model_code.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/monitor_answer.h"
#include "monitor/monitor_link.h"
#include "monitor/status_decoders.h"
#include "txsim_process.h"

namespace tx {
namespace {

// Models A, B and C at addresses base + 1 to base + 3 for each framing, and a model B at 19200 bit/s.
constexpr int kAsciiBase = 0;
constexpr int kRtuBase = 10;
constexpr int kFastAddress = 20;
constexpr int kNobody = 99;

struct Exchange {
    LinkResult Link;
    MonitorAnswer Answer;
    qint64 ElapsedMs = 0;
};

class SimTransactionTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        sim_ = std::make_unique<testing::TxsimProcess>(std::vector<std::string>{
            "addr=1,model=A", "addr=2,model=B", "addr=3,model=C", "addr=11,model=A,framing=rtu",
            "addr=12,model=B,framing=rtu", "addr=13,model=C,framing=rtu", "addr=20,model=B,baud=19200"});
    }
    static void TearDownTestSuite() { sim_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sim_->Ok()) << sim_->Errors();
        Open(9600, IsRtu());
    }

    bool IsRtu() const { return GetParam(); }
    int Base() const { return IsRtu() ? kRtuBase : kAsciiBase; }

    void Open(int baud, bool isRtu, const std::string& path = {}) {
        link_.reset();
        port_ = std::make_unique<QtComPort>(nullptr);
        port_->SetDevicePath(path.empty() ? sim_->DevicePath() : path);
        link_ = std::make_unique<SerialLink>(*port_, clock_, MonitorLinkPolicy());
        CommSettings settings;
        settings.BaudRate = baud;
        settings.IsRtu = isRtu;
        settings.DataBits = isRtu ? 8 : 7;
        settings.ParityCode = isRtu ? 0 : 1;
        ASSERT_TRUE(link_->Open(settings)) << link_->ErrorText();
    }

    // One request with the monitor's time-out, run until the link hands over its end.
    Exchange Transact(int address, int function, int reg, int value, int baud = 9600) {
        const bool isRtu = link_->IsRtu();
        std::array<std::uint8_t, kRequestBufferSize> request{};
        const int length = BuildRequest(isRtu, address, function, reg, value, request.data());
        SendOptions options;
        options.TimeoutTicks = MonitorTimeoutTicks(isRtu, baud,
                                                   function == kFunctionWrite ? MonitorRequestKind::Write
                                                                              : MonitorRequestKind::Read);
        options.ExpectedLength = MonitorExpectedLength(isRtu, function, value);
        std::optional<LinkResult> ended;
        link_->SetAnswerHandler([&](const LinkResult& result) { ended = result; });
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_TRUE(link_->Send(request.data(), length, options));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 5000));
        Exchange exchange;
        exchange.ElapsedMs = elapsed.elapsed();
        if (!ended) return exchange;
        exchange.Link = *ended;
        exchange.Answer = CheckMonitorAnswer(isRtu, address, function == kFunctionIdentify, request.data(), length,
                                             ended->Bytes.data(), ended->Count);
        return exchange;
    }

    static std::unique_ptr<testing::TxsimProcess> sim_;
    SystemClock clock_;
    std::unique_ptr<QtComPort> port_;
    std::unique_ptr<SerialLink> link_;
};

std::unique_ptr<testing::TxsimProcess> SimTransactionTest::sim_;

TEST_P(SimTransactionTest, ReadOfProcessAndSetValueCompletesByItsFrameEnd) {
    const Exchange read = Transact(Base() + 2, kFunctionRead, 0x4700, 2);
    EXPECT_EQ(read.Link.End, LinkEnd::Complete);
    EXPECT_EQ(read.Link.Count, IsRtu() ? 9 : 19);
    ASSERT_EQ(read.Answer.Verdict, MonitorVerdict::Good);
    ASSERT_EQ(read.Answer.WordCount, 2);
    EXPECT_GE(static_cast<std::int16_t>(read.Answer.Words[0]), -100);  // PV, tenths, near room temperature or SV
    EXPECT_LE(read.Answer.Words[0], 4000);
    EXPECT_LT(read.ElapsedMs, 2 * kTickMs);  // no time-out waited for
}

TEST_P(SimTransactionTest, WriteIsEchoedAndReadBack) {
    const int value = IsRtu() ? 456 : 345;
    const Exchange write = Transact(Base() + 2, kFunctionWrite, 0x4701, value);
    EXPECT_EQ(write.Link.End, LinkEnd::Complete);
    EXPECT_EQ(write.Answer.Verdict, MonitorVerdict::Good);
    EXPECT_TRUE(write.Answer.IsWriteAnswer);

    const Exchange read = Transact(Base() + 2, kFunctionRead, 0x4701, 1);
    ASSERT_EQ(read.Answer.WordCount, 1);
    EXPECT_EQ(read.Answer.Words[0], value);
}

TEST_P(SimTransactionTest, IdentificationTellsEachModel) {
    const Exchange a = Transact(Base() + 1, kFunctionIdentify, 0x0012, 3);
    EXPECT_EQ(a.Answer.Verdict, MonitorVerdict::ModelA);
    EXPECT_EQ(a.Answer.Function, 0xE7);
    for (const auto& [offset, model] : {std::pair{2, kModelB}, std::pair{3, kModelC}}) {
        const Exchange id = Transact(Base() + offset, kFunctionIdentify, 0x0012, 3);
        ASSERT_EQ(id.Answer.Verdict, MonitorVerdict::Good) << model;
        ASSERT_GE(id.Answer.WordCount, 2);
        EXPECT_EQ(IdentifiedModel(id.Answer.Words[0], id.Answer.Words[1]), model);
        // An RTU identification answer has no length rule: it ends by silence.
        EXPECT_EQ(id.Link.End, IsRtu() ? LinkEnd::Silence : LinkEnd::Complete);
    }
}

TEST_P(SimTransactionTest, NobodyAtTheAddressEndsByTheTimeout) {
    const Exchange none = Transact(kNobody, kFunctionRead, 0x4700, 1);
    EXPECT_EQ(none.Link.End, LinkEnd::NoAnswer);
    EXPECT_EQ(none.Link.Count, 0);
    const int ticks = IsRtu() ? 2 : 18;
    EXPECT_GT(none.ElapsedMs, ticks * kTickMs);
    EXPECT_LT(none.ElapsedMs, (ticks + 1) * kTickMs + 200);  // room for a busy machine
}

TEST_P(SimTransactionTest, OtherBaudRateStaysSilent) {
    // The 19200 bit/s controller hears nothing at 9600 ...
    EXPECT_EQ(Transact(kFastAddress, kFunctionRead, 0x4700, 1).Link.End, LinkEnd::NoAnswer);
    if (IsRtu()) return;  // it speaks ASCII only
    // ... and answers at its own rate.
    Open(19200, false);
    EXPECT_EQ(Transact(kFastAddress, kFunctionRead, 0x4700, 1, 19200).Answer.Verdict, MonitorVerdict::Good);
}

TEST_P(SimTransactionTest, OtherFramingStaysSilent) {
    // The controller at the other framing's address is there, but hears frames it does not speak.
    const int otherBase = IsRtu() ? kAsciiBase : kRtuBase;
    EXPECT_EQ(Transact(otherBase + 2, kFunctionRead, 0x4700, 1).Link.End, LinkEnd::NoAnswer);
}

INSTANTIATE_TEST_SUITE_P(Framing, SimTransactionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rtu" : "Ascii"; });

// A controller that answers after the time-out: its answer to the timed-out read lands during the next
// request and must not be taken for that request's answer. ASCII, whose time-out of about one second leaves
// a wide window between the two time-outs for the late answer.
class LateAnswerTest : public SimTransactionTest {};

TEST_P(LateAnswerTest, AnswerToATimedOutReadIsNotTakenForTheNext) {
    // Its own simulator: the delay holds the simulator's whole line.
    testing::TxsimProcess slow({"addr=1,model=B,delay=1400"});
    ASSERT_TRUE(slow.Ok()) << slow.Errors();
    Open(9600, false, slow.DevicePath());
    ASSERT_EQ(Transact(1, kFunctionRead, 0x4701, 1).Link.End, LinkEnd::NoAnswer);
    // The next request waits for a quiet line: the late answer of one register arrives meanwhile and is
    // dropped, and nothing reaches the next request but its own answer, which is late too.
    const Exchange next = Transact(1, kFunctionRead, 0x4710, 8);
    EXPECT_EQ(next.Link.End, LinkEnd::NoAnswer);
    EXPECT_EQ(next.Link.Count, 0) << "the late answer of one register reached the next request";
    EXPECT_EQ(next.Answer.WordCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Ascii, LateAnswerTest, ::testing::Values(false),
                         [](const auto&) { return std::string("Ascii"); });

}  // namespace
}  // namespace tx
