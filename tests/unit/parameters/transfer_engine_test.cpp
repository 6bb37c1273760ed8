// Upload, download and broadcast through the monitor engine, against simulated controllers on a scripted
// port: what goes on the wire, and what the controllers' parameter memories hold afterwards.
#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "parameters/parameter_tool.h"
#include "transfer_test_support.h"
#include "unit/engine/engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class TransferEngine : public EngineTest {
protected:
    void Attach() {
        // The tool needs the engine, so Attach must follow Start.
        tool_ = std::make_unique<ParameterTool>(*engine_, view_, prompter_, files_);
    }

    // Lets transactions end until `done` holds (at most `limit` of them); returns the requests sent.
    template <class Done>
    Strings RunUntil(Done done, int limit = 2000) {
        // Only the requests sent during this run are described, starting from the count already on
        // the port.
        const std::size_t first = port_.SentBlocks().size();
        // One transaction ends per step. The loop stops when `done` holds or after `limit` steps,
        // whichever comes first.
        for (int i = 0; i < limit && !done(); ++i) Transact(1);
        Strings sent;
        for (std::size_t i = first; i < port_.SentBlocks().size(); ++i) sent.push_back(Describe(port_.SentBlocks()[i], rtu_));
        return sent;
    }

    // Connects slot 0 to `address` and waits for its first parameter block (model and COM write known).
    void ConnectAndRead(int address) {
        // The parameter panel appears only once the first parameter block has been read, so
        // waiting for it makes model and COM write known.
        Connect(0, address);
        RunUntil([&] { return State().ParameterPanelShown; });
        ASSERT_TRUE(State().ParameterPanelShown);
    }

    std::array<std::uint8_t, 256> Memory(int controller) {
        return bus_->WithController(controller, [](sim::ControllerModel& c) {
            std::array<std::uint8_t, 256> bytes{};
            for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = c.MemoryByte(i);
            return bytes;
        });
    }
    // Only the first 256 bytes are compared; the image goes on past them (byte 256 holds the model
    // letter).
    std::array<std::uint8_t, 256> ImageMemory() {
        std::array<std::uint8_t, 256> bytes{};
        std::copy_n(Image().Bytes.begin(), 256, bytes.begin());
        return bytes;
    }

    // Writes one memory byte of a controller as the device's own menu would (unlock, then the byte).
    void SetMemoryByte(int controller, int index, int byte) {
        bus_->WithController(controller, [&](sim::ControllerModel& c) {
            const std::uint8_t unlock[] = {0x47, 0x2A, 0x5A, 0xA5};
            const std::uint8_t write[] = {0x47, 0x4C, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(byte)};
            c.Handle(6, unlock, 4, false, clock_.NowMs());
            return c.Handle(6, write, 4, false, clock_.NowMs()).Answer;
        });
    }

    // Waits until the upload is neither requested nor running.
    void Upload() {
        tool_->Transfer().UPLOAD1Click();
        RunUntil([&] { return !State().UploadRequested && !State().UploadRunning; });
    }

    ParameterImage& Image() { return tool_->Image(); }

    test::RecordingPrompter prompter_;
    ScriptedFiles files_;
    std::unique_ptr<ParameterTool> tool_;
};

TEST_F(TransferEngine, UploadReadsTheWholeMemoryOfTheSelectedDevice) {
    Start(false, {"addr=4,model=B"});
    Attach();
    ConnectAndRead(4);
    // The byte is changed after connecting, so the upload must read the device again to see 0x5C.
    SetMemoryByte(0, 130, 0x5C);
    Upload();
    EXPECT_EQ(ImageMemory(), Memory(0));
    EXPECT_EQ(Image().Bytes[130], 0x5C);
    EXPECT_EQ(Image().Bytes[256], 'B');
    EXPECT_EQ(prompter_.Messages, Strings{"TXB V3.12 parameters successful upload into buffer"});
}

TEST_F(TransferEngine, UploadAnswerWithAMissingIndexKeepsTheOldByte) {
    Start(false, {"addr=1,model=B"});
    Attach();
    ConnectAndRead(1);
    Image().Bytes.fill(0xEE);
    // The device answers index 9 where index 8 was due: byte 8 never arrives.
    override_ = [&](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, false) != "@1 r474Cx1") return std::nullopt;
        const int index = State().UploadCount == 8 ? 9 : State().UploadCount;
        return ReadAnswer(false, 1, {index * 256 + 0x11});
    };
    Upload();
    // Byte 8 keeps the 0xEE it was filled with because no answer carried index 8.
    EXPECT_EQ(Image().Bytes[8], 0xEE);
    EXPECT_EQ(Image().Bytes[9], 0x11);
    EXPECT_EQ(Image().Bytes[255], 0x11);
}

TEST_F(TransferEngine, ADownloadWriteNotEchoedIsSentAgain) {
    Start(false, {"addr=2,model=B"});
    Attach();
    ConnectAndRead(2);
    Upload();
    int spoiled = 0;
    // Only the first write to 0x4718 is spoiled: its echo comes back with the lowest bit of the
    // value flipped. `spoiled++ > 0` passes every later one to the simulator.
    override_ = [&](const Bytes& request) -> std::optional<Bytes> {
        const Bytes f = RequestFields(request, false);
        if (f.size() != 6 || f[1] != 6 || f[2] != 0x47 || f[3] != 0x18 || spoiled++ > 0) return std::nullopt;
        return AnswerFrame(false, 2, {6, 0x47, 0x18, f[4], static_cast<std::uint8_t>(f[5] ^ 1)});
    };
    tool_->Transfer().DOWNLOAD1Click(false);
    const Strings sent = RunUntil([&] { return !State().DownloadRunning; });
    EXPECT_EQ(view_.ErrorLine, msg::kWriteCompareFail);
    const std::string step1 = "@2 w4718=" + std::to_string(Image().Bytes[14]);
    int times = 0;
    for (const std::string& s : sent) times += s == step1;
    // The spoiled step shows kWriteCompareFail and is sent once more; the download still finishes
    // with the memories equal.
    EXPECT_EQ(times, 2);
    EXPECT_EQ(Memory(0), ImageMemory());
}

TEST_F(TransferEngine, ModelBDownloadUnlocksEachMemoryByteAndRestoresAnotherDevice) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Attach();
    bus_->Poke(0, 0x4701, 1234);
    bus_->Poke(0, 0x4706, 77);
    for (int i : {124, 143, 180, 219}) SetMemoryByte(0, i, i ^ 0xA5);
    ConnectAndRead(1);
    Upload();
    // Slot 0 is moved to address 2, so the download goes to the second controller. The wait lets
    // the parameter read for the new address be dropped first.
    view_.Addresses[0] = 2;
    engine_->AddressChanged(0);
    RunUntil([&] { return State().WantParameterRead == false; }, 50);
    tool_->Transfer().DOWNLOAD1Click(false);
    const Strings sent = RunUntil([&] { return !State().DownloadRunning; });
    const std::string firstMemory = "@2 w474C=" + std::to_string(124 * 256 + (124 ^ 0xA5));
    const auto at = std::find(sent.begin(), sent.end(), firstMemory);
    ASSERT_NE(at, sent.end());
    // Each memory byte write sits between two unlock writes of 0x5AA5.
    EXPECT_EQ(*(at - 1), "@2 w472A=" + std::to_string(0x5AA5));
    EXPECT_EQ(*(at + 1), "@2 w472A=" + std::to_string(0x5AA5));
    EXPECT_EQ(Memory(1), Memory(0));
    // After the download the parameters are to be read again.
    EXPECT_TRUE(State().WantParameterRead);
}

TEST_F(TransferEngine, BroadcastWritesTheWholeSetIntoEveryDeviceOnTheLine) {
    Start(false, {"addr=1,model=B", "addr=2,model=B", "addr=3,model=B"});
    Attach();
    bus_->Poke(0, 0x4701, 1234);
    bus_->Poke(0, 0x4713, 35);
    for (int i : {124, 130, 200, 219}) SetMemoryByte(0, i, i ^ 0x3C);
    ConnectAndRead(1);
    Upload();
    prompter_.Answer = true;
    tool_->Transfer().DOWNLOAD1Click(true);
    EXPECT_EQ(prompter_.Questions, Strings{std::string(msg::kBroadcastQuestion) + msg::kBroadcastReachesAll});
    const Strings sent = RunUntil([&] { return !State().DownloadRunning; });
    // 99 writes and 60 unlock writes, all to address 0, each ended by its silence.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("@0 ", 0) == 0; }),
              159);
    // The write before the last sends only bit 0 of image byte 12 to 0x4726.
    EXPECT_EQ(sent[sent.size() - 2], "@0 w4726=" + std::to_string(Image().Bytes[12] & 1));
    for (const TransactionReport& o : outcomes_) EXPECT_NE(o.ErrorState, kMonitorTimeout);
    for (int device = 0; device < 3; ++device) EXPECT_EQ(Memory(device), ImageMemory()) << "device " << device;
}

// As seen in the demo: models B, C and A on one line, the model B image broadcast would rewrite the others
// by registers of another meaning. It is refused, and no controller's memory changes.
TEST_F(TransferEngine, ABroadcastIsRefusedWithControllersOfOtherModelsConnected) {
    Start(false, {"addr=1,model=B", "addr=2,model=C", "addr=3,model=A"});
    Attach();
    ConnectAndRead(1);
    Connect(1, 2);
    Connect(2, 3);
    RunUntil([&] { return Slot(1).Model == kModelC && Slot(2).Model == kModelA; }, 100);
    Upload();
    std::array<std::array<std::uint8_t, 256>, 3> before{};
    for (int device = 0; device < 3; ++device) before[static_cast<std::size_t>(device)] = Memory(device);
    prompter_.Answer = true;
    tool_->Transfer().DOWNLOAD1Click(true);
    // With other models on the line, no question is asked, and the refusal message begins with
    // kBroadcastOtherModelPrefix.
    EXPECT_TRUE(prompter_.Questions.empty());
    ASSERT_EQ(prompter_.Messages.size(), 2u);  // the upload's, and the refusal
    EXPECT_EQ(prompter_.Messages[1].rfind(msg::kBroadcastOtherModelPrefix, 0), 0u) << prompter_.Messages[1];
    // Running 60 transactions with a never-true condition shows that no write frame follows the
    // refusal.
    const Strings sent = RunUntil([] { return false; }, 60);
    for (const std::string& s : sent) EXPECT_EQ(s.find(" w"), std::string::npos) << s;
    for (int device = 0; device < 3; ++device) {
        EXPECT_EQ(Memory(device), before[static_cast<std::size_t>(device)]) << "device " << device;
    }
}

// WRITE TO EACH CONNECTED DEVICE: the image of DEVICE 1 written by addressed downloads into each connected
// device of its model, one after another, whatever happens to one of them; one summary names every end.
enum class EachEvent { None, Refuses, Silent, SelectionMidway };

struct EachCase {
    const char* Name;
    const char* Device2;  // the controller at address 2; addresses 1 and 3 hold model B
    EachEvent Event;
    std::array<bool, 3> Written;  // whose memory equals the image afterwards
    const char* Summary;
};

// Combines the transfer fixture with a parameter, so each EachCase runs on its own fixture.
class WriteEach : public TransferEngine, public ::testing::WithParamInterface<EachCase> {};

TEST_P(WriteEach, EveryDeviceOfTheModelInTurnAndOneSummary) {
    const EachCase& c = GetParam();
    Start(false, {"addr=1,model=B", c.Device2, "addr=3,model=B"});
    Attach();
    for (int i : {124, 130, 200}) SetMemoryByte(0, i, i ^ 0x5A);
    ConnectAndRead(1);
    Connect(1, 2);
    Connect(2, 3);
    // Waits until slot 1's COM write switch is known and slot 2's reads 1, so each device's model
    // and permission are in place before the click.
    RunUntil([&] { return Slot(1).ComWriteEnabled != kUnknownCode && Slot(2).ComWriteEnabled == 1; }, 200);
    Upload();
    std::array<std::array<std::uint8_t, 256>, 3> before{};
    for (int device = 0; device < 3; ++device) before[static_cast<std::size_t>(device)] = Memory(device);
    // Refuses answers the first write to 0x4718 at address 2 with an exception frame, which the
    // summary reports as illegal data at item 2 of 99. Silent answers every write to address 2
    // with nothing.
    if (c.Event == EachEvent::Refuses || c.Event == EachEvent::Silent) {
        const bool refuse = c.Event == EachEvent::Refuses;
        override_ = [refuse](const Bytes& request) -> std::optional<Bytes> {
            if (Describe(request, false).rfind(refuse ? "@2 w4718=" : "@2 w", 0) != 0) return std::nullopt;
            return refuse ? AnswerFrame(false, 2, {0x86, 0x03}) : Bytes{};
        };
    }

    prompter_.Answer = true;
    tool_->Transfer().WriteToEachClick();
    ASSERT_EQ(prompter_.Questions.size(), 1u);
    // The question lists each device on its own indented line.
    EXPECT_NE(prompter_.Questions[0].find("\n  DEVICE 3 address 3"), std::string::npos) << prompter_.Questions[0];
    if (c.Event == EachEvent::SelectionMidway) {
        // Waits until a write to address 2 is on the wire, then selects slot 2 while device 2 is
        // part written.
        RunUntil([&] { return LastSent().rfind("@2 w", 0) == 0; });
        engine_->SelectSlot(2);  // the operator: the rest is not written
    }
    const Strings sent = RunUntil([&] { return !tool_->Transfer().Running(); });
    EXPECT_FALSE(tool_->Transfer().Running());
    EXPECT_EQ(prompter_.Messages.back(), c.Summary);
    EXPECT_FALSE(tool_->Transfer().Progress().Visible);
    // Writing to each device uses addressed downloads only, never address 0.
    for (const std::string& frame : sent) EXPECT_EQ(frame.rfind("@0 ", 0), std::string::npos) << "no broadcast";
    for (int device = 0; device < 3; ++device) {
        const auto d = static_cast<std::size_t>(device);
        if (c.Written[d]) {
            EXPECT_EQ(Memory(device), ImageMemory()) << "device " << device;
        } else if (device == 2 || c.Event != EachEvent::SelectionMidway) {
            EXPECT_EQ(Memory(device), before[d]) << "device " << device;
        }
    }
}

// Each instance is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteEach,
    ::testing::Values(
        EachCase{"AllWritten", "addr=2,model=B", EachEvent::None, {true, true, true},
                 "3 written: DEVICE 1 address 1; DEVICE 2 address 2; DEVICE 3 address 3"},
        EachCase{"OtherModelPassedOver", "addr=2,model=C", EachEvent::None, {true, false, true},
                 "2 written: DEVICE 1 address 1; DEVICE 3 address 3\n"
                 "1 passed over, another model: DEVICE 2 address 2 (model C)"},
        EachCase{"OneRefused", "addr=2,model=B", EachEvent::Refuses, {true, false, true},
                 "2 written: DEVICE 1 address 1; DEVICE 3 address 3\n"
                 "1 refused: DEVICE 2 address 2, illegal data at item 2 of 99"},
        EachCase{"OneNotAnswering", "addr=2,model=B", EachEvent::Silent, {true, false, true},
                 "2 written: DEVICE 1 address 1; DEVICE 3 address 3\n1 not answering: DEVICE 2 address 2"},
        EachCase{"CancelledMidway", "addr=2,model=B", EachEvent::SelectionMidway, {true, false, false},
                 "1 written: DEVICE 1 address 1\n2 not written, another device was selected: DEVICE 2 address 2 "
                 "(stopped at item 1 of 99); DEVICE 3 address 3 (not begun)"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tx::testing
