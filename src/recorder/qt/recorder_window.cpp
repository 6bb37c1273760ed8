/*
 * Builds the recorder dialog at fixed design coordinates and acts as the view for three engines:
 * acquisition (RecorderEngine), replay (ReplayEngine) and record saving (RecordSaving). Control
 * events go to the engines, which call back through the private view methods to set texts,
 * colours, enabled states and timers. The saving object is the acquisition's record sink. The
 * chart box redraws through the acquisition engine, and the value boxes are written after each
 * drawing. On show and on resize, FitLayout moves the controls, while this file resizes the icons,
 * the colour swatches and the chart image.
 */
#include "recorder/qt/recorder_window.h"

#include <QScreen>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <utility>

#include "core/prompter.h"
#include "device/bus_address.h"
#include "ui/fit_layout.h"
#include "core/qt/picture_file.h"
#include "ui/scaled_layout.h"
#include "recorder/qt/recorder_chart_box_widget.h"
#include "recorder/recorder_exports.h"
#include "device/parameter_file.h"
#include "core/window_scale.h"

namespace tx {

namespace {

// Design size in pixels of the background combo's colour swatches, scaled with the window width in
// ScaleToWidth.
constexpr int kColourSwatchDesign = 16;
constexpr int kToolIconDesign = 20;  // on the 28-pixel tool buttons and the 30 x 24 play buttons
constexpr int kPanelStep = 80;  // design width of one channel column
constexpr int kExportNoteMs = 8000;  // how long an export's outcome stays beside the buttons

// Tooltips of the Start button: the first while idle, the second while acquiring
// (ShowRunControls).
const char* const kStartHint = "Start to getting data";
const char* const kStopHint = "End of acquire data";

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// Used when the parts carry no chooser, so files_ can stay a reference; at namespace scope it
// outlives every window.
NoFileChooser gNoFiles;

// Brings a 64-bit replay length or position into the slider's int range: negatives become 0, and
// 3,000,000,000 becomes 2,147,483,647.
int TrackBarValue(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

// A box that shows values but takes no entry: disabled, yet as readable as an enabled one.
void ReadableWhenDisabled(QWidget* widget) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText}) {
        // The active colours are copied into the disabled group, so the disabled look no longer
        // greys the text.
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    widget->setPalette(palette);
}

// Style sheet of a device panel, with both colours written as #rrggbb names.
QString StyleOf(Rgb background, Rgb text) {
    return QStringLiteral("background-color: %1; color: %2; border: 1px solid gray;")
        .arg(ToQColor(background).name(), ToQColor(text).name());
}

}  // namespace

// The members are built in header order: engine_ before saving_ and replay_, which takes
// engine_.Chart(). The engine must therefore stay declared first.
TPRecord::TPRecord(RecorderWindowParts parts, QWidget* parent)
    : QDialog(parent),
      prompter_(parts.Prompt),
      files_(parts.Files != nullptr ? *parts.Files : gNoFiles),
      engine_(parts.Data, parts.ComPort1, parts.LinkClock, parts.State.CommSettings, *this),
      saving_(prompter_, files_, *this),
      replay_(parts.Data, engine_.Chart(), *this, *this, prompter_, files_) {
    // Records produced by the acquisition reach the saving object through this sink, set before
    // any Start can happen.
    engine_.SetRecordSink(&saving_);
    setObjectName(QStringLiteral("PRecord"));
    setWindowTitle(QStringLiteral("Recorder Program"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Where nothing maximises it (no window manager) it still covers the screen's free area.
    if (const QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    // Timer1 ticks are started and stopped by the engine through StartSamplingTimer and
    // StopSamplingTimer.
    connect(&timer1_, &QTimer::timeout, this, &TPRecord::Timer1Timer);
    gapTimer_.setSingleShot(true);
    gapTimer_.setTimerType(Qt::PreciseTimer);
    // One-shot timer for the gap the engine asks for in ScheduleGapEnd. CancelGapEnd stops it
    // before it ends.
    connect(&gapTimer_, &QTimer::timeout, this, [this] { engine_.GapElapsed(); });
    Build();
    // Built on the design; from here on every control and font follows the window's size.
    fit_ = new FitLayout(this, QSize(kDesignWidth, kRecorderDesignHeight));
    fit_->Capture();
    // A repaint the box did not ask for redraws the chart through the engine, then writes the
    // value boxes that redraw collected.
    recdIme_->SetFullPaint([this](Canvas& canvas) {
        engine_.PaintChart(canvas);
        FlushValueBoxes();
    });
}

// The engines are closed here as well, for a dialog destroyed without passing through done().
// After done() this runs FormClose a second time.
TPRecord::~TPRecord() { FormClose(); }

template <typename T>
T* TPRecord::Add(QWidget* parent, const char* name, int x, int y, int width, int height, int fontPoints) {
    // The parent takes ownership through Qt's object tree. The font is sized for the design width,
    // with 8 points by default.
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    widget->setFont(ScaledFont(fontPoints, kDesignWidth));
    return widget;
}

void TPRecord::Build() {
    auto toolButton = [this](const char* name, int x, QStyle::StandardPixmap icon, const char* hint) {
        // Top row of 28 x 28 buttons at y 2; the x values are design pixels.
        auto* button = Add<QToolButton>(this, name, x, 2, 28, 28);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(QString::fromLatin1(hint));
        button->setAutoRaise(true);
        return button;
    };
    saveBt_ = toolButton("SaveBt", 4, QStyle::SP_DialogSaveButton, "Save recording data");
    rePlayBt_ = toolButton("RePlayBt", 34, QStyle::SP_MediaPlay, "Re-Draw record");
    exportCsvBt_ = toolButton("ExportCsvBt", 70, QStyle::SP_FileDialogDetailedView,
                              "Export the replayed or last saved record file as CSV");
    chartPngBt_ = toolButton("ChartPngBt", 100, QStyle::SP_DesktopIcon, "Save the chart as a PNG picture");
    exitBt3_ = toolButton("ExitBt3", 776, QStyle::SP_DialogCloseButton, "Exit this window");
    // Save and RePlay stay down while their mode is on. The handlers read isChecked, and the
    // engines set them back through SetSaveButtonDown and ShowReplayMode.
    for (QToolButton* button : {saveBt_, rePlayBt_}) button->setCheckable(true);
    connect(saveBt_, &QToolButton::clicked, this, &TPRecord::SaveBtClick);
    connect(rePlayBt_, &QToolButton::clicked, this, &TPRecord::RePlayBtClick);
    connect(exportCsvBt_, &QToolButton::clicked, this, &TPRecord::ExportCsvBtClick);
    connect(chartPngBt_, &QToolButton::clicked, this, &TPRecord::ChartPngBtClick);
    connect(exitBt3_, &QToolButton::clicked, this, &QDialog::close);
    // A record file that cannot be created or written: said here at once, while the acquisition goes on.
    fileErrMess_ = Add<QLabel>(this, "FileErrMess", 134, 4, 630, 24);
    SetTextColour(fileErrMess_, colour::kRed);
    fileErrMess_->hide();
    // An export's outcome beside the buttons; a record file's error under it shows again when it goes.
    exportNote_ = Add<QLabel>(this, "ExportNote", 134, 4, 630, 24);
    SetTextColour(exportNote_, colour::kGreen);
    // The filled background covers the error text that shares this place while the note shows.
    exportNote_->setAutoFillBackground(true);
    exportNote_->hide();
    exportNoteTimer_.setSingleShot(true);
    exportNoteTimer_.setInterval(kExportNoteMs);
    // After 8 seconds the note hides itself. Each new note restarts the timer.
    connect(&exportNoteTimer_, &QTimer::timeout, exportNote_, &QLabel::hide);

    // All address boxes are children of this strip, so ShowRunControls disables them together
    // while acquiring.
    comAddrPL_ = Add<QWidget>(this, "ComAddrPL", 0, 54, 808, 22);
    for (int c = 0; c < kRecorderChannels; ++c) {
        // Columns are 80 design pixels apart from x 4: channel 0 at 4, channel 3 at 244.
        const int x = 4 + c * kPanelStep;
        const auto i = static_cast<std::size_t>(c);
        const std::string n = std::to_string(c);
        auto* panel = Add<QPushButton>(this, ("DevicePL" + n).c_str(), x, 34, 76, 18);
        panel->setText(QStringLiteral("Device %1").arg(c + 1));
        panel->setFlat(true);
        // Return in the counter or an edit is no click on a device panel.
        panel->setAutoDefault(false);
        panel->setStyleSheet(StyleOf(kChannelColours[i], colour::kWhite));
        // The tag is the zero-based channel, as the engine's DevicePL0Click takes it.
        connect(panel, &QPushButton::clicked, this, [this, c] { DevicePL0Click(c); });
        devicePL_[i] = panel;

        auto* spin = Add<QSpinBox>(comAddrPL_, ("ComAddr" + n).c_str(), x, 1, 76, 20);
        spin->setRange(0, kHighestAddress);
        // Only the first channel starts with the default address; the others start at 0.
        spin->setValue(c == 0 ? kFirstAddressDefault : 0);
        comAddr_[i] = spin;

        auto* pv = Add<QLineEdit>(this, ("PV" + n).c_str(), x, 78, 76, 20);
        pv->setText(QStringLiteral("0"));
        pv->setEnabled(false);
        ReadableWhenDisabled(pv);
        pv_[i] = pv;
    }
    // Clicking the second address box toggles channel 2, as its device panel does.
    comAddr_[1]->installEventFilter(this);
    // The spin box's text entry is an inner QLineEdit that receives the mouse press, so the filter
    // watches it as well as the box.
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
    connect(sampleTime_, &QSpinBox::valueChanged, this, &TPRecord::SampleTimeChange);
    // Created after the spin box at the same place, so when shown it covers the box.
    // SampleTimeChange shows it only for a sampling time of 0.
    sampleEdit_ = Add<QLineEdit>(this, "SampleEdit", 96, 102, 44, 22);
    sampleEdit_->setText(QStringLiteral("0.5"));
    sampleEdit_->setEnabled(false);
    sampleEdit_->hide();
    caption("SecondsPL", "seconds", 142, 102, 60);

    backGndP_ = Add<QWidget>(this, "BackGndP", 220, 100, 100, 26);
    backGndP_->setAutoFillBackground(true);
    // The start panel is lime while idle and red while acquiring (ShowRunControls).
    SetColours(backGndP_, colour::kLime, colour::kBlack);
    startBt_ = Add<QPushButton>(backGndP_, "StartBt", 4, 3, 92, 20);
    startBt_->setText(QStringLiteral("Start"));
    startBt_->setAutoDefault(false);
    startBt_->setToolTip(QString::fromLatin1(kStartHint));
    connect(startBt_, &QPushButton::clicked, this, &TPRecord::StartBtClick);

    // In replay mode the play panel stands in place of the start panel, the track bar beside the counter.
    playPL_ = Add<QWidget>(this, "PlayPL", 220, 100, 100, 26);
    auto playButton = [this](const char* name, int x, QStyle::StandardPixmap icon, PlayButton which) {
        auto* button = Add<QToolButton>(playPL_, name, x, 1, 30, 24);
        button->setIcon(style()->standardIcon(icon));
        // Every play button reports its kind to one handler.
        connect(button, &QToolButton::clicked, this, [this, which] { PlayBtClick(which); });
        return button;
    };
    playBt_ = playButton("PlayBt", 2, QStyle::SP_MediaPlay, PlayButton::Play);
    pauseBt_ = playButton("PauseBt", 34, QStyle::SP_MediaPause, PlayButton::Pause);
    stopBt_ = playButton("StopBt", 66, QStyle::SP_MediaStop, PlayButton::Stop);
    playPL_->hide();
    trackBar_ = Add<QSlider>(this, "TrackBar", 500, 102, 300, 22);
    trackBar_->setOrientation(Qt::Horizontal);
    trackBar_->setRange(0, 100);
    trackBar_->setPageStep(50);
    trackBar_->setTickPosition(QSlider::NoTicks);
    trackBar_->hide();
    // The range 0 to 100 holds only until SetTrackBarRange sets the replay's length.
    connect(trackBar_, &QSlider::valueChanged, this, &TPRecord::TrackBarChange);

    auto* execCntLb = Add<QLabel>(this, "ExecCntLb", 334, 102, 54, 22);
    execCntLb->setText(QStringLiteral("Counter"));
    loopCnt_ = Add<QLineEdit>(this, "LoopCnt", 390, 102, 90, 22);
    loopCnt_->setMaxLength(9);
    loopCnt_->setText(QString::fromLatin1(kCounterAtStart));
    loopCnt_->setEnabled(false);
    ReadableWhenDisabled(loopCnt_);  // the count climbs while it takes no entry
    // Watched for key presses and releases in eventFilter, which hand Return and Enter to the
    // replay engine.
    loopCnt_->installEventFilter(this);
    // Shares its row with the track bar. ShowStatus and ShowTimeLabel both write it, so the last
    // one wins.
    errMess_ = Add<QLabel>(this, "ErrMess", 500, 102, 300, 22);
    errMess_->setText(QStringLiteral("No error"));
    SetTextColour(errMess_, colour::kRed);
    errMess_->hide();

    recdIme_ = Add<RecorderChartBox>(this, "RecdIme", 6, 128, 795, 365);

    caption("DisplayPL", "Display", 6, 498, 60);
    displayMd_ = Add<QComboBox>(this, "DisplayMd", 68, 498, 70, 22);
    displayMd_->addItems({QStringLiteral("Auto"), QStringLiteral("Fix")});
    // Index 0 is Auto and 1 is Fix, taken from the chart data kept between windows.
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
    // The names follow the order of kStandardColours, so a combo index is a colour index for
    // BGColorChange.
    static const char* const kColourNames[kStandardColourCount] = {
        "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
        "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
    for (int i = 0; i < kStandardColourCount; ++i) {
        QPixmap swatch(kColourSwatchDesign, kColourSwatchDesign);
        swatch.fill(ToQColor(kStandardColours[static_cast<std::size_t>(i)]));
        bgColor_->addItem(QIcon(swatch), QString::fromLatin1(kColourNames[i]));
    }
    const auto current = std::find(kStandardColours.begin(), kStandardColours.end(), engine_.Data().Chart.Background);
    // A kept background that is none of the standard colours selects the default entry.
    bgColor_->setCurrentIndex(current != kStandardColours.end() ? static_cast<int>(current - kStandardColours.begin())
                                                                 : kDefaultBackgroundIndex);
    connect(bgColor_, &QComboBox::currentIndexChanged, this, &TPRecord::BGColorChange);
}

// The controls follow the window by the windows' rule (FitLayout); the colour swatches and the chart's
// picture follow here.
void TPRecord::ScaleToWidth(int windowWidth) {
    scaledWidth_ = windowWidth;
    // Kept so resizeEvent can skip a resize that changes neither the layout width nor the window's
    // width.
    placedInWidth_ = width();
    // A window wider than its height lets the design be (a widescreen display) has it in the middle.
    fit_->Apply();
    // At least 1 pixel, so a tiny window still gives a valid icon size.
    const int swatch = std::max(1, ScaleByWidth(kColourSwatchDesign, windowWidth));
    bgColor_->setIconSize(QSize(swatch, swatch));
    // The pictures grow with their buttons.
    const int icon = std::max(1, ScaleByWidth(kToolIconDesign, windowWidth));
    for (QToolButton* button : findChildren<QToolButton*>()) {
        // A style's picture may come in small sizes only, which an icon does not enlarge: drawn at the size.
        QVariant original = button->property("txDesignIcon");
        if (!original.isValid()) {
            original = QVariant::fromValue(button->icon());
            button->setProperty("txDesignIcon", original);
        }
        const QIcon design = original.value<QIcon>();
        QIcon scaled;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QPixmap picture = design.pixmap(QSize(icon, icon), mode);
            // Asked for 30 pixels and given a 16-pixel picture, it is scaled up to 30; a picture
            // 30 or more wide is kept.
            scaled.addPixmap(picture.width() >= icon
                                 ? picture
                                 : picture.scaled(icon, icon, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                             mode);
        }
        button->setIcon(scaled);
        button->setIconSize(QSize(icon, icon));
    }
    // The chart takes the width first; the image then takes the paint size the chart's geometry
    // derives from it.
    engine_.Chart().SetWidth(windowWidth);
    const ChartGeometry& g = engine_.Chart().Geometry();
    recdIme_->SetImageSize(g.PaintWidth, g.PaintHeight);
}

int RecorderLayoutWidth(int width, int height) {
    return tx::LayoutWidth(width, height, kDesignWidth, kRecorderDesignHeight);
}

int TPRecord::LayoutWidth() const { return RecorderLayoutWidth(width(), height()); }

void TPRecord::FormShow() {
    // Scaling runs first, so the chart and image sizes are in place before the engines show their
    // state.
    ScaleToWidth(LayoutWidth());
    engine_.FormShow(LayoutWidth());
    replay_.FormShow();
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
    // Returns while hidden, since FormShow scales on showing, and when neither width changed. A
    // height-only change can still alter LayoutWidth, because the rule limits the width by the
    // height.
    if (!isVisible() || (LayoutWidth() == scaledWidth_ && width() == placedInWidth_)) return;
    const bool rescaled = LayoutWidth() != scaledWidth_;
    ScaleToWidth(LayoutWidth());
    // Only a new layout width changes the chart's size and needs a full redraw; a window width
    // change alone only places the controls again.
    if (rescaled) recdIme_->Invalidate();
}

void TPRecord::FormClose() {
    engine_.FormClose();
    replay_.FormClose();
}

void TPRecord::done(int result) {
    // The engines are closed before the base ends the dialog.
    FormClose();
    QDialog::done(result);
}

bool TPRecord::eventFilter(QObject* watched, QEvent* event) {
    if (watched == loopCnt_) {
        // Only key events are QKeyEvents: the type is checked before the cast.
        const bool press = event->type() == QEvent::KeyPress;
        if (press || event->type() == QEvent::KeyRelease) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            // Auto-repeats neither record a press nor count as a release.
            if (keyEvent->isAutoRepeat()) {
            } else if (press) {
                loopCntKeyDown_ = keyEvent->key();
            } else if (std::exchange(loopCntKeyDown_, 0) == keyEvent->key()) {
                const int key = keyEvent->key();
                // Only Return or Enter passes true to the replay engine; other keys pass false.
                replay_.LoopCntKeyUp(key == Qt::Key_Return || key == Qt::Key_Enter);
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Any other watched object is the second address box or its inner edit, so a mouse press
        // there toggles channel index 1.
        DevicePL0Click(1);
    }
    // Nothing is swallowed: the counter still gets its keys and the address box its clicks.
    return QDialog::eventFilter(watched, event);
}

void TPRecord::DevicePL0Click(int tag) {
    // The replay engine hears of a toggle only when the acquisition engine reports one.
    if (engine_.DevicePL0Click(tag)) replay_.ChannelToggled();
}

void TPRecord::Timer1Timer() {
    // One timer serves the acquisition tick and then the replay tick.
    engine_.Timer1Timer();
    replay_.Timer1Timer();
}

void TPRecord::SaveBtClick() { saving_.SaveBtClick(saveBt_->isChecked()); }

void TPRecord::RePlayBtClick() {
    const bool down = rePlayBt_->isChecked();
    // Going into replay switches record saving off first.
    if (down) saving_.SwitchOff();
    replay_.RePlayBtClick(down);
}

void TPRecord::PlayBtClick(PlayButton button) { replay_.PlayBtClick(button); }

void TPRecord::ExportCsvBtClick() {
    const std::string replayed = replay_.FileName();
    // The replayed file comes first; without one, the file saving last wrote. An empty text back
    // shows no note.
    ShowExportNote(ExportCsvClick(replayed.empty() ? saving_.WrittenFile() : replayed, prompter_, files_));
}

void TPRecord::ChartPngBtClick() {
    const std::optional<std::string> path = ChooseExportFile(kPngFileFilter, prompter_, files_);
    // An empty optional means the choice was cancelled, and nothing is shown.
    if (!path) return;
    if (!SavePngFile(recdIme_->Image(), *path)) {
        prompter_.ShowMessage(kPictureNotSaved);
        return;
    }
    ShowExportNote(kPictureSavedPrefix + FileNameOf(*path));
}

void TPRecord::ShowExportNote(const std::string& text) {
    // An empty text leaves the current note and its timer as they are.
    if (text.empty()) return;
    exportNote_->setText(Qs(text));
    exportNote_->show();
    // Raised over the record-file error label that shares its place.
    exportNote_->raise();
    exportNoteTimer_.start();
}

void TPRecord::ShowToolBar() {
    // Replay is locked while replaying if the play controls forbid RePlay, so the button cannot
    // leave replay then. Saving is off during acquisition and any replay.
    const bool replayLocked = replay_.InReplay() && !playControls_.RePlay;
    saveBt_->setEnabled(!acquiring_ && !replay_.InReplay());
    rePlayBt_->setEnabled(!acquiring_ && !replayLocked);
    exportCsvBt_->setEnabled(!acquiring_);
}

void TPRecord::SampleTimeChange() { sampleEdit_->setVisible(sampleTime_->value() == 0); }

// Index 0 is Auto.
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
    // The blocker keeps this setting from calling DisplayMdChange back into the engine.
    const QSignalBlocker blocker(displayMd_);
    displayMd_->setCurrentIndex(0);
    maxScale_->setEnabled(false);
    minScale_->setEnabled(false);
}

// Value boxes are written once per drawing, not once per sample of a full redraw.
void TPRecord::ShowValueBox(int channel, const std::string& text) {
    // Channels outside 0 to kRecorderChannels - 1 are ignored.
    if (channel < 0 || channel >= kRecorderChannels) return;
    pendingValues_[static_cast<std::size_t>(channel)] = text;
    valueChanged_[static_cast<std::size_t>(channel)] = true;
}

void TPRecord::FlushValueBoxes() {
    for (std::size_t c = 0; c < pv_.size(); ++c) {
        // The exchange clears the flag, so a box is written once per change. Two values for
        // channel 2 before a flush write only the second.
        if (!std::exchange(valueChanged_[c], false)) continue;
        pv_[c]->setText(Qs(pendingValues_[c]));
    }
}

void TPRecord::ShowTimeLabel(const std::string& text) { errMess_->setText(Qs(text)); }

int TPRecord::AddressBoxValue(int channel) {
    // A channel out of range reads as address 0.
    return channel >= 0 && channel < kRecorderChannels ? comAddr_[static_cast<std::size_t>(channel)]->value() : 0;
}

int TPRecord::SampleTimeValue() { return sampleTime_->value(); }

void TPRecord::SetAddressBoxColour(int channel, Rgb colour) {
    if (channel < 0 || channel >= kRecorderChannels) return;
    QSpinBox* box = comAddr_[static_cast<std::size_t>(channel)];
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    box->setPalette(palette);
}

void TPRecord::ShowRunControls(const RunControls& controls) {
    const bool idle = !controls.Acquiring;
    // Stored before ShowToolBar, which reads it.
    acquiring_ = controls.Acquiring;
    ShowToolBar();
    SetColours(backGndP_, idle ? colour::kLime : colour::kRed, colour::kBlack);
    startBt_->setText(idle ? QStringLiteral("START") : QStringLiteral("Stop"));
    startBt_->setToolTip(QString::fromLatin1(idle ? kStartHint : kStopHint));
    sampleTime_->setEnabled(idle && !replay_.InReplay());  // in replay it shows the file's sampling time
    comAddrPL_->setEnabled(idle);
    displayMd_->setEnabled(idle);
    maxScale_->setEnabled(controls.ScaleEditsEnabled);
    minScale_->setEnabled(controls.ScaleEditsEnabled);
}

void TPRecord::ShowCounter(const std::string& text) { loopCnt_->setText(Qs(text)); }

void TPRecord::ShowStatus(const std::string& text) { errMess_->setText(Qs(text)); }

void TPRecord::ShowPortError(const std::string& text) { prompter_.ShowMessage(text); }

void TPRecord::DrawChart(const std::function<void(Canvas&)>& draw) {
    recdIme_->Draw(draw);
    // Values collected during the drawing reach their boxes once, after it.
    FlushValueBoxes();
}

void TPRecord::StartSamplingTimer(int intervalMs) { timer1_.start(intervalMs); }
void TPRecord::StopSamplingTimer() { timer1_.stop(); }
void TPRecord::ScheduleGapEnd(int ms) { gapTimer_.start(ms); }
void TPRecord::CancelGapEnd() { gapTimer_.stop(); }

}  // namespace tx

namespace tx {

// --- ReplayView ---

void TPRecord::ShowReplayMode(bool inReplay) {
    {
        // Sets the button's state without a user click, with its signals blocked meanwhile.
        const QSignalBlocker blocker(rePlayBt_);
        rePlayBt_->setChecked(inReplay);
    }
    playPL_->setVisible(inReplay);
    trackBar_->setVisible(inReplay);
    backGndP_->setVisible(!inReplay);
    // The counter takes entry only in replay, and only when the play controls allow it.
    loopCnt_->setEnabled(inReplay && playControls_.LoopCnt);
    // Leaving replay re-enables the sampling time that ShowSampleTime had disabled.
    if (!inReplay) sampleTime_->setEnabled(true);
    ShowToolBar();
}

void TPRecord::ShowPlayControls(const PlayControls& controls) {
    // Kept for ShowReplayMode and ShowToolBar, which read it later.
    playControls_ = controls;
    playBt_->setEnabled(controls.Play);
    pauseBt_->setEnabled(controls.Pause);
    stopBt_->setEnabled(controls.Stop);
    trackBar_->setEnabled(controls.TrackBar);
    loopCnt_->setEnabled(controls.LoopCnt);
    ShowToolBar();
}

void TPRecord::SetTrackBarRange(std::int64_t maximum) {
    // A new range may clamp the value; the blocker keeps that, and any position set here, from
    // reaching TrackBarChange.
    const QSignalBlocker blocker(trackBar_);
    trackBar_->setRange(0, TrackBarValue(maximum));
}

void TPRecord::SetTrackBarPosition(std::int64_t position) {
    const QSignalBlocker blocker(trackBar_);
    trackBar_->setValue(TrackBarValue(position));
}

std::string TPRecord::LoopCntText() { return loopCnt_->text().toStdString(); }

void TPRecord::ShowAddressBox(int channel, int address) {
    if (channel < 0 || channel >= kRecorderChannels) return;
    comAddr_[static_cast<std::size_t>(channel)]->setValue(address);
    // An address shown from a file resets the box's colour to white.
    SetAddressBoxColour(channel, colour::kWhite);
}

void TPRecord::ShowSampleTime(int seconds) {
    sampleTime_->setValue(seconds);
    sampleTime_->setEnabled(false);
    // A file with sampling time 0 uncovers the disabled 0.5 edit over the box.
    SampleTimeChange();
}

void TPRecord::ClearValueBoxes() {
    for (std::size_t c = 0; c < pv_.size(); ++c) {
        pv_[c]->clear();
        // Pending values are dropped too, so a later flush does not write them back.
        valueChanged_[c] = false;
    }
}

// --- RecordSavingView ---

void TPRecord::SetSaveButtonDown(bool down) {
    // Sets the button's state without a user click, with its signals blocked meanwhile.
    const QSignalBlocker blocker(saveBt_);
    saveBt_->setChecked(down);
}

void TPRecord::ShowRecordFileError(const std::string& text) {
    fileErrMess_->setText(Qs(text));
    // An empty text hides the label.
    fileErrMess_->setVisible(!text.empty());
}

}  // namespace tx
