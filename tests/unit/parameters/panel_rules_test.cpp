// Which controls the panel shows and lets the operator use, per model, output arrangement and security level.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "core/message_texts.h"
#include "parameters/panel_rules.h"

namespace tx {
namespace {

using C = Control;

// Builds a slot with defaults of output mode 0, both output kinds 0, security level 8 and ComWrite
// 1. Cases override only the trailing arguments they care about; for example, Device(kModelC, 2,
// 2, 1) sets output 1 to kind 2 and output 2 to kind 1.
DeviceSlot Device(ModelCode model, int outputMode = 0, int kind1 = 0, int kind2 = 0, int level = 8, int comWrite = 1) {
    DeviceSlot slot;
    slot.Model = model;
    slot.OutputMode = outputMode;
    slot.Out1Kind = kind1;
    slot.Out2Kind = kind2;
    slot.SecurityLevelBits = level;
    slot.ComWriteEnabled = comWrite;
    return slot;
}

// --- visibility ---

struct VisibilityCase {
    // Case name, printed instead of the struct when a case fails.
    const char* Name;
    DeviceSlot Slot;
    // Only controls in kRuled are checked; a control listed here but missing from kRuled would go
    // unchecked.
    std::set<Control> Hidden;  // of the controls below; the others are shown
};

// Lets gtest show the case name in failure messages in place of a raw dump of the struct's bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.Name; }

// The controls the visibility rules decide on.
const std::set<Control> kRuled = {
    C::ALM1Mode, C::UpLimit1,  C::DnLimit1,  C::ALM2Mode,     C::UpLimit2, C::DnLimit2,     C::ALM3Mode,
    C::UpLimit3, C::DnLimit3,  C::SALMode,   C::Pointer,      C::HCPeriod1, C::HCPeriodPID1, C::OUTQ1,
    C::Hyst1,    C::HCPeriod2, C::HCPeriodPID2, C::OUTQ2,     C::Hyst2,    C::DeadBand1,     C::DeadBand2,
    C::Coeff,    C::HeatCool,  C::ComWrite,  C::Out1Sel,      C::Out2Sel};

// Control sets shared by several cases, merged with Join into each case's hidden set.
const std::set<Control> kPeriod2 = {C::HCPeriod2, C::HCPeriodPID2, C::OUTQ2, C::Hyst2};
const std::set<Control> kDeadBand = {C::DeadBand1, C::DeadBand2, C::Coeff};
const std::set<Control> kAlarm3 = {C::ALM3Mode, C::UpLimit3, C::DnLimit3};

// Union of the given sets; a control named in two of them is kept once because std::set drops
// duplicates.
std::set<Control> Join(std::initializer_list<std::set<Control>> sets) {
    std::set<Control> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
}

class Visibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(Visibility, FollowsModelAndOutputs) {
    const VisibilityCase& c = GetParam();
    ParameterPanelState panel;
    // The third argument is the service flag, left off here; the security-group and upload tests
    // below set it.
    ApplyVisibilityRules(panel, c.Slot, false);
    // Every ruled control is checked both ways, so a control shown when it should be hidden fails
    // just as a hidden one that should be shown does.
    for (Control control : kRuled) {
        EXPECT_EQ(panel[control].Visible, c.Hidden.count(control) == 0) << InfoOf(control).Name;
    }
}

// Model A hides the same controls in output modes 0 and 2. Model B shows period 2 and the dead
// band only in mode 2, and hides alarm 3 there. For model C, the controls of alarm 1 appear only
// when output 1 is of kind 2, and those of alarm 2 only when output 2 is; that output's period
// controls are then hidden. The dead band shows only in the heat/cool pairing.
INSTANTIATE_TEST_SUITE_P(
    Models, Visibility,
    ::testing::Values(
        VisibilityCase{"A", Device(kModelA),
                       Join({kPeriod2, kDeadBand, kAlarm3, {C::SALMode, C::Pointer, C::Out1Sel, C::Out2Sel}})},
        VisibilityCase{"A heat/cool", Device(kModelA, 2),
                       Join({kPeriod2, kDeadBand, kAlarm3, {C::SALMode, C::Pointer, C::Out1Sel, C::Out2Sel}})},
        VisibilityCase{"B heat", Device(kModelB, 0), Join({kPeriod2, kDeadBand, {C::Out1Sel, C::Out2Sel}})},
        VisibilityCase{"B cool", Device(kModelB, 1), Join({kPeriod2, kDeadBand, {C::Out1Sel, C::Out2Sel}})},
        VisibilityCase{"B heat/cool", Device(kModelB, 2), Join({kAlarm3, {C::Out1Sel, C::Out2Sel}})},
        VisibilityCase{"C heat, cool", Device(kModelC, 2, 0, 1),
                       Join({kAlarm3,
                             {C::ALM1Mode, C::UpLimit1, C::DnLimit1, C::ALM2Mode, C::UpLimit2, C::DnLimit2,
                              C::SALMode, C::HeatCool, C::ComWrite}})},
        VisibilityCase{"C heat, heat", Device(kModelC, 0, 0, 0),
                       Join({kAlarm3, kDeadBand,
                             {C::ALM1Mode, C::UpLimit1, C::DnLimit1, C::ALM2Mode, C::UpLimit2, C::DnLimit2,
                              C::SALMode, C::HeatCool, C::ComWrite}})},
        VisibilityCase{"C alarm, cool", Device(kModelC, 2, 2, 1),
                       Join({kAlarm3, kDeadBand,
                             {C::HCPeriod1, C::HCPeriodPID1, C::OUTQ1, C::Hyst1, C::ALM2Mode, C::UpLimit2, C::DnLimit2,
                              C::SALMode, C::HeatCool, C::ComWrite}})},
        VisibilityCase{"C heat, alarm", Device(kModelC, 0, 0, 2),
                       Join({kAlarm3, kDeadBand, kPeriod2,
                             {C::ALM1Mode, C::UpLimit1, C::DnLimit1, C::SALMode, C::HeatCool, C::ComWrite}})}));

TEST(VisibilityPass, SetsPlaceCaptionsMenusAndSecurityGroup) {
    ParameterPanelState panel;
    // The caption holds its designed text until the first pass overwrites it.
    EXPECT_EQ(panel.Place2Caption, "Com. Write");  // as designed, until the first pass
    // Model C at security level 4 with no service flag gets both output captions, ramp soak,
    // upload and the security group.
    ApplyVisibilityRules(panel, Device(kModelC, 0, 0, 1, 4), false);
    EXPECT_EQ(panel.Place1Caption, msg::kOut1);
    EXPECT_EQ(panel.Place2Caption, msg::kOut2);
    EXPECT_TRUE(panel.RampSoakEnabled);
    EXPECT_TRUE(panel.UploadEnabled);
    EXPECT_TRUE(panel.SecurityGroupShown);

    // The same device at level 2 with the service flag set loses ramp soak, upload and the
    // security group; the captions are left as they were.
    ApplyVisibilityRules(panel, Device(kModelC, 0, 0, 1, 2), true);  // PV,SV; service mode
    EXPECT_FALSE(panel.RampSoakEnabled);
    EXPECT_FALSE(panel.UploadEnabled);
    EXPECT_FALSE(panel.SecurityGroupShown);

    // Model A swaps the two captions to heat/cool and Com. Write and never gets ramp soak or the
    // security group.
    ApplyVisibilityRules(panel, Device(kModelA), false);
    EXPECT_EQ(panel.Place1Caption, msg::kHeatCool);
    EXPECT_EQ(panel.Place2Caption, msg::kComWrite);
    EXPECT_FALSE(panel.RampSoakEnabled);
    EXPECT_TRUE(panel.UploadEnabled);
    EXPECT_FALSE(panel.SecurityGroupShown);

    // Model B turns ramp soak back on, which shows the flag is set afresh on each pass rather than
    // only cleared.
    ApplyVisibilityRules(panel, Device(kModelB), false);
    EXPECT_TRUE(panel.RampSoakEnabled);
}

// --- enabling ---

struct EnablingCase {
    const char* Name;
    DeviceSlot Slot;
    // Expected on/off state shared by all seven groups checked below.
    bool Groups;  // the seven groups
    bool At;
    bool Sv;
    // When true, values the device withholds are replaced: text becomes "N/A" (or is emptied for
    // RangeHi) and list items lose their selection.
    bool NotAvailable;
};

void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.Name; }

class Enabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(Enabling, FollowsWritePermissionAndSecurityLevel) {
    const EnablingCase& c = GetParam();
    ParameterPanelState panel;
    // Seeded values make withholding visible: each of them must either survive or change to its
    // withheld form.
    panel[C::Pb].Text = "20.0";
    panel[C::CtrlSet].Item = 0;
    panel[C::RangeHi].Text = "400.0";
    ApplyEnablingRules(panel, c.Slot);
    for (PanelGroup group : {PanelGroup::Adjust, PanelGroup::Alarm, PanelGroup::Manual, PanelGroup::OnOff,
                             PanelGroup::Pid, PanelGroup::Input, PanelGroup::Control}) {
        EXPECT_EQ(panel.GroupOn(group), c.Groups) << GroupCaption(group);
    }
    // The Panel group, which holds ComWrite, stays on in every case, even with writing off.
    EXPECT_TRUE(panel.GroupOn(PanelGroup::Panel));  // ComWrite stays usable
    EXPECT_EQ(panel[C::AT].Enabled, c.At);
    EXPECT_EQ(panel[C::SV].Enabled, c.Sv);
    EXPECT_EQ(panel[C::Pb].Text, c.NotAvailable ? "N/A" : "20.0");
    EXPECT_EQ(panel[C::CtrlSet].Item, c.NotAvailable ? kNoItem : 0);
    EXPECT_EQ(panel[C::RangeHi].Text, c.NotAvailable ? "" : "400.0");
}

// For models A and B only ComWriteEnabled counts, and 255 behaves like 0. For model C the security
// level decides: 8 enables everything, 4 enables only AT and SV, 2 enables only SV and withholds
// values, and 1 enables nothing and withholds values.
INSTANTIATE_TEST_SUITE_P(
    Levels, Enabling,
    ::testing::Values(EnablingCase{"A write enabled", Device(kModelA, 0, 0, 0, 0, 1), true, true, true, false},
                      EnablingCase{"A write disabled", Device(kModelA, 0, 0, 0, 0, 0), false, false, false, false},
                      EnablingCase{"B write unknown", Device(kModelB, 0, 0, 0, 0, 255), false, false, false, false},
                      EnablingCase{"C unlock all", Device(kModelC, 0, 0, 0, 8, 1), true, true, true, false},
                      EnablingCase{"C read all, SV, AT", Device(kModelC, 0, 0, 0, 4, 1), false, true, true, false},
                      EnablingCase{"C PV, SV", Device(kModelC, 0, 0, 0, 2, 1), false, false, true, true},
                      EnablingCase{"C all lock", Device(kModelC, 0, 0, 0, 1, 1), false, false, false, true}));

TEST(EnablingRules, RestrictedModelCShowsNotAvailable) {
    ParameterPanelState panel;
    // Items are seeded with 1 so that each cleared selection shows as kNoItem.
    for (Control control : {C::ALM1Mode, C::InputB, C::Unit, C::Pointer, C::RunStop, C::AT, C::Out1Sel}) {
        panel[control].Item = 1;
    }
    panel[C::PDOffset].Text = "1.0";
    ApplyEnablingRules(panel, Device(kModelC, 0, 0, 0, 2));
    // Level 2 shows the not-SV lock item, while level 1 further down shows the all-lock item.
    EXPECT_EQ(panel[C::LockStatus].Item, kLockNotSvItem);
    for (Control control : {C::PVTune, C::UpLimit3, C::OUTQ2, C::HCPeriod2, C::DeadBand1, C::Coeff, C::IOffset}) {
        EXPECT_EQ(panel[control].Text, "N/A") << InfoOf(control).Name;
    }
    EXPECT_EQ(panel[C::ALM1Mode].Text, "N/A");  // lists of values show the text with no item selected
    EXPECT_EQ(panel[C::ALM1Mode].Item, kNoItem);
    for (Control control : {C::InputB, C::Unit, C::Pointer, C::RunStop, C::AT, C::Out1Sel}) {
        EXPECT_EQ(panel[control].Item, kNoItem) << InfoOf(control).Name;
    }
    // PDOffset stays as it was, so withholding covers a fixed set of controls rather than every
    // text box.
    EXPECT_EQ(panel[C::PDOffset].Text, "1.0");  // not among the values that are withheld

    ApplyEnablingRules(panel, Device(kModelC, 0, 0, 0, 1));
    EXPECT_EQ(panel[C::LockStatus].Item, kLockAllItem);
}

// At a readable level the slot's decimal point becomes the Decimal box item, and kTenthsRounded
// has no item of its own, so the box then shows none selected.
TEST(EnablingRules, ReadableModelCShowsItsResolutionInTheDecimalBox) {
    ParameterPanelState panel;
    DeviceSlot slot = Device(kModelC, 0, 0, 0, 4);
    slot.DecimalPoint = 2;
    ApplyEnablingRules(panel, slot);
    EXPECT_EQ(panel[C::Pointer].Item, 2);
    slot.DecimalPoint = kTenthsRounded;
    ApplyEnablingRules(panel, slot);
    EXPECT_EQ(panel[C::Pointer].Item, kNoItem);
}

}  // namespace
}  // namespace tx
