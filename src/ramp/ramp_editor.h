#pragma once
// The ramp/soak editor's engine side (TRampSoak without its widgets): the program in memory, the table,
// the edit page with its selection and commit rules, the buttons' states, the progress line and outcome
// line of the device transfers, and the table files. No Qt: the window paints the RampEditorState it is
// given and reports the operator's actions here.
#include <optional>
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/ramp_program.h"
#include "ramp/ramp_table.h"
#include "ramp/ramp_transfer.h"

namespace tx {

// The editor of the edit page that is shown (it follows the kind of the selected row).
enum class EditPageControl { None, MaxStep, SPEdit, StepLink, Time };

struct RampEditPage {
    bool Visible = false;  // EditBox
    EditPageControl Shown = EditPageControl::None;
    std::string Caption;       // StepLinkLb
    int MaxStepIndex = -1;     // MaxStep: "0".."7"; -1 no selection
    std::string SPEditText;    // SPEdit
    int StepLinkIndex = -1;    // StepLink: "Pattern 0".."Pattern 7", "Prog End"
    int TimeHourIndex = -1;    // TimeHour: "0".."15"
    int TimeMinValue = 0;      // TimeMin: 0..59
    bool TimeMinEnabled = true;
};

struct RampEditorState {
    RampTableCells Cells = HeadingCells();
    int SelectedColumn = 1;
    int SelectedRow = 1;
    int ProgStartIndex = -1;  // "Pattern 0".."Pattern 7"; -1 no selection
    bool ProgStartEnabled = false;
    bool ReadSBtEnabled = true;
    bool ReadFBtEnabled = true;
    bool SaveFBtEnabled = false;
    bool WrBtEnabled = false;
    bool EditPBtEnabled = false;
    RampEditPage Edit;
    bool CurveVisible = false;
    bool ProgressVisible = false;  // UpLoadLabelP and UpLoadBarP
    std::string ProgressLabel;
    int ProgressBar = 0;
    std::string Outcome;       // why a transfer did not start or stopped, or that a write is confirmed
    bool OutcomeGood = false;  // the outcome is a success
    std::string Target;        // which device Read Setting and Write reach; empty without a monitor
};

class RampEditorView {
public:
    virtual ~RampEditorView() = default;
    virtual void ShowEditorState(const RampEditorState& state) = 0;
    // Draws the preview of `program` (DrawRampCurve); true when there is a curve to show.
    virtual bool PaintCurve(const RampSoakProgram& program) = 0;
    // The input focus to the edit page's shown editor (the Enter button for times).
    virtual void FocusEditor(EditPageControl /*control*/) {}
};

class RampSoakEditor : public RampTransferListener {
public:
    // `transfer` may be null (no monitor): the device buttons then say that no device is selected.
    RampSoakEditor(RampTransfer* transfer, Prompter& prompter, FileChooser& files);
    ~RampSoakEditor() override;
    RampSoakEditor(const RampSoakEditor&) = delete;
    RampSoakEditor& operator=(const RampSoakEditor&) = delete;

    void SetView(RampEditorView* view);

    // --- the operator ---
    void FormShow();  // every showing: headings written anew, edit page hidden
    // The monitor's selection or its devices changed: the device line follows.
    void DevicesChanged() { Publish(); }
    void ReadSBtClick();
    void WrBtClick();
    void ReadFBtClick();
    void SaveFBtClick();
    void EditPBtClick();
    void ProgStartChange(int index);
    void ProgTableClick(int column, int row);
    // The edit page's editors; the lists and the entry box only keep the choice, the rest commit.
    void MaxStepChange(int index);
    void StepLinkChange(int index);
    void SPEditChange(const std::string& text);
    void SPEditEnter();  // Enter in SPEdit
    void TimeHourChange(int index);
    void TimeMinChange(const std::string& text);
    void POKBtClick();

    // --- RampTransferListener ---
    void ShowTransferProgress(int bar) override;
    void ProgramRead(const RampSoakProgram& program) override;
    void ProgramWritten() override;
    void TransferStopped(const std::string& outcome) override;

    const RampEditorState& State() const { return state_; }
    const RampSoakProgram& Program() const { return program_; }
    const std::string& TableFileName() const { return tableFileName_; }

private:
    void StartTransfer(bool write);
    void TransferEnded();
    void ShowProgram();  // fill the table, enable what a program allows, redraw
    void SelectCell(int column, int row);
    void LoadEditor(RampRow kind);
    void FocusShownEditor();
    void Commit();
    void CommitSetValue(int& setValue);
    void RedrawCurve();
    void Publish();
    int SelectedPattern() const { return state_.SelectedColumn - 1; }

    RampTransfer* transfer_;
    Prompter& prompter_;
    FileChooser& files_;
    RampEditorView* view_ = nullptr;
    RampEditorState state_;
    RampSoakProgram program_;
    bool programShown_ = false;  // the table holds a program (read from a device or a file)
    int previousRow_ = -1;       // row of the previously selected cell; -1 forgotten
    std::string tableFileName_;
};

}  // namespace tx
