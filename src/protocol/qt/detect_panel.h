#pragma once
// DetectPL: the protocol dialog's search panel, which covers the manual settings and their buttons while it
// is shown. It holds the six preset boxes, the result table and the START, SET and CLOSE buttons, and for a
// device change the current address box and the "after" panel (DevAfterPL). The dialog handles its events.
#include <QFrame>

#include "protocol/search_plan.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tx {

inline constexpr int kResultRows = 30;  // row 0 holds the column titles; rows 1 to 29 the results

// A push button of the protocol dialog: named, placed, and never the default button.
QPushButton* MakeDialogButton(QWidget* parent, const char* name, const char* caption, const QRect& where);

class TDetectPanel : public QFrame {
    Q_OBJECT
public:
    TDetectPanel(const QRect& where, QWidget* parent);

    // The six presets as item indices, and back.
    SearchPresets Presets() const;
    void SetPresets(const SearchPresets& presets);
    // The five "after" boxes, whose items are in digit order.
    ComboDigits AfterSettings() const;
    void SetAfterSettings(const ComboDigits& settings);
    // The list boxes whose closing runs AddrPreSetCloseUp.
    QList<QComboBox*> ListBoxes() const;

    QLabel* ProtocolTitle1 = nullptr;
    QLabel* ProtocolTitle2 = nullptr;
    QComboBox* AddrPreSet = nullptr;
    QComboBox* BaudPreSet = nullptr;
    QComboBox* LengthPreSet = nullptr;
    QComboBox* ParityPreSet = nullptr;
    QComboBox* StopPreSet = nullptr;
    QComboBox* ProtocolPreSet = nullptr;
    QTableWidget* ResultTable = nullptr;
    QPushButton* SetStartBt = nullptr;
    QPushButton* SETBt = nullptr;
    QPushButton* SetCloseBt = nullptr;

    // Device mode.
    QLineEdit* BeforeAddr = nullptr;
    QFrame* DevAfterPL = nullptr;
    QLabel* AFTERLB = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* AfterAddr = nullptr;
    QComboBox* AfterBaud = nullptr;
    QComboBox* AfterLength = nullptr;
    QComboBox* AfterParity = nullptr;
    QComboBox* AfterStop = nullptr;
    QComboBox* AfterProtocol = nullptr;
    QCheckBox* SyncChk = nullptr;
};

}  // namespace tx
