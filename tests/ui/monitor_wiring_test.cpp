// The main window and the one monitor window: MONITOR shows it without a modal loop, and while it holds
// the serial line the other tools are refused.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/qt/main_window.h"
#include "core/message_texts.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/qt/monitor_window.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"

namespace tx {
namespace {

TEST(MonitorWiringTest, MonitorIsShownAgainAndHoldsTheOtherToolsOffWhileConnected) {
    test::ScratchDir dir;
    AppState state;
    test::RecordingPrompter prompter;
    test::ScriptedDialogRunner runner;
    ManualClock clock;
    TMainForm form(MainFormParts{state, prompter, runner, clock, std::make_unique<ScriptedComPort>(),
                                 std::make_unique<ScriptedComPort>(), dir.File(kSettingsFileName)});
    TPMonitor monitor(MonitorWindowParts{state, prompter, clock, std::make_unique<ScriptedComPort>(), 808, {}});
    form.SetMonitorWindow(&monitor);

    form.MONITOR1Click();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_TRUE(runner.Shown.isEmpty()) << "not modal";
    monitor.findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    ASSERT_EQ(state.PortOwner, kPortMonitor);

    form.PROTOCOL1Click();
    form.ToolButton3Click();
    EXPECT_EQ(prompter.Messages, (std::vector<std::string>{msg::kComPortInUse, msg::kComPortInUse}));
    EXPECT_TRUE(runner.Shown.isEmpty());

    form.MONITOR1Click();  // brought up again, as it is: still connected
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.Engine().State().ConnectedCount, 1);
    EXPECT_EQ(prompter.Messages.size(), 2u);

    monitor.close();
    EXPECT_EQ(state.PortOwner, kPortFree);
    form.ToolButton3Click();
    EXPECT_EQ(runner.Shown, QStringList{QStringLiteral("PRecord")});
}

}  // namespace
}  // namespace tx
