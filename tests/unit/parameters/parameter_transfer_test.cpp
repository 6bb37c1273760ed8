// UPLOAD and the two write entries of the PARAMETERS menu on a bare monitor state: what each asks, what it
// sets on the engine, the upload's completion, and the image's title and trailer.
#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "transfer_test_support.h"

namespace tx::testing {
namespace {

TEST(ParameterImage, TrailerAndTitleOfAModelCWithFirmware312) {
    ParameterImage image;
    CompleteTrailer(image, kModelC, 0x0312);
    EXPECT_EQ(image.Bytes[256], 0x43);
    EXPECT_EQ(image.Bytes[257], 0x03);
    EXPECT_EQ(image.Bytes[258], 0x12);
    EXPECT_EQ(image.Bytes[259], 0x58);
    EXPECT_TRUE(TrailerIsConsistent(image));
    EXPECT_EQ(ParameterTitle(image), "TXC V3.12");
    image.Bytes[259] ^= 1;
    EXPECT_FALSE(TrailerIsConsistent(image));
}

TEST(ParameterImage, OnlyMemoryOffsetsAreStored) {
    ParameterImage image;
    CompleteTrailer(image, kModelB, 0x0312);
    const ParameterImage before = image;
    for (int offset : {-1, 256, 259, 1000}) image.StoreMemoryByte(offset, 0xAA);
    EXPECT_EQ(image.Bytes, before.Bytes);
    image.StoreMemoryByte(255, 0x1AB);
    EXPECT_EQ(image.Bytes[255], 0xAB);
    EXPECT_EQ(image.Byte(260), 0);
    EXPECT_EQ(image.Byte(-1), 0);
}

TEST(Upload, ModelANeedsCommunicationWriteModelsBAndCDoNot) {
    TransferBench a(kModelA);
    a.Slot().ComWriteEnabled = 0;
    a.Transfer.UPLOAD1Click();
    EXPECT_EQ(a.Prompter.Messages, std::vector<std::string>{msg::kEnableComWriteFirst});
    EXPECT_FALSE(a.State.UploadRequested);

    a.Slot().ComWriteEnabled = 1;
    a.Transfer.UPLOAD1Click();
    EXPECT_TRUE(a.State.UploadRequested);
    EXPECT_TRUE(a.State.UnlockPending);  // model A's stream is opened by an unlock write
    EXPECT_EQ(a.State.WriteRegister, 0x472F);

    for (ModelCode model : {kModelB, kModelC}) {
        TransferBench bc(model);
        bc.Slot().ComWriteEnabled = 0;
        bc.Transfer.UPLOAD1Click();
        EXPECT_TRUE(bc.State.UploadRequested);
        EXPECT_FALSE(bc.State.UnlockPending);
        EXPECT_EQ(bc.State.WriteRegister, 0x474C);
        EXPECT_TRUE(bc.Prompter.Messages.empty());
        EXPECT_EQ(bc.Transfer.Progress().Label, "UPLOAD");
        EXPECT_TRUE(bc.Transfer.Progress().Visible);
    }
}

TEST(Upload, NothingHappensWithoutAConnectedSlot) {
    TransferBench bench(kModelB);
    bench.State.ConnectedCount = 0;
    bench.Slot().Connected = false;
    bench.Transfer.UPLOAD1Click();
    bench.Transfer.DOWNLOAD1Click(false);
    bench.Transfer.DOWNLOAD1Click(true);
    EXPECT_FALSE(bench.State.UploadRequested);
    EXPECT_FALSE(bench.State.DownloadRunning);
    EXPECT_TRUE(bench.Prompter.Messages.empty());
    EXPECT_TRUE(bench.Prompter.Questions.empty());
}

TEST(Upload, The256thAnswerCompletesTheImageAndAByteWhoseIndexNeverCameKeepsItsContent) {
    TransferBench bench(kModelB, 0x0312);
    bench.Image.Bytes.fill(0xEE);
    bench.Transfer.UPLOAD1Click();
    bench.State.UploadRunning = true;
    bench.State.UploadRequested = false;
    for (int answer = 0; answer < 256; ++answer) {
        const int offset = answer == 7 ? 8 : answer;  // index 7 never arrives, index 8 twice
        bench.Transfer.StoreUploadByte(offset, offset ^ 0x55);
        if (answer == 127) {
            EXPECT_EQ(bench.Transfer.Progress().Bar, 500);
        }
    }
    EXPECT_FALSE(bench.State.UploadRunning);
    EXPECT_EQ(bench.Image.Bytes[7], 0xEE);
    EXPECT_EQ(bench.Image.Bytes[8], 8 ^ 0x55);
    EXPECT_EQ(bench.Image.Bytes[200], 200 ^ 0x55);
    EXPECT_EQ(bench.Image.Bytes[256], 'B');
    EXPECT_TRUE(TrailerIsConsistent(bench.Image));
    EXPECT_FALSE(bench.Transfer.Progress().Visible);
    EXPECT_EQ(bench.Prompter.Messages, std::vector<std::string>{"TXB V3.12 parameters successful upload into buffer"});
    EXPECT_EQ(bench.Prompter.Captions, std::vector<std::string>{msg::kUploadDone});
    // Without a file of the last SAVE AS, SAVE stays off.
    EXPECT_FALSE(bench.View.MenuEnabled[MonitorMenu::Save]);
    for (MonitorMenu item : {MonitorMenu::SaveAs, MonitorMenu::WriteSelected, MonitorMenu::WriteAll}) {
        EXPECT_TRUE(bench.View.MenuEnabled[item]);
    }
}

TEST(Download, AsksBeforeABroadcastAndBeforeWritingAnotherModelsImage) {
    TransferBench bench(kModelC);
    bench.Image = CountingImage(kModelB, 0x0312);

    bench.Prompter.Answer = false;
    bench.Transfer.DOWNLOAD1Click(true);
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_FALSE(bench.State.DownloadRunning);
    EXPECT_EQ(bench.Prompter.Questions,
              (std::vector<std::string>{msg::kBroadcastQuestion, msg::kDifferentModelQuestion}));

    // Yes: the target's (model C) table is written with the model B image.
    bench.Prompter.Answer = true;
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_TRUE(bench.State.DownloadRunning);
    EXPECT_FALSE(bench.State.BroadcastRunning);
    EXPECT_EQ(bench.RunDownload().size(), 25u);

    bench.Transfer.DOWNLOAD1Click(true);
    EXPECT_TRUE(bench.State.BroadcastRunning);
    EXPECT_EQ(bench.Transfer.Progress().Label, "WRITE TO ALL CONNECTED DEVICE");
}

TEST(Download, SameModelIsWrittenWithoutAQuestion) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_TRUE(bench.Prompter.Questions.empty());
    EXPECT_TRUE(bench.State.DownloadRunning);
    EXPECT_EQ(bench.State.DownloadIndex, 0);
}

TEST(Download, ModelsAAndBNeedCommunicationWriteModelCDoesNot) {
    for (ModelCode model : {kModelA, kModelB, kModelC}) {
        TransferBench bench(model);
        bench.Image = CountingImage(model, 0x0312);
        bench.Slot().ComWriteEnabled = 0;
        bench.Transfer.DOWNLOAD1Click(false);
        EXPECT_EQ(bench.State.DownloadRunning, model == kModelC) << model;
        EXPECT_EQ(bench.Prompter.Messages.size(), model == kModelC ? 0u : 1u) << model;
    }
}

TEST(Download, AnUploadAskedForMeanwhileReadsItsOwnRegisterAfterTheDownload) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    bench.Transfer.BuildDownloadStep();
    bench.Transfer.UPLOAD1Click();
    bench.RunDownload();
    EXPECT_TRUE(bench.State.UploadRequested);
    EXPECT_EQ(bench.State.WriteRegister, 0x474C);
    EXPECT_EQ(bench.Transfer.Progress().Label, "UPLOAD");
    EXPECT_TRUE(bench.Transfer.Progress().Visible);
}

TEST(Upload, WaitsForAQueuedSingleWriteWhoseRegisterItWouldTake) {
    TransferBench bench(kModelB);
    bench.State.WritePending = true;
    bench.State.WriteRegister = 0x4701;
    bench.State.WriteValue = 1234;
    bench.Transfer.UPLOAD1Click();
    EXPECT_FALSE(bench.State.UploadRequested);
    EXPECT_EQ(bench.State.WriteRegister, 0x4701);
}

}  // namespace
}  // namespace tx::testing
