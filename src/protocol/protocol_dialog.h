#pragma once
// TProtocol: the protocol dialog, in which the operator chooses the COM port and the line settings that
// every tool uses. It is created anew for each modal showing and destroyed when it closes.
#include <QDialog>

#include <array>
#include <string>

#include "core/app_state.h"
#include "protocol/protocol_settings.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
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
};

inline constexpr int kProtocolClientWidth = 318;
inline constexpr int kProtocolClientHeight = 340;

class TProtocol : public QDialog {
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

    // The selections of the six groups.
    LineSelections Selections() const;

    // Controls, by the names the program gives them.
    QGroupBox* COMPort = nullptr;
    std::array<QRadioButton*, kLastDialogPort> COMButtons{};  // COM1 to COM12
    QLabel* PortPathLb = nullptr;                             // device path of the chosen port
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
    QFrame* DetectPL = nullptr;

public slots:
    // Closing only through the dialog's own buttons: Esc and the window manager's close do nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QString DevicePathText(int portNumber) const;

    ProtocolContext context_;
    QButtonGroup* comGroup_ = nullptr;
    bool shown_ = false;
};

}  // namespace tx
