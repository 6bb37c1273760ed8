#pragma once
// TProtocol: the protocol dialog, in which the operator chooses the COM port and the line settings that
// every tool uses. It is created anew for each modal showing and destroyed when it closes.
#include <QDialog>

#include <array>
#include <string>

#include "core/app_state.h"
#include "protocol/auto_detect.h"
#include "protocol/qt/detect_panel.h"
#include "protocol/device_change.h"
#include "protocol/protocol_settings.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tx {

class Prompter;
class RadioGroup;
struct ProtocolLine;

struct ProtocolContext {
    AppState& State;
    Prompter& Prompt;
    ProtocolLine& ComPortMain;  // the main window's port for the search and the device change
    std::string SettingsPath;
    UpdateMessageWindow* DISPUPDATE = nullptr;  // the device change's message window; none: no waiting
};

// The design size; the dialog scales it to its real size.
inline constexpr int kProtocolClientWidth = 400;
inline constexpr int kProtocolClientHeight = 340;

class FitLayout;

class TProtocol : public QDialog, private SearchView, private DeviceChangeView {
    Q_OBJECT
public:
    explicit TProtocol(ProtocolContext context, QWidget* parent = nullptr);
    ~TProtocol() override;

    // Handlers.
    void FormShow();
    void COM1Click(int portNumber);
    void FormatClick();
    void OKBtClick();
    void CancelBtClick();
    void EchoBoxChange();
    // The search panel (automatic search, and the device change in device mode).
    void AutoDetectBtClick();
    void SetStartBtClick();
    void SETBtClick();
    void SetCloseBtClick();
    void AddrPreSetCloseUp();
    void ResultTableSelectCell(int row, int column);
    void BeforeAddrChange(QLineEdit* box);

    const AutoDetectSearch& Search() const { return search_; }
    const DeviceChange& Change() const { return change_; }

    // The selections of the six groups.
    LineSelections Selections() const;

    // Controls, by the names the program gives them.
    QGroupBox* COMPort = nullptr;
    std::array<QRadioButton*, kLastDialogPort> COMButtons{};  // COM1 to COM12
    QLabel* PortPathLb = nullptr;                             // device path of the chosen port
    QComboBox* EchoBox = nullptr;  // the adapter's echo: "Echo auto", "Echo on", "Echo off"
    RadioGroup* Baudrate = nullptr;
    RadioGroup* DataLen = nullptr;
    RadioGroup* Parity = nullptr;
    RadioGroup* StopBit = nullptr;
    RadioGroup* Format = nullptr;
    QPushButton* OKBt = nullptr;
    QPushButton* CancelBt = nullptr;
    QPushButton* AutoDetectBt = nullptr;
    QLabel* TitlePicture = nullptr;
    QLabel* AutoDetectLb = nullptr;
    QProgressBar* DetectBar = nullptr;
    QLabel* TimeStamp = nullptr;
    TDetectPanel* DetectPL = nullptr;

public slots:
    // Closing only through the dialog's own buttons: Esc and the window manager's close do nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ConnectPanel();
    void ShowDeviceMode();
    QString DevicePathText(int portNumber) const;
    QString DevicePathTip(int portNumber) const;  // with what a serial device server leaves to the server
    EchoMode SelectedEcho() const;

    // SearchView and DeviceChangeView.
    void ShowStatus(const std::string& text) override;
    void ShowProgress(int value, int maximum) override;
    void ShowEstimate(const std::string& text) override;
    void ShowSearching(bool searching) override;
    void EnableSet(bool enabled) override;
    void ClearResults() override;
    void ShowFound(int row, const std::string& address, const std::string& protocol) override;
    void ShowPhase(int phase) override;
    void EnablePanel(bool enabled) override;
    void ShowDeviceTook(int address, const ComboDigits& settings) override;
    void ShowUpdateMessage(UpdateMessage message) override;

    void SetCell(int row, int column, const QString& text);

    ProtocolContext context_;
    FitLayout* fit_ = nullptr;
    QButtonGroup* comGroup_ = nullptr;
    bool shown_ = false;
    bool tableUpdating_ = false;  // TableUpdating: the dialog writes into the result table
    int currentDeviceAddress_ = 1;  // CurrentDeviceAddress, from BeforeAddr
    int newDeviceAddress_ = 1;      // NewDeviceAddress, from AfterAddr
    AutoDetectSearch search_;
    DeviceChange change_;
};

}  // namespace tx
