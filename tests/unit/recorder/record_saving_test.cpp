// Saving an acquisition: the file chosen with SaveBt, created with its header at the start, one record
// appended as each sample completes, closed by the stop; the overwrite question at both places; and a file
// that cannot be created or written told at once while the acquisition goes on.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "device/record_file.h"
#include "replay_test_support.h"

namespace tx::testing {
namespace {

class RecordSavingTest : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        engine_.SetRecordSink(&saving_);
    }
    std::uintmax_t SizeOf(const std::string& path) const { return std::filesystem::file_size(path); }

    RecordSaving saving_{prompter_, files_, replayView_};
};

TEST_F(RecordSavingTest, EachSampleReachesTheFileAsItCompletesAndTheQuestionComesTwice) {
    const std::string path = dir_.File("run.REC");
    test::ScratchDir::Write(path, "old");
    files_.Save = path;
    Addresses({1, 0, 200});
    view_.SampleTime = 0;

    saving_.SaveBtClick(true);
    EXPECT_EQ(prompter_.Questions, std::vector<std::string>{"Over write file : run.REC"});
    EXPECT_TRUE(saving_.SavingOn());
    EXPECT_TRUE(replayView_.SaveDown);

    Start();  // the first sample completes at once
    EXPECT_EQ(prompter_.Questions.size(), 1u);  // not yet written by this window: no second question
    EXPECT_TRUE(saving_.RecordFileOpen());
    EXPECT_EQ(SizeOf(path), 12u + 25u);
    Tick();
    EXPECT_EQ(SizeOf(path), 12u + 2u * 25u);  // before the file is closed
    engine_.StartBtClick();  // Stop
    EXPECT_FALSE(saving_.RecordFileOpen());
    EXPECT_TRUE(saving_.SavingOn());
    EXPECT_EQ(saving_.WrittenFile(), path);

    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Header().Addresses, (std::array<std::uint8_t, kRecorderChannels>{1, 0, 200}));
    EXPECT_EQ(reader.Header().SampleTime, 0);
    std::vector<RecordBytes> records;
    ASSERT_TRUE(reader.ReadRaw(0, 2, records));
    EXPECT_EQ(records[1][0], 0x00);
    EXPECT_EQ(records[1][1], 251);
    EXPECT_EQ(records[1][4], 0x01);  // 250 + 200 = 450
    EXPECT_EQ(records[1][5], 0xC2);
    EXPECT_EQ(records[1][24], 'Z');

    // The next start on the same file asks again; Cancel calls the start off and switches saving off.
    prompter_.Answer = false;
    Start();
    EXPECT_EQ(prompter_.Questions.back(), "Over write file : " + path);
    EXPECT_EQ(prompter_.Questions.size(), 2u);
    EXPECT_FALSE(Data().State.Acquiring);
    EXPECT_FALSE(saving_.SavingOn());
    EXPECT_FALSE(replayView_.SaveDown);
    EXPECT_EQ(SizeOf(path), 12u + 2u * 25u);  // left as it was
}

TEST_F(RecordSavingTest, SaveButtonUpOrCancelledLeavesSavingOff) {
    saving_.SaveBtClick(true);  // the dialog is cancelled
    EXPECT_FALSE(saving_.SavingOn());
    EXPECT_FALSE(replayView_.SaveDown);
    files_.Save = dir_.File("old.REC");
    test::ScratchDir::Write(*files_.Save, "x");
    prompter_.Answer = false;
    saving_.SaveBtClick(true);  // an existing file, not to be overwritten
    EXPECT_FALSE(saving_.SavingOn());
    prompter_.Answer = true;
    saving_.SaveBtClick(true);
    EXPECT_TRUE(saving_.SavingOn());
    saving_.SaveBtClick(false);
    EXPECT_FALSE(saving_.SavingOn());
    Start();
    EXPECT_EQ(test::ScratchDir::Read(dir_.File("old.REC")), "x");
}

TEST_F(RecordSavingTest, FileThatCannotBeCreatedIsToldAndTheAcquisitionCharts) {
    files_.Save = dir_.File("gone/run.REC");
    saving_.SaveBtClick(true);
    Start();
    EXPECT_TRUE(Data().State.Acquiring);
    ASSERT_EQ(replayView_.FileErrors.size(), 1u);
    EXPECT_NE(replayView_.FileErrors[0].find("cannot be created"), std::string::npos) << replayView_.FileErrors[0];
    Tick();
    EXPECT_EQ(Data().State.SampleCount, 2);
}

// A full disc, as a file-size limit: the sample that no longer fits is told at once, the acquisition goes
// on, and the file keeps its whole records.
TEST_F(RecordSavingTest, FileThatCannotBeWrittenIsToldAtOnceAndTheRecordsBeforeStay) {
    const std::string path = dir_.File("run.REC");
    files_.Save = path;
    saving_.SaveBtClick(true);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 12 + 25 + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    Start();
    const std::size_t toldAfterFirst = replayView_.FileErrors.size();
    Tick();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(toldAfterFirst, 1u);  // the creation clears the line
    ASSERT_EQ(replayView_.FileErrors.size(), 2u);
    EXPECT_NE(replayView_.FileErrors[1].find("after 1 samples"), std::string::npos) << replayView_.FileErrors[1];
    EXPECT_TRUE(Data().State.Acquiring);
    Tick();
    EXPECT_EQ(Data().State.SampleCount, 3);
    EXPECT_EQ(SizeOf(path), 12u + 25u);
    EXPECT_EQ(replayView_.FileErrors.size(), 2u);  // told once
}

}  // namespace
}  // namespace tx::testing
