/*
 * Keeps the program being edited and the RampEditorState the window paints, and turns the
 * operator's actions and the transfer's callbacks into changes of both. Each handler changes
 * program_ or state_ and then calls Publish, which hands the whole state to the view. A device
 * read or a loaded file replaces program_ and goes through ShowProgram, which refills the table,
 * reloads the edit page and redraws the curve. Edits reach program_ only through Commit, which
 * stores the edit page's value into the selected item and then rewrites every program cell from
 * the program.
 */
#include "ramp/ramp_editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/conversions.h"
#include "core/message_texts.h"
#include "core/save_target.h"
#include "device/parameter_file.h"
#include "device/ramp_file.h"

namespace tx {

namespace {

constexpr int kLowestSetValue = -10000;  // -1000.0
constexpr int kHighestSetValue = 32767;  // the highest set value a 16-bit word carries
constexpr int kHourItems = 16;           // TimeHour: 0 to 15
// The hour item at which the minutes are forced to 0 and their editor is disabled.
constexpr int kLastHour = kHourItems - 1;
constexpr int kMinutesPerHour = 60;

// Maps a stored number to a list item: inside 0..items-1 it is the item itself, otherwise -1, the
// lists' no-selection value; for example 9 with 9 items gives -1.
int ItemOrNone(int value, int items) { return value >= 0 && value < items ? value : -1; }

}  // namespace

RampSoakEditor::RampSoakEditor(RampTransfer* transfer, Prompter& prompter, FileChooser& files)
    : transfer_(transfer), prompter_(prompter), files_(files) {
    // Registering here sends reads, writes and stops back to this editor; the destructor unhooks
    // again.
    if (transfer_) transfer_->SetListener(this);
}

RampSoakEditor::~RampSoakEditor() {
    // Unhooks so the transfer cannot call an editor that no longer exists.
    if (transfer_) transfer_->SetListener(nullptr);
}

void RampSoakEditor::SetView(RampEditorView* view) {
    view_ = view;
    // Publishing at once lets a newly attached view show the current state.
    Publish();
}

void RampSoakEditor::FormShow() {
    const RampTableCells headings = HeadingCells();
    // Writes only row 0 (the pattern headings) of every column, then replaces column 0 whole with
    // the row headings; program cells keep what they held.
    for (std::size_t column = 0; column < kRampTableColumns; ++column) state_.Cells[column][0] = headings[column][0];
    state_.Cells[0] = headings[0];
    // With the page hidden, Commit does nothing until Edit is clicked again.
    state_.Edit.Visible = false;
    Publish();
}

// --- device transfers ---------------------------------------------------------------------------------

void RampSoakEditor::ReadSBtClick() { StartTransfer(false); }

void RampSoakEditor::WrBtClick() { StartTransfer(true); }

void RampSoakEditor::StartTransfer(bool write) {
    // An empty string means the transfer started; anything else is the reason it did not, shown as
    // the outcome.
    const std::string refusal =
        transfer_ == nullptr ? msg::kRampNoDevice : write ? transfer_->StartWrite(program_) : transfer_->StartRead();
    state_.Outcome = refusal;
    state_.OutcomeGood = false;
    // Only a started transfer locks the buttons; on a refusal the outcome line alone changes.
    // EditPBtEnabled is not touched here.
    if (refusal.empty()) {
        state_.ProgStartEnabled = false;
        state_.ReadSBtEnabled = false;
        state_.SaveFBtEnabled = false;
        state_.ReadFBtEnabled = false;
        state_.WrBtEnabled = false;
        state_.ProgressVisible = true;
        state_.ProgressLabel = write ? msg::kWritingNow : msg::kReadingNow;
        state_.ProgressBar = 0;
    }
    Publish();
}

void RampSoakEditor::ShowTransferProgress(int bar) {
    state_.ProgressBar = bar;
    Publish();
}

void RampSoakEditor::ProgramRead(const RampSoakProgram& program) {
    program_ = program;
    // Set before TransferEnded so that the buttons needing a program come back enabled.
    programShown_ = true;
    TransferEnded();
    ShowProgram();
}

void RampSoakEditor::ProgramWritten() {
    TransferEnded();
    state_.Outcome = msg::kRampWritten;
    state_.OutcomeGood = true;
    Publish();
}

void RampSoakEditor::TransferStopped(const std::string& outcome) {
    TransferEnded();
    state_.Outcome = outcome;
    state_.OutcomeGood = false;
    Publish();
}

// The progress line goes and the buttons come back; those that need a program only when there is one.
void RampSoakEditor::TransferEnded() {
    state_.ProgressVisible = false;
    state_.ReadSBtEnabled = true;
    state_.ReadFBtEnabled = true;
    state_.ProgStartEnabled = programShown_;
    state_.SaveFBtEnabled = programShown_;
    state_.EditPBtEnabled = programShown_;
    state_.WrBtEnabled = programShown_;
}

void RampSoakEditor::ShowProgram() {
    // A start pattern outside the pattern range leaves the start list with no selection.
    state_.ProgStartIndex = ItemOrNone(program_.StartPattern, kRampPatterns);
    FillProgramCells(state_.Cells, program_);
    // The edit page shows the selected item of the program now in the table, not one read before.
    LoadEditor(RowKind(state_.SelectedRow));
    RedrawCurve();
    Publish();
}

// --- table files --------------------------------------------------------------------------------------

void RampSoakEditor::ReadFBtClick() {
    const std::optional<std::string> path = files_.ChooseFileToOpen(msg::kRampSoakFileFilter);
    // A cancelled choice leaves everything as it was.
    if (!path) return;
    RampSoakProgram read;
    // Reads into a local program, so a failed read leaves program_ and the table untouched; the
    // prompt's answer is not used.
    switch (ReadRampFile(*path, read)) {
        case RampFileRead::CannotRead: prompter_.ConfirmOkCancel(msg::kFileOpenSeekReadError, msg::kFileError); return;
        case RampFileRead::NotATable: prompter_.ConfirmOkCancel(msg::kFileContentError, msg::kDataError); return;
        case RampFileRead::Loaded: break;
    }
    program_ = read;
    programShown_ = true;
    state_.ProgStartEnabled = true;
    state_.SaveFBtEnabled = true;
    state_.EditPBtEnabled = true;
    state_.WrBtEnabled = true;
    ShowProgram();
}

void RampSoakEditor::SaveFBtClick() {
    const std::optional<std::string> path = ChooseSaveTarget(files_, msg::kRampSoakFileFilter, prompter_);
    if (!path) return;
    std::error_code error;
    // An existing file is replaced only after the operator confirms; if the existence check itself
    // fails, exists gives false and no question is asked.
    if (std::filesystem::exists(*path, error) &&
        !prompter_.ConfirmOkCancel(msg::kOverwriteFilePrefix + FileNameOf(*path))) {
        return;
    }
    // The name is kept even when the write then fails.
    tableFileName_ = *path;
    // Unlike a silent failure, the operator learns that the table was not kept.
    if (!WriteRampFile(*path, program_)) prompter_.ShowMessage(msg::kFailToSaveFile, msg::kFileError);
}

// --- table and edit page ------------------------------------------------------------------------------

void RampSoakEditor::ProgStartChange(int index) {
    // Indices outside the pattern range, such as -1 for no selection, are ignored.
    if (!IsPattern(index)) return;
    program_.StartPattern = index;
    state_.ProgStartIndex = index;
    RedrawCurve();
    Publish();
}

void RampSoakEditor::ProgTableClick(int column, int row) {
    SelectCell(column, row);
    // Publishing first gives the view the newly shown editor before it is asked to focus it.
    Publish();
    FocusShownEditor();
}

void RampSoakEditor::EditPBtClick() {
    state_.Edit.Visible = true;
    // Forgetting the previous row makes SelectCell load the editor from the selected cell even
    // when the row kind is unchanged.
    previousRow_ = -1;
    SelectCell(state_.SelectedColumn, state_.SelectedRow);
    RedrawCurve();
    Publish();
    FocusShownEditor();
}

void RampSoakEditor::FocusShownEditor() {
    if (state_.Edit.Visible && view_) view_->FocusEditor(state_.Edit.Shown);
}

// Moving between cells of one kind keeps the editor's value, so that the next commit stores it into the
// newly selected cell; a cell of another kind loads its editor.
void RampSoakEditor::SelectCell(int column, int row) {
    // Heading cells and cells outside the table leave the selection as it was.
    if (column < 1 || column >= kRampTableColumns || row < 1 || row >= kRampTableRows) return;
    const RampRow kind = RowKind(row);
    state_.SelectedColumn = column;
    state_.SelectedRow = row;
    // Moving from row 2 (set value of step 0) to row 4 (step 1) keeps SPEditText; moving on to row
    // 5, a time, loads the time editors.
    if (previousRow_ < 0 || RowKind(previousRow_) != kind) LoadEditor(kind);
    previousRow_ = row;
}

void RampSoakEditor::LoadEditor(RampRow kind) {
    RampEditPage& page = state_.Edit;
    // p is the selected column's pattern, k the flat index of the step its row names, step 0 for
    // rows that are not steps.
    const auto p = static_cast<std::size_t>(SelectedPattern());
    const auto k = static_cast<std::size_t>(StepIndex(SelectedPattern(), StepOfRow(state_.SelectedRow)));
    // The entry box starts from the cell's own text, so it shows the value as the table formats
    // it.
    const std::string& cell =
        state_.Cells[static_cast<std::size_t>(state_.SelectedColumn)][static_cast<std::size_t>(state_.SelectedRow)];
    switch (kind) {
        case RampRow::MaxStep:
            page.Shown = EditPageControl::MaxStep;
            page.Caption = msg::kStepCount;
            page.MaxStepIndex = ItemOrNone(program_.MaxStep[p], kRampStepsPerPattern);
            break;
        case RampRow::LoopCount:
            page.Shown = EditPageControl::SPEdit;
            page.Caption = msg::kLoopCount;
            page.SPEditText = cell;
            break;
        case RampRow::Link:
            page.Shown = EditPageControl::StepLink;
            page.Caption = msg::kLinkPattern;
            // The items are the patterns and, as the last item, the program end kProgEndLink.
            page.StepLinkIndex = ItemOrNone(program_.LinkPattern[p], kProgEndLink + 1);
            break;
        case RampRow::Time:
            page.Shown = EditPageControl::Time;
            page.Caption = msg::kHour;
            // Time is in minutes: 90 gives hour item 1 and 30 minutes; 900 gives the last hour,
            // and 960 or more gives no hour item.
            page.TimeHourIndex = ItemOrNone(program_.Time[k] / kMinutesPerHour, kHourItems);
            page.TimeMinValue = program_.Time[k] % kMinutesPerHour;
            page.TimeMinEnabled = page.TimeHourIndex != kLastHour;
            break;
        case RampRow::SetValue:
            page.Shown = EditPageControl::SPEdit;
            page.Caption = msg::kSetValuePrefix;
            page.SPEditText = cell;
            break;
        case RampRow::Heading: break;
    }
}

void RampSoakEditor::MaxStepChange(int index) {
    // An out-of-range index becomes -1, which Commit then ignores.
    state_.Edit.MaxStepIndex = ItemOrNone(index, kRampStepsPerPattern);
    Publish();
}

void RampSoakEditor::StepLinkChange(int index) {
    state_.Edit.StepLinkIndex = ItemOrNone(index, kProgEndLink + 1);
    Publish();
}

// Not published: the view already shows what was typed.
void RampSoakEditor::SPEditChange(const std::string& text) { state_.Edit.SPEditText = text; }

void RampSoakEditor::SPEditEnter() {
    Commit();
    Publish();
}

// 15 hours is the longest step: the minutes go to 0 and cannot be changed.
void RampSoakEditor::TimeHourChange(int index) {
    RampEditPage& page = state_.Edit;
    page.TimeHourIndex = ItemOrNone(index, kHourItems);
    page.TimeMinEnabled = page.TimeHourIndex != kLastHour;
    // The page's minutes then agree with the 0 that Commit stores for the last hour.
    if (!page.TimeMinEnabled) page.TimeMinValue = 0;
    Commit();
    Publish();
}

void RampSoakEditor::TimeMinChange(const std::string& text) {
    // An empty box commits nothing, and a value outside 0..59 is ignored without correcting the
    // box.
    if (text.empty()) return;
    const int minutes = ParseScaled(text.c_str(), 0);
    if (minutes < 0 || minutes >= kMinutesPerHour) return;
    state_.Edit.TimeMinValue = minutes;
    Commit();
    Publish();
}

void RampSoakEditor::POKBtClick() {
    Commit();
    Publish();
}

// Stores the edit page's value into the selected cell, by the kind of its row. Refused values change
// nothing (a set value's entry box shows the stored value again).
void RampSoakEditor::Commit() {
    const RampEditPage& page = state_.Edit;
    // Nothing commits while the edit page is hidden.
    if (!page.Visible) return;
    const auto p = static_cast<std::size_t>(SelectedPattern());
    const auto k = static_cast<std::size_t>(StepIndex(SelectedPattern(), StepOfRow(state_.SelectedRow)));
    switch (RowKind(state_.SelectedRow)) {
        case RampRow::MaxStep:
            if (page.MaxStepIndex >= 0) program_.MaxStep[p] = page.MaxStepIndex;
            break;
        case RampRow::LoopCount: {
            const int count = ParseScaled(page.SPEditText.c_str(), 0);
            // A negative result is refused; larger counts are clipped to kMaxLoopCount.
            if (count >= 0) program_.LoopCount[p] = std::min(count, kMaxLoopCount);
            break;
        }
        case RampRow::Link:
            if (page.StepLinkIndex >= 0) program_.LinkPattern[p] = page.StepLinkIndex;
            break;
        case RampRow::Time:
            if (page.TimeHourIndex >= 0) {
                // The last hour stores exactly 900 minutes whatever the minute box holds; hour 2
                // with 45 minutes stores 165.
                const int minutes = page.TimeHourIndex == kLastHour ? 0 : page.TimeMinValue;
                program_.Time[k] = page.TimeHourIndex * kMinutesPerHour + minutes;
            }
            break;
        case RampRow::SetValue: CommitSetValue(program_.SetValue[k]); break;
        // Returns before the refill and redraw, since nothing changed.
        case RampRow::Heading: return;
    }
    // Every program cell is rewritten, not only the selected one.
    FillProgramCells(state_.Cells, program_);
    RedrawCurve();
}

// A set value travels as a signed 16-bit word: one outside -1000.0 to 3276.7 (or no number at all) is
// refused rather than sent wrapped, and the stored value comes back into the entry box.
void RampSoakEditor::CommitSetValue(int& setValue) {
    // The value is compared in tenths, the unit of the limits above and of SetValueText.
    const int value = ParseScaled(state_.Edit.SPEditText.c_str(), 1);
    if (value < kLowestSetValue || value > kHighestSetValue) {
        state_.Edit.SPEditText = SetValueText(setValue);
        return;
    }
    setValue = value;
}

void RampSoakEditor::RedrawCurve() {
    // An empty curve leaves CurveVisible as it was; it is only ever switched on here.
    if (view_ && view_->PaintCurve(program_)) state_.CurveVisible = true;
}

void RampSoakEditor::Publish() {
    // The device line is refreshed on every publish, which is why DevicesChanged needs only to
    // publish.
    state_.Target = transfer_ != nullptr ? transfer_->TargetText() : std::string();
    if (view_) view_->ShowEditorState(state_);
}

}  // namespace tx
