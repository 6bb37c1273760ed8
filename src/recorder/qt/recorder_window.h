#pragma once
// TPRecord, "Recorder Program": the ten device panels with their address boxes and value boxes, the
// sampling time, Start/Stop, the sample counter, the chart with its display and background controls, and
// EXIT. Opened modally and maximised by the main window's RECODER, created anew at every opening; the
// acquisition runs on the main window's ComPort1, whose answers the main window hands to ComPort1Answer.
// The tool bar saves acquisitions into record files, replays them (the play panel then stands in place of
// Start), exports a record file as CSV and the chart as a PNG picture.
#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/file_chooser.h"
#include "link/clock.h"
#include "link/serial_link.h"
#include "recorder/record_saving.h"
#include "recorder/recorder_engine.h"
#include "recorder/recorder_view.h"
#include "recorder/replay_engine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tx {

class Prompter;
class RecorderChartBox;
class FitLayout;

struct RecorderWindowParts {
    AppState& State;
    RecorderData& Data;  // the channels, acquisition and chart, kept between the windows
    Prompter& Prompt;
    SerialLink& ComPort1;  // the main window's second port, in its recorder mode
    Clock& LinkClock;
    FileChooser* Files = nullptr;  // the main window's open and save dialogs; null: every choice cancelled
};

// The width the recorder's design is laid out for in a window of this size: the window's own, unless its
// height calls for less (a widescreen display), so the controls under the chart stay on the screen.
inline constexpr int kRecorderDesignHeight = 528;  // the controls under the chart end at 520
int RecorderLayoutWidth(int width, int height);

class TPRecord : public QDialog, private RecorderView, private ReplayView, private RecordSavingView {
    Q_OBJECT
public:
    explicit TPRecord(RecorderWindowParts parts, QWidget* parent = nullptr);
    ~TPRecord() override;

    // ComPort1's answer or time-out, from the main window's trigger handler.
    void ComPort1Answer(const LinkResult& result) { engine_.AnswerHandler(result); }

    // Handlers.
    void FormShow();
    void FormClose();
    void StartBtClick() { engine_.StartBtClick(); }
    void DevicePL0Click(int tag);
    void SampleTimeChange();
    void Timer1Timer();
    void SaveBtClick();
    void RePlayBtClick();
    void PlayBtClick(PlayButton button);
    void TrackBarChange(int position) { replay_.TrackBarChange(position); }
    void ExportCsvBtClick();
    void ChartPngBtClick();
    void DisplayMdChange();
    void BGColorChange();

    RecorderEngine& Engine() { return engine_; }
    ReplayEngine& Replay() { return replay_; }
    RecordSaving& Saving() { return saving_; }
    RecorderChartBox* ChartBox() const { return recdIme_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- RecorderView ---
    std::string MaxScaleText() override;
    std::string MinScaleText() override;
    void ShowScaleRange(std::int32_t max, std::int32_t min) override;
    void ShowAutoMode() override;
    void ShowValueBox(int channel, const std::string& text) override;
    void ShowTimeLabel(const std::string& text) override;
    int AddressBoxValue(int channel) override;
    int SampleTimeValue() override;
    void SetAddressBoxColour(int channel, Rgb colour) override;
    void ShowRunControls(const RunControls& controls) override;
    void ShowCounter(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void ShowPortError(const std::string& text) override;
    void DrawChart(const std::function<void(Canvas&)>& draw) override;
    void StartSamplingTimer(int intervalMs) override;
    void StopSamplingTimer() override;
    void ScheduleGapEnd(int ms) override;
    void CancelGapEnd() override;
    // --- ReplayView ---
    void ShowReplayMode(bool inReplay) override;
    void ShowPlayControls(const PlayControls& controls) override;
    void SetTrackBarRange(std::int64_t maximum) override;
    void SetTrackBarPosition(std::int64_t position) override;
    std::string LoopCntText() override;
    void ShowAddressBox(int channel, int address) override;
    void ShowSampleTime(int seconds) override;
    void ClearValueBoxes() override;
    // --- RecordSavingView ---
    void SetSaveButtonDown(bool down) override;
    void ShowRecordFileError(const std::string& text) override;

    void Build();
    template <typename T>
    T* Add(QWidget* parent, const char* name, int x, int y, int width, int height, int fontPoints = 8);
    void ScaleToWidth(int windowWidth);
    int LayoutWidth() const;  // the width the design is laid out for (FitLayout's rule)
    void FlushValueBoxes();
    void ShowToolBar();  // the tool bar's buttons for the acquisition's and the replay's state
    void ShowExportNote(const std::string& text);

    Prompter& prompter_;
    FileChooser& files_;
    RecorderEngine engine_;
    RecordSaving saving_;
    ReplayEngine replay_;
    bool acquiring_ = false;
    PlayControls playControls_;
    QTimer timer1_;
    QTimer gapTimer_;
    bool closed_ = false;
    // The key last pressed in LoopCnt: a release counts only after its own press there. The Enter that
    // closes a message box is released in LoopCnt, and must not jump (and fail, and ask) again.
    int loopCntKeyDown_ = 0;
    int scaledWidth_ = 0;
    int placedInWidth_ = 0;  // the window's width when the controls were last placed

    FitLayout* fit_ = nullptr;
    QToolButton* saveBt_ = nullptr;
    QToolButton* rePlayBt_ = nullptr;
    QToolButton* exitBt3_ = nullptr;
    QToolButton* exportCsvBt_ = nullptr;
    QToolButton* chartPngBt_ = nullptr;
    QLabel* fileErrMess_ = nullptr;
    QLabel* exportNote_ = nullptr;  // what an export wrote, for a while, over the line of FileErrMess
    QTimer exportNoteTimer_;
    QWidget* playPL_ = nullptr;
    QToolButton* playBt_ = nullptr;
    QToolButton* pauseBt_ = nullptr;
    QToolButton* stopBt_ = nullptr;
    QSlider* trackBar_ = nullptr;
    QWidget* comAddrPL_ = nullptr;
    std::array<QPushButton*, kRecorderChannels> devicePL_{};
    std::array<QSpinBox*, kRecorderChannels> comAddr_{};
    std::array<QLineEdit*, kRecorderChannels> pv_{};
    std::array<std::string, kRecorderChannels> pendingValues_{};
    std::array<bool, kRecorderChannels> valueChanged_{};
    QSpinBox* sampleTime_ = nullptr;
    QLineEdit* sampleEdit_ = nullptr;
    QWidget* backGndP_ = nullptr;
    QPushButton* startBt_ = nullptr;
    QLineEdit* loopCnt_ = nullptr;
    QLabel* errMess_ = nullptr;
    RecorderChartBox* recdIme_ = nullptr;
    QComboBox* displayMd_ = nullptr;
    QLineEdit* maxScale_ = nullptr;
    QLineEdit* minScale_ = nullptr;
    QComboBox* bgColor_ = nullptr;
};

}  // namespace tx
