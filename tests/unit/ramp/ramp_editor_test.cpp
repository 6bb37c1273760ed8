// The editor without its window: the table and its texts, the start state of the buttons, the selection
// and commit rules of the edit page, and the table files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/message_texts.h"
#include "device/ramp_file.h"
#include "ramp_test_support.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "unit/parameters/transfer_test_support.h"

namespace tx::testing {
namespace {

// Drives a RampSoakEditor through its button and table handlers with no window. A recording view
// receives each state, a recording prompter answers the questions, and scripted files supply the
// path the next file dialog would return.
class RampEditorTest : public ::testing::Test {
protected:
    // The view is attached first so that every later handler call can push its state to view_.
    RampEditorTest() { editor_.SetView(&view_); }

    // Loads `program` as Read File does.
    void Load(const RampSoakProgram& program) {
        // The program goes through a real scratch file, as Read File would load it. Next is reset
        // afterwards, so a later dialog without a path acts as if it were cancelled.
        const std::string path = dir_.File("LOAD.R$S");
        ASSERT_TRUE(WriteRampFile(path, program));
        files_.Next = path;
        editor_.ReadFBtClick();
        files_.Next.reset();
    }
    // Cells is indexed by column first, then row. Column 0 holds the row headings and row 0 the
    // pattern headings, and pattern p sits in column p + 1.
    const std::string& Cell(int column, int row) const {
        return State().Cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    const RampEditorState& State() const { return editor_.State(); }
    const RampEditPage& Page() const { return editor_.State().Edit; }

    test::ScratchDir dir_;
    test::RecordingPrompter prompter_;
    ScriptedFiles files_;
    RecordingEditorView view_;
    // editor_ is declared after prompter_ and files_, so both exist before it is built. The null
    // first argument leaves the editor without a device monitor.
    RampSoakEditor editor_{nullptr, prompter_, files_};
};

// Row 1 holds the max step. For step s, row 2 + 2s holds its set value and row 3 + 2s its execute
// time, so rows 2 to 17 cover steps 0 to 7. Row 18 holds the loop count and row 19 the link
// pattern.
TEST_F(RampEditorTest, AtFirstOnlyTheHeadingsAndReadSettingReadFileAndBack) {
    editor_.FormShow();
    EXPECT_EQ(Cell(0, 1), "Step Max.");
    EXPECT_EQ(Cell(1, 0), "Pattern 0");
    EXPECT_EQ(Cell(8, 0), "Pattern 7");
    EXPECT_EQ(Cell(0, 2), "Set Value 0");
    EXPECT_EQ(Cell(0, 17), "Execute Time 7");
    EXPECT_EQ(Cell(0, 18), "Loop Count");
    EXPECT_EQ(Cell(0, 19), "Link Pattern");
    EXPECT_EQ(Cell(1, 1), "");
    // Before a program is loaded, only reading is possible: saving, writing, editing and choosing
    // a start pattern stay disabled.
    EXPECT_TRUE(State().ReadSBtEnabled && State().ReadFBtEnabled);
    EXPECT_FALSE(State().SaveFBtEnabled || State().WrBtEnabled || State().EditPBtEnabled || State().ProgStartEnabled);
    EXPECT_FALSE(Page().Visible);
    EXPECT_FALSE(State().CurveVisible);
    EXPECT_EQ(view_.Last.Cells, State().Cells);

    // Without a device, the read ends at once with a message, the read button stays usable and no
    // progress is shown.
    editor_.ReadSBtClick();
    EXPECT_EQ(State().Outcome, msg::kRampNoDevice) << "no monitor: nothing can be read, and the operator is told";
    EXPECT_TRUE(State().ReadSBtEnabled);
    EXPECT_FALSE(State().ProgressVisible);
}

TEST_F(RampEditorTest, AReadFileFillsTheTableAndEnablesTheProgramButtons) {
    RampSoakProgram program = SampleProgram();
    program.StartPattern = 3;
    // StepIndex(pattern, step) addresses the flat step arrays. Set values are tenths, so -15 shows
    // as -1.5, and times are minutes shown as hh:mm, so 90 shows as 01:30.
    program.SetValue[StepIndex(0, 0)] = -15;
    program.SetValue[StepIndex(0, 1)] = -5;
    program.Time[StepIndex(0, 1)] = 90;
    program.MaxStep[6] = 200;      // raw numbers from a file are shown as they are
    program.LinkPattern[5] = 12;
    Load(program);
    EXPECT_EQ(editor_.Program(), program);
    EXPECT_EQ(State().ProgStartIndex, 3);
    EXPECT_EQ(Cell(1, 2), "-1.5");
    EXPECT_EQ(Cell(1, 4), "-0.5");
    EXPECT_EQ(Cell(1, 5), "01:30");
    // A link of 8 shows as Prog End, and the out-of-range link 12 is still shown as a pattern
    // number.
    EXPECT_EQ(Cell(8, 19), "Prog End");
    EXPECT_EQ(Cell(1, 19), "Pattern 1");
    EXPECT_EQ(Cell(6, 19), "Pattern 12");
    EXPECT_EQ(Cell(7, 1), "200");
    EXPECT_EQ(Cell(4, 18), "3");
    EXPECT_TRUE(State().ProgStartEnabled && State().SaveFBtEnabled && State().EditPBtEnabled && State().WrBtEnabled);
    EXPECT_TRUE(State().CurveVisible);
    EXPECT_FALSE(view_.Canvas.Of(test::RecordingCanvas::Kind::Line).empty());
    EXPECT_EQ(files_.Filters.back(), "Ramp soak table files (*.r$s)|*.R$S");

    // A start pattern outside 0 to 7 leaves no list entry selected, which shows as index -1.
    program.StartPattern = 9;
    Load(program);
    EXPECT_EQ(State().ProgStartIndex, -1) << "no pattern of the list";
}

TEST_F(RampEditorTest, AFileThatIsNotATableIsRefusedAndChangesNothing) {
    Load(SampleProgram());
    RampFileBytes bytes = EncodeRampFile(RampSoakProgram{});
    // Changing the last byte makes the file fail the table check, and the missing path then fails
    // to open. Each failure is put to the operator as a question, and the program loaded before
    // stays, as its pattern 2 max step of 2 shows.
    bytes[284] = 0x35;
    const std::string bad = dir_.File("BAD.R$S");
    test::ScratchDir::Write(bad, std::string(bytes.begin(), bytes.end()));
    files_.Next = bad;
    editor_.ReadFBtClick();
    files_.Next = dir_.File("MISSING.R$S");
    editor_.ReadFBtClick();
    EXPECT_EQ(prompter_.Questions, (std::vector<std::string>{"File data length or content error !",
                                                             "Can't perform one of the following file operations: "
                                                             "Open, Seek, Read"}));
    EXPECT_EQ(editor_.Program(), SampleProgram());
    EXPECT_EQ(Cell(3, 1), "2");
}

TEST_F(RampEditorTest, SaveAsksBeforeOverwritingAndTellsAFailure) {
    Load(SampleProgram());
    const std::string path = dir_.File("KEEP.R$S");
    test::ScratchDir::Write(path, "old");
    files_.Next = path;
    // Answering no to the overwrite question leaves the old file as it was.
    prompter_.Answer = false;
    editor_.SaveFBtClick();
    EXPECT_EQ(prompter_.Questions.back(), "Over write file : KEEP.R$S");
    EXPECT_EQ(test::ScratchDir::Read(path), "old");

    prompter_.Answer = true;
    editor_.SaveFBtClick();
    RampSoakProgram saved;
    ASSERT_EQ(ReadRampFile(path, saved), RampFileRead::Loaded);
    EXPECT_EQ(saved, SampleProgram());
    // After a successful save, the editor keeps the path as its table file name and shows no
    // message.
    EXPECT_EQ(editor_.TableFileName(), path);
    EXPECT_TRUE(prompter_.Messages.empty());

    files_.Next.reset();
    editor_.SaveFBtClick();  // cancelled: nothing
    // A path inside a folder that does not exist makes the save fail, which is reported as a
    // message rather than a question.
    files_.Next = dir_.File("no/such/folder/X.R$S");
    editor_.SaveFBtClick();
    EXPECT_EQ(prompter_.Messages, (std::vector<std::string>{"Fail to save file"}));
}

TEST_F(RampEditorTest, SelectingACellShowsTheEditorOfItsRow) {
    Load(SampleProgram());
    editor_.EditPBtClick();  // the current cell: pattern 0's max step
    EXPECT_TRUE(Page().Visible);
    EXPECT_EQ(Page().Shown, EditPageControl::MaxStep);
    EXPECT_EQ(Page().Caption, "Step Count");
    EXPECT_EQ(view_.Focused.back(), EditPageControl::MaxStep);

    struct Case {
        int Column, Row;
        EditPageControl Shown;
        const char* Caption;
    };
    // The row decides which control the edit page shows. A loop count shares the entry box used
    // for set values, and each selection moves the focus to the control shown.
    for (const Case& c : {Case{4, 18, EditPageControl::SPEdit, "Loop Count"},
                          Case{4, 19, EditPageControl::StepLink, "Link Pattern"},
                          Case{4, 17, EditPageControl::Time, "Hour"},
                          Case{4, 16, EditPageControl::SPEdit, "Set Value "},
                          Case{4, 1, EditPageControl::MaxStep, "Step Count"}}) {
        editor_.ProgTableClick(c.Column, c.Row);
        EXPECT_EQ(Page().Shown, c.Shown) << c.Row;
        EXPECT_EQ(Page().Caption, c.Caption) << c.Row;
        EXPECT_EQ(view_.Focused.back(), c.Shown) << c.Row;
    }
    // The list indexes follow the selected item: pattern 3 has a max step of 3 and links to
    // pattern 4.
    EXPECT_EQ(Page().MaxStepIndex, 3);
    editor_.ProgTableClick(4, 19);
    EXPECT_EQ(Page().StepLinkIndex, 4);
    editor_.ProgTableClick(2, 5);  // pattern 1, step 1: 9 minutes
    // 9 minutes split into hour index 0 and minute 9.
    EXPECT_EQ(Page().TimeHourIndex, 0);
    EXPECT_EQ(Page().TimeMinValue, 9);
    editor_.ProgTableClick(2, 18);
    EXPECT_EQ(Page().SPEditText, "1");
    // A click on column 0 is ignored, so the earlier selection remains.
    editor_.ProgTableClick(0, 5);  // a heading: not selectable
    EXPECT_EQ(State().SelectedColumn, 2);
    EXPECT_EQ(State().SelectedRow, 18);
}

// Moving to a cell of the same kind does not reload the entry box. The pending 12.5 is therefore
// committed to the new cell, pattern 2 step 1, while pattern 0 step 0 keeps its 0.5.
TEST_F(RampEditorTest, MovingBetweenCellsOfOneKindKeepsTheEditorsValueForTheNextCommit) {
    Load(SampleProgram());
    editor_.ProgTableClick(1, 2);
    editor_.EditPBtClick();
    EXPECT_EQ(Page().SPEditText, "0.5");
    editor_.SPEditChange("12.5");
    editor_.ProgTableClick(3, 4);  // another set value: the entry box keeps 12.5
    EXPECT_EQ(Page().SPEditText, "12.5");
    editor_.SPEditEnter();
    EXPECT_EQ(editor_.Program().SetValue[StepIndex(2, 1)], 125);
    EXPECT_EQ(Cell(3, 4), "12.5");
    EXPECT_EQ(editor_.Program().SetValue[StepIndex(0, 0)], 5) << "the first cell kept its value";
}

// A read replaces the program under an open edit page: the page shows the selected item as now read, so
// that the next commit does not store the value typed before the read.
TEST_F(RampEditorTest, AReadShowsTheNewValueOfTheSelectedItemInTheEditPage) {
    Load(SampleProgram());
    editor_.ProgTableClick(1, 2);
    editor_.EditPBtClick();
    editor_.SPEditChange("70.0");
    editor_.SPEditEnter();
    ASSERT_EQ(Cell(1, 2), "70.0");

    RampSoakProgram device = SampleProgram();
    device.SetValue[StepIndex(0, 0)] = 600;
    // ProgramRead takes the place of a finished device read. It refreshes both the cell and the
    // open entry box, and the view receives the new text as well.
    editor_.ProgramRead(device);
    EXPECT_EQ(Cell(1, 2), "60.0");
    EXPECT_EQ(Page().SPEditText, "60.0");
    EXPECT_EQ(view_.Last.Edit.SPEditText, "60.0");

    editor_.ProgTableClick(1, 3);  // a time row: its editor shows the read time
    device.Time[StepIndex(0, 0)] = 75;
    editor_.ProgramRead(device);
    // 75 minutes split into hour index 1 and minute 15.
    EXPECT_EQ(Page().TimeHourIndex, 1);
    EXPECT_EQ(Page().TimeMinValue, 15);
}

// One commit case: the row to select in column 3, the text typed, and the expected stored item and
// entry-box text after OK.
struct CommitCase {
    int Row;
    const char* Typed;
    int Stored;            // the item after the commit
    const char* EntryText; // the entry box after the commit
};

class RampCommit : public RampEditorTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(RampCommit, StoresOrRefusesTheTypedValue) {
    const CommitCase& c = GetParam();
    Load(SampleProgram());  // pattern 2: loop count 2, step 16 set value -155
    editor_.ProgTableClick(3, c.Row);
    editor_.EditPBtClick();
    editor_.SPEditChange(c.Typed);
    editor_.POKBtClick();
    // Row 18 is the loop count of pattern 2, and row 2 is the set value of its step 0, flat index
    // 16.
    const int stored = c.Row == kLoopCountRow ? editor_.Program().LoopCount[2] : editor_.Program().SetValue[16];
    EXPECT_EQ(stored, c.Stored);
    EXPECT_EQ(Page().SPEditText, c.EntryText);
    EXPECT_EQ(Cell(3, c.Row), c.Row == kLoopCountRow ? std::to_string(c.Stored) : SetValueText(c.Stored));
}

// A loop count above 99 is stored as 99, while negative or non-numeric text keeps the old count;
// in both cases the box keeps what was typed. Set values from -1000.0 to 3276.7 are stored in
// tenths. Anything else keeps the old -155 and puts its text, -15.5, back into the box.
INSTANTIATE_TEST_SUITE_P(
    Rules, RampCommit,
    ::testing::Values(CommitCase{kLoopCountRow, "42", 42, "42"}, CommitCase{kLoopCountRow, "150", 99, "150"},
                      CommitCase{kLoopCountRow, "-3", 2, "-3"}, CommitCase{kLoopCountRow, "abc", 2, "abc"},
                      CommitCase{2, "12.5", 125, "12.5"}, CommitCase{2, "-1000.0", -10000, "-1000.0"},
                      CommitCase{2, "3276.7", 32767, "3276.7"}, CommitCase{2, "abc", -155, "-15.5"},
                      CommitCase{2, "-1000.1", -155, "-15.5"}, CommitCase{2, "3276.8", -155, "-15.5"},
                      CommitCase{2, "4000", -155, "-15.5"}));

// Row 3 of column 2 is the time of pattern 1 step 0, flat index 8. Each minute change commits at
// once. Hour 15 sets 900 minutes and zeroes and disables the minutes; hour 2 afterwards gives 2 ×
// 60 + 0 = 120 and frees the minutes again.
TEST_F(RampEditorTest, FifteenHoursMakesTheTimeFifteenOClockAndLocksTheMinutes) {
    Load(SampleProgram());
    editor_.ProgTableClick(2, 3);
    editor_.EditPBtClick();
    editor_.TimeMinChange("45");
    EXPECT_EQ(editor_.Program().Time[8], 45) << "every change of the minutes commits";
    editor_.TimeHourChange(15);
    EXPECT_EQ(editor_.Program().Time[8], 900);
    EXPECT_EQ(Cell(2, 3), "15:00");
    EXPECT_FALSE(Page().TimeMinEnabled);
    EXPECT_EQ(Page().TimeMinValue, 0);
    editor_.TimeHourChange(2);
    EXPECT_TRUE(Page().TimeMinEnabled);
    EXPECT_EQ(editor_.Program().Time[8], 120);
    editor_.TimeMinChange("");  // an emptied box commits nothing
    EXPECT_EQ(editor_.Program().Time[8], 120);
}

TEST_F(RampEditorTest, ListsCommitOnEnterAndTheStartPatternRedrawsTheCurve) {
    Load(SampleProgram());
    editor_.ProgTableClick(1, 19);
    editor_.EditPBtClick();
    // A list choice only stages the value; OK commits it, so link 8 then shows as Prog End.
    editor_.StepLinkChange(8);
    EXPECT_EQ(editor_.Program().LinkPattern[0], 1) << "choosing only keeps the choice";
    editor_.POKBtClick();
    EXPECT_EQ(Cell(1, 19), "Prog End");
    editor_.ProgTableClick(1, 1);
    editor_.MaxStepChange(5);
    editor_.POKBtClick();
    EXPECT_EQ(Cell(1, 1), "5");

    // The canvas is cleared so that any drawing seen afterwards comes from the change of start
    // pattern.
    view_.Canvas.Clear();
    editor_.ProgStartChange(0);
    EXPECT_EQ(editor_.Program().StartPattern, 0);
    EXPECT_FALSE(view_.Canvas.Calls.empty());

    editor_.FormShow();
    EXPECT_FALSE(Page().Visible) << "every showing hides the edit page";
    EXPECT_EQ(Cell(1, 1), "5") << "and keeps the cells";
}

}  // namespace
}  // namespace tx::testing
