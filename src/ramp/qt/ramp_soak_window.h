#pragma once
// TRampSoak, the ramp/soak editor ("Ramp Soak programer"): the program table, the start-pattern list, the
// device and file buttons, the edit page, the preview curve and the transfer's progress line. It lives for
// the whole run and is shown from the monitor's PARAMETERS > RAMP SOAK PROGRAM without blocking the
// monitor, as a window of its own that the monitor may cover: the operator selects devices there, and the
// editor's device line names the one it reaches. Thin: the RampSoakEditor decides, this window paints its state and hands it the operator's
// actions.
#include <QImage>
#include <QWidget>

#include <memory>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "monitor/engine_requests.h"
#include "ramp/ramp_tool.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tx {

// The design size of the client area; the window scales it to its real size.
inline constexpr int kRampSoakClientWidth = 704;
inline constexpr int kRampSoakClientHeight = 565;

class FitLayout;

class TRampSoak : public QWidget, public RampEditorView {
    Q_OBJECT
public:
    // `engine`: the monitor's, through which the program is read and written (it must outlive the window);
    // null for an editor of files only.
    TRampSoak(EngineRequests* engine, Prompter& prompter, FileChooser& files, QWidget* parent = nullptr);
    ~TRampSoak() override;

    RampSoakEditor& Editor() { return tool_.Editor(); }

    // RampSoakprogram1Click: shows the window (or brings it to the front).
    void Open();

    // --- RampEditorView ---
    void ShowEditorState(const RampEditorState& state) override;
    bool PaintCurve(const RampSoakProgram& program) override;
    void FocusEditor(EditPageControl control) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void BuildEditPage();
    QPushButton* AddButton(const char* name, const char* caption, int y, void (RampSoakEditor::*handler)());

    RampTool tool_;
    QImage curve_;

    QTableWidget* progTable_ = nullptr;
    QComboBox* progStart_ = nullptr;
    QPushButton* readSBt_ = nullptr;
    QPushButton* readFBt_ = nullptr;
    QPushButton* saveFBt_ = nullptr;
    QPushButton* wrBt_ = nullptr;
    QPushButton* editPBt_ = nullptr;
    QGroupBox* editBox_ = nullptr;
    QLabel* stepLinkLb_ = nullptr;
    QComboBox* maxStep_ = nullptr;
    QLineEdit* spEdit_ = nullptr;
    QComboBox* stepLink_ = nullptr;
    QComboBox* timeHour_ = nullptr;
    QLabel* timeMinLb_ = nullptr;
    QSpinBox* timeMin_ = nullptr;
    QPushButton* pokBt_ = nullptr;
    QLabel* progCurve_ = nullptr;
    QLabel* upLoadLabelP_ = nullptr;
    QProgressBar* upLoadBarP_ = nullptr;
    QLabel* outcomeLb_ = nullptr;
    QLabel* targetLb_ = nullptr;  // which device Read Setting and Write reach
    FitLayout* fit_ = nullptr;
    bool sized_ = false;  // given its size on the screen already
};

}  // namespace tx
