#include "parameters/qt/parameter_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "parameters/qt/key_list_widget.h"
#include "parameters/qt/key_password_dialog.h"
#include "ui/radio_group.h"
#include "ui/scaled_layout.h"
#include "core/window_scale.h"

namespace tx {

namespace {

using C = Control;

constexpr int kFontPoints = 8;
constexpr int kRowHeight = 20;
constexpr int kCaptionHeight = 13;  // a caption over its control
constexpr int kRowPitch = 24;
constexpr int kEntryMaxLength = 5;
// Entry boxes wide enough for five characters, such as "-99.9" or "100.0".
constexpr int kValueBoxWidth = 44;
constexpr int kLimitBoxWidth = 38;
// The control group's lists hold "ReTransmission" whole; their captions "Output Type1" and the like.
constexpr int kControlCaptionWidth = 70;
constexpr int kControlListWidth = 106;
// The alarm mode lists stand under their captions, so that they hold "Absolute Up-Down Limit" whole and
// still leave the limit boxes their places; "System Alarm" keeps its caption beside its short list.
constexpr int kAlarmCaptionWidth = 75;
constexpr int kAlarmListWidth = 168;
constexpr int kSystemAlarmListWidth = kAlarmListWidth - kAlarmCaptionWidth - 2;  // ends with the mode lists
constexpr int kAlarmTop = 17;                             // the first caption line, under the group's title
constexpr int kAlarmPitch = kCaptionHeight + kRowHeight;  // caption and list of one alarm
constexpr int kSystemAlarmY = kAlarmTop + 3 * kAlarmPitch + 1;
constexpr int kAlarmGroupHeight = kSystemAlarmY + kRowHeight + 2;
// The PV tuning group below it, down to the foot of the panel's other groups.
constexpr int kAdjustY = 4 + kAlarmGroupHeight + 2;
constexpr int kAdjustHeight = 246 - kAdjustY;
// The status line under the groups, across the panel.
constexpr int kStatusLineY = kPanelHeight - kStatusLineHeight - 1;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

}  // namespace

ParameterPanel::ParameterPanel(int windowWidth, EngineRequests& engine, MonitorView& view, Prompter& prompter,
                               FileChooser& files, QWidget* parent, const AppConfig& config)
    : MonitorParameterPanel(parent),
      width_(windowWidth),
      prompter_(prompter),
      tool_(engine, view, prompter, files, config) {
    setObjectName(QStringLiteral("ParaPL"));
    setFont(ScaledFont(kFontPoints, width_));
    setAutoFillBackground(true);
    Build();
    tool_.SetViews(this, this);
}

ParameterPanelFactory ParameterPanel::Factory() {
    return [](QWidget* parent, EngineRequests& engine, const ParameterPanelServices& window) -> MonitorParameterPanel* {
        return new ParameterPanel(window.WindowWidth, engine, window.View, window.Prompt, window.Files, parent,
                                  window.Config);
    };
}

QGroupBox* ParameterPanel::AddGroup(PanelGroup group, int x, int y, int w, int h) {
    auto* box = new QGroupBox(Text(GroupCaption(group)), this);
    static constexpr std::array<const char*, kPanelGroupCount> kNames = {"CtrlBox", "TempBox", "PIDBox", "OnOffBox",
                                                                         "ManuBox", "AlmBox",  "AdjustBox", ""};
    box->setObjectName(QString::fromLatin1(kNames[static_cast<std::size_t>(GroupIndex(group))]));
    PlaceScaled(box, x, y, w, h, width_);
    groups_[static_cast<std::size_t>(GroupIndex(group))] = box;
    return box;
}

// A control with its caption to the left of it, in design pixels of its parent.
void ParameterPanel::AddControl(Control control, QWidget* parent, int x, int y, int captionWidth, int inputWidth,
                                bool withCaption) {
    const ControlInfo& info = InfoOf(control);
    ControlWidgets& widgets = At(control);
    if (withCaption && !info.Caption.empty()) {
        widgets.Caption = new QLabel(Text(info.Caption), parent);
        PlaceScaled(widgets.Caption, x, y, captionWidth, kRowHeight, width_);
    }
    AddInput(control, parent, x + captionWidth + 2, y, inputWidth);
}

// A control with its caption above it, both starting at x.
void ParameterPanel::AddControlUnderCaption(Control control, QWidget* parent, int x, int y, int width) {
    ControlWidgets& widgets = At(control);
    widgets.Caption = new QLabel(Text(InfoOf(control).Caption), parent);
    PlaceScaled(widgets.Caption, x, y, width, kCaptionHeight, width_);
    AddInput(control, parent, x, y + kCaptionHeight, width);
}

void ParameterPanel::AddInput(Control control, QWidget* parent, int x, int y, int width) {
    const ControlInfo& info = InfoOf(control);
    ControlWidgets& widgets = At(control);
    if (IsList(info)) {
        auto* list = new QComboBox(parent);
        for (const char* item : info.Items) list->addItem(QString::fromLatin1(item));
        list->setCurrentIndex(-1);
        connect(list, &QComboBox::activated, this, [this, control](int index) { tool_.Editor().ChooseItem(control, index); });
        widgets.Input = list;
    } else {
        auto* box = new QLineEdit(QStringLiteral("0"), parent);
        box->setMaxLength(kEntryMaxLength);
        // The PD offset only shows its value: Enter in it does nothing.
        if (control != C::PDOffset) {
            connect(box, &QLineEdit::returnPressed, this,
                    [this, control, box] { tool_.Editor().EnterText(control, box->text().toStdString()); });
        }
        widgets.Input = box;
    }
    widgets.Input->setObjectName(Text(info.Name));
    if (IsCalibrationControl(control)) SetColours(widgets.Input, colour::kYellow, colour::kBlack);
    PlaceScaled(widgets.Input, x, y, width, kRowHeight, width_);
}

void ParameterPanel::Build() {
    // Control group; HeatCool and Out1Sel share a place and its caption.
    QGroupBox* ctrl = AddGroup(PanelGroup::Control, 4, 4, 190, 164);
    const int rows[] = {18, 18 + kRowPitch, 18 + 2 * kRowPitch, 18 + 3 * kRowPitch, 18 + 4 * kRowPitch,
                        18 + 5 * kRowPitch, 18 + 6 * kRowPitch, 18 + 7 * kRowPitch};
    const int captionW = kControlCaptionWidth;
    const int listW = kControlListWidth;
    AddControl(C::CtrlSet, ctrl, 6, rows[0], captionW, listW);
    AddControl(C::RunStop, ctrl, 6, rows[1], captionW, listW);
    place1Caption_ = new QLabel(ctrl);
    PlaceScaled(place1Caption_, 6, rows[2], captionW, kRowHeight, width_);
    AddControl(C::HeatCool, ctrl, 6, rows[2], captionW, listW, false);
    AddControl(C::Out1Sel, ctrl, 6, rows[2], captionW, listW, false);
    AddControl(C::LockStatus, ctrl, 6, rows[3], captionW, listW);
    AddControl(C::OutputType1, ctrl, 6, rows[4], captionW, listW);
    AddControl(C::OutputType2, ctrl, 6, rows[5], captionW, listW);

    // On the panel itself: ComWrite (Out2Sel in its place), auto-tuning, and SV (ProgDisp in its place).
    place2Caption_ = new QLabel(this);
    PlaceScaled(place2Caption_, 8, 174, 74, kRowHeight, width_);
    AddControl(C::ComWrite, this, 8, 174, 74, 102, false);
    AddControl(C::Out2Sel, this, 8, 174, 74, 102, false);
    AddControl(C::AT, this, 8, 174 + kRowPitch, 74, 102);
    AddControl(C::SV, this, 8, 174 + 2 * kRowPitch, 74, 60, false);
    AddControl(C::ProgDisp, this, 8, 174 + 2 * kRowPitch, 74, 102, false);
    At(C::SV).Input->setToolTip(QStringLiteral("SV"));
    // The SV box is named beside it, as every other box is; it comes and goes with the box.
    At(C::SV).Caption = new QLabel(QStringLiteral("SV"), this);
    At(C::SV).Caption->setObjectName(QStringLiteral("SVLb"));
    PlaceScaled(At(C::SV).Caption, 8, 174 + 2 * kRowPitch, 74, kRowHeight, width_);

    QGroupBox* input = AddGroup(PanelGroup::Input, 198, 4, 180, 136);
    AddControl(C::InputB, input, 6, rows[0], 66, 100);
    AddControl(C::Unit, input, 6, rows[1], 66, 100);
    AddControl(C::RangeHi, input, 6, rows[2], 66, 60);
    AddControl(C::RangeLo, input, 6, rows[3], 66, 60);
    AddControl(C::Pointer, input, 6, rows[4], 66, 100);

    fwVersion_ = new QLabel(QStringLiteral("Firmware Version"), this);
    fwVersion_->setObjectName(QStringLiteral("FWVersion"));
    fwVersion_->setAlignment(Qt::AlignCenter);
    fwVersion_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fwVersion_->setAutoFillBackground(true);
    PlaceScaled(fwVersion_, 198, 144, 180, kRowHeight, width_);

    BuildSecurityGroup();

    // The two commands of the service mode, in the place of the security group, which the service mode
    // hides.
    clearBt1_ = new QPushButton(QStringLiteral("Restore Default Setting"), this);
    clearBt2_ = new QPushButton(QStringLiteral("Clear PV Adjust Value "), this);
    clearBt1_->setObjectName(QStringLiteral("ClearBt1"));
    clearBt2_->setObjectName(QStringLiteral("ClearBt2"));
    PlaceScaled(clearBt1_, 204, 168, 168, 18, width_);
    PlaceScaled(clearBt2_, 204, 188, 168, 18, width_);
    connect(clearBt1_, &QPushButton::clicked, this, [this] { ClearBt1Click(DeviceCommand::RestoreDefault); });
    connect(clearBt2_, &QPushButton::clicked, this, [this] { ClearBt1Click(DeviceCommand::ClearPvAdjust); });
    clearBt1_->hide();
    clearBt2_->hide();

    keyPassword_ = new TKeyPassword(this);
    keyPassword_->SetClosedHandler([this](const std::string& text) { tool_.Editor().PasswordDialogClosed(text); });

    // The progress line of a transfer, over the lower part of the security group while it runs (made after
    // the group, so it lies above it).
    progressLb_ = new QLabel(this);
    progressLb_->setObjectName(QStringLiteral("ProgressLb"));
    PlaceScaled(progressLb_, 198, 206, 180, 16, width_);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setRange(0, kProgressFull);
    progressBar_->setTextVisible(false);
    PlaceScaled(progressBar_, 198, 224, 180, 18, width_);
    progressLb_->hide();
    progressBar_->hide();

    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("StatusLine"));
    // Black on cream: it tells successes as well as failures, and the words say which.
    SetColours(statusLine_, colour::kCream, colour::kBlack);
    statusLine_->setMargin(1);
    statusLine_->setWordWrap(true);
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceScaled(statusLine_, 4, kStatusLineY, kPanelWidth - 8, kStatusLineHeight, width_);
    statusLine_->hide();

    // PID, ON-OFF and Manual groups in one place; PDOffset and IOffset share a row.
    QGroupBox* pid = AddGroup(PanelGroup::Pid, 382, 4, 138, 242);
    AddControl(C::Pb, pid, 6, rows[0], 80, kValueBoxWidth);
    AddControl(C::Ti, pid, 6, rows[1], 80, kValueBoxWidth);
    AddControl(C::Td, pid, 6, rows[2], 80, kValueBoxWidth);
    AddControl(C::HCPeriodPID1, pid, 6, rows[3], 80, kValueBoxWidth);
    AddControl(C::PDOffset, pid, 6, rows[4], 80, kValueBoxWidth);
    AddControl(C::IOffset, pid, 6, rows[4], 80, kValueBoxWidth);
    AddControl(C::HCPeriodPID2, pid, 6, rows[5], 80, kValueBoxWidth);
    AddControl(C::Coeff, pid, 6, rows[6], 80, kValueBoxWidth);
    AddControl(C::DeadBand1, pid, 6, rows[7], 80, kValueBoxWidth);
    QGroupBox* onOff = AddGroup(PanelGroup::OnOff, 382, 4, 138, 242);
    AddControl(C::Hyst1, onOff, 6, rows[0], 80, kValueBoxWidth);
    AddControl(C::Hyst2, onOff, 6, rows[1], 80, kValueBoxWidth);
    AddControl(C::DeadBand2, onOff, 6, rows[2], 80, kValueBoxWidth);
    QGroupBox* manual = AddGroup(PanelGroup::Manual, 382, 4, 138, 242);
    AddControl(C::OUTQ1, manual, 6, rows[0], 80, kValueBoxWidth);
    AddControl(C::HCPeriod1, manual, 6, rows[1], 80, kValueBoxWidth);
    AddControl(C::OUTQ2, manual, 6, rows[2], 80, kValueBoxWidth);
    AddControl(C::HCPeriod2, manual, 6, rows[3], 80, kValueBoxWidth);
    AddControl(C::CurrHi, manual, 6, rows[4], 80, kValueBoxWidth);
    AddControl(C::CurrLo, manual, 6, rows[5], 80, kValueBoxWidth);

    // Alarm group: a mode list per alarm under its caption, with its up and down limits beside it; "Up" and
    // "Down" on the first caption's line. A limit box holds five characters, as every entry box does.
    QGroupBox* alarm = AddGroup(PanelGroup::Alarm, 524, 4, 257, kAlarmGroupHeight);
    upCaption_ = new QLabel(QStringLiteral("Up"), alarm);
    downCaption_ = new QLabel(QStringLiteral("Down"), alarm);
    upCaption_->setObjectName(QStringLiteral("UpLb"));
    downCaption_->setObjectName(QStringLiteral("DownLb"));
    for (QLabel* caption : {upCaption_, downCaption_}) caption->setAlignment(Qt::AlignCenter);
    PlaceScaled(upCaption_, 176, kAlarmTop, kLimitBoxWidth, kCaptionHeight, width_);
    PlaceScaled(downCaption_, 216, kAlarmTop, kLimitBoxWidth, kCaptionHeight, width_);
    const std::array<std::array<Control, 3>, 3> alarms = {{{C::ALM1Mode, C::UpLimit1, C::DnLimit1},
                                                           {C::ALM2Mode, C::UpLimit2, C::DnLimit2},
                                                           {C::ALM3Mode, C::UpLimit3, C::DnLimit3}}};
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        const int y = kAlarmTop + kAlarmPitch * static_cast<int>(i);
        AddControlUnderCaption(alarms[i][0], alarm, 4, y, kAlarmListWidth);
        AddInput(alarms[i][1], alarm, 176, y + kCaptionHeight, kLimitBoxWidth);  // under "Up"
        AddInput(alarms[i][2], alarm, 216, y + kCaptionHeight, kLimitBoxWidth);  // under "Down"
    }
    AddControl(C::SALMode, alarm, 4, kSystemAlarmY, kAlarmCaptionWidth, kSystemAlarmListWidth);

    // PV tuning: the PV offset and the calibration values, in two columns.
    QGroupBox* adjust = AddGroup(PanelGroup::Adjust, 524, kAdjustY, 257, kAdjustHeight);
    const std::array<Control, 4> left = {C::PVTune, C::RTDOfs, C::RTDGain, C::TCOfs};
    const std::array<Control, 4> right = {C::TCGain, C::ColdJ, C::mVOfs, C::mVGain};
    for (std::size_t i = 0; i < left.size(); ++i) {
        const int y = 15 + 21 * static_cast<int>(i);
        AddControl(left[i], adjust, 4, y, 62, 48);
        AddControl(right[i], adjust, 126, y, 72, 48);
    }
}

// The security group of model C devices: the three level-key lists and the security level they give.
void ParameterPanel::BuildSecurityGroup() {
    securityPL_ = new QGroupBox(QStringLiteral("Security "), this);
    securityPL_->setObjectName(QStringLiteral("SecurityPL"));
    securityPL_->setFont(ScaledFont(kFontPoints - 1, width_));
    // Its captions start under the group's title and border, its level group under the lists.
    PlaceScaled(securityPL_, 198, 168, 180, 92, width_);
    for (int level = 1; level <= kLevelKeyCount; ++level) {
        const int x = 4 + 58 * (level - 1);
        auto* caption = new QLabel(QStringLiteral("Level %1 Key").arg(level), securityPL_);
        caption->setObjectName(QStringLiteral("PassLb%1").arg(level));
        PlaceScaled(caption, x, 16, 56, 12, width_);
        auto* list = new KeyListWidget(securityPL_);
        list->setObjectName(QStringLiteral("Pass%1").arg(level));
        list->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
        PlaceScaled(list, x, 29, 56, 17, width_);
        list->DroppedDown = [this] { tool_.Editor().OpenKeyList(); };
        list->ClosedUp = [this, level, list] { tool_.Editor().CloseKeyList(level, list->currentIndex()); };
        passLists_[static_cast<std::size_t>(level - 1)] = list;
    }
    sLevel_ = new RadioGroup(QStringLiteral("Security Level"),
                             {QStringLiteral("Unlock All"), QStringLiteral("Read All, SV,AT"), QStringLiteral("PV,SV"),
                              QStringLiteral("All Lock")},
                             2, securityPL_);
    sLevel_->setObjectName(QStringLiteral("SLevel"));
    PlaceScaled(sLevel_, 2, 48, 176, 42, width_);
    SetLayoutWidth(width_);
    // It shows the device's level; a click (never a refresh of the display) is the operator's choice of level.
    for (int i = 0; i < sLevel_->Count(); ++i) {
        connect(sLevel_->Button(i), &QAbstractButton::clicked, this, [this, i] { tool_.Editor().ChooseLevel(i); });
    }
    sLevel_->setEnabled(false);
}

// Two rows of levels under a title in 42 design pixels: the indicators follow the text, so the rows stay
// apart at every scale. Set again at every layout: a styled group keeps the font it was polished with.
void ParameterPanel::SetLayoutWidth(int windowWidth) {
    width_ = windowWidth;
    const int indicator = std::max(7, ScaleByWidth(8, width_));
    sLevel_->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; } QRadioButton::indicator { width: %1px; "
                                          "height: %1px; }")
                               .arg(indicator));
    // The styled buttons keep the font they were first polished with: they take the group's, as it is now.
    sLevel_->setFont(securityPL_->font());
    for (int i = 0; i < sLevel_->Count(); ++i) sLevel_->Button(i)->setFont(securityPL_->font());
}

KeyListWidget* ParameterPanel::KeyList(int level) const {
    return level >= 1 && level <= kLevelKeyCount ? passLists_[static_cast<std::size_t>(level - 1)] : nullptr;
}

void ParameterPanel::ShowSecurity(const SecurityDisplay& display) {
    sLevel_->setEnabled(display.LevelEnabled);
    if (!display.ValuesShown) return;  // a key change is under way: what the group shows stays
    sLevel_->SetItemIndex(display.LevelItem);
    for (std::size_t i = 0; i < passLists_.size(); ++i) {
        const QSignalBlocker quiet(passLists_[i]);
        passLists_[i]->setCurrentIndex(display.KeyStates[i]);
    }
    tool_.Editor().SecurityShown(display);
}

void ParameterPanel::ShowPasswordDialog(int keyRegister) {
    if (tool_.Editor().PasswordDialogShown(keyRegister)) keyPassword_->Open(this);
}

void ParameterPanel::CodeEntered(const std::string& text) { tool_.Editor().EnterCode(text); }

void ParameterPanel::SelectionChanged() {
    // The dialog asked for the key of the device selected before: it closes without sending it.
    if (keyPassword_->isVisible()) keyPassword_->reject();
}

void ParameterPanel::ClearBt1Click(DeviceCommand command) { tool_.Editor().RunCommand(command, prompter_); }

void ParameterPanel::ShowEntryNote(Control control, const std::string& note) {
    const QLabel* caption = At(control).Caption;
    const std::string name = caption != nullptr && !caption->text().trimmed().isEmpty()
                                 ? caption->text().trimmed().toStdString()
                                 : std::string(InfoOf(control).Caption);
    ShowOutcome(name.empty() ? note : name + ": " + note);
}

void ParameterPanel::ShowKeyNote(int level, const std::string& note) {
    // The key notes name their level themselves, except the one about the digits.
    ShowOutcome(note.find("Level") != std::string::npos ? note : "Level " + std::to_string(level) + " Key: " + note);
}

void ParameterPanel::ShowOutcome(const std::string& text) {
    statusLine_->setText(Text(text));
    statusLine_->setVisible(!text.empty());
}

QWidget* ParameterPanel::ControlWidget(Control control) const {
    return controls_[static_cast<std::size_t>(ControlIndex(control))].Input;
}

QLabel* ParameterPanel::CaptionOf(Control control) const {
    return controls_[static_cast<std::size_t>(ControlIndex(control))].Caption;
}

QGroupBox* ParameterPanel::Group(PanelGroup group) const { return groups_[static_cast<std::size_t>(GroupIndex(group))]; }

QLabel* ParameterPanel::PlaceCaption(int place) const { return place == 1 ? place1Caption_ : place2Caption_; }

QWidget* ParameterPanel::FirmwareVersionPanel() { return fwVersion_; }

void ParameterPanel::Refresh() { tool_.Editor().RefreshParameterPanel(); }

void ParameterPanel::SetSecurityPanelVisible(bool on) {
    securityPL_->setVisible(on && tool_.Editor().Panel().SecurityGroupShown);
}

void ParameterPanel::ShowCalibrationControls(bool on, bool withModelBcControls) {
    tool_.Editor().ShowCalibrationControls(on, withModelBcControls);
}

void ParameterPanel::ShowCalibrationValues(const CalibrationDisplay& display) { tool_.Editor().ShowCalibrationValues(display); }

void ParameterPanel::ShowProgramDisplay(int item) { tool_.Editor().ShowProgramDisplay(item); }

void ParameterPanel::RestoreSvEdit() { tool_.Editor().ShowSvEdit(); }

void ParameterPanel::PaintControl(Control control, const ControlState& state, bool placeShown) {
    ControlWidgets& widgets = At(control);
    const bool visible = state.Visible && placeShown;
    widgets.Input->setVisible(visible);
    if (widgets.Caption) widgets.Caption->setVisible(visible);
    widgets.Input->setEnabled(state.Enabled);
    if (auto* list = qobject_cast<QComboBox*>(widgets.Input)) {
        const QSignalBlocker quiet(list);
        const bool selected = state.Item >= 0 && state.Item < list->count();
        list->setCurrentIndex(selected ? state.Item : -1);
        list->setPlaceholderText(Text(state.Text));
    } else if (auto* box = qobject_cast<QLineEdit*>(widgets.Input)) {
        const QString text = Text(state.Text);
        if (box->text() != text) box->setText(text);
    }
}

void ParameterPanel::ShowPanelState(const ParameterPanelState& state) {
    for (const ControlInfo& info : AllControls()) {
        bool placeShown = true;
        if (info.Id == C::PDOffset) placeShown = state.PdOffsetFront;
        if (info.Id == C::IOffset) placeShown = !state.PdOffsetFront;
        PaintControl(info.Id, state[info.Id], placeShown);
    }
    for (int g = 0; g < kPanelGroupCount; ++g) {
        const auto group = static_cast<PanelGroup>(g);
        if (QGroupBox* box = Group(group)) box->setEnabled(state.GroupOn(group));
    }
    Group(PanelGroup::Pid)->setVisible(state.Front == MethodGroup::Pid);
    Group(PanelGroup::OnOff)->setVisible(state.Front == MethodGroup::OnOff);
    Group(PanelGroup::Manual)->setVisible(state.Front == MethodGroup::Manual);
    place1Caption_->setText(Text(state.Place1Caption));
    place2Caption_->setText(Text(state.Place2Caption));
    // The limits' captions go with the limit boxes: an alarm group without any shows neither.
    const bool limitsShown = state[C::UpLimit1].Visible || state[C::UpLimit2].Visible || state[C::UpLimit3].Visible;
    upCaption_->setVisible(limitsShown);
    downCaption_->setVisible(limitsShown);
    fwVersion_->setText(Text(state.FirmwareCaption));
    securityPL_->setVisible(state.SecurityGroupShown);
    clearBt1_->setVisible(state.CommandButtonsShown);
    clearBt2_->setVisible(state.CommandButtonsShown);
}

void ParameterPanel::ShowProgressLine(const ProgressLine& line) {
    if (line.Outcome != shownOutcome_) {
        shownOutcome_ = line.Outcome;
        if (!line.Outcome.empty()) ShowOutcome(line.Outcome);
    }
    progressLb_->setText(Text(line.Label));
    progressBar_->setValue(line.Bar);
    progressLb_->setVisible(line.Visible);
    progressBar_->setVisible(line.Visible);
}

}  // namespace tx
