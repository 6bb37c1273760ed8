/*
 * TPRecord is the recorder dialog: Build creates every control at design coordinates and records
 * it in placed_, and ScaleToWidth later positions and sizes all of them from those records for the
 * window's current width. Operator events go straight to engine_, which is given this window as
 * its RecorderView and talks back only through the view methods at the end of the file. timer1_
 * repeats and drives Timer1Timer, while gapTimer_ fires once per RTU gap and calls
 * engine_.GapElapsed. Value box texts are held back and written once after each drawing or full
 * repaint of the chart.
 */
#include "recorder/recorder_window.h"

#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "core/prompter.h"
#include "ui/scaled_layout.h"
#include "recorder/recorder_chart_box_widget.h"
#include "ui/window_scale.h"

namespace tx {

namespace {

constexpr int kDesignFontPoints = 8;
constexpr int kColourSwatchDesign = 16;
constexpr int kPanelStep = 80;  // design width of one channel column

const char* const kStartHint = "Start to getting data";
const char* const kStopHint = "End of acquire data";

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// A style sheet for a coloured panel with a grey border; both colours are written as their #rrggbb
// names.
QString StyleOf(Rgb background, Rgb text) {
    return QStringLiteral("background-color: %1; color: %2; border: 1px solid gray;")
        .arg(ToQColor(background).name(), ToQColor(text).name());
}

}  // namespace

// engine_ gets this window as its view before any widget exists; the widgets are created only by
// Build below.
TPRecord::TPRecord(RecorderWindowParts parts, QWidget* parent)
    : QDialog(parent),
      prompter_(parts.Prompt),
      engine_(parts.Data, parts.ComPort1, parts.LinkClock, parts.State.CommSettings, *this) {
    setObjectName(QStringLiteral("PRecord"));
    setWindowTitle(QStringLiteral("Recorder Program"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    connect(&timer1_, &QTimer::timeout, this, &TPRecord::Timer1Timer);
    // Single-shot and precise, because each RTU gap is scheduled anew in milliseconds.
    gapTimer_.setSingleShot(true);
    gapTimer_.setTimerType(Qt::PreciseTimer);
    connect(&gapTimer_, &QTimer::timeout, this, [this] { engine_.GapElapsed(); });
    Build();
    // A full repaint has the engine paint the whole chart, then writes whichever value boxes that
    // painting changed.
    recdIme_->SetFullPaint([this](Canvas& canvas) {
        engine_.PaintChart(canvas);
        FlushValueBoxes();
    });
}

// On a normal close done() has already called this, so the engine's FormClose runs a second time
// here.
TPRecord::~TPRecord() { engine_.FormClose(); }

template <typename T>
T* TPRecord::Add(QWidget* parent, const char* name, int x, int y, int width, int height, int fontPoints) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    placed_.push_back(Placed{widget, x, y, width, height, fontPoints});
    return widget;
}

void TPRecord::Build() {
    // Tool buttons share the top row at y 2 with a 28 by 28 design size; only x, icon and hint
    // differ.
    auto toolButton = [this](const char* name, int x, QStyle::StandardPixmap icon, const char* hint) {
        auto* button = Add<QToolButton>(this, name, x, 2, 28, 28);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(QString::fromLatin1(hint));
        button->setAutoRaise(true);
        return button;
    };
    saveBt_ = toolButton("SaveBt", 4, QStyle::SP_DialogSaveButton, "Save recording data");
    rePlayBt_ = toolButton("RePlayBt", 34, QStyle::SP_MediaPlay, "Re-Draw record");
    exitBt3_ = toolButton("ExitBt3", 776, QStyle::SP_DialogCloseButton, "Exit this window");
    // The record file and the replay come later; their buttons wait, disabled.
    for (QToolButton* button : {saveBt_, rePlayBt_}) {
        button->setCheckable(true);
        button->setEnabled(false);
    }
    connect(exitBt3_, &QToolButton::clicked, this, &QDialog::close);

    // The address boxes are children of this strip, so ShowRunControls can lock all ten by
    // disabling the strip alone.
    comAddrPL_ = Add<QWidget>(this, "ComAddrPL", 0, 54, 808, 22);
    for (int c = 0; c < kRecorderChannels; ++c) {
        // Channel columns step by kPanelStep: channel 3 starts at 4 + 3 * 80 = 244, and its panel,
        // address box and value box share that x.
        const int x = 4 + c * kPanelStep;
        const auto i = static_cast<std::size_t>(c);
        const std::string n = std::to_string(c);
        auto* panel = Add<QPushButton>(this, ("DevicePL" + n).c_str(), x, 34, 76, 18);
        panel->setText(QStringLiteral("Device %1").arg(c + 1));
        panel->setFlat(true);
        panel->setStyleSheet(StyleOf(kChannelColours[i], colour::kWhite));
        // Each panel carries its own channel number into DevicePL0Click.
        connect(panel, &QPushButton::clicked, this, [this, c] { DevicePL0Click(c); });
        devicePL_[i] = panel;

        auto* spin = Add<QSpinBox>(comAddrPL_, ("ComAddr" + n).c_str(), x, 1, 76, 20);
        spin->setRange(0, 247);
        // Only the first channel starts with an address; every other channel starts at 0.
        spin->setValue(c == 0 ? kFirstAddressDefault : 0);
        comAddr_[i] = spin;

        // Value boxes are display only, disabled and written through FlushValueBoxes.
        auto* pv = Add<QLineEdit>(this, ("PV" + n).c_str(), x, 78, 76, 20);
        pv->setText(QStringLiteral("0"));
        pv->setEnabled(false);
        pv_[i] = pv;
    }
    // Clicking the second address box toggles channel 2, as its device panel does.
    comAddr_[1]->installEventFilter(this);
    // A click on the text of a spin box lands on its inner line edit, so that child needs the
    // filter too.
    for (QLineEdit* edit : comAddr_[1]->findChildren<QLineEdit*>()) edit->installEventFilter(this);

    auto caption = [this](const char* name, const char* text, int x, int y, int width) {
        auto* label = Add<QLabel>(this, name, x, y, width, 22);
        label->setText(QString::fromLatin1(text));
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    caption("SampleTimePL", "Sampling time", 4, 102, 90);
    sampleTime_ = Add<QSpinBox>(this, "SampleTime", 96, 102, 44, 22);
    sampleTime_->setRange(0, kMaxSampleTime);
    sampleTime_->setValue(kSampleTimeDefault);
    // Connected after setValue, so the default value does not call SampleTimeChange during
    // construction.
    connect(sampleTime_, &QSpinBox::valueChanged, this, &TPRecord::SampleTimeChange);
    // It lies exactly over SampleTime and, being created later, stacks above it; SampleTimeChange
    // shows it, reading 0.5, only while SampleTime is 0.
    sampleEdit_ = Add<QLineEdit>(this, "SampleEdit", 96, 102, 44, 22);
    sampleEdit_->setText(QStringLiteral("0.5"));
    sampleEdit_->setEnabled(false);
    sampleEdit_->hide();
    caption("SecondsPL", "seconds", 142, 102, 60);

    backGndP_ = Add<QWidget>(this, "BackGndP", 220, 100, 100, 26);
    backGndP_->setAutoFillBackground(true);
    SetColours(backGndP_, colour::kLime, colour::kBlack);
    startBt_ = Add<QPushButton>(backGndP_, "StartBt", 4, 3, 92, 20);
    startBt_->setText(QStringLiteral("Start"));
    startBt_->setToolTip(QString::fromLatin1(kStartHint));
    connect(startBt_, &QPushButton::clicked, this, &TPRecord::StartBtClick);

    auto* execCntLb = Add<QLabel>(this, "ExecCntLb", 334, 102, 54, 22);
    execCntLb->setText(QStringLiteral("Counter"));
    loopCnt_ = Add<QLineEdit>(this, "LoopCnt", 390, 102, 90, 22);
    loopCnt_->setMaxLength(9);
    loopCnt_->setText(QString::fromLatin1(kCounterAtStart));
    loopCnt_->setEnabled(false);
    // This hidden label takes both status texts and replay time labels.
    errMess_ = Add<QLabel>(this, "ErrMess", 500, 102, 300, 22);
    errMess_->setText(QStringLiteral("No error"));
    SetTextColour(errMess_, colour::kRed);
    errMess_->hide();

    // The chart's image size is set in ScaleToWidth from the chart geometry, not here.
    recdIme_ = Add<RecorderChartBox>(this, "RecdIme", 6, 128, 795, 365);

    caption("DisplayPL", "Display", 6, 498, 60);
    displayMd_ = Add<QComboBox>(this, "DisplayMd", 68, 498, 70, 22);
    displayMd_->addItems({QStringLiteral("Auto"), QStringLiteral("Fix")});
    // Index 0 is Auto and index 1 is Fix, taken from the chart's current setting.
    displayMd_->setCurrentIndex(engine_.Data().Chart.AutoScale ? 0 : 1);
    connect(displayMd_, &QComboBox::currentIndexChanged, this, &TPRecord::DisplayMdChange);
    caption("MaxPL", "Max. scale", 150, 498, 70);
    maxScale_ = Add<QLineEdit>(this, "MaxScale", 222, 498, 60, 22);
    maxScale_->setMaxLength(6);
    maxScale_->setText(QStringLiteral("100"));
    maxScale_->setEnabled(false);
    caption("MinPL", "Min. scale", 294, 498, 70);
    minScale_ = Add<QLineEdit>(this, "MinScale", 366, 498, 60, 22);
    minScale_->setMaxLength(6);
    minScale_->setText(QStringLiteral("0"));
    minScale_->setEnabled(false);
    caption("BGColorPL", "Background", 438, 498, 80);
    bgColor_ = Add<QComboBox>(this, "BGColor", 520, 498, 120, 22);
    // The names must stay in the order of kStandardColours, since the combo box index is passed on
    // as a colour index.
    static const char* const kColourNames[kStandardColourCount] = {
        "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
        "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
    for (int i = 0; i < kStandardColourCount; ++i) {
        QPixmap swatch(kColourSwatchDesign, kColourSwatchDesign);
        swatch.fill(ToQColor(kStandardColours[static_cast<std::size_t>(i)]));
        bgColor_->addItem(QIcon(swatch), QString::fromLatin1(kColourNames[i]));
    }
    // A background that is not one of the standard colours selects kDefaultBackgroundIndex; for
    // example, if the background equals the ninth standard colour, index 8 is selected.
    const auto current = std::find(kStandardColours.begin(), kStandardColours.end(), engine_.Data().Chart.Background);
    bgColor_->setCurrentIndex(current != kStandardColours.end() ? static_cast<int>(current - kStandardColours.begin())
                                                                 : kDefaultBackgroundIndex);
    // Connected only after the initial selection, as with DisplayMd above, so setting the current
    // index does not call back into the engine.
    connect(bgColor_, &QComboBox::currentIndexChanged, this, &TPRecord::BGColorChange);
}

// From the design values each time, so repeated showings never compound.
void TPRecord::ScaleToWidth(int windowWidth) {
    // Remembered so resizeEvent can skip a resize that leaves the layout width unchanged.
    scaledWidth_ = windowWidth;
    for (const Placed& p : placed_) {
        PlaceScaled(p.Widget, p.X, p.Y, p.Width, p.Height, windowWidth);
        p.Widget->setFont(ScaledFont(p.FontPoints, windowWidth));
    }
    // At least 1 pixel, because scaling 16 down for a very narrow window could give 0.
    const int swatch = std::max(1, ScaleByWidth(kColourSwatchDesign, windowWidth));
    bgColor_->setIconSize(QSize(swatch, swatch));
    // Geometry is read only after SetWidth, so the image is sized for the new width.
    engine_.Chart().SetWidth(windowWidth);
    const ChartGeometry& g = engine_.Chart().Geometry();
    recdIme_->SetImageSize(g.PaintWidth, g.PaintHeight);
}

int RecorderLayoutWidth(int width, int height) { return FittingWidth(width, height, kRecorderDesignHeight); }

int TPRecord::LayoutWidth() const { return RecorderLayoutWidth(width(), height()); }

// Widgets are scaled before the engine sees the same width, then the whole chart is repainted.
void TPRecord::FormShow() {
    ScaleToWidth(LayoutWidth());
    engine_.FormShow(LayoutWidth());
    recdIme_->Invalidate();  // the first paint shows the last acquisition again
}

// Only the showing of the window itself: a window restored from the task bar keeps its acquisition running.
void TPRecord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// A maximised window reaches its final width only after it was shown.
void TPRecord::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A hidden window is scaled when it is shown, so only visible resizes that change the layout
    // width rescale here.
    if (!isVisible() || LayoutWidth() == scaledWidth_) return;
    ScaleToWidth(LayoutWidth());
    recdIme_->Invalidate();
}

void TPRecord::FormClose() { engine_.FormClose(); }

// The engine is closed before the dialog finishes, whichever way it finishes.
void TPRecord::done(int result) {
    FormClose();
    QDialog::done(result);
}

bool TPRecord::eventFilter(QObject* watched, QEvent* event) {
    // Any press on the watched box or its line edit toggles the second channel; the event still
    // passes on, so the spin box works as usual.
    if (event->type() == QEvent::MouseButtonPress) DevicePL0Click(1);
    return QDialog::eventFilter(watched, event);
}

// A sampling time of 0 shows the 0.5 box over the spin box; any other value hides it.
void TPRecord::SampleTimeChange() { sampleEdit_->setVisible(sampleTime_->value() == 0); }

// True means Auto, because Auto is index 0.
void TPRecord::DisplayMdChange() { engine_.DisplayMdChange(displayMd_->currentIndex() == 0); }

void TPRecord::BGColorChange() { engine_.BGColorChange(bgColor_->currentIndex()); }

// --- RecorderView ---

std::string TPRecord::MaxScaleText() { return maxScale_->text().toStdString(); }
std::string TPRecord::MinScaleText() { return minScale_->text().toStdString(); }

void TPRecord::ShowScaleRange(std::int32_t max, std::int32_t min) {
    maxScale_->setText(QString::number(max));
    minScale_->setText(QString::number(min));
}

void TPRecord::ShowAutoMode() {
    // Signals are blocked so that selecting Auto here does not call DisplayMdChange back into the
    // engine.
    const QSignalBlocker blocker(displayMd_);
    displayMd_->setCurrentIndex(0);
    maxScale_->setEnabled(false);
    minScale_->setEnabled(false);
}

// Value boxes are written once per drawing, not once per sample of a full redraw.
void TPRecord::ShowValueBox(int channel, const std::string& text) {
    // Out-of-range channels are ignored; the text waits until FlushValueBoxes.
    if (channel < 0 || channel >= kRecorderChannels) return;
    pendingValues_[static_cast<std::size_t>(channel)] = text;
    valueChanged_[static_cast<std::size_t>(channel)] = true;
}

void TPRecord::FlushValueBoxes() {
    for (std::size_t c = 0; c < pv_.size(); ++c) {
        // std::exchange clears the flag and returns its old value, so each changed box is written
        // exactly once and unchanged boxes are left alone.
        if (!std::exchange(valueChanged_[c], false)) continue;
        pv_[c]->setText(Qs(pendingValues_[c]));
    }
}

void TPRecord::ShowTimeLabel(const std::string& text) { errMess_->setText(Qs(text)); }

int TPRecord::AddressBoxValue(int channel) {
    // An out-of-range channel reads as address 0.
    return channel >= 0 && channel < kRecorderChannels ? comAddr_[static_cast<std::size_t>(channel)]->value() : 0;
}

int TPRecord::SampleTimeValue() { return sampleTime_->value(); }

void TPRecord::SetAddressBoxColour(int channel, Rgb colour) {
    if (channel < 0 || channel >= kRecorderChannels) return;
    QSpinBox* box = comAddr_[static_cast<std::size_t>(channel)];
    QPalette palette = box->palette();
    // Base is the entry area's background, so only the box behind the number changes colour.
    palette.setColor(QPalette::Base, ToQColor(colour));
    box->setPalette(palette);
}

// Scale edits follow ScaleEditsEnabled rather than the idle state, because when idle they open
// only in Fix mode.
void TPRecord::ShowRunControls(const RunControls& controls) {
    const bool idle = !controls.Acquiring;
    SetColours(backGndP_, idle ? colour::kLime : colour::kRed, colour::kBlack);
    startBt_->setText(idle ? QStringLiteral("START") : QStringLiteral("Stop"));
    startBt_->setToolTip(QString::fromLatin1(idle ? kStartHint : kStopHint));
    sampleTime_->setEnabled(idle);
    comAddrPL_->setEnabled(idle);
    displayMd_->setEnabled(idle);
    maxScale_->setEnabled(controls.ScaleEditsEnabled);
    minScale_->setEnabled(controls.ScaleEditsEnabled);
}

void TPRecord::ShowCounter(const std::string& text) { loopCnt_->setText(Qs(text)); }

void TPRecord::ShowStatus(const std::string& text) { errMess_->setText(Qs(text)); }

// Port errors go to a message box rather than the status label.
void TPRecord::ShowPortError(const std::string& text) { prompter_.ShowMessage(text); }

// Values set while drawing appear right after the drawing, once per box.
void TPRecord::DrawChart(const std::function<void(Canvas&)>& draw) {
    recdIme_->Draw(draw);
    FlushValueBoxes();
}

// Starting a running QTimer restarts it, so each new interval replaces the pending one.
void TPRecord::StartSamplingTimer(int intervalMs) { timer1_.start(intervalMs); }
void TPRecord::StopSamplingTimer() { timer1_.stop(); }
// Restarting the single-shot timer moves the single GapElapsed later instead of adding a second
// one.
void TPRecord::ScheduleGapEnd(int ms) { gapTimer_.start(ms); }
void TPRecord::CancelGapEnd() { gapTimer_.stop(); }

}  // namespace tx
