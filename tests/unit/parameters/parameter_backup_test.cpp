// The FILE menu's backup files: OPEN's length, read and check-byte rules, SAVE AS with its overwrite
// question, SAVE to the file of the last SAVE AS, and saves that never destroy the file they replace.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "core/message_texts.h"
#include "device/parameter_file.h"
#include "support/scratch_dir.h"
#include "transfer_test_support.h"

namespace tx::testing {
namespace {

// The whole image as a string, for byte-for-byte comparison with file contents.
std::string Bytes(const ParameterImage& image) { return std::string(image.Bytes.begin(), image.Bytes.end()); }

// Each test starts from a model C image on firmware 0x0312. Files.Next is the path the next file
// dialog returns; Prompter records each message, caption, question and the answer to give.
class Backup : public ::testing::Test {
protected:
    Backup() { bench_.Image = CountingImage(kModelC, 0x0312); }

    // Queues the path and then clicks the menu item, because the click is what consumes the queued
    // dialog answer.
    void Open(const std::string& path) {
        bench_.Files.Next = path;
        bench_.Backup.OPEN1Click();
    }
    void SaveAs(const std::string& path) {
        bench_.Files.Next = path;
        bench_.Backup.SAVEAS1Click();
    }
    bool Enabled(MonitorMenu item) { return bench_.View.MenuEnabled[item]; }
    const std::string& LastMessage() const { return bench_.Prompter.Messages.back(); }
    const std::string& LastCaption() const { return bench_.Prompter.Captions.back(); }

    test::ScratchDir dir_;
    // Declared after dir_, so the scratch folder exists before the bench is built; the constructor
    // body then replaces the image.
    TransferBench bench_{kModelC, 0x0312};
};

TEST_F(Backup, SaveAsWritesThe260BytesOfTheImageAndOpenReadsThemBack) {
    const std::string path = dir_.File("SET1.PAR");
    SaveAs(path);
    EXPECT_EQ(bench_.Files.Filters.back(), msg::kParameterFileFilter);
    const std::string written = test::ScratchDir::Read(path);
    // 256 bytes of image plus 4 bytes after it.
    ASSERT_EQ(written.size(), 260u);
    // The tail after offset 256 is checked as a fixed four-byte sequence for this model C image on
    // 0x0312.
    EXPECT_EQ(written.substr(256), std::string("\x43\x03\x12\x58"));
    EXPECT_EQ(LastMessage(), "TXC V3.12 save parameters to file done");
    EXPECT_EQ(LastCaption(), msg::kDone);
    // The path of a successful SAVE AS becomes the file that SAVE writes to, and SAVE is enabled
    // from then on.
    EXPECT_EQ(bench_.Backup.ParameterFileName(), path);
    EXPECT_TRUE(Enabled(MonitorMenu::Save));

    const ParameterImage saved = bench_.Image;
    // Clearing first proves that the bytes compared afterwards came from the file.
    bench_.Image.Clear();
    Open(path);
    EXPECT_EQ(bench_.Image.Bytes, saved.Bytes);
    EXPECT_EQ(LastMessage(), "TXC V3.12 parameters successful load");
    EXPECT_EQ(LastCaption(), msg::kDone);
    for (MonitorMenu item : {MonitorMenu::Save, MonitorMenu::SaveAs, MonitorMenu::WriteSelected, MonitorMenu::WriteAll}) {
        EXPECT_TRUE(Enabled(item));
    }
}

TEST_F(Backup, AFileOfAnyOtherLengthIsRefusedAndTheImageStays) {
    const ParameterImage before = bench_.Image;
    // Empty, one byte short, one byte over, and far over are all refused by length alone, before
    // any check byte is looked at.
    for (std::size_t length : {0u, 259u, 261u, 4096u}) {
        const std::string path = dir_.File("L" + std::to_string(length) + ".PAR");
        test::ScratchDir::Write(path, std::string(length, 'B'));
        Open(path);
        EXPECT_EQ(LastMessage(), msg::kFileContentError) << length;
        EXPECT_EQ(LastCaption(), msg::kFileError);
        EXPECT_EQ(bench_.Image.Bytes, before.Bytes);
    }
}

TEST_F(Backup, WhatCannotBeOpenedIsReportedAndTheImageStays) {
    const ParameterImage before = bench_.Image;
    // Both a path that does not exist and a folder give the open/seek/read error and leave the
    // image alone.
    for (const std::string& path : {dir_.File("missing.PAR"), dir_.Path().string()}) {
        Open(path);
        EXPECT_EQ(LastMessage(), msg::kFileOpenSeekReadError) << path;
        EXPECT_EQ(LastCaption(), msg::kFileError);
    }
    EXPECT_EQ(bench_.Image.Bytes, before.Bytes);
}

TEST_F(Backup, AWrongCheckByteClearsTheImageAndDisablesSavingAndWriting) {
    ParameterImage bad = CountingImage(kModelB, 0x0312);
    // Adding one to the last byte breaks the check; as a uint8_t, 255 would wrap to 0 and still
    // differ.
    bad.Bytes[259] = static_cast<std::uint8_t>(bad.Bytes[259] + 1);
    const std::string path = dir_.File("BAD.PAR");
    test::ScratchDir::Write(path, Bytes(bad));
    // Menus are enabled first, so the test shows that a bad file turns them off.
    bench_.Backup.ImageReady();
    Open(path);
    EXPECT_EQ(LastMessage(), msg::kFileContentError);
    EXPECT_EQ(LastCaption(), msg::kFileError);
    // The image is reset to a default-constructed one, not kept as it was.
    EXPECT_EQ(bench_.Image.Bytes, ParameterImage{}.Bytes);
    for (MonitorMenu item : {MonitorMenu::Save, MonitorMenu::SaveAs, MonitorMenu::WriteSelected, MonitorMenu::WriteAll}) {
        EXPECT_FALSE(Enabled(item));
    }
}

TEST_F(Backup, DecliningTheOverwriteWritesNothingAndKeepsTheFileName) {
    const std::string first = dir_.File("FIRST.PAR");
    const std::string other = dir_.File("OTHER.PAR");
    SaveAs(first);
    test::ScratchDir::Write(other, "keep me");
    bench_.Prompter.Answer = false;
    SaveAs(other);
    // The question names only the file, without its folder.
    EXPECT_EQ(bench_.Prompter.Questions.back(), "Over write file : OTHER.PAR");
    EXPECT_EQ(test::ScratchDir::Read(other), "keep me");
    // Declining keeps the earlier SAVE AS path for SAVE.
    EXPECT_EQ(bench_.Backup.ParameterFileName(), first);

    bench_.Prompter.Answer = true;
    SaveAs(other);
    EXPECT_EQ(test::ScratchDir::Read(other), Bytes(bench_.Image));
    EXPECT_EQ(bench_.Backup.ParameterFileName(), other);
}

TEST_F(Backup, SaveAfterOpenWritesToTheFileOfTheLastSaveAs) {
    const std::string saved = dir_.File("SAVED.PAR");
    const std::string opened = dir_.File("OPENED.PAR");
    // With no SAVE AS done there is no file name, so SAVE shows nothing at all.
    bench_.Backup.SAVE1Click();  // no SAVE AS yet: nothing
    EXPECT_TRUE(bench_.Prompter.Messages.empty());
    SaveAs(saved);
    const ParameterImage other = CountingImage(kModelB, 0x0312);
    test::ScratchDir::Write(opened, Bytes(other));
    Open(opened);
    bench_.Backup.SAVE1Click();
    // SAVE writes the opened image to the SAVE AS path, not to the file it was opened from.
    EXPECT_EQ(test::ScratchDir::Read(saved), Bytes(other));
    EXPECT_EQ(test::ScratchDir::Read(opened), Bytes(other));
    // The message now names model B, because it comes from the image that was just opened.
    EXPECT_EQ(LastMessage(), "TXB V3.12 save parameters to file done");
}

TEST_F(Backup, CancelledDialogsDoNothing) {
    // An empty dialog answer stands for Cancel; neither command shows anything or sets a file
    // name.
    bench_.Files.Next.reset();
    bench_.Backup.OPEN1Click();
    bench_.Backup.SAVEAS1Click();
    EXPECT_TRUE(bench_.Prompter.Messages.empty());
    EXPECT_TRUE(bench_.Backup.ParameterFileName().empty());
}

// A save that fails part-way (here: a file-size limit, as a full disc would) leaves the old file whole.
TEST_F(Backup, AFailedSaveKeepsThePreviousFileAndTheFileName) {
    const std::string path = dir_.File("GOOD.PAR");
    SaveAs(path);
    const std::string good = test::ScratchDir::Read(path);
    bench_.Image = CountingImage(kModelB, 0x0312);

    // A 100-byte size limit makes the 260-byte write fail partway.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail with an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bench_.Backup.SAVE1Click();
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit and the handler are restored before the checks, so the rest of the run writes
    // normally.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(LastMessage(), msg::kFailToSaveFile);
    // The old 260-byte contents survive whole, and the file name stays on the good path.
    EXPECT_EQ(test::ScratchDir::Read(path), good);
    EXPECT_EQ(bench_.Backup.ParameterFileName(), path);
    // Nothing is left beside it.
    int files = 0;
    // One entry means no temporary or partial file was left beside GOOD.PAR.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path())) ++files;
    EXPECT_EQ(files, 1);

    // A folder that does not exist cannot take a file either.
    SaveAs(dir_.File("no/such/folder.PAR"));
    EXPECT_EQ(LastMessage(), msg::kFailToSaveFile);
    // A failed SAVE AS also leaves the file name on the last good path.
    EXPECT_EQ(bench_.Backup.ParameterFileName(), path);
}

}  // namespace
}  // namespace tx::testing
