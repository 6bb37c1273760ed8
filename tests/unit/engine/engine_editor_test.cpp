// What the engine sends on behalf of the editors: unlock and queued writes, the memory streams,
// downloads and broadcasts, the ramp/soak program write, the level-key write and service mode.
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class EngineEditor : public EngineTest {};

// After Transact(4), the read of 0x4728 is still outstanding, so the queued write must wait for
// its answer. The configured unlock code is written first (0x1234 is 4660). The protected write
// follows, and the pass then resumes at its next step. After the write, the device is locked again
// and the parameters are wanted again.
TEST_F(EngineEditor, ProtectedWriteWaitsForTheOutstandingRequestAndIsUnlockedFirst) {
    app_.Config.UnlockCode = 0x1234;  // a site's own code, known to its controllers
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(4);
    const std::size_t sent = port_.SentBlocks().size();
    ASSERT_TRUE(QueueWrite(0x471D, 5, true));  // protected on model B
    State().WantParameterRead = false;
    EXPECT_EQ(port_.SentBlocks().size(), sent) << "nothing is sent while a request is outstanding";
    const Strings order = Transact(4);
    EXPECT_EQ(order, (Strings{"@1 r4728x8", "@1 w472A=4660", "@1 w471D=5", "@1 r4700x4"}))
        << "the poll step after the interrupted one follows the writes";
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), 18);
    EXPECT_EQ(bus_->Peek(0, 0x471D), 5) << "the device took the write";
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_FALSE(State().Unlocked);
    EXPECT_TRUE(State().WantParameterRead);
    ASSERT_EQ(hooks_.Ends.size(), 1u);
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Done);
}

// Model A takes its unlock at 0x471B, not 0x472A. With no code set in this test, 23205 is written.
// Its upload stream is read from 0x472F.
TEST_F(EngineEditor, UnlockRegisterOfModelA) {
    Start(false, {"addr=1,model=A"});
    Connect(0, 1);
    Transact(3);
    ASSERT_TRUE(StartTransfer(TransferKind::Upload));
    const Strings order = Transact(3);
    EXPECT_EQ(order[1], "@1 w471B=23205");
    EXPECT_EQ(order[2], "@1 r472Fx1");
    EXPECT_TRUE(State().UploadRunning);
}

// The order is the answered poll read first, then 256 reads of 0x474C, then 256 of 0x474D, and
// then polling again. So order[256] is the last parameter read and order[257] the first ramp read.
// Offsets must arrive 0 to 255 in sequence, and one end is reported with both streams' 512 words
// done.
TEST_F(EngineEditor, RampSoakReadStreamsTheParameterMemoryThenTheRampMemory) {
    Start(false, {"addr=1,model=C"});
    Connect(0, 1);
    Transact(3);
    ASSERT_TRUE(StartTransfer(TransferKind::RampRead, RequestOwner::RampTransfer));
    const Strings order = Transact(1 + 512 + 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "@1 r474Cx1"), 256);
    EXPECT_EQ(std::count(order.begin(), order.end(), "@1 r474Dx1"), 256);
    EXPECT_EQ(order[256], "@1 r474Cx1");
    EXPECT_EQ(order[257], "@1 r474Dx1");
    EXPECT_EQ(order.back().rfind("@1 r47", 0), 0u);
    ASSERT_EQ(hooks_.UploadOffsets.size(), 256u);
    ASSERT_EQ(hooks_.RampOffsets.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(hooks_.UploadOffsets[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(hooks_.RampOffsets[static_cast<std::size_t>(i)], i);
    }
    EXPECT_FALSE(State().UploadRunning);
    EXPECT_FALSE(State().RampReadRunning);
    ASSERT_EQ(hooks_.Ends.size(), 1u);
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Done);
    EXPECT_EQ(hooks_.Ends[0].second.Done, 512);
}

// After offsets 0 to 2 are stored, the bus goes silent so that answers can be delivered by hand.
// The high byte of the answer word carries the index: 0x0155 has 1, 0x0466 has 4.
TEST_F(EngineEditor, StreamAnswerWithAnIndexOutOfSequenceIsNotStored) {
    Start(false, {"addr=1,model=C"});
    Connect(0, 1);
    Transact(3);
    ASSERT_TRUE(StartTransfer(TransferKind::Upload));
    Transact(4);
    ASSERT_EQ(hooks_.UploadOffsets, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(LastSent(), "@1 r474Cx1");
    silent_ = true;

    Deliver(ReadAnswer(false, 1, {0x0155}));  // index 1 again: the answer of an earlier read
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorFormatError);
    EXPECT_EQ(hooks_.UploadOffsets.size(), 3u);
    EXPECT_EQ(State().UploadCount, 3);
    EXPECT_EQ(LastSent(), "@1 r474Cx1") << "the stream read is sent anew";

    // After a failure the device may have moved on unseen: the next index is taken as it comes.
    Deliver(ReadAnswer(false, 1, {0x0466}));
    // After the failure, index 4 is accepted in place of 3. From then on the count is strict
    // again, so a second 4 is refused.
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorGood);
    EXPECT_EQ(hooks_.UploadOffsets.back(), 4);
    Deliver(ReadAnswer(false, 1, {0x0477}));
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorFormatError) << "index 5 was due";
}

// Items go to address 0, and no answer is expected. Each item completes by silence, so none may
// count as a timeout, and the second device on the line takes them as well.
TEST_F(EngineEditor, BroadcastItemsCompleteBySilenceWithoutErrors) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Transact(3);
    hooks_.DownloadItems = {{0x4701, 500}, {0x4702, 20}, {0x4703, 30}};
    ASSERT_TRUE(StartTransfer(TransferKind::Broadcast));
    State().WantParameterRead = false;
    const Strings order = Transact(5);
    EXPECT_EQ(order, (Strings{order[0], "@0 w4701=500", "@0 w4702=20", "@0 w4703=30", order[4]}));
    EXPECT_EQ(order[4].rfind("@1 r47", 0), 0u) << "polling goes on; the last item is not written again";
    EXPECT_EQ(hooks_.ItemsWritten, 3);
    for (const TransactionReport& o : outcomes_) EXPECT_NE(o.ErrorState, kMonitorTimeout);
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_FALSE(State().BroadcastRunning);
    EXPECT_FALSE(State().WritePending);
    EXPECT_TRUE(State().WantParameterRead);
    EXPECT_EQ(bus_->Peek(1, 0x4701), 500) << "every device on the line took it";
}

// The same register is written twice, which shows that items go in list order. Each is sent only
// after the device echoes the one before, so the final value is 321.
TEST_F(EngineEditor, DownloadToTheSelectedDeviceAdvancesOnEachEcho) {
    Start(true, {"addr=3,model=B"});
    Connect(0, 3);
    Transact(2);
    hooks_.DownloadItems = {{0x4701, 450}, {0x4701, 321}};
    ASSERT_TRUE(StartTransfer(TransferKind::Download));
    const Strings order = Transact(4);
    EXPECT_EQ(order[1], "@3 w4701=450");
    EXPECT_EQ(order[2], "@3 w4701=321");
    EXPECT_EQ(hooks_.ItemsWritten, 2);
    EXPECT_FALSE(State().DownloadRunning);
    EXPECT_EQ(bus_->Peek(0, 0x4701), 321);
}

// Only writes of function 6 at 0x4767 or above are echoed by the override, so the program items
// complete. Item k goes to 0x4767 plus k with value k, and the read outstanding before and the
// poll after bracket the 153 writes.
TEST_F(EngineEditor, RampSoakProgramWriteSends153ItemsInOrder) {
    Start(false, {"addr=1,model=C"});
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        const Bytes f = RequestFields(request, false);
        if (f.size() == 6 && f[1] == 6 && f[2] * 256 + f[3] >= 0x4767) return request;  // echoed
        return std::nullopt;
    };
    Connect(0, 1);
    Transact(3);
    hooks_.RampItems = true;
    ASSERT_TRUE(StartTransfer(TransferKind::RampWrite, RequestOwner::RampTransfer));
    const Strings order = Transact(1 + 153 + 1);
    for (int k = 0; k < 153; ++k) {
        char expected[24];
        std::snprintf(expected, sizeof expected, "@1 w%04X=%d", 0x4767 + k, k);
        ASSERT_EQ(order[static_cast<std::size_t>(k + 1)], expected);
    }
    EXPECT_EQ(hooks_.ItemsWritten, 153);
    EXPECT_FALSE(State().RampWriteRunning);
    EXPECT_EQ(order.back().rfind("@1 r47", 0), 0u);
}

// 0x106B plus 3 is 0x106E. Once its answer arrives, the device is identified again and its pass
// restarts at 0x4751, as a newly identified model C slot does.
TEST_F(EngineEditor, LevelKeyWriteAnswerIdentifiesTheSelectedDeviceAgain) {
    Start(false, {"addr=1,model=C,keys=7"});
    Connect(0, 1);
    Transact(6);
    // Any level-key answer: the device changes its level.
    ASSERT_TRUE(QueueWrite(0x106B + 3, 1, false, RequestOwner::LevelKey, true));
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, false) == "@1 w106E=1") return Frame(false, 1, 6, 0x106E, 1);
        return std::nullopt;
    };
    const Strings order = Transact(4);
    EXPECT_EQ(order[1], "@1 w106E=1");
    EXPECT_EQ(order[2], "@1 id");
    EXPECT_EQ(order[3], "@1 r4751x1");
    EXPECT_FALSE(State().LevelKeyWrite);
    EXPECT_FALSE(State().WritePending);
}

// Transact(2) leaves the read of 0x4717 outstanding, so order[0] to order[5] are the rest of the
// pass. After the five parameter-block reads, service mode writes the unlock to 0x472A. It then
// reads the calibration block at 0x4730 and 0x4737 before the next pass begins.
TEST_F(EngineEditor, ServiceModeUnlocksBeforeTheCalibrationBlock) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(2);
    State().ServiceMode = true;
    const Strings order = Transact(16);
    EXPECT_EQ(Strings(order.begin() + 6, order.end()),
              (Strings{"@1 r4720x8", "@1 r4710x8", "@1 r4718x8", "@1 r4708x8", "@1 r4701x7", "@1 w472A=23205",
                       "@1 r4730x7", "@1 r4737x2", "@1 r4717x4", "@1 r4700x4"}));
    EXPECT_EQ(hooks_.ParameterBlocks, 5);
    EXPECT_TRUE(view_.CalibrationControlsShown);
}

}  // namespace
}  // namespace tx::testing
