/*
 * Checks two rules of the main form's logic: which tool may start given the current owner of the
 * serial line, and what loading the settings file at activation does to the shared AppState. The
 * first is a table run through MayStartTool. The second writes a file into a scratch folder, or
 * leaves it absent. It then checks the result, CommSettingsWord, SettingsFileFound and DeviceMode.
 */
#include "core/main_form_logic.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings_file.h"
#include "support/scratch_dir.h"

namespace tx {
namespace {

struct ToolCase {
    Tool Which;
    int Owner;
    bool Allowed;
};

// Read from the table: Protocol starts only on a free line; DeviceSetting also while Protocol
// holds it; Monitor and Recorder also while they hold it themselves; the raw owners 1 and 5 are
// refused.
TEST(MayStartTool, OnlyTheToolHoldingTheLineOrAFreeLineLetsAToolStart) {
    const ToolCase cases[] = {
        {Tool::Protocol, kPortFree, true},        {Tool::Protocol, kPortProtocol, false},
        {Tool::Protocol, kPortMonitor, false},    {Tool::Protocol, kPortRecorder, false},
        {Tool::DeviceSetting, kPortFree, true},   {Tool::DeviceSetting, kPortProtocol, true},
        {Tool::DeviceSetting, kPortMonitor, false}, {Tool::DeviceSetting, kPortRecorder, false},
        {Tool::Monitor, kPortFree, true},         {Tool::Monitor, kPortMonitor, true},
        {Tool::Monitor, kPortProtocol, false},    {Tool::Monitor, kPortRecorder, false},
        {Tool::Recorder, kPortFree, true},        {Tool::Recorder, kPortRecorder, true},
        {Tool::Recorder, kPortProtocol, false},   {Tool::Recorder, kPortMonitor, false},
        {Tool::Protocol, 1, false},               {Tool::Monitor, 5, false},
    };
    for (const ToolCase& c : cases) {
        EXPECT_EQ(MayStartTool(c.Which, c.Owner), c.Allowed)
            << "tool " << static_cast<int>(c.Which) << " owner " << c.Owner;
    }
}

class SettingsAtActivation : public ::testing::Test {
protected:
    // Declared before path, whose initializer calls dir.File, since members are built in
    // declaration order.
    test::ScratchDir dir;
    std::string path = dir.File(kSettingsFileName);
    AppState state;
};

TEST_F(SettingsAtActivation, AFileGivesItsWordAndNoDialog) {
    test::ScratchDir::Write(path, "690");
    state.DeviceMode = true;
    EXPECT_EQ(LoadSettingsAtActivation(state, path), ActivationResult::SettingsLoaded);
    EXPECT_EQ(state.CommSettingsWord, 690);
    EXPECT_TRUE(state.SettingsFileFound);
    EXPECT_TRUE(state.DeviceMode);
}

// A file that exists but does not read as a number still counts as found, and the word stays as it
// was.
TEST_F(SettingsAtActivation, ANonNumericFileKeepsTheWordButCountsAsFound) {
    test::ScratchDir::Write(path, "junk");
    state.CommSettingsWord = 292;
    EXPECT_EQ(LoadSettingsAtActivation(state, path), ActivationResult::SettingsLoaded);
    EXPECT_EQ(state.CommSettingsWord, 292);
    EXPECT_TRUE(state.SettingsFileFound);
}

// Without a file, DeviceMode and SettingsFileFound are cleared and the word becomes port × 256 +
// 0x24. With ports 3, 1 and 12 present the lowest is 1, giving 0x124; with none, port 13 gives
// 3364.
TEST_F(SettingsAtActivation, NoFileInstallsTheDefaultForTheFirstPresentPortAndAsksForTheDialog) {
    struct Case {
        std::vector<int> Present;
        std::int32_t Word;
    };
    const Case cases[] = {{{3, 1, 12}, 0x124}, {{0}, 0x24}, {{}, 3364}, {{12}, 12 * 256 + 0x24}};
    for (const Case& c : cases) {
        AppState fresh;
        fresh.SettingsFileFound = true;
        fresh.DeviceMode = true;
        for (int n : c.Present) fresh.PortPresent[static_cast<std::size_t>(n)] = true;
        EXPECT_EQ(LoadSettingsAtActivation(fresh, path), ActivationResult::ProtocolDialogNeeded);
        EXPECT_EQ(fresh.CommSettingsWord, c.Word);
        EXPECT_FALSE(fresh.SettingsFileFound);
        EXPECT_FALSE(fresh.DeviceMode);
    }
    // Loading only reads: after four loads against the missing path, no file exists.
    EXPECT_FALSE(std::filesystem::exists(path)) << "loading never creates the file";
}

}  // namespace
}  // namespace tx
