// The panel's write rules: which register and word a list choice or an entry becomes, or why it is not sent.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/message_texts.h"
#include "support/recording_monitor_view.h"
#include "support/recording_requests.h"
#include "parameters/write_rules.h"

namespace tx {
namespace {

using C = Control;

// Sentinel for "no register". Check compares it with the decision's register through value_or, so
// an empty register on the decision and an expectation of no write both read as -1.
constexpr int kNothing = -1;  // no write queued

// One row's expected outcome. The four factories below build every kind the tables use, and Note
// stays empty except through Restore.
struct Expect {
    int Register = kNothing;
    int Value = 0;
    // Whether the unlock write goes ahead of the write. The tables expect it even on refusals and
    // silent skips of protected controls.
    bool Unlock = false;
    bool Refused = false;  // "illegal function on wrong modle"
    // Set only by Restore: the box is refreshed by the next parameter read instead of keeping the
    // rejected text.
    bool Reread = false;
    const char* Note = "";  // said beside the entry box

    // The single write expected. The error text must then be empty and no reread wanted.
    static Expect Write(int reg, int value, bool unlock = false) { return {reg, value, unlock, false, false}; }
    // No write, with the wrong-model text as the error. Unlock may still be true where the rule
    // asks for it before refusing.
    static Expect Refusal(bool unlock = false) { return {kNothing, 0, unlock, true, false}; }
    // No write, no error text and no reread. Used for disabled communication writes, items outside
    // the list and the control that takes no entry.
    static Expect Silent(bool unlock = false) { return {kNothing, 0, unlock, false, false}; }
    // No write, no unlock and no error, but a reread with the given note shown beside the box.
    static Expect Restore(const char* note) { return {kNothing, 0, false, false, true, note}; }
};

// Compares every field of a decision with an expectation. The value is checked only when a write
// is expected, since without a register it carries no meaning.
void Check(const WriteDecision& d, const Expect& e) {
    EXPECT_EQ(d.Register.value_or(kNothing), e.Register);
    if (e.Register != kNothing) {
        EXPECT_EQ(d.Value, e.Value);
    }
    EXPECT_EQ(d.Unlock, e.Unlock);
    // A refusal must give exactly the wrong-model message, and every other outcome an empty error
    // text.
    EXPECT_EQ(d.ErrorText, e.Refused ? std::string(msg::kWrongModelFunction) : std::string());
    EXPECT_EQ(d.WantParameterRead, e.Reread);
    EXPECT_EQ(d.EntryNote, e.Note);
}

// --- list choices ---

struct ListCase {
    ModelCode Model;
    Control Id;
    int Index;
    // The communication write setting passed to the context. In the tables 1 lets writes through,
    // and both 0 and 255 appear among the blocked rows.
    int ComWrite;
    Expect Result;
};

// gtest calls this overload to name a failing row by model, control name, item index and setting,
// instead of dumping the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.Model << " " << InfoOf(c.Id).Name << " item " << c.Index << " comwrite " << c.ComWrite;
}

class ListChoices : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListChoices, BecomeOneWriteOrNone) {
    const ListCase& c = GetParam();
    // The input type is 0 here because no list row in this table depends on it.
    Check(ListChoiceRule(WriteContext{c.Model, c.ComWrite, 0}, c.Id, c.Index), c.Result);
}

// In most rows the written value is the item index itself; LockStatus item 2 is the one that goes
// out as 11. The same control lands on different registers per model, and an index outside the
// list (4 or -1 for CtrlSet) writes nothing and raises no error.
INSTANTIATE_TEST_SUITE_P(
    Table, ListChoices,
    ::testing::Values(
        ListCase{kModelB, C::CtrlSet, 2, 1, Expect::Write(0x4719, 2)},
        ListCase{kModelA, C::CtrlSet, 1, 1, Expect::Write(0x4711, 1)},
        ListCase{kModelB, C::LockStatus, 2, 1, Expect::Write(0x471E, 11)},  // "Not SV" goes out as 11
        ListCase{kModelA, C::LockStatus, 2, 1, Expect::Write(0x4731, 11)},
        ListCase{kModelB, C::LockStatus, 1, 1, Expect::Write(0x471E, 1)},
        ListCase{kModelC, C::Out1Sel, 2, 1, Expect::Write(0x471A, 2)},
        ListCase{kModelC, C::Out2Sel, 1, 1, Expect::Write(0x471F, 1)},
        ListCase{kModelB, C::HeatCool, 3, 1, Expect::Write(0x471A, 3)},
        ListCase{kModelA, C::HeatCool, 1, 1, Expect::Write(0x4718, 1)},
        ListCase{kModelB, C::SALMode, 3, 1, Expect::Write(0x471F, 3)},
        ListCase{kModelB, C::Pointer, 2, 1, Expect::Write(0x4725, 2)},
        ListCase{kModelB, C::ProgDisp, 2, 1, Expect::Write(0x4762, 2)},
        ListCase{kModelA, C::AT, 1, 1, Expect::Write(0x4729, 1)},
        ListCase{kModelB, C::OutputType1, 4, 1, Expect::Write(0x4730, 4, true)},
        ListCase{kModelA, C::OutputType1, 5, 1, Expect::Write(0x4720, 5, true)},
        // registers the model lacks
        ListCase{kModelA, C::InputB, 3, 1, Expect::Refusal()},
        ListCase{kModelA, C::Pointer, 1, 1, Expect::Refusal()},
        ListCase{kModelA, C::ALM3Mode, 1, 1, Expect::Refusal()},
        ListCase{kModelA, C::SALMode, 1, 1, Expect::Refusal()},
        ListCase{kModelA, C::Out2Sel, 1, 1, Expect::Refusal()},
        ListCase{kModelA, C::ProgDisp, 1, 1, Expect::Refusal()},
        ListCase{kModelA, C::OutputType2, 1, 1, Expect::Refusal(true)},  // the unlock is asked for all the same
        ListCase{kModelC, C::SALMode, 1, 1, Expect::Refusal()},
        ListCase{kModelC, C::HeatCool, 1, 1, Expect::Refusal()},
        // communication write disabled: silently not sent, except ComWrite itself
        ListCase{kModelB, C::CtrlSet, 1, 0, Expect::Silent()},
        ListCase{kModelA, C::Unit, 1, 0, Expect::Silent()},
        ListCase{kModelB, C::OutputType2, 1, 0, Expect::Silent(true)},
        ListCase{kModelA, C::ComWrite, 1, 0, Expect::Write(0x471A, 1)},
        ListCase{kModelB, C::ComWrite, 1, 255, Expect::Write(0x4726, 1)},
        // not an item of the list
        ListCase{kModelB, C::CtrlSet, 4, 1, Expect::Silent()},
        ListCase{kModelB, C::CtrlSet, -1, 1, Expect::Silent()}));

// On model C the Pointer choice is not written to the controller. The decision carries the decimal
// point and asks for a parameter read instead, and ApplyWriteDecision below passes both to the
// request sink.
TEST(ListChoices, ModelCDecimalBoxIsLocal) {
    const WriteDecision d = ListChoiceRule(WriteContext{kModelC, 1, 0}, C::Pointer, 0);
    EXPECT_FALSE(d.Register);
    EXPECT_EQ(d.DecimalPoint, 0);
    EXPECT_TRUE(d.WantParameterRead);
    EXPECT_TRUE(d.ErrorText.empty());
}

// --- entries ---

struct EntryCase {
    ModelCode Model;
    Control Id;
    const char* Text;
    int ComWrite;
    // Passed into the context. The rows show 12 giving tenths and 13 or 14 giving whole numbers on
    // models B and C, while model A keeps its own resolution whatever the input.
    int InputType;
    Expect Result;
};

// Quotes the text so that an empty entry is still visible in a failing row's name.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.Model << " " << InfoOf(c.Id).Name << " \"" << c.Text << "\" comwrite " << c.ComWrite << " input "
        << c.InputType;
}

class Entries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entries, BecomeOneWriteOrNone) {
    const EntryCase& c = GetParam();
    // The text is scaled to the register's resolution and truncated, not rounded: "12.37" in
    // tenths is 123.7, sent as 123. A negative result goes out as 16-bit two's complement, so "-5"
    // in tenths is -50, sent as 0xFFCE, and "-1.5" is -15, sent as 0xFFF1.
    Check(EntryRule(WriteContext{c.Model, c.ComWrite, c.InputType}, c.Id, c.Text), c.Result);
}

// Range follows the register's sign. A signed one holds -32768 to 32767 in its units, so "3276.7"
// and "-3276.8" fit (32767, 0x8000) and "3276.8" does not. An unsigned one holds up to 65535, so
// "6553.5" fits and "6553.6" does not. Unreadable text drops the unlock too, while a refusal keeps
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, Entries,
    ::testing::Values(
        EntryCase{kModelB, C::Pb, "12.37", 1, 0, Expect::Write(0x470C, 123)},       // tenths, truncated
        EntryCase{kModelA, C::Pb, "12.37", 1, 0, Expect::Write(0x4708, 123)},
        EntryCase{kModelB, C::Ti, "12.9", 1, 0, Expect::Write(0x470D, 12)},         // whole
        EntryCase{kModelB, C::Coeff, "1.25", 1, 0, Expect::Write(0x4711, 125)},     // hundredths
        EntryCase{kModelA, C::SV, "-5", 1, 0, Expect::Write(0x4701, 0xFFCE)},       // model A: tenths
        EntryCase{kModelB, C::SV, "-5", 1, 12, Expect::Write(0x4701, 0xFFCE)},      // sensor input: tenths
        EntryCase{kModelB, C::RangeHi, "12.34", 1, 14, Expect::Write(0x4704, 12)},  // linear input: whole
        EntryCase{kModelC, C::Hyst2, "12.34", 1, 13, Expect::Write(0x4714, 12)},
        EntryCase{kModelA, C::RangeHi, "12.34", 1, 14, Expect::Write(0x4706, 123)},  // model A ignores the input
        EntryCase{kModelB, C::IOffset, "1.5", 1, 0, Expect::Write(0x470F, 15)},     // B, C: tenths
        EntryCase{kModelA, C::IOffset, "1.5", 1, 0, Expect::Write(0x470E, 1)},      // A: whole
        EntryCase{kModelB, C::OUTQ1, "45.6", 1, 0, Expect::Write(0x4702, 456)},
        EntryCase{kModelA, C::OUTQ1, "45.6", 1, 0, Expect::Write(0x472A, 45)},
        EntryCase{kModelB, C::OUTQ2, "45.6", 1, 0, Expect::Write(0x4703, 456)},
        EntryCase{kModelB, C::HCPeriod1, "20", 1, 0, Expect::Write(0x471B, 20)},    // both period boxes write
        EntryCase{kModelB, C::HCPeriodPID1, "20", 1, 0, Expect::Write(0x471B, 20)},
        EntryCase{kModelB, C::DeadBand2, "-1.5", 1, 0, Expect::Write(0x4712, 0xFFF1)},
        EntryCase{kModelB, C::UpLimit3, "5", 1, 0, Expect::Write(0x470A, 50)},
        EntryCase{kModelB, C::CurrLo, "", 1, 0, Expect::Write(0x4716, 0)},          // empty box sends 0
        // protected: the unlock write goes first, even when the entry is refused
        EntryCase{kModelB, C::PVTune, "-1.5", 1, 0, Expect::Write(0x471D, 0xFFF1, true)},
        EntryCase{kModelA, C::PVTune, "2", 1, 0, Expect::Write(0x4714, 20, true)},
        EntryCase{kModelB, C::RTDOfs, "0.3", 1, 0, Expect::Write(0x4732, 3, true)},
        EntryCase{kModelB, C::RTDGain, "12", 1, 0, Expect::Write(0x4733, 12, true)},
        EntryCase{kModelA, C::TCOfs, "7", 1, 0, Expect::Write(0x4727, 7, true)},
        EntryCase{kModelC, C::ColdJ, "-0.5", 1, 0, Expect::Write(0x4736, 0xFFFB, true)},
        EntryCase{kModelB, C::mVGain, "9", 1, 0, Expect::Write(0x4738, 9, true)},
        EntryCase{kModelA, C::mVOfs, "9", 1, 0, Expect::Refusal(true)},
        EntryCase{kModelB, C::PVTune, "1", 0, 0, Expect::Refusal(true)},
        // communication write disabled, or no register on the model
        EntryCase{kModelA, C::SV, "10", 0, 0, Expect::Refusal()},
        EntryCase{kModelB, C::Pb, "10", 255, 0, Expect::Refusal()},
        EntryCase{kModelA, C::Coeff, "1", 1, 0, Expect::Refusal()},
        EntryCase{kModelA, C::Hyst2, "1", 1, 0, Expect::Refusal()},
        EntryCase{kModelA, C::UpLimit3, "1", 1, 0, Expect::Refusal()},
        // unreadable text, or a value the register cannot hold: nothing sent, the next read restores the box
        EntryCase{kModelB, C::Pb, "abc", 1, 0, Expect::Restore("not a number")},
        EntryCase{kModelB, C::PVTune, "1x", 1, 0, Expect::Restore("not a number")},  // no unlock either
        EntryCase{kModelA, C::SV, "3276.8", 1, 0, Expect::Restore("out of range")},  // signed register: 32768 does not fit
        EntryCase{kModelA, C::SV, "3276.7", 1, 0, Expect::Write(0x4701, 32767)},
        EntryCase{kModelA, C::SV, "-3276.8", 1, 0, Expect::Write(0x4701, 0x8000)},
        EntryCase{kModelB, C::Pb, "6553.5", 1, 0, Expect::Write(0x470C, 65535)},  // unsigned register
        EntryCase{kModelB, C::Pb, "6553.6", 1, 0, Expect::Restore("out of range")},
        // PD offset takes no entry
        EntryCase{kModelB, C::PDOffset, "5", 1, 0, Expect::Silent()}));

// --- applying a decision to the engine ---

TEST(ApplyWriteDecision, QueuesEachWriteWithItsUnlockAsARequestOfItsOwner) {
    testing::RecordingRequests requests;
    RecordingMonitorView view;
    const WriteContext device{kModelB, 1, 0};
    ApplyWriteDecision(EntryRule(device, C::Pb, "10"), RequestOwner::Panel, requests, nullptr, view);
    ApplyWriteDecision(EntryRule(device, C::PVTune, "1.5"), RequestOwner::Panel, requests, nullptr, view);
    // Two decisions give two queued writes, in call order. The unlock travels as a flag on the
    // second request rather than as a request of its own.
    ASSERT_EQ(requests.Writes.size(), 2u);
    EXPECT_EQ(requests.Writes[0].Request.Register, 0x470C);
    // "10" on Pb in tenths is 100; below, "1.5" on PVTune is 15.
    EXPECT_EQ(requests.Writes[0].Request.Value, 100);
    EXPECT_FALSE(requests.Writes[0].Request.Unlock);
    EXPECT_EQ(requests.Writes[1].Request.Register, 0x471D);
    EXPECT_EQ(requests.Writes[1].Request.Value, 15);
    EXPECT_TRUE(requests.Writes[1].Request.Unlock);
    // The owner is whatever the caller passed, not something the decision chose.
    EXPECT_EQ(requests.Writes[1].Owner, RequestOwner::Panel);
    EXPECT_TRUE(view.ErrorLine.empty());
}

TEST(ApplyWriteDecision, RefusalShowsTheErrorLineAndQueuesNothing) {
    testing::RecordingRequests requests;
    RecordingMonitorView view;
    // Communication write 0 makes model A's SV entry a refusal, which is applied as the red error
    // line with nothing queued.
    ApplyWriteDecision(EntryRule(WriteContext{kModelA, 0, 0}, C::SV, "10"), RequestOwner::Panel, requests, nullptr,
                       view);
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_EQ(view.ErrorLine, msg::kWrongModelFunction);
    EXPECT_EQ(view.ErrorLineColour, colour::kRed);
}

TEST(ApplyWriteDecision, ModelCDecimalBoxSetsTheSlotResolution) {
    testing::RecordingRequests requests;
    RecordingMonitorView view;
    // Item 3 of model C's Pointer list becomes decimal point 3, with one reread and no call on the
    // view at all.
    ApplyWriteDecision(ListChoiceRule(WriteContext{kModelC, 1, 0}, C::Pointer, 3), RequestOwner::Panel, requests,
                       nullptr, view);
    EXPECT_EQ(requests.DecimalPoint, 3);
    EXPECT_EQ(requests.Rereads, 1);
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_TRUE(view.Calls.empty());
}

}  // namespace
}  // namespace tx
