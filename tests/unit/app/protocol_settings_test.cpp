/*
 * Covers both ends of the protocol dialog. PlanProtocolShow splits a saved settings word into the
 * dialog's list positions and picks the port to show. ConfirmProtocolSettings builds a word from
 * the chosen positions and the state's port number, stores it in AppState and writes it to the
 * settings file when needed. The last test ties this to LoadSettingsAtActivation to check what a
 * failed write means for the next activation.
 */
#include "protocol/protocol_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/main_form_logic.h"
#include "core/message_texts.h"
#include "core/settings_file.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"

namespace tx {
namespace {

// Builds a presence array with only the listed port numbers set.
std::array<bool, kPortCount> Present(std::initializer_list<int> ports) {
    std::array<bool, kPortCount> present{};
    for (int n : ports) present[static_cast<std::size_t>(n)] = true;
    return present;
}

// The expected fields fit this layout of the word: the port above the low byte, bit 0x80 for RTU,
// the baud index in bits 4 to 6, parity in bits 2 and 3, data bits in bit 1 and stop bits in bit
// 0; 690 is 2×256 + 0x80 + 3×16 + 1×2.
TEST(PlanProtocolShow, ShowsTheFieldsOfTheWord) {
    // COM2, 19200 bit/s, no parity, 8 data bits, 1 stop bit, RTU
    const ProtocolShowPlan plan = PlanProtocolShow(690, Present({1, 2}));
    EXPECT_EQ(plan.Line.FormatIndex, kRtuFormat);
    EXPECT_EQ(plan.Line.BaudIndex, 3);
    EXPECT_EQ(plan.Line.ParityIndex, 0);
    EXPECT_EQ(plan.Line.DataIndex, 1);
    EXPECT_EQ(plan.Line.StopIndex, 0);
    EXPECT_EQ(plan.Port, 2);
    EXPECT_FALSE(plan.NoPortExists);

    // COM1, 38400 bit/s, odd parity, 7 data bits, 2 stop bits, ASCII
    const ProtocolShowPlan other = PlanProtocolShow(0x100 + 0x40 + 0x08 + 0x01, Present({1}));
    // Here 0x100 is port 1, 0x40 baud index 4, 0x08 parity 2 and 0x01 stop index 1, with 0x80
    // clear for ASCII.
    EXPECT_EQ(other.Line.FormatIndex, kAsciiFormat);
    EXPECT_EQ(other.Line.BaudIndex, 4);
    EXPECT_EQ(other.Line.ParityIndex, 2);
    EXPECT_EQ(other.Line.DataIndex, 0);
    EXPECT_EQ(other.Line.StopIndex, 1);
}

// A value past the end of its list selects the last item: baud 6 shows as 4 and parity 3 as 2.
TEST(PlanProtocolShow, FieldsBeyondTheirGroupSelectItsLastItem) {
    // A hand-edited file: baud index 6 and parity code 3.
    const ProtocolShowPlan plan = PlanProtocolShow(0x100 + 0x60 + 0x0C, Present({1}));
    EXPECT_EQ(plan.Line.BaudIndex, 4);
    EXPECT_EQ(plan.Line.ParityIndex, 2);
}

// Read from the cases: the word's port is shown when that port is present and not 0, else the
// lowest present port above 0; with no such port, port 0 and NoPortExists.
TEST(PlanProtocolShow, PicksTheSavedPortOrTheLowestPresentOne) {
    struct Case {
        std::int32_t Word;
        std::array<bool, kPortCount> PortPresent;
        int Port;
        bool NoPort;
    };
    const Case cases[] = {
        {5 * 256 + 0x24, Present({3, 5, 9}), 5, false},   // saved port present
        {7 * 256 + 0x24, Present({9, 4}), 4, false},      // saved port unplugged: lowest present
        {13 * 256 + 0x24, Present({12}), 12, false},      // default word without a port at start-up
        {0x24, Present({0, 6}), 6, false},                // COM0 is not offered
        {-1, Present({2}), 2, false},                     // negative port number
        {1 * 256 + 0x24, Present({}), 0, true},           // nothing present
        {0x24, Present({0}), 0, true},                    // only COM0 present
    };
    for (const Case& c : cases) {
        const ProtocolShowPlan plan = PlanProtocolShow(c.Word, c.PortPresent);
        EXPECT_EQ(plan.Port, c.Port) << "word " << c.Word;
        EXPECT_EQ(plan.NoPortExists, c.NoPort) << "word " << c.Word;
    }
}

class ConfirmSettings : public ::testing::Test {
protected:
    ConfirmResult Confirm(const LineSelections& line) {
        return ConfirmProtocolSettings(state, line, path, prompter);
    }

    // dir comes before path because path is built from it.
    test::ScratchDir dir;
    std::string path = dir.File(kSettingsFileName);
    AppState state;
    test::RecordingPrompter prompter;
    // COM2, 19200 bit/s, no parity, 8 data bits, 1 stop bit, RTU: 690
    LineSelections rtu19200{3, 0, 1, 0, 1};
};

// With port 2, the selections {3,0,1,0,1} (baud, parity, data, stop, format) give 512 + 48 + 2 +
// 128 = 690; it differs from the stored 292, so it is stored and written with no message.
TEST_F(ConfirmSettings, AChangedWordIsStoredAndWrittenAsDecimalText) {
    state.CommSettingsWord = 292;
    state.SettingsFileFound = true;
    state.CommSettings.PortNumber = 2;
    EXPECT_EQ(Confirm(rtu19200), ConfirmResult::Saved);
    EXPECT_EQ(state.CommSettingsWord, 690);
    EXPECT_EQ(test::ScratchDir::Read(path), "690");
    EXPECT_TRUE(state.SettingsFileFound);
    EXPECT_TRUE(prompter.Messages.empty());
}

// Same word and a file was read: the file is left untouched, extra text included.
TEST_F(ConfirmSettings, AnUnchangedWordIsNotRewrittenWhenTheFileWasRead) {
    test::ScratchDir::Write(path, "  690 as read by hand");
    state.CommSettingsWord = 690;
    state.SettingsFileFound = true;
    state.CommSettings.PortNumber = 2;
    EXPECT_EQ(Confirm(rtu19200), ConfirmResult::Unchanged);
    EXPECT_EQ(test::ScratchDir::Read(path), "  690 as read by hand");
}

// No file was found at activation, so the unchanged word is still written.
TEST_F(ConfirmSettings, AnUnchangedWordIsWrittenWhenNoFileWasFound) {
    state.CommSettingsWord = 690;
    state.SettingsFileFound = false;
    state.CommSettings.PortNumber = 2;
    EXPECT_EQ(Confirm(rtu19200), ConfirmResult::Saved);
    EXPECT_EQ(test::ScratchDir::Read(path), "690");
    EXPECT_FALSE(state.SettingsFileFound) << "only the next activation finds the file";
}

// Port 0 adds nothing to the word: baud 2 gives 0x20 and parity 1 gives 0x04, so the file holds
// 36; the old 3364 is not reused.
TEST_F(ConfirmSettings, APortOfZeroIsSavedWhenNoPortExists) {
    state.CommSettingsWord = 3364;
    state.CommSettings.PortNumber = 0;
    EXPECT_EQ(Confirm(LineSelections{2, 1, 0, 0, 0}), ConfirmResult::Saved);
    EXPECT_EQ(test::ScratchDir::Read(path), "36");
}

TEST_F(ConfirmSettings, AFileThatCannotBeWrittenIsReportedAndTheWordKept) {
    // A path inside a folder that does not exist, so the write fails.
    const std::string blocked = dir.File("no such folder/") + kSettingsFileName;
    state.CommSettingsWord = 292;
    state.CommSettings.PortNumber = 2;
    EXPECT_EQ(ConfirmProtocolSettings(state, rtu19200, blocked, prompter), ConfirmResult::NotSaved);
    // The new word is kept in state even though the file was not written.
    EXPECT_EQ(state.CommSettingsWord, 690);
    ASSERT_EQ(prompter.Messages.size(), 1U);
    EXPECT_EQ(prompter.Messages[0], msg::kDataCanNotSave);

    // The next activation finds no file, and keeps the chosen word rather than the default.
    EXPECT_EQ(LoadSettingsAtActivation(state, blocked), ActivationResult::ProtocolDialogNeeded);
    // Unlike the fresh state in the activation tests, where a missing file rebuilds the default
    // word.
    EXPECT_EQ(state.CommSettingsWord, 690);
    // Once a file is read, its word rules again and a later missing file means the default.
    test::ScratchDir::Write(path, "292");
    EXPECT_EQ(LoadSettingsAtActivation(state, path), ActivationResult::SettingsLoaded);
    std::filesystem::remove(path);
    // After a file has been read, a missing file installs the default again, so 690 is gone.
    EXPECT_EQ(LoadSettingsAtActivation(state, path), ActivationResult::ProtocolDialogNeeded);
    EXPECT_NE(state.CommSettingsWord, 690);
}

}  // namespace
}  // namespace tx
