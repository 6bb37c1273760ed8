// The replay of record files with the recorder's timer run by the manual clock: entering replay mode, the
// 20 ms step, Play/Pause/Stop, the replay window of 4096 records reloaded as the replay moves, jumps by
// Enter, by typing and by the track bar, and the files that are refused.
#include <filesystem>

#include "core/message_texts.h"
#include "replay_test_support.h"

namespace tx::testing {
namespace {

using test::RecordingCanvas;

TEST_F(ReplayTest, EnteringShowsTheHeaderAndTheFirstWindow) {
    Enter(MakeFile(10, std::nullopt, 200, 0));
    EXPECT_TRUE(replay_.InReplay());
    EXPECT_EQ(replayView_.InReplay, true);
    EXPECT_EQ(replayView_.TrackMax, 10);
    EXPECT_EQ(replayView_.TrackPosition, 0);
    EXPECT_EQ(replayView_.Addresses[0], 200);  // above 127, unchanged
    EXPECT_EQ(Channel(0).Address, 200);
    EXPECT_EQ(replayView_.SampleTime, 0);
    EXPECT_EQ(replayView_.ValueBoxesCleared, 1);
    EXPECT_EQ(view_.Counter, " 00000000");
    EXPECT_EQ(replay_.WindowEnd(), 10);
    EXPECT_FALSE(Data().State.AnyChannelShown);

    // Leaving is possible while stopped.
    replay_.RePlayBtClick(false);
    EXPECT_FALSE(replay_.InReplay());
    EXPECT_EQ(replayView_.InReplay, false);
}

TEST_F(ReplayTest, HeaderOnlyFilePlaysToItsEndAtOnceWithoutDrawing) {
    Enter(MakeFile(0));
    EXPECT_EQ(replayView_.TrackMax, 0);
    view_.Canvas.Clear();
    replay_.PlayBtClick(PlayButton::Play);
    EXPECT_EQ(view_.TimerMs, kReplayStepMs);
    RunFor(kReplayStepMs);
    EXPECT_EQ(replay_.State(), ReplayMode::ReplayStopped);
    EXPECT_FALSE(replay_.ReplayActive());
    EXPECT_FALSE(view_.TimerMs.has_value());
    EXPECT_TRUE(view_.Canvas.Calls.empty());
    EXPECT_TRUE(replayView_.Controls.Play);
    EXPECT_FALSE(replayView_.Controls.Stop);
}

TEST_F(ReplayTest, PlayingStepsEvery20msAndReloadsTheWindowPast4095) {
    Enter(MakeFile(10000));
    EXPECT_EQ(replay_.WindowStart(), 0);
    EXPECT_EQ(replay_.WindowEnd(), 4096);
    replay_.PlayBtClick(PlayButton::Play);
    EXPECT_FALSE(replayView_.Controls.TrackBar);
    EXPECT_FALSE(replayView_.Controls.LoopCnt);
    RunFor(19);
    EXPECT_EQ(Data().State.SampleCount, 0);
    RunFor(1);
    EXPECT_EQ(Data().State.SampleCount, 1);
    RunFor(kReplayStepMs);  // the first record only starts the chart; the boxes show from the second on
    EXPECT_EQ(view_.ValueBoxes[0], "-1.5");
    RunFor(4094 * kReplayStepMs);
    EXPECT_EQ(Data().State.SampleCount, 4096);
    EXPECT_EQ(replay_.WindowStart(), 0);
    RunFor(kReplayStepMs);
    EXPECT_EQ(Data().State.SampleCount, 4097);
    EXPECT_EQ(replay_.WindowStart(), 4096);
    EXPECT_EQ(replay_.WindowEnd(), 8192);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(4096));
    EXPECT_EQ(view_.Counter, " 0004097");
    EXPECT_EQ(replay_.WindowCapacity(), static_cast<std::size_t>(kReplayWindowRecords));

    // Paused, a jump by Enter to 9000 loads from 9000 - PW.
    replay_.PlayBtClick(PlayButton::Pause);
    EXPECT_FALSE(view_.TimerMs.has_value());
    EXPECT_TRUE(replay_.ReplayActive());
    view_.Counter = " 0009000";
    replay_.LoopCntKeyUp(true);
    const int pw = engine_.Chart().Geometry().PlotWidth;
    EXPECT_EQ(replay_.WindowStart(), 9000 - pw);
    EXPECT_EQ(replay_.WindowEnd(), 10000);
    EXPECT_EQ(Data().State.SampleCount, 9000);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(8999));
    EXPECT_EQ(replayView_.TrackPosition, 9000);

    // Play continues from there and ends at N, the counter and the track bar keeping N.
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(1000 * kReplayStepMs);
    EXPECT_EQ(replay_.State(), ReplayMode::ReplayStopped);
    EXPECT_FALSE(replay_.ReplayActive());
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_EQ(view_.Counter, " 0010000");
    EXPECT_EQ(replayView_.TrackPosition, 10000);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(9999));
    EXPECT_FALSE(view_.TimerMs.has_value());
}

TEST_F(ReplayTest, TypingWhilePausedJumpsTwoSecondsAfterTheLastKey) {
    Enter(MakeFile(5000));
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(10 * kReplayStepMs);
    replay_.PlayBtClick(PlayButton::Pause);
    for (const char* typed : {"2", "23", "234", "2345"}) {
        view_.Counter = typed;
        replay_.LoopCntKeyUp(false);
        RunFor(300);
    }
    EXPECT_TRUE(replay_.ReplayJumpPending());
    RunFor(2000 - 300 - 1);
    EXPECT_EQ(Data().State.SampleCount, 10);
    RunFor(1);
    EXPECT_EQ(Data().State.SampleCount, 2345);
    EXPECT_EQ(view_.Counter, " 0002345");
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(2344));
    EXPECT_EQ(view_.TimeLabels.back(), TimeLabelText({0, 39, 4, 0}));  // record 2344: 00:39:04
    EXPECT_FALSE(replay_.ReplayJumpPending());
    EXPECT_EQ(replayView_.TrackPosition, 2345);
    // The jump moved the track bar, which asks for nothing more: no step follows while paused.
    EXPECT_FALSE(view_.TimerMs.has_value());
    RunFor(5000);
    EXPECT_EQ(Data().State.SampleCount, 2345);

    // Enter jumps at once, and nothing follows either.
    view_.Counter = "100";
    replay_.LoopCntKeyUp(true);
    EXPECT_EQ(Data().State.SampleCount, 100);
    RunFor(5000);
    EXPECT_EQ(Data().State.SampleCount, 100);
    EXPECT_FALSE(view_.TimerMs.has_value());
}

TEST_F(ReplayTest, TrackBarJumpsOneSecondAfterTheLastMovementAndStopGoesBackToTheStart) {
    Enter(MakeFile(3000));
    replay_.TrackBarChange(100);
    RunFor(500);
    replay_.TrackBarChange(1500);
    EXPECT_EQ(view_.Counter, " 0001500");
    RunFor(999);
    EXPECT_EQ(Data().State.SampleCount, 0);
    RunFor(1);
    EXPECT_EQ(Data().State.SampleCount, 1500);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(1499));

    // While playing the track bar is ignored.
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(kReplayStepMs);
    replay_.TrackBarChange(10);
    RunFor(kReplayStepMs);
    EXPECT_EQ(Data().State.SampleCount, 1502);

    // Stop: back to 0, and the track bar's move arms a jump to an empty chart one second later.
    replay_.PlayBtClick(PlayButton::Stop);
    EXPECT_EQ(replay_.State(), ReplayMode::ReplayStopped);
    EXPECT_FALSE(replay_.ReplayActive());
    EXPECT_EQ(replayView_.TrackPosition, 0);
    EXPECT_TRUE(replay_.ReplayJumpPending());
    view_.Canvas.Clear();
    RunFor(1000);
    EXPECT_FALSE(replay_.ReplayJumpPending());
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_FALSE(view_.TimerMs.has_value());  // stopped, the timer does not tick on
    EXPECT_FALSE(view_.Canvas.Of(RecordingCanvas::Kind::Fill).empty());
    EXPECT_TRUE(view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid).empty());
}

TEST_F(ReplayTest, PlayPressedWhileATypedJumpIsDueJumpsAndPlaysOn) {
    Enter(MakeFile(3000));
    view_.Counter = "1000";
    replay_.LoopCntKeyUp(false);
    RunFor(500);
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(kReplayStepMs);  // the timer now runs every 20 ms: the jump comes first
    EXPECT_EQ(Data().State.SampleCount, 1000);
    EXPECT_FALSE(replay_.ReplayJumpPending());
    RunFor(3 * kReplayStepMs);
    EXPECT_EQ(Data().State.SampleCount, 1003);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(1002));
}

TEST_F(ReplayTest, HidingAndShowingAChannelWhilePausedRedrawsAtTheCounter) {
    Enter(MakeFile(100, 50));
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(80 * kReplayStepMs);
    replay_.PlayBtClick(PlayButton::Pause);
    ASSERT_EQ(Data().State.SampleCount, 80);
    // Hiding the only channel with an address left (channel 2 was dropped) clears the chart.
    ASSERT_TRUE(engine_.DevicePL0Click(0));
    replay_.ChannelToggled();
    EXPECT_FALSE(Data().State.AnyChannelShown);
    view_.Canvas.Clear();
    ASSERT_TRUE(engine_.DevicePL0Click(0));
    replay_.ChannelToggled();
    // Shown again: the chart is drawn anew up to the counter's sample, the dropped channel only until its drop.
    EXPECT_EQ(Data().State.SampleCount, 80);
    EXPECT_EQ(view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid).size(), 2u * 80u);  // samples 0 to 79
    EXPECT_EQ(view_.Canvas.Lines(kChannelColours[1], LineStyle::Solid).size(), 2u * 50u);  // samples 0 to 49
    EXPECT_EQ(view_.ValueBoxes[1], "Err");
}

TEST_F(ReplayTest, DroppedChannelReplaysAsErrAndItsLineStops) {
    Enter(MakeFile(20, 5));
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(5 * kReplayStepMs);
    EXPECT_EQ(view_.ValueBoxes[1], "10.0");
    const std::size_t linesBefore = view_.Canvas.Lines(kChannelColours[1], LineStyle::Solid).size();
    EXPECT_GT(linesBefore, 0u);
    RunFor(10 * kReplayStepMs);
    EXPECT_EQ(view_.ValueBoxes[1], "Err");
    EXPECT_EQ(Channel(1).FailedAt, 5);
    EXPECT_EQ(view_.Canvas.Lines(kChannelColours[1], LineStyle::Solid).size(), linesBefore);
    EXPECT_GT(view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid).size(), linesBefore);
}

TEST_F(ReplayTest, CounterEntriesThatAreNoSampleNumbers) {
    Enter(MakeFile(50));
    replay_.TrackBarChange(30);
    RunFor(1000);
    ASSERT_EQ(Data().State.SampleCount, 30);
    // A number that is none: it is named, nothing moves, and no jump is left pending.
    view_.Counter = "12a";
    replay_.LoopCntKeyUp(false);
    RunFor(2000);
    EXPECT_EQ(prompter_.Messages, std::vector<std::string>{"'12a' is not a valid integer value"});
    EXPECT_EQ(Data().State.SampleCount, 30);
    EXPECT_FALSE(replay_.ReplayJumpPending());
    // Beyond N: back to 0.
    view_.Counter = "51";
    replay_.LoopCntKeyUp(true);
    EXPECT_EQ(Data().State.SampleCount, 0);
    EXPECT_EQ(view_.Counter, " 0000000");
    // N itself is a position: every record shown.
    view_.Counter = "  50";
    replay_.LoopCntKeyUp(true);
    EXPECT_EQ(Data().State.SampleCount, 50);
    EXPECT_EQ(view_.ValueBoxes[0], ValueOfRecord(49));
}

TEST_F(ReplayTest, FilesThatCannotBeReplayedGiveTheFileErrorBox) {
    dir_.Write(dir_.File("short.REC"), std::string(11, '\0'));
    for (const std::string& path : {dir_.File("short.REC"), dir_.File("missing.REC"), dir_.Path().string()}) {
        prompter_.Questions.clear();
        Enter(path);
        EXPECT_FALSE(replay_.InReplay()) << path;
        EXPECT_EQ(replayView_.InReplay, false);
        EXPECT_EQ(prompter_.Questions, std::vector<std::string>{msg::kFileOpenSeekReadError}) << path;
    }
    // Cancelled: nothing asked, not in replay.
    prompter_.Questions.clear();
    files_.Open.reset();
    replay_.RePlayBtClick(true);
    EXPECT_FALSE(replay_.InReplay());
    EXPECT_TRUE(prompter_.Questions.empty());
}

// A file chosen by mistake (here a ramp/soak table's 240 bytes) reads as records of zeros: it is played only
// once the operator has said that it really is a record file.
TEST_F(ReplayTest, FileWhoseRecordsDoNotEndAsRecordsIsPlayedOnlyAfterTheQuestion) {
    std::string table(240, '\0');
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i % 7);
    const std::string path = dir_.File("prog1.R$S");
    dir_.Write(path, table);
    prompter_.Answer = false;
    Enter(path);
    EXPECT_EQ(prompter_.Questions, std::vector<std::string>{NotARecordFileQuestion(path)});
    EXPECT_NE(prompter_.Questions.front().find("prog1.R$S"), std::string::npos);
    EXPECT_FALSE(replay_.InReplay());
    EXPECT_EQ(replayView_.InReplay, false);

    prompter_.Questions.clear();
    prompter_.Answer = true;
    Enter(path);
    EXPECT_EQ(prompter_.Questions.size(), 1u);
    EXPECT_TRUE(replay_.InReplay());
    EXPECT_EQ(replay_.RecordTotal(), (240 - 12) / 25);

    // A record file, or one of a header only, is not asked about.
    for (const std::int64_t n : {0, 3}) {
        prompter_.Questions.clear();
        replay_.RePlayBtClick(false);
        Enter(MakeFile(n));
        EXPECT_TRUE(prompter_.Questions.empty()) << n;
        EXPECT_TRUE(replay_.InReplay());
    }
}

TEST_F(ReplayTest, FileThatShrinksDuringTheReplayStopsItWithTheFileErrorBox) {
    const std::string path = MakeFile(5000);
    Enter(path);
    std::filesystem::resize_file(path, 12 + 25 * 4100);
    replay_.PlayBtClick(PlayButton::Play);
    RunFor(4096 * kReplayStepMs);
    EXPECT_EQ(Data().State.SampleCount, 4096);
    EXPECT_TRUE(prompter_.Questions.empty());
    RunFor(kReplayStepMs);
    EXPECT_EQ(prompter_.Questions, std::vector<std::string>{msg::kFileOpenSeekReadError});
    EXPECT_EQ(replay_.State(), ReplayMode::ReplayStopped);
    EXPECT_FALSE(view_.TimerMs.has_value());
}

}  // namespace
}  // namespace tx::testing
