// The rules behind the monitor window's own controls: the counters' clear buttons, the SETTING and
// PV RECORD views, the diagnostics codes of the hidden code box and the trend timer.
#include <array>

#include "engine_test_support.h"

namespace tx::testing {
namespace {

// ConnectModel calls Start itself, which builds the bus and engine anew, so a test uses it in
// place of Start.
class EngineWindowRules : public EngineTest {
protected:
    // Connects a slot to a device of `model` at address 1 and lets it be identified.
    void ConnectModel(char model) {
        Start(false, {std::string("addr=1,model=") + model});
        Connect(0, 1);
        // Three ended transactions carry the slot past its identification; the assertion below
        // fails the test if the model was not set by then.
        Transact(3);
        ASSERT_EQ(Slot(0).Model, static_cast<ModelCode>(model));
    }
};

TEST_F(EngineWindowRules, ClearingOneSlotKeepsTheErrorLineUntilNoSlotHasErrors) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    // Each device refuses its first status read once: both slots are charged an error.
    std::array<bool, 3> refused{};
    // Answers only the first status read of each address, with an exception frame; any other
    // request returns nullopt, so Respond falls through to the simulated bus.
    override_ = [&refused](const Bytes& request) -> std::optional<Bytes> {
        const std::string what = Describe(request, false);
        if (what != "@1 r4717x4" && what != "@2 r4717x4") return std::nullopt;
        // The addresses here are single digits, so the character after '@' in the description is
        // the whole address.
        const int address = what[1] - '0';
        if (refused[static_cast<std::size_t>(address)]) return std::nullopt;
        refused[static_cast<std::size_t>(address)] = true;
        return AnswerFrame(false, address, {0x83, 2});
    };
    Connect(0, 1);
    Connect(1, 2);
    // Twelve transactions over two slots reach each device's status read, as the asserts on both
    // error counts confirm.
    Transact(12);
    ASSERT_GT(Slot(0).ErrorCount, 0u);
    ASSERT_GT(Slot(1).ErrorCount, 0u);
    ASSERT_GT(Slot(0).ExecCount, 0u);
    const std::string errorLine = view_.ErrorLine;
    ASSERT_FALSE(errorLine.empty());
    const std::uint32_t otherErrors = Slot(1).ErrorCount;

    // Clearing slot 0 zeroes only its executed and error counts, in state and view; the error line
    // and its red colour stay because slot 1 still counts errors.
    engine_->ClearCounters(0);
    EXPECT_EQ(Slot(0).ExecCount, 0u);
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_EQ(view_.ExecCounts[0], 0u);
    EXPECT_EQ(view_.ErrorCounts[0], 0u);
    EXPECT_EQ(Slot(1).ErrorCount, otherErrors) << "only the cleared slot's pair";
    EXPECT_EQ(view_.ErrorLine, errorLine) << "slot 1 still has errors";
    EXPECT_EQ(view_.ErrorLineColour, colour::kRed);

    // Once no slot has errors, the line turns to the green No Error text.
    engine_->ClearCounters(1);
    EXPECT_EQ(view_.ErrorLine, "No Error");
    EXPECT_EQ(view_.ErrorLineColour, colour::kGreen);

    // kNoSlot must leave the view untouched, checked by the unchanged count of recorded calls.
    const std::size_t calls = view_.Calls.size();
    engine_->ClearCounters(kNoSlot);
    EXPECT_EQ(view_.Calls.size(), calls) << "no slot, nothing shown";
}

class EngineSecurityPanel : public EngineWindowRules, public ::testing::WithParamInterface<char> {};

TEST_P(EngineSecurityPanel, ShowsForModelCOnlyOnTheSettingView) {
    const char model = GetParam();
    ConnectModel(model);
    engine_->ShowTrendView();
    EXPECT_EQ(view_.Lower, std::optional<LowerView>(LowerView::Trend));
    EXPECT_EQ(view_.SecurityPanelVisible, std::optional<bool>(false)) << "never with the trend";

    // Cleared so the next check sees only what ShowSettingView sets: for models A and B it stays
    // unset rather than false.
    view_.SecurityPanelVisible.reset();
    engine_->ShowSettingView();
    EXPECT_EQ(view_.Lower, std::optional<LowerView>(LowerView::Setting));
    EXPECT_EQ(view_.SecurityPanelVisible, model == 'C' ? std::optional<bool>(true) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Models, EngineSecurityPanel, ::testing::Values('A', 'B', 'C'));

// With no slot connected or selected, the setting view still switches but does not set the
// security panel's visibility.
TEST_F(EngineWindowRules, SettingViewWithoutASelectedSlotLeavesTheSecurityPanelAlone) {
    Start(false);
    engine_->ShowSettingView();
    EXPECT_EQ(view_.Lower, std::optional<LowerView>(LowerView::Setting));
    EXPECT_FALSE(view_.SecurityPanelVisible.has_value());
}

TEST_F(EngineWindowRules, TrendIsRedrawnOnlyWhenItsViewBecomesActive) {
    ConnectModel('B');
    engine_->ShowTrendView();
    EXPECT_TRUE(State().TrendViewActive);
    EXPECT_EQ(view_.Count("RedrawTrend"), 1);
    EXPECT_TRUE(view_.MenuChecked[MonitorMenu::PvRecord]);
    EXPECT_FALSE(view_.MenuChecked[MonitorMenu::Setting]);

    // A second call while the trend is already active must not redraw it; only a switch back from
    // the setting view does.
    engine_->ShowTrendView();
    EXPECT_EQ(view_.Count("RedrawTrend"), 1) << "already active: the chart on show stays";

    engine_->ShowSettingView();
    EXPECT_FALSE(State().TrendViewActive);
    EXPECT_TRUE(view_.MenuChecked[MonitorMenu::Setting]);
    EXPECT_FALSE(view_.MenuChecked[MonitorMenu::PvRecord]);
    EXPECT_EQ(view_.Count("RedrawTrend"), 1);

    engine_->ShowTrendView();
    EXPECT_EQ(view_.Count("RedrawTrend"), 2);
}

// Codes match exactly, so case and a trailing space count: 'probe in' shows and 'probe out' hides
// the diagnostics, and any rejected code leaves the shown state as it was.
TEST_F(EngineWindowRules, OnlyTheExactProbeCodesTurnTheDiagnosticsOnAndOff) {
    Start(false);
    struct Case {
        const char* Code;
        bool Taken;
        bool ShownAfter;
    };
    for (const Case& c : {Case{"probe in", true, true}, Case{"Probe out", false, true}, Case{"QZW", false, true},
                          Case{"probe out", true, false}, Case{"", false, false}, Case{"probe in ", false, false}}) {
        SCOPED_TRACE(std::string("code '") + c.Code + "'");
        EXPECT_EQ(engine_->TakeDiagnosticsCode(c.Code), c.Taken);
        EXPECT_EQ(view_.DiagnosticsShown, c.ShownAfter);
    }
    EXPECT_EQ(view_.Count("ShowDiagnostics"), 2);
}

TEST_F(EngineWindowRules, TrendTimerSamplesWhileASlotIsOnAndStopsItselfOnceNoneIs) {
    ConnectModel('B');
    ASSERT_TRUE(view_.TrendTimerRunning);
    engine_->TrendTimerTick();
    EXPECT_EQ(view_.Count("SampleTrend"), 1);
    EXPECT_TRUE(view_.TrendTimerRunning);

    engine_->ToggleSlot(0);
    ASSERT_EQ(State().ConnectedCount, 0);
    // Set as if a tick were already queued; that tick finds no connected slot, so it takes no
    // sample and stops the timer.
    view_.TrendTimerRunning = true;  // a tick already on its way when the last slot went off
    engine_->TrendTimerTick();
    EXPECT_EQ(view_.Count("SampleTrend"), 1);
    EXPECT_FALSE(view_.TrendTimerRunning);
}

}  // namespace
}  // namespace tx::testing
