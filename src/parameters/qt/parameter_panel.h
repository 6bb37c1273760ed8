#pragma once
// ParaPL, the parameter panel of the monitor window: the Control, Input, PID / ON-OFF / Manual, Alarm and
// PV tuning groups, the communication write, auto-tuning and SV controls, and the firmware panel. It paints
// the ParameterPanelState that the parameter editor computes and hands the operator's list choices and
// entries (Enter) to the editor, which queues them on the monitor engine. The menus' transfers and backup
// files are the parameter tool's; the panel paints their progress line.
#include <array>
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "monitor/qt/monitor_parameter_panel.h"
#include "parameters/parameter_tool.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;

namespace tx {

class KeyListWidget;
class RadioGroup;
class TKeyPassword;

class ParameterPanel : public MonitorParameterPanel, public ParameterPanelView, public ProgressLineView {
    Q_OBJECT
public:
    // Builds the parameter tool on the engine: parameter block answers come to its editor, and the edits
    // become the engine's request fields. `view` is the monitor window. The engine keeps the panel's call-backs, so it
    // must not outlive the panel (in the window, the engine goes first).
    ParameterPanel(int windowWidth, EngineRequests& engine, MonitorView& view, Prompter& prompter, FileChooser& files,
                   QWidget* parent = nullptr, const AppConfig& config = {});

    // For the monitor window's parts: builds this panel as ParaPL.
    static ParameterPanelFactory Factory();

    ParameterTool& Tool() { return tool_; }
    QLabel* ProgressLb() const { return progressLb_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QWidget* ControlWidget(Control control) const;  // QComboBox for lists, QLineEdit for entry boxes
    QLabel* CaptionOf(Control control) const;       // nullptr for a control without a caption of its own
    QGroupBox* Group(PanelGroup group) const;       // nullptr for PanelGroup::Panel
    QLabel* PlaceCaption(int place) const;          // 1: HeatCool / Out1Sel, 2: ComWrite / Out2Sel
    QGroupBox* SecurityGroup() const { return securityPL_; }
    KeyListWidget* KeyList(int level) const;  // Pass1..Pass3 for levels 1..3
    RadioGroup* SLevel() const { return sLevel_; }
    TKeyPassword* KeyPassword() const { return keyPassword_; }
    QPushButton* ClearBt(int number) const { return number == 1 ? clearBt1_ : clearBt2_; }

    // --- MonitorParameterPanel ---
    QWidget* FirmwareVersionPanel() override;
    void Refresh() override;
    void SetSecurityPanelVisible(bool on) override;
    void ShowSecurity(const SecurityDisplay& display) override;
    void ShowPasswordDialog(int keyRegister) override;
    void CodeEntered(const std::string& text) override;
    void SelectionChanged() override;
    void ShowCalibrationControls(bool on, bool withModelBcControls) override;
    void ShowCalibrationValues(const CalibrationDisplay& display) override;
    void ShowProgramDisplay(int item) override;
    void RestoreSvEdit() override;
    void OpenFile() override { tool_.Backup().OPEN1Click(); }
    void SaveFile() override { tool_.Backup().SAVE1Click(); }
    void SaveFileAs() override { tool_.Backup().SAVEAS1Click(); }
    void Upload() override { tool_.Transfer().UPLOAD1Click(); }
    void Download(bool broadcast) override { tool_.Transfer().DOWNLOAD1Click(broadcast); }
    void WriteToEach() override { tool_.Transfer().WriteToEachClick(); }
    void SetLayoutWidth(int windowWidth) override;

    // --- ParameterPanelView ---
    void ShowPanelState(const ParameterPanelState& state) override;
    void ShowEntryNote(Control control, const std::string& note) override;
    void ShowKeyNote(int level, const std::string& note) override;

    // The panel's status line under its groups: the last outcome word (a refused or failed entry, a key
    // change, a transfer's end), named by its control, until the next one.
    QLabel* StatusLine() const { return statusLine_; }

    // --- ProgressLineView ---
    void ShowProgressLine(const ProgressLine& line) override;

private:
    struct ControlWidgets {
        QWidget* Input = nullptr;  // QComboBox or QLineEdit
        QLabel* Caption = nullptr;
    };

    void Build();
    void BuildSecurityGroup();
    void ClearBt1Click(DeviceCommand command);
    QGroupBox* AddGroup(PanelGroup group, int x, int y, int w, int h);
    void AddControl(Control control, QWidget* parent, int x, int y, int captionWidth, int inputWidth,
                    bool withCaption = true);
    void AddControlUnderCaption(Control control, QWidget* parent, int x, int y, int width);
    void AddInput(Control control, QWidget* parent, int x, int y, int width);
    void PaintControl(Control control, const ControlState& state, bool placeShown);
    void ShowOutcome(const std::string& text);
    ControlWidgets& At(Control control) { return controls_[static_cast<std::size_t>(ControlIndex(control))]; }

    int width_;
    Prompter& prompter_;
    ParameterTool tool_;
    std::array<ControlWidgets, kControlCount> controls_{};
    std::array<QGroupBox*, kPanelGroupCount> groups_{};
    QLabel* place1Caption_ = nullptr;
    QLabel* place2Caption_ = nullptr;
    QLabel* upCaption_ = nullptr;    // "Up" over the alarm up limits
    QLabel* downCaption_ = nullptr;  // "Down" over the alarm down limits
    QLabel* fwVersion_ = nullptr;
    QGroupBox* securityPL_ = nullptr;
    std::array<KeyListWidget*, kLevelKeyCount> passLists_{};
    RadioGroup* sLevel_ = nullptr;
    TKeyPassword* keyPassword_ = nullptr;
    QPushButton* clearBt1_ = nullptr;
    QPushButton* clearBt2_ = nullptr;
    QLabel* statusLine_ = nullptr;
    std::string shownOutcome_;  // the transfers' last end, once put on the status line
    QLabel* progressLb_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
};

}  // namespace tx
