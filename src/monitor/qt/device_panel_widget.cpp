/*
 * Builds and updates one slot's panel in the monitor window out of Qt widgets. The constructor
 * lays out the header, values, lamps and outputs, placing each widget with PlaceScaled from design
 * coordinates and the window width, and naming it with the slot index. Clicks and address edits
 * leave as signals that carry the slot index, while the Show methods take display structs and
 * texts and restyle the widgets. One notice label sits over the output gauges and serves both a
 * dropped slot and a pause; paused_ and outputsShown_ remember which outputs to bring back when
 * the pause ends. ShowOff returns the panel to its switched-off look.
 */
#include "monitor/qt/device_panel_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/message_texts.h"
#include "device/bus_address.h"
#include "device/status_texts.h"
#include "monitor/qt/monitor_controls_widget.h"

namespace tx {

namespace {

constexpr int kValueFontPoints = 10;
constexpr int kCaptionFontPoints = 8;
constexpr int kSmallFontPoints = 7;
// This is the text of PV and SV before a first value and after ShowOff.
constexpr char kZero[] = "0";
// This is the current label's first text; ShowOff writes kCtZero instead.
constexpr char kCtZeroInitial[] = "CT = 0 A";
constexpr char kCtZero[] = "CT = 0A";

// A flat panel: a caption on a background.
QLabel* MakePanel(QWidget* parent, const QString& name, const QString& caption, Rgb background, Rgb text) {
    auto* panel = new QLabel(caption, parent);
    panel->setObjectName(name);
    SetColours(panel, background, text);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

// Builds a display-only value field: read-only, never focused and frameless, right-aligned,
// starting at kZero.
QLineEdit* MakeValueEdit(QWidget* parent, const QString& name, Rgb text, int windowWidth) {
    auto* edit = new QLineEdit(QString::fromLatin1(kZero), parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColours(edit, colour::kBlack, text);
    edit->setFont(ScaledFont(kValueFontPoints, windowWidth, true));
    return edit;
}

}  // namespace

// pvFontFactor_ starts at the size MakeValueEdit gives PV, so a SetLayoutWidth call before any
// ShowPvSv keeps that size.
DevicePanelWidget::DevicePanelWidget(int slot, int windowWidth, QWidget* parent)
    : QWidget(parent), slot_(slot), width_(windowWidth), pvFontFactor_(kValueFontPoints) {
    setObjectName(Name("DevicePanel"));
    setFont(ScaledFont(kCaptionFontPoints, width_));
    // Build order sets the stacking, since among Qt siblings a later one is drawn above an earlier
    // one: the status panel covers the alarm panel, and the notice covers the gauges.
    BuildHeader();
    BuildValues();
    BuildLamps();
    BuildOutputs();
}

// Example: Name("RunBt") on slot 2 gives "RunBt2".
QString DevicePanelWidget::Name(const char* control) const {
    return QString::fromLatin1(control) + QString::number(slot_);
}

// The selection frame around the address panel, the spin edit, the button and the run lamp.
void DevicePanelWidget::BuildHeader() {
    selPanel_ = new ShapeWidget(ShapeWidget::Kind::RoundRect, colour::kSilver, this);
    selPanel_->setObjectName(Name("SelPanel"));
    selPanel_->SetFilled(false);
    selPanel_->SetPen(colour::kSilver, 2);
    PlaceScaled(selPanel_, 0, 0, kDevicePanelWidth, 33, width_);

    adrLb_ = new ClickPanel(QStringLiteral("Address"), this);
    // Here the index stands inside the name, as in "Adr2Lb" for slot 2, unlike the names built by
    // Name.
    adrLb_->setObjectName(QStringLiteral("Adr%1Lb").arg(slot_));
    SetColours(adrLb_, colour::kGray, colour::kBlack);
    adrLb_->setFont(ScaledFont(kCaptionFontPoints, width_, true));
    PlaceScaled(adrLb_, 5, 5, 62, 23, width_);
    connect(adrLb_, &ClickPanel::Pressed, this, [this] { emit AddressPanelPressed(slot_); });

    comAddr_ = new QSpinBox(this);
    comAddr_->setObjectName(Name("ComAddr"));
    comAddr_->setRange(kLowestAddress, kHighestAddress);
    // The value is set before the valueChanged connection below, so it emits no AddressEdited;
    // every later change does, whether typed or set from code.
    comAddr_->setValue(kLowestAddress);
    SetColours(comAddr_, colour::kMoneyGreen, colour::kBlue);
    comAddr_->setFont(ScaledFont(kCaptionFontPoints, width_, true));
    PlaceScaled(comAddr_, 71, 5, 54, 23, width_);
    connect(comAddr_, &QSpinBox::valueChanged, this, [this] { emit AddressEdited(slot_); });

    runBt_ = new QPushButton(QString::fromLatin1(msg::kConnectCaption), this);
    runBt_->setObjectName(Name("RunBt"));
    runBt_->setProperty("tag", slot_);
    PlaceScaled(runBt_, 129, 5, 76, 23, width_);
    connect(runBt_, &QPushButton::clicked, this, [this] { emit RunClicked(slot_); });

    // The square is created before the run lamp so that the lamp is drawn on top of it.
    auto* statusBg = new ShapeWidget(ShapeWidget::Kind::RoundSquare, colour::kNavy, this);
    statusBg->setObjectName(Name("StatusBG"));
    PlaceScaled(statusBg, 213, 3, 27, 27, width_);
    runLed_ = new ShapeWidget(ShapeWidget::Kind::Circle, colour::kGray, this);
    runLed_->setObjectName(Name("RunLED"));
    PlaceScaled(runLed_, 219, 9, 16, 16, width_);
}

// PV with its unit, and SV.
void DevicePanelWidget::BuildValues() {
    // pv_ and degLb_ are children of pvPl, so their coordinates are relative to it.
    QLabel* pvPl = MakePanel(this, Name("PVPL"), QStringLiteral(" PV"), colour::kTeal, colour::kWhite);
    PlaceScaled(pvPl, 0, 36, 124, 26, width_);
    // Read-only: no length limit, which would cut status texts such as "Waiting..." set from code.
    pv_ = MakeValueEdit(pvPl, Name("PV"), colour::kRed, width_);
    PlaceScaled(pv_, 28, 2, 74, 22, width_);
    // The label starts as kUnitCelsius; ShowLamps replaces it with the display's unit text.
    degLb_ = new QLabel(QString::fromLatin1(kUnitCelsius), pvPl);
    degLb_->setObjectName(Name("DegLb"));
    SetTextColour(degLb_, colour::kYellow);
    degLb_->setFont(ScaledFont(kCaptionFontPoints, width_, true));
    PlaceScaled(degLb_, 105, 4, 18, 18, width_);

    QLabel* svPl = MakePanel(this, Name("SVPL"), QStringLiteral(" SV"), colour::kMoneyGreen, colour::kBlack);
    PlaceScaled(svPl, 125, 36, 124, 26, width_);
    sv_ = MakeValueEdit(svPl, Name("SV"), colour::kLime, width_);
    PlaceScaled(sv_, 28, 2, 94, 22, width_);
}

// Alarm lamps, and the event lamps and current label that this program never fills.
void DevicePanelWidget::BuildLamps() {
    QLabel* alarmPl = MakePanel(this, Name("AlarmPl"), QString(), colour::kCream, colour::kBlack);
    PlaceScaled(alarmPl, 0, 64, kDevicePanelWidth, 17, width_);
    // Lamp i sits at design x 6 + 82·i with its label 16 pixels to the right; all stay hidden
    // until ShowOutputs shows the alarms named in its display.
    for (std::size_t i = 0; i < almLed_.size(); ++i) {
        const int x = 6 + static_cast<int>(i) * 82;
        const QString number = QString::number(i + 1);
        almLed_[i] = new ShapeWidget(ShapeWidget::Kind::Circle, colour::kSilver, alarmPl);
        almLed_[i]->setObjectName(QStringLiteral("ALM%1LED%2").arg(number).arg(slot_));
        almLed_[i]->SetPen(colour::kNavy, 1);
        PlaceScaled(almLed_[i], x, 2, 12, 12, width_);
        almLb_[i] = new QLabel(QStringLiteral("Alarm ") + number, alarmPl);
        almLb_[i]->setObjectName(QStringLiteral("ALM%1LB%2").arg(number).arg(slot_));
        PlaceScaled(almLb_[i], x + 16, 0, 60, 17, width_);
        almLed_[i]->hide();
        almLb_[i]->hide();
    }

    // This panel has the same rectangle as the alarm panel and is created after it, so when shown
    // it covers the alarm lamps.
    statusPl_ = MakePanel(this, Name("StatusPl"), QString(), colour::kCream, colour::kBlack);
    PlaceScaled(statusPl_, 0, 64, kDevicePanelWidth, 17, width_);
    for (int i = 0; i < 2; ++i) {
        const QString number = QString::number(i + 1);
        // These lamps are kept only as children of statusPl_; ShowOff finds them again by type.
        auto* led = new ShapeWidget(ShapeWidget::Kind::Circle, colour::kSilver, statusPl_);
        led->setObjectName(QStringLiteral("EV%1LED%2").arg(number).arg(slot_));
        led->SetPen(colour::kNavy, 1);
        PlaceScaled(led, 6 + i * 82, 2, 12, 12, width_);
        auto* label = new QLabel(QStringLiteral("Event ") + number, statusPl_);
        label->setObjectName(QStringLiteral("EV%1LB%2").arg(number).arg(slot_));
        PlaceScaled(label, 22 + i * 82, 0, 60, 17, width_);
    }
    ct_ = new QLabel(QString::fromLatin1(kCtZeroInitial), statusPl_);
    ct_->setObjectName(Name("CT"));
    PlaceScaled(ct_, 170, 0, 76, 17, width_);
    statusPl_->hide();
}

void DevicePanelWidget::BuildOutputs() {
    // The lambda fills the member pointers passed by reference. Each caption sits one design pixel
    // above its gauge, and both start hidden.
    auto makeOutput = [this](const char* caption, const char* labelName, const char* gaugeName, Rgb labelColour,
                             int y, QLabel*& label, GaugeWidget*& gauge) {
        label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(labelName) + QString::number(slot_));
        label->setFont(ScaledFont(kSmallFontPoints, width_));
        SetTextColour(label, labelColour);
        PlaceScaled(label, 0, y - 1, 24, 14, width_);
        gauge = new GaugeWidget(this);
        gauge->setObjectName(QString::fromLatin1(gaugeName) + QString::number(slot_));
        PlaceScaled(gauge, 24, y, 225, 12, width_);
        label->hide();
        gauge->hide();
    };
    makeOutput(msg::kOut1, "O1Lb", "OUT1", colour::kRed, 84, o1Lb_, out1_);
    makeOutput(msg::kOut2, "O2Lb", "OUT2", colour::kBlue, 98, o2Lb_, out2_);

    // Where the outputs are while the slot is on: why it was switched off, until it is switched on again.
    dropNotice_ = new QLabel(QString::fromLatin1(kSlotDroppedNotice), this);
    dropNotice_->setObjectName(Name("DropNotice"));
    dropNotice_->setFont(ScaledFont(kSmallFontPoints, width_, true));
    dropNotice_->setWordWrap(true);
    dropNotice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(dropNotice_, colour::kRed);
    // The notice spans from just above the first gauge row to the panel's bottom, covering both
    // outputs.
    PlaceScaled(dropNotice_, 2, 83, kDevicePanelWidth - 2, kDevicePanelHeight - 83, width_);
    dropNotice_->hide();
}

// QSpinBox keeps this value within kLowestAddress to kHighestAddress.
int DevicePanelWidget::Address() const { return comAddr_->value(); }

// Hides any notice left from the last drop or pause; paused_ is not touched here.
void DevicePanelWidget::ShowOn() {
    dropNotice_->hide();
    runBt_->setText(QString::fromLatin1(msg::kSlotCancelCaption));
    SetColours(adrLb_, colour::kSkyBlue, colour::kBlack);
    runLed_->SetBrush(colour::kLime);
}

void DevicePanelWidget::ShowOff() {
    // paused_ is cleared without restoring the outputs, which are hidden below anyway.
    paused_ = false;
    dropNotice_->hide();
    runBt_->setText(QString::fromLatin1(msg::kConnectCaption));
    SetColours(adrLb_, colour::kGray, colour::kBlack);
    runLed_->SetBrush(colour::kGray);
    pv_->setText(QString::fromLatin1(kZero));
    sv_->setText(QString::fromLatin1(kZero));
    // The gauges are hidden and zeroed, so a slot switched on again starts from level 0.
    for (QWidget* output : {static_cast<QWidget*>(out1_), static_cast<QWidget*>(out2_),
                            static_cast<QWidget*>(o1Lb_), static_cast<QWidget*>(o2Lb_)}) {
        output->hide();
    }
    out1_->SetLevel(0);
    out2_->SetLevel(0);
    statusPl_->hide();
    almLed_[2]->hide();
    almLb_[2]->hide();
    for (ShapeWidget* led : almLed_) led->SetBrush(colour::kSilver);
    // The ShapeWidgets under statusPl_ are the event lamps made in BuildLamps.
    for (auto* led : statusPl_->findChildren<ShapeWidget*>()) led->SetBrush(colour::kSilver);
    ct_->setText(QString::fromLatin1(kCtZero));
    selPanel_->SetPen(colour::kSilver, 2);
}

// The order is fixed, each label before its gauge, and outputsShown_ is indexed by it.
std::array<QWidget*, 4> DevicePanelWidget::Outputs() const { return {o1Lb_, out1_, o2Lb_, out2_}; }

void DevicePanelWidget::HideOutputsWhilePaused() {
    const std::array<QWidget*, 4> outputs = Outputs();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // isVisibleTo(this) ignores whether the panel itself is shown, so the record holds even
        // while the whole panel is hidden. The OR keeps a mark from an earlier call after that
        // output was hidden.
        outputsShown_[i] = outputsShown_[i] || outputs[i]->isVisibleTo(this);
        outputs[i]->hide();
    }
}

// An empty reason ends a pause; a non-empty one starts a pause or updates its text.
void DevicePanelWidget::ShowPaused(const std::string& why) {
    if (why.empty()) {
        // Outputs come back only if a pause hid them, each to what was recorded when the pause
        // began or at the last ShowOutputs.
        if (paused_) {
            const std::array<QWidget*, 4> outputs = Outputs();
            for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i]->setVisible(outputsShown_[i]);
        }
        paused_ = false;
        dropNotice_->hide();
        return;
    }
    // The record is taken only on entry: clearing it again on a repeated pause would lose it,
    // because the outputs are already hidden by then.
    if (!paused_) {
        outputsShown_.fill(false);
        HideOutputsWhilePaused();
        paused_ = true;
    }
    runLed_->SetBrush(colour::kGray);
    SetTextColour(dropNotice_, colour::kGray);
    // In the place of the gauges, whose values stand still meanwhile.
    QPalette palette = dropNotice_->palette();
    palette.setColor(QPalette::Window, ToQColor(colour::kCream));
    dropNotice_->setPalette(palette);
    dropNotice_->setAutoFillBackground(true);
    dropNotice_->setText(QString::fromStdString(why));
    // raise keeps the notice in front of the gauges it stands for.
    dropNotice_->raise();
    dropNotice_->show();
}

// Undoes the pause look on the shared notice label, with red text and no background fill; paused_
// and the outputs are left as they are.
void DevicePanelWidget::ShowDropped(const char* why) {
    SetTextColour(dropNotice_, colour::kRed);
    dropNotice_->setAutoFillBackground(false);
    dropNotice_->setText(QString::fromLatin1(why));
    dropNotice_->show();
}

void DevicePanelWidget::MarkSelected(bool on) {
    // The frame is yellow for the selected slot and silver otherwise; the run lamp turns lime in
    // both cases.
    selPanel_->SetPen(on ? colour::kYellow : colour::kSilver, 2);
    runLed_->SetBrush(colour::kLime);
}

void DevicePanelWidget::SetRunLamp(Rgb colour) { runLed_->SetBrush(colour); }

void DevicePanelWidget::ShowModel(ModelCode model) {
    // A known model shows as its letter, for example "Model C".
    const QString text = IsKnownModel(model) ? QStringLiteral("Model %1").arg(QChar::fromLatin1(model))
                                             : QStringLiteral("Model unknown");
    adrLb_->setToolTip(text);
    runBt_->setToolTip(text);
}

void DevicePanelWidget::ShowPvSv(const PvSvDisplay& display) {
    // The factor is kept so SetLayoutWidth can rebuild the PV font at the size the last display
    // asked for.
    pvFontFactor_ = display.PvFontFactor;
    pv_->setFont(ScaledFont(pvFontFactor_, width_, true));
    pv_->setText(QString::fromStdString(display.PvText));
    // When SvTextShown is false, SV keeps its last text.
    if (display.SvTextShown) sv_->setText(QString::fromStdString(display.SvText));
}

// Only the PV font follows the new width here; the other widgets keep the geometry and fonts they
// got at construction.
void DevicePanelWidget::SetLayoutWidth(int windowWidth) {
    width_ = windowWidth;
    pv_->setFont(ScaledFont(pvFontFactor_, width_, true));
}

void DevicePanelWidget::ShowSvText(const std::string& text) { sv_->setText(QString::fromStdString(text)); }

void DevicePanelWidget::ShowOutputs(const OutputsDisplay& display) {
    const std::array<bool, 3> alarms{display.Alarm1Shown, display.Alarm2Shown, display.Alarm3Shown};
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        almLed_[i]->setVisible(alarms[i]);
        almLb_[i]->setVisible(alarms[i]);
    }
    ShowOutputGauge(o1Lb_, out1_, display.Out1);
    ShowOutputGauge(o2Lb_, out2_, display.Out2);
    // While paused, whatever the calls above left visible becomes the new record, and the outputs
    // are hidden again so the notice stays alone in their place.
    if (paused_) {
        outputsShown_.fill(false);
        HideOutputsWhilePaused();
    }
}

// Only colours and the unit text are set here; which alarm lamps are visible is decided by
// ShowOutputs.
void DevicePanelWidget::ShowLamps(const LampsDisplay& display) {
    almLed_[0]->SetBrush(display.Alarm1);
    almLed_[1]->SetBrush(display.Alarm2);
    almLed_[2]->SetBrush(display.Alarm3);
    degLb_->setText(QString::fromStdString(display.UnitText));
}

}  // namespace tx
