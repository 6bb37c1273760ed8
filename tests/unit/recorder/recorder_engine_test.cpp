// The acquisition on the wire: the sweep of one sample, the retries and drops of failing controllers, the
// end of an acquisition when every channel has been dropped, the answer checks' outcomes, and the RTU gap
// kept by a timer instead of a wait.
#include "recorder_test_support.h"

namespace tx::testing {
namespace {

using test::Ascii;

Bytes Silence(int) { return {}; }

class RecorderEngineTest : public RecorderTest {};

TEST_F(RecorderEngineTest, AllAddressesZeroStartNothing) {
    Addresses({});
    Start();
    EXPECT_FALSE(Data().State.Acquiring);
    EXPECT_EQ(port_.OpenCount(), 0);
    EXPECT_FALSE(view_.TimerMs.has_value());
    ASSERT_TRUE(view_.Controls.has_value());
    EXPECT_FALSE(view_.Controls->Acquiring);
    EXPECT_EQ(state_.PortOwner, kPortFree);
}

TEST_F(RecorderEngineTest, OneSweepAsksEachUsedChannelInOrderAndCompletesTheSample) {
    Addresses({1, 0, 3});
    Start();
    ASSERT_EQ(port_.SentBlocks().size(), 2u);
    EXPECT_EQ(port_.SentBlocks()[0], BytesOf(":010347000002B3\r\n"));
    EXPECT_EQ(port_.SentBlocks()[1], BytesOf(":030347000002B1\r\n"));
    EXPECT_TRUE(Data().State.Acquiring);
    EXPECT_EQ(state_.PortOwner, kPortRecorder);
    EXPECT_EQ(Data().State.SampleCount, 1);
    EXPECT_EQ(view_.Counter, " 0000001");
    EXPECT_EQ(view_.TimerMs, 1000);
    EXPECT_EQ(RecordValue(0), (Bytes{0x00, 0xFB}));
    EXPECT_EQ(RecordValue(2), (Bytes{0x00, 0xFD}));
    const auto& record = Data().State.RecordBuffer;
    EXPECT_EQ(Bytes(record.begin() + 20, record.end()), (Bytes{12, 5, 7, 300 & 0xFF, 'Z'}));
    EXPECT_EQ(view_.BoxColours[1], colour::kWhite);
    ASSERT_TRUE(view_.Controls.has_value());
    EXPECT_TRUE(view_.Controls->Acquiring);

    // The next tick begins the next sweep; a tick while a request is outstanding sends nothing.
    engine_.Timer1Timer();
    engine_.Timer1Timer();
    EXPECT_EQ(port_.SentBlocks().size(), 3u);
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), 15);  // the ASCII answer time-out
    Settle();
    EXPECT_EQ(Data().State.SampleCount, 2);
}

// Noise with an LF ends a request before its answer; a tick at once asks the channel again. The request
// holds the line: its real answer, arriving then, is taken by the retry held, which never goes out.
TEST_F(RecorderEngineTest, RealAnswerAfterNoiseIsNotRecordedForTheNextRequest) {
    Addresses({1});
    scripts_[1] = [](int n) -> std::optional<Bytes> { return ValueAnswer(false, 1, n == 1 ? 111 : 222); };
    Start();
    ASSERT_EQ(Data().State.SampleCount, 1);
    engine_.Timer1Timer();
    const std::size_t sent = port_.SentBlocks().size();
    port_.Deliver(BytesOf("\x93?\n"));  // its answer (111) is still pending in the port
    ASSERT_FALSE(view_.Statuses.empty());
    EXPECT_EQ(view_.Statuses.back(), "DEVICE  1 Received data does not match");
    engine_.Timer1Timer();
    EXPECT_EQ(port_.SentBlocks().size(), sent) << "held until the line is quiet";
    Settle();
    EXPECT_EQ(port_.SentBlocks().size(), sent);
    EXPECT_EQ(Data().State.SampleCount, 2);
    EXPECT_EQ(RecordValue(0), (Bytes{0x00, 111}));
}

TEST_F(RecorderEngineTest, UnpluggedAdapterStopsTheAcquisitionOnceAndStartWorksAgain) {
    Addresses({1, 2});
    Start();
    Tick();
    ASSERT_EQ(Data().State.SampleCount, 2);
    engine_.Timer1Timer();  // the next sweep's first request is outstanding when the adapter goes
    const std::size_t sent = port_.SentBlocks().size();
    port_.Unplug("Lost the serial port /dev/ttyUSB0: No such device");
    ASSERT_TRUE(port_.FireArmedTimer());

    EXPECT_FALSE(Data().State.Acquiring);
    EXPECT_EQ(view_.PortError, "Lost the serial port /dev/ttyUSB0: No such device");
    EXPECT_EQ(state_.PortOwner, kPortFree);
    EXPECT_FALSE(view_.TimerMs.has_value());
    EXPECT_EQ(Data().State.SampleCount, 2);
    engine_.Timer1Timer();
    EXPECT_FALSE(port_.Step());
    EXPECT_EQ(port_.SentBlocks().size(), sent);

    // Plugged in again: Start opens the port anew and samples.
    view_.PortError.clear();
    Start();
    EXPECT_TRUE(Data().State.Acquiring);
    EXPECT_EQ(port_.OpenCount(), 2);
    EXPECT_EQ(Data().State.SampleCount, 1);
    EXPECT_EQ(view_.PortError, "");
}

TEST_F(RecorderEngineTest, SamplingTimeZeroSamplesEveryHalfSecond) {
    EXPECT_EQ(SamplingIntervalOf(0), 500);
    EXPECT_EQ(SamplingIntervalOf(1), 1000);
    EXPECT_EQ(SamplingIntervalOf(99), 99000);
    view_.SampleTime = 0;
    Start();
    EXPECT_EQ(view_.TimerMs, 500);
}

TEST_F(RecorderEngineTest, DeviceAnsweringEveryThirdRequestIsNeverDropped) {
    Addresses({1, 2});
    scripts_[2] = [](int n) -> std::optional<Bytes> {
        if (n % 3 != 2) return Bytes{};
        return std::nullopt;
    };
    Start();
    for (int i = 0; i < 12; ++i) Tick();
    EXPECT_EQ(Channel(1).Address, 2);
    EXPECT_EQ(Channel(1).FailedAt, -1);
    EXPECT_NE(view_.BoxColours[1], colour::kRed);
    // Each answer takes three ticks: one sample per three sweeps.
    EXPECT_EQ(Data().State.SampleCount, 4);
    EXPECT_EQ(requests_[1], 5);  // the twelfth tick began a new sweep
}

TEST_F(RecorderEngineTest, SilentDeviceIsDroppedAtTheThirdTimeoutAndMarkedInLaterSamples) {
    Addresses({1, 2});
    scripts_[2] = [](int n) -> std::optional<Bytes> {
        if (n >= 2) return Bytes{};
        return std::nullopt;
    };
    Start();
    Tick();
    EXPECT_EQ(Data().State.SampleCount, 2);
    Tick();
    Tick();
    EXPECT_EQ(Channel(1).Address, 2);
    Tick();  // the third time-out in a row
    EXPECT_EQ(Channel(1).Address, 0);
    EXPECT_EQ(Channel(1).FailedAt, 2);
    EXPECT_EQ(view_.BoxColours[1], colour::kRed);
    EXPECT_EQ(view_.Statuses.back().rfind("DEVICE  2Received data time out error", 0), 0u) << view_.Statuses.back();
    EXPECT_EQ(Data().State.SampleCount, 3);
    EXPECT_EQ(RecordValue(1), (Bytes{0x80, 0xA5}));

    const int asked = requests_[2];
    Tick();
    Tick();
    EXPECT_EQ(requests_[2], asked);  // no longer asked
    EXPECT_EQ(Data().State.SampleCount, 5);
    EXPECT_EQ(RecordValue(0), (Bytes{0x00, 0xFB}));
    EXPECT_EQ(RecordValue(1), (Bytes{0x80, 0xA5}));
    EXPECT_EQ(view_.ValueBoxes[1], "Err");
    EXPECT_EQ(view_.ValueBoxes[0], "25.1");
    EXPECT_TRUE(Data().State.Acquiring);
}

TEST_F(RecorderEngineTest, AcquisitionEndsWhenEveryDeviceHasBeenDropped) {
    Addresses({1, 2});
    scripts_[1] = Silence;
    scripts_[2] = Silence;
    Start();
    Tick();
    Tick();  // channel 1 dropped; channel 2 waits for the next tick
    EXPECT_EQ(Channel(0).Address, 0);
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_TRUE(Data().State.Acquiring);
    Tick();
    Tick();
    Tick();  // channel 2 dropped: the sample is completed with both markers, then everything stops
    EXPECT_EQ(Data().State.SampleCount, 1);
    EXPECT_EQ(RecordValue(0), (Bytes{0x80, 0xA5}));
    EXPECT_EQ(RecordValue(1), (Bytes{0x80, 0xA5}));
    EXPECT_FALSE(Data().State.Acquiring);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(state_.PortOwner, kPortFree);
    EXPECT_FALSE(view_.TimerMs.has_value());
    ASSERT_TRUE(view_.Controls.has_value());
    EXPECT_FALSE(view_.Controls->Acquiring);
    EXPECT_EQ(Channel(1).FailedAt, -1);  // reset as by Stop
}

TEST_F(RecorderEngineTest, RtuExceptionAnswerEndsBySilenceAndReportsItsCode) {
    UseRtu();
    scripts_[1] = [](int) -> std::optional<Bytes> { return test::WithCrc("01 83 02"); };
    engine_.StartBtClick();
    ASSERT_TRUE(port_.Step());  // the five bytes arrive; an exception answer has no known length
    EXPECT_TRUE(Data().State.AnswerPending);
    EXPECT_EQ(view_.Statuses.size(), 1u);
    ASSERT_TRUE(port_.Step());  // silence for the time-out ends it
    EXPECT_EQ(Data().State.StatusCode, 2);
    EXPECT_EQ(view_.Statuses.back(), "DEVICE  1illegal address  !!!");
    EXPECT_EQ(Channel(0).FailCount, 1);
}

struct BadAnswer {
    const char* Name;
    bool Rtu;
    Bytes Answer;
    int Status;
};

class RecorderBadAnswers : public RecorderTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(RecorderBadAnswers, EndInTheirStatusAndCountAsOneFailure) {
    const BadAnswer& bad = GetParam();
    if (bad.Rtu) UseRtu();
    scripts_[1] = [&bad](int) -> std::optional<Bytes> { return bad.Answer; };
    Start();
    EXPECT_EQ(Data().State.StatusCode, bad.Status);
    EXPECT_EQ(Channel(0).FailCount, 1);
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_FALSE(Data().State.AnswerPending);
}

Bytes Repeated(std::uint8_t first, std::uint8_t fill, int count, std::uint8_t last) {
    Bytes bytes(static_cast<std::size_t>(count), fill);
    bytes.front() = first;
    bytes.back() = last;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, RecorderBadAnswers,
    ::testing::Values(
        BadAnswer{"PvWithHighByte80", false, ValueAnswer(false, 1, 0x8012), 33},
        BadAnswer{"PvWithHighByte80Rtu", true, ValueAnswer(true, 1, 0x80FF), 33},
        BadAnswer{"AsciiWithoutColon", false, Ascii("X10304012C006467"), 30},
        BadAnswer{"AsciiFromAnotherAddress", false, ValueAnswer(false, 2, 300), 30},
        BadAnswer{"AsciiWrongLrc", false, Ascii(":010304012C006468"), 32},
        BadAnswer{"AsciiTruncated", false, Ascii(":0103"), 30},  // its line end read as the byte count
        BadAnswer{"AsciiLongerThanTheBuffer", false, Repeated(':', '0', 150, '\n'), 30},
        BadAnswer{"RtuWrongCrc", true, test::Hex("01 03 04 01 2C 00 64 3B EE"), 32},
        BadAnswer{"RtuTruncated", true, test::Hex("01 03 04 01"), 32},
        BadAnswer{"RtuLongerThanTheBuffer", true, Repeated(0x01, 0x55, 150, 0xFF), 30},  // function 0x55
        BadAnswer{"RtuGarbage", true, test::Hex("FF"), 32}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.Name); });

TEST_F(RecorderEngineTest, AddressAbove127IsAcceptedInAscii) {
    Addresses({200});
    Start();
    EXPECT_EQ(Data().State.SampleCount, 1);
    EXPECT_EQ(RecordValue(0), (Bytes{0x01, 0xC2}));  // 450
    EXPECT_EQ(Channel(0).FailCount, 0);
}

TEST_F(RecorderEngineTest, RtuGapIsKeptByATimerWithoutBlockingAndNothingElseIsSentMeanwhile) {
    UseRtu();
    Addresses({1, 2});
    engine_.StartBtClick();
    EXPECT_EQ(port_.LastSent(), test::Hex("01 03 47 00 00 02 D0 BF"));
    ASSERT_TRUE(port_.Step());
    EXPECT_EQ(view_.GapMs, 21);
    EXPECT_EQ(port_.SentBlocks().size(), 1u);
    engine_.Timer1Timer();  // a sampling tick inside the gap must not start another request
    EXPECT_EQ(port_.SentBlocks().size(), 1u);

    clock_.Advance(21);
    engine_.GapElapsed();
    EXPECT_EQ(port_.SentBlocks().size(), 2u);
    EXPECT_EQ(port_.LastSent()[0], 2);
    EXPECT_TRUE(clock_.Waits().empty());
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), 2);
}

TEST_F(RecorderEngineTest, GapTimerFiringEarlyStillKeepsMoreThanTwentyMilliseconds) {
    UseRtu(2400);
    Addresses({1, 2});
    engine_.StartBtClick();
    ASSERT_TRUE(port_.Step());
    clock_.Advance(15);
    engine_.GapElapsed();
    EXPECT_EQ(port_.SentBlocks().size(), 2u);
    EXPECT_EQ(clock_.TotalWaitedMs(), 6);
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), 3);  // below 9600 bit/s
}

TEST_F(RecorderEngineTest, StopDuringTheGapSendsNothingMore) {
    UseRtu();
    Addresses({1, 2});
    engine_.StartBtClick();
    ASSERT_TRUE(port_.Step());
    ASSERT_TRUE(view_.GapMs.has_value());
    engine_.StartBtClick();  // Stop
    EXPECT_FALSE(view_.GapMs.has_value());
    engine_.GapElapsed();  // a timer event already queued
    EXPECT_EQ(port_.SentBlocks().size(), 1u);
    EXPECT_FALSE(Data().State.Acquiring);
    EXPECT_EQ(state_.PortOwner, kPortFree);
}

TEST_F(RecorderEngineTest, ClosingWithARequestOutstandingReleasesThePortAndIgnoresTheLateAnswer) {
    Addresses({1});
    engine_.StartBtClick();
    EXPECT_TRUE(Data().State.AnswerPending);
    engine_.FormClose();
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(state_.PortOwner, kPortFree);
    EXPECT_FALSE(Data().State.Acquiring);
    port_.Deliver(ValueAnswer(false, 1, 300));
    engine_.Timer1Timer();
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_EQ(port_.SentBlocks().size(), 1u);
}

TEST_F(RecorderEngineTest, HidingAChannelGreysItsBoxAndRedrawsWhileAcquiring) {
    Addresses({1, 2});
    Start();
    view_.Canvas.Clear();
    engine_.DevicePL0Click(1);
    EXPECT_FALSE(Channel(1).Shown);
    EXPECT_EQ(view_.BoxColours[1], colour::kSilver);
    EXPECT_FALSE(view_.Canvas.Of(test::RecordingCanvas::Kind::Fill).empty());  // a full redraw
    engine_.DevicePL0Click(0);
    EXPECT_FALSE(Data().State.AnyChannelShown);
    engine_.DevicePL0Click(5);  // no address: nothing
    EXPECT_TRUE(Channel(5).Shown);
    engine_.DevicePL0Click(42);
}

TEST_F(RecorderEngineTest, ReopenedWindowFindsTheLastAcquisition) {
    Addresses({1});
    Start();
    Tick();
    engine_.FormClose();
    RecordingRecorderView again;
    RecorderEngine reopened(data_, link_, clock_, state_.CommSettings, again);
    reopened.FormShow(808);
    reopened.PaintChart(again.Canvas);
    EXPECT_EQ(again.Canvas.Lines(kChannelColours[0], LineStyle::Solid).size(), 2u);  // sample 1, two pixels wide
    EXPECT_EQ(again.ValueBoxes[0], "25.1");
}

}  // namespace
}  // namespace tx::testing
