/*
 * Builds the ramp/soak editor's widgets at fixed design coordinates and connects each operator
 * action to the matching RampSoakEditor handler through tool_. ShowEditorState repaints every
 * widget from the editor's RampEditorState. Changes made while repainting run under
 * QSignalBlocker, or are skipped when nothing differs, so showing a state is not reported back as
 * an operator action. The constructor builds the widgets, then FitLayout captures them, and only
 * then is the window registered as the editor's view; the destructor unregisters it.
 */
#include "ramp/qt/ramp_soak_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <array>

#include "core/message_texts.h"
#include "ramp/ramp_curve.h"
#include "ui/fit_layout.h"
#include "core/qt/image_canvas.h"
#include "ui/scaled_layout.h"
#include "core/window_scale.h"

namespace tx {

namespace {

constexpr int kFontPoints = 8;
constexpr int kRowHeight = 20;
// Wide enough for "Execute Time 7", "Pattern 7" and "Prog End" in the window's font.
constexpr std::array<int, kRampTableColumns> kColumnWidths = {96, 60, 60, 60, 60, 60, 60, 60, 60};
// The listed column widths add up to 96 + 8 × 60 = 576, and with the 2-pixel frame the table
// placed at x 8 reaches 586, leaving 10 pixels before this column.
constexpr int kSideX = 596;  // the column of the list, the buttons, the edit page and the progress line
constexpr int kSideWidth = 100;
constexpr int kTableY = 8;
constexpr int kCurveX = 10;
// The table's height (rows × 20 plus the 2-pixel frame) plus a 6-pixel gap, the same height Build
// gives the table.
constexpr int kCurveY = kTableY + kRampTableRows * kRowHeight + 2 + 6;  // under the table
constexpr int kProgressY = 438;                          // beside the curve, under the edit page
constexpr int kOutcomeY = kCurveY + kCurveHeight + 6;  // the stop reason's line, under the curve
constexpr int kTargetY = kOutcomeY + 22;               // the device line, under it

QString Qs(const std::string& text) { return QString::fromStdString(text); }
// The start-pattern list and the step-link list are both filled from 0 with this text, so an
// item's index is its pattern number.
QString PatternItem(int pattern) { return QString::fromLatin1(msg::kPatternPrefix) + QString::number(pattern); }

// Capture is called after Build, so every widget placed here exists when the layout is captured.
void Place(QWidget* widget, const char* name, int x, int y, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
}

// Sets the selection with the list's signals blocked, so repainting from the editor's state is not
// reported back as a choice.
void SetIndex(QComboBox* list, int index) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

}  // namespace

// With CustomizeWindowHint, only the title bar and its close button are asked for. Order matters:
// Build creates the widgets before FitLayout captures them, and SetView comes last so the editor
// cannot paint into widgets that do not exist yet.
TRampSoak::TRampSoak(EngineRequests* engine, Prompter& prompter, FileChooser& files, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      tool_(engine, prompter, files),
      curve_(kCurveWidth, kCurveHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("RampSoak"));
    setWindowTitle(QStringLiteral("Ramp Soak programer"));
    setFont(ScaledFont(kFontPoints, kDesignWidth));
    resize(kRampSoakClientWidth, kRampSoakClientHeight);
    curve_.fill(Qt::white);
    Build();
    fit_ = new FitLayout(this, QSize(kRampSoakClientWidth, kRampSoakClientHeight));
    fit_->Capture();
    tool_.Editor().SetView(this);
}

// The view is cleared before tool_ is destroyed with the window's members, so the editor is not
// left pointing at this window.
TRampSoak::~TRampSoak() { tool_.Editor().SetView(nullptr); }

// The handler is a pointer to a RampSoakEditor member, called on tool_'s editor at each click. The
// buttons sit at y 66 to 186, 30 pixels apart.
QPushButton* TRampSoak::AddButton(const char* name, const char* caption, int y, void (RampSoakEditor::*handler)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    Place(button, name, kSideX, y, kSideWidth, 26);
    connect(button, &QPushButton::clicked, this, [this, handler] { (tool_.Editor().*handler)(); });
    return button;
}

void TRampSoak::Build() {
    progTable_ = new QTableWidget(kRampTableRows, kRampTableColumns, this);
    // A row's or column's size includes its grid line: the table is their sum and its frame, with no
    // empty strip beside or under the cells.
    int tableWidth = 2;
    for (int column = 0; column < kRampTableColumns; ++column) {
        progTable_->setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
        tableWidth += kColumnWidths[static_cast<std::size_t>(column)];
    }
    for (int row = 0; row < kRampTableRows; ++row) progTable_->setRowHeight(row, kRowHeight);
    Place(progTable_, "ProgTable", 8, kTableY, tableWidth, kRampTableRows * kRowHeight + 2);
    progTable_->horizontalHeader()->hide();
    progTable_->verticalHeader()->hide();
    progTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    progTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells are not edited in place; their text comes only from ShowEditorState.
    progTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    progTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 0; column < kRampTableColumns; ++column) {
        for (int row = 0; row < kRampTableRows; ++row) {
            auto* item = new QTableWidgetItem;
            if (row == 0 || column == 0) {
                // The first row and column hold the headings and cannot be selected.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            } else {
                item->setTextAlignment(Qt::AlignCenter);
            }
            progTable_->setItem(row, column, item);
        }
    }
    // The editor takes the column first, so Qt's (row, column) is handed over as (column, row).
    connect(progTable_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { tool_.Editor().ProgTableClick(column, row); });

    auto* startPLB = new QLabel(QStringLiteral("Start Pattern"), this);
    Place(startPLB, "StartPLB", kSideX, 8, kSideWidth, 20);
    startPLB->setAlignment(Qt::AlignCenter);
    progStart_ = new QComboBox(this);
    Place(progStart_, "ProgStart", kSideX, 30, kSideWidth, 22);
    for (int p = 0; p < kRampPatterns; ++p) progStart_->addItem(PatternItem(p));
    // activated is emitted for the operator's choices only, not for SetIndex's, so only real
    // choices reach the editor.
    connect(progStart_, &QComboBox::activated, this, [this](int index) { tool_.Editor().ProgStartChange(index); });

    readSBt_ = AddButton("ReadSBt", "Read Setting", 66, &RampSoakEditor::ReadSBtClick);
    readFBt_ = AddButton("ReadFBt", "Read File", 96, &RampSoakEditor::ReadFBtClick);
    saveFBt_ = AddButton("SaveFBt", "Save to ...", 126, &RampSoakEditor::SaveFBtClick);
    wrBt_ = AddButton("WrBt", "Write", 156, &RampSoakEditor::WrBtClick);
    editPBt_ = AddButton("EditPBt", "Edit", 186, &RampSoakEditor::EditPBtClick);
    auto* retBt = new QPushButton(QStringLiteral("Back"), this);
    Place(retBt, "RetBt", kSideX, 216, kSideWidth, 26);
    // close only hides the window, since no delete-on-close is set here, so Open can show it again
    // with its state.
    connect(retBt, &QPushButton::clicked, this, &QWidget::close);

    BuildEditPage();

    progCurve_ = new QLabel(this);
    Place(progCurve_, "ProgCurve", kCurveX, kCurveY, kCurveWidth, kCurveHeight);
    progCurve_->setScaledContents(true);
    // The transfer's progress beside the curve, under the edit page, so that neither hides the other.
    upLoadLabelP_ = new QLabel(this);
    Place(upLoadLabelP_, "UpLoadLabelP", kSideX, kProgressY, kSideWidth, 20);
    upLoadBarP_ = new QProgressBar(this);
    Place(upLoadBarP_, "UpLoadBarP", kSideX, kProgressY + 22, kSideWidth, 16);
    upLoadBarP_->setRange(0, kRampProgressFull);
    upLoadBarP_->setTextVisible(false);
    // Why a transfer did not start or stopped: under the curve, until the next transfer or file.
    outcomeLb_ = new QLabel(this);
    // Spans from the curve's left edge to the side column's right edge: 596 + 100 − 10 = 686
    // pixels.
    Place(outcomeLb_, "OutcomeLb", kCurveX, kOutcomeY, kSideX + kSideWidth - kCurveX, 20);
    SetColours(outcomeLb_, colour::kWhite, colour::kRed);
    targetLb_ = new QLabel(this);
    Place(targetLb_, "TargetLb", kCurveX, kTargetY, kSideX + kSideWidth - kCurveX, 20);
}

void TRampSoak::BuildEditPage() {
    editBox_ = new QGroupBox(QStringLiteral("Edit Page"), this);
    // Four controls, maxStep_, spEdit_, stepLink_ and timeHour_, share the place at (4, 40);
    // ShowEditorState makes at most one of them visible, by page.Shown.
    Place(editBox_, "EditBox", kSideX, 250, kSideWidth, 182);
    const int w = kSideWidth - 8;
    stepLinkLb_ = new QLabel(editBox_);
    Place(stepLinkLb_, "StepLinkLb", 4, 18, w, 20);
    maxStep_ = new QComboBox(editBox_);
    Place(maxStep_, "MaxStep", 4, 40, w, 22);
    // Items count from 0, so an item's index equals the number it shows.
    for (int s = 0; s < kRampStepsPerPattern; ++s) maxStep_->addItem(QString::number(s));
    connect(maxStep_, &QComboBox::activated, this, [this](int index) { tool_.Editor().MaxStepChange(index); });
    spEdit_ = new QLineEdit(editBox_);
    Place(spEdit_, "SPEdit", 4, 40, w, 22);
    connect(spEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { tool_.Editor().SPEditChange(text.toStdString()); });
    connect(spEdit_, &QLineEdit::returnPressed, this, [this] { tool_.Editor().SPEditEnter(); });
    stepLink_ = new QComboBox(editBox_);
    Place(stepLink_, "StepLink", 4, 40, w, 22);
    for (int p = 0; p < kRampPatterns; ++p) stepLink_->addItem(PatternItem(p));
    // Prog End follows the patterns, so its index is kRampPatterns.
    stepLink_->addItem(QString::fromLatin1(msg::kProgEnd));
    connect(stepLink_, &QComboBox::activated, this, [this](int index) { tool_.Editor().StepLinkChange(index); });
    timeHour_ = new QComboBox(editBox_);
    Place(timeHour_, "TimeHour", 4, 40, w, 22);
    // Hours 0 to 15, so the index is the hour.
    for (int h = 0; h <= 15; ++h) timeHour_->addItem(QString::number(h));
    connect(timeHour_, &QComboBox::activated, this, [this](int index) { tool_.Editor().TimeHourChange(index); });
    timeMinLb_ = new QLabel(QStringLiteral("Minute"), editBox_);
    Place(timeMinLb_, "TimeMinLb", 4, 68, w, 20);
    timeMin_ = new QSpinBox(editBox_);
    Place(timeMin_, "TimeMin", 4, 90, w, 22);
    timeMin_->setRange(0, 59);
    // textChanged fires for typing and arrows alike; ShowEditorState sets the value under a
    // blocker so that its own change is not sent back.
    connect(timeMin_, &QSpinBox::textChanged, this,
            [this](const QString& text) { tool_.Editor().TimeMinChange(text.toStdString()); });
    pokBt_ = new QPushButton(QStringLiteral("Enter"), editBox_);
    Place(pokBt_, "POKBt", 4, 124, w, 26);
    connect(pokBt_, &QPushButton::clicked, this, [this] { tool_.Editor().POKBtClick(); });
}

void TRampSoak::Open() {
    show();
    raise();
    activateWindow();
}

// The first showing lets FitLayout size and place the window on the screen's available area. Later
// showings keep the operator's size and only recentre the window. FormShow runs on every showing.
void TRampSoak::showEvent(QShowEvent* event) {
    // Sized for the screen at the first showing; afterwards the operator's size stays, centred again.
    if (const QScreen* s = screen()) {
        if (!sized_) {
            fit_->OpenOn(s->availableGeometry());
            sized_ = true;
        } else {
            move(s->availableGeometry().center() - rect().center());
        }
    }
    tool_.Editor().FormShow();
    QWidget::showEvent(event);
}

void TRampSoak::ShowEditorState(const RampEditorState& state) {
    for (int column = 0; column < kRampTableColumns; ++column) {
        for (int row = 0; row < kRampTableRows; ++row) {
            // Cells are indexed [column][row] in the state but (row, column) in the table.
            progTable_->item(row, column)
                ->setText(Qs(state.Cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]));
        }
    }
    {
        // The current cell is moved under a blocker so the table raises no signals while the state
        // is shown.
        const QSignalBlocker quiet(progTable_);
        progTable_->setCurrentCell(state.SelectedRow, state.SelectedColumn);
    }
    SetIndex(progStart_, state.ProgStartIndex);
    progStart_->setEnabled(state.ProgStartEnabled);
    readSBt_->setEnabled(state.ReadSBtEnabled);
    readFBt_->setEnabled(state.ReadFBtEnabled);
    saveFBt_->setEnabled(state.SaveFBtEnabled);
    wrBt_->setEnabled(state.WrBtEnabled);
    editPBt_->setEnabled(state.EditPBtEnabled);

    const RampEditPage& page = state.Edit;
    editBox_->setVisible(page.Visible);
    stepLinkLb_->setVisible(page.Shown != EditPageControl::None);
    stepLinkLb_->setText(Qs(page.Caption));
    maxStep_->setVisible(page.Shown == EditPageControl::MaxStep);
    SetIndex(maxStep_, page.MaxStepIndex);
    spEdit_->setVisible(page.Shown == EditPageControl::SPEdit);
    // Setting the same text would move the cursor to the end while the operator types. setText
    // does not emit textEdited, so no change goes back to the editor.
    if (spEdit_->text() != Qs(page.SPEditText)) spEdit_->setText(Qs(page.SPEditText));
    stepLink_->setVisible(page.Shown == EditPageControl::StepLink);
    SetIndex(stepLink_, page.StepLinkIndex);
    const bool time = page.Shown == EditPageControl::Time;
    timeHour_->setVisible(time);
    SetIndex(timeHour_, page.TimeHourIndex);
    timeMinLb_->setVisible(time);
    timeMin_->setVisible(time);
    timeMin_->setEnabled(page.TimeMinEnabled);
    // Compared first and set under a blocker, since setValue would emit textChanged and reach
    // TimeMinChange.
    if (timeMin_->value() != page.TimeMinValue) {
        const QSignalBlocker quiet(timeMin_);
        timeMin_->setValue(page.TimeMinValue);
    }

    progCurve_->setVisible(state.CurveVisible);
    upLoadLabelP_->setVisible(state.ProgressVisible);
    upLoadLabelP_->setText(Qs(state.ProgressLabel));
    upLoadBarP_->setVisible(state.ProgressVisible);
    upLoadBarP_->setValue(state.ProgressBar);
    outcomeLb_->setVisible(!state.Outcome.empty());
    outcomeLb_->setText(Qs(state.Outcome));
    // Green for a good outcome, red otherwise; the label is hidden while its text is empty.
    SetColours(outcomeLb_, colour::kWhite, state.OutcomeGood ? colour::kGreen : colour::kRed);
    targetLb_->setVisible(!state.Target.empty());
    targetLb_->setText(Qs(state.Target));
}

bool TRampSoak::PaintCurve(const RampSoakProgram& program) {
    bool shown = false;
    {
        // The canvas's scope closes before the image becomes the label's pixmap, so the pixmap is
        // taken after drawing ends. It is set even when DrawRampCurve returns false.
        ImageCanvas canvas(curve_, font());
        shown = DrawRampCurve(canvas, program);
    }
    progCurve_->setPixmap(QPixmap::fromImage(curve_));
    return shown;
}

void TRampSoak::FocusEditor(EditPageControl control) {
    switch (control) {
        case EditPageControl::MaxStep: maxStep_->setFocus(); break;
        case EditPageControl::SPEdit: spEdit_->setFocus(); break;
        case EditPageControl::StepLink: stepLink_->setFocus(); break;
        // A time page focuses the Enter button, not the hour list.
        case EditPageControl::Time: pokBt_->setFocus(); break;
        case EditPageControl::None: break;
    }
}

}  // namespace tx
