// UPLOAD and the two write entries of the PARAMETERS menu on a bare monitor state: what each asks, what it
// sets on the engine, the upload's completion, and the image's title and trailer.
#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "transfer_test_support.h"

namespace tx::testing {
namespace {

// Tests the parameter image and the PARAMETERS menu's UPLOAD and DOWNLOAD entries through
// TransferBench. The bench holds a monitor state, an image, a prompter that records messages and
// questions and returns a set answer, and a recorder of transfer requests. UPLOAD1Click and
// DOWNLOAD1Click first check for a connected slot and the model's communication-write flag;
// downloads also check the image's model. Depending on these, they warn, ask the operator or start
// a transfer. Answers come back through StreamByte and TransferProgress, and End or RunDownload
// finishes the request. The tests then inspect the image, its trailer and title, the progress
// line, the menus and the closing message.
TEST(ParameterImage, TrailerAndTitleOfAModelCWithFirmware312) {
    ParameterImage image;
    // Bytes 257 and 258 hold the firmware word 0x0312 high byte first, which the title prints as
    // V3.12.
    CompleteTrailer(image, kModelC, 0x0312);
    EXPECT_EQ(image.Bytes[256], 0x43);
    EXPECT_EQ(image.Bytes[257], 0x03);
    EXPECT_EQ(image.Bytes[258], 0x12);
    EXPECT_EQ(image.Bytes[259], 0x58);
    EXPECT_TRUE(TrailerIsConsistent(image));
    EXPECT_EQ(ParameterTitle(image), "TXC V3.12");
    // Byte 259 is checked against the other trailer bytes, so one flipped bit makes the trailer
    // inconsistent.
    image.Bytes[259] ^= 1;
    EXPECT_FALSE(TrailerIsConsistent(image));
}

TEST(ParameterImage, OnlyMemoryOffsetsAreStored) {
    ParameterImage image;
    CompleteTrailer(image, kModelB, 0x0312);
    const ParameterImage before = image;
    // Offsets outside 0 to 255, including trailer offsets 256 and 259, leave every byte as it was.
    for (int offset : {-1, 256, 259, 1000}) image.StoreMemoryByte(offset, 0xAA);
    EXPECT_EQ(image.Bytes, before.Bytes);
    // Only the low byte is kept, so 0x1AB stores 0xAB.
    image.StoreMemoryByte(255, 0x1AB);
    EXPECT_EQ(image.Bytes[255], 0xAB);
    EXPECT_EQ(image.Byte(260), 0);
    EXPECT_EQ(image.Byte(-1), 0);
}

TEST(Upload, ModelANeedsCommunicationWriteModelsBAndCDoNot) {
    TransferBench a(kModelA);
    a.Slot().ComWriteEnabled = 0;
    a.Transfer.UPLOAD1Click();
    // Model A with write off gets a single message and no transfer.
    EXPECT_EQ(a.Prompter.Messages, std::vector<std::string>{msg::kEnableComWriteFirst});
    EXPECT_TRUE(a.Requests.Transfers.empty());

    a.Slot().ComWriteEnabled = 1;
    a.Transfer.UPLOAD1Click();
    EXPECT_EQ(a.Requests.Running, TransferKind::Upload);

    // Models B and C start at once with the flag off, show no message and raise the UPLOAD
    // progress line.
    for (ModelCode model : {kModelB, kModelC}) {
        TransferBench bc(model);
        bc.Slot().ComWriteEnabled = 0;
        bc.Transfer.UPLOAD1Click();
        EXPECT_EQ(bc.Requests.Running, TransferKind::Upload);
        EXPECT_TRUE(bc.Prompter.Messages.empty());
        EXPECT_EQ(bc.Transfer.Progress().Label, "UPLOAD");
        EXPECT_TRUE(bc.Transfer.Progress().Visible);
    }
}

TEST(Upload, NothingHappensWithoutAConnectedSlot) {
    TransferBench bench(kModelB);
    bench.State.ConnectedCount = 0;
    bench.Slot().Connected = false;
    // With nothing connected, none of the three entries asks, tells or queues anything.
    bench.Transfer.UPLOAD1Click();
    bench.Transfer.DOWNLOAD1Click(false);
    bench.Transfer.DOWNLOAD1Click(true);
    EXPECT_TRUE(bench.Requests.Transfers.empty());
    EXPECT_TRUE(bench.Prompter.Messages.empty());
    EXPECT_TRUE(bench.Prompter.Questions.empty());
}

TEST(Upload, The256thAnswerCompletesTheImageAndAByteWhoseIndexNeverCameKeepsItsContent) {
    TransferBench bench(kModelB, 0x0312);
    // Filling with 0xEE lets a byte that never arrived be recognised afterwards.
    bench.Image.Bytes.fill(0xEE);
    bench.Transfer.UPLOAD1Click();
    for (int answer = 0; answer < 256; ++answer) {
        const int offset = answer == 7 ? 8 : answer;  // index 7 never arrives, index 8 twice
        bench.Transfer.StreamByte(false, offset, offset ^ 0x55);
        // The bar counts in thousandths: 128 of 256 answers puts it at 500.
        bench.Transfer.TransferProgress(answer + 1, 256);
        if (answer == 127) {
            EXPECT_EQ(bench.Transfer.Progress().Bar, 500);
        }
    }
    // Only this Done ending writes the trailer, stops the transfer and takes the progress line
    // down.
    bench.End(RequestEnding{RequestEnd::Done, {}, 256, 256});
    EXPECT_FALSE(bench.Transfer.Running());
    // Bytes are stored by the offset each answer carries, so offset 7, never answered, keeps 0xEE.
    EXPECT_EQ(bench.Image.Bytes[7], 0xEE);
    EXPECT_EQ(bench.Image.Bytes[8], 8 ^ 0x55);
    EXPECT_EQ(bench.Image.Bytes[200], 200 ^ 0x55);
    EXPECT_EQ(bench.Image.Bytes[256], 'B');
    EXPECT_TRUE(TrailerIsConsistent(bench.Image));
    EXPECT_FALSE(bench.Transfer.Progress().Visible);
    // The message opens with the title built from the trailer that was just written.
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
    bench.Image = CountingImage(kModelC, 0x0312);
    // With the prompter answering no, both the broadcast question and the different-model question
    // are asked once, and nothing runs.
    bench.Prompter.Answer = false;
    bench.Transfer.DOWNLOAD1Click(true);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_TRUE(bench.Requests.Transfers.empty());
    EXPECT_EQ(bench.Prompter.Questions, (std::vector<std::string>{std::string(msg::kBroadcastQuestion) +
                                                                       msg::kBroadcastReachesAll,
                                                                   msg::kDifferentModelQuestion}));

    // Yes: the target's (model C) table is written with the model B image.
    bench.Prompter.Answer = true;
    // With yes, the model B image is written into the model C target.
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_EQ(bench.Requests.Running, TransferKind::Download);
    EXPECT_EQ(bench.RunDownload().size(), 25u);

    // A matching model C image still gets the broadcast question, which is answered yes here, and
    // the broadcast runs under its own progress label.
    bench.Image = CountingImage(kModelC, 0x0312);
    bench.Transfer.DOWNLOAD1Click(true);
    EXPECT_EQ(bench.Requests.Running, TransferKind::Broadcast);
    EXPECT_EQ(bench.Transfer.Progress().Label, "WRITE TO ALL CONNECTED DEVICE");
}

// A broadcast reaches every controller on the line: with a connected controller of another model than
// the image it is refused, and the question says that nobody is left out.
TEST(Download, ABroadcastIsRefusedWhileAControllerOfAnotherModelIsConnected) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    // Slot 2 is named DEVICE 3 in the message, so devices are numbered from one.
    DeviceSlot& other = SlotAt(bench.State, 2);
    other.Connected = true;
    other.Model = kModelA;
    other.Address = 7;
    bench.State.ConnectedCount = 2;
    bench.Transfer.DOWNLOAD1Click(true);
    // The download is refused outright, with one message, no question and no transfer.
    EXPECT_TRUE(bench.Requests.Transfers.empty());
    EXPECT_TRUE(bench.Prompter.Questions.empty());
    ASSERT_EQ(bench.Prompter.Messages.size(), 1u);
    EXPECT_NE(bench.Prompter.Messages[0].find("DEVICE 3 (address 7) is a model A, the parameters are of model B"),
              std::string::npos)
        << bench.Prompter.Messages[0];

    // Once every connected controller matches the image, the question is asked and the broadcast
    // runs.
    other.Model = kModelB;
    bench.Transfer.DOWNLOAD1Click(true);
    ASSERT_EQ(bench.Prompter.Questions.size(), 1u);
    EXPECT_NE(bench.Prompter.Questions[0].find("connected in the monitor or not"), std::string::npos);
    EXPECT_EQ(bench.Requests.Running, TransferKind::Broadcast);
}

TEST(Download, SameModelIsWrittenWithoutAQuestion) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_TRUE(bench.Prompter.Questions.empty());
    EXPECT_EQ(bench.Requests.Running, TransferKind::Download);
}

TEST(Download, ModelsAAndBNeedCommunicationWriteModelCDoesNot) {
    for (ModelCode model : {kModelA, kModelB, kModelC}) {
        TransferBench bench(model);
        bench.Image = CountingImage(model, 0x0312);
        bench.Slot().ComWriteEnabled = 0;
        bench.Transfer.DOWNLOAD1Click(false);
        // Only model C downloads with communication write off; models A and B get one message
        // instead.
        EXPECT_EQ(bench.Requests.Running.has_value(), model == kModelC) << model;
        EXPECT_EQ(bench.Prompter.Messages.size(), model == kModelC ? 0u : 1u) << model;
    }
}

TEST(Download, AnUploadAskedForMeanwhileReadsItsOwnRegisterAfterTheDownload) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    // An upload asked for during a download is held, so only one transfer is recorded until
    // RunDownload ends the download.
    bench.Transfer.UPLOAD1Click();
    EXPECT_EQ(bench.Requests.Transfers.size(), 1u) << "the download goes first";
    bench.RunDownload();
    ASSERT_EQ(bench.Requests.Transfers.size(), 2u);
    // The held upload then starts on its own and takes over the progress line.
    EXPECT_EQ(bench.Requests.Transfers[1].second, TransferKind::Upload);
    EXPECT_EQ(bench.Transfer.Progress().Label, "UPLOAD");
    EXPECT_TRUE(bench.Transfer.Progress().Visible);
}

// Every end is told with what happened: done, or how far it got, why it stopped and what the controller holds.
TEST(Download, EndsAreToldToTheOperator) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    bench.End(RequestEnding{RequestEnd::Refused, "the controller refused it (illegal data)", 11, 99});
    EXPECT_FALSE(bench.Transfer.Progress().Visible) << "the progress line is taken down";
    ASSERT_EQ(bench.Prompter.Messages.size(), 1u);
    // Items are counted from one: with 11 written the stop is at item 12, and the device holds
    // items 1 to 11.
    EXPECT_EQ(bench.Prompter.Messages[0],
              "Writing stopped at item 12 of 99: the controller refused it (illegal data). DEVICE 1 now holds items 1 "
              "to 11 of these parameters and its own values for the rest: write it again.");

    // A second, complete download ends with the success message.
    bench.Transfer.DOWNLOAD1Click(false);
    bench.RunDownload();
    ASSERT_EQ(bench.Prompter.Messages.size(), 2u);
    EXPECT_EQ(bench.Prompter.Messages[1], "Every parameter was written to DEVICE 1");
}

}  // namespace
}  // namespace tx::testing
