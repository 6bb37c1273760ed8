#pragma once
// The traffic log window: every frame sent and received by the tool that holds the line, one line each
// (time, direction, bytes, the ASCII text, the transaction's end), from the ring of the last 10 000 frames.
// The log is attached to the links only while the window is open, so a closed window costs the links one
// null check per frame. Pause freezes the view while the log goes on; Clear, Copy (the selection, or
// everything shown) and Save as text.
#include <QWidget>

#include <cstdint>
#include <functional>

#include "link/traffic_log.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tx {

class FileChooser;
class Prompter;

class TrafficLogWindow : public QWidget {
    Q_OBJECT
public:
    // attach: gives the log to every link of the program (null: takes it away).
    using Attach = std::function<void(TrafficSink* sink)>;

    TrafficLogWindow(TrafficLog& log, Attach attach, FileChooser& files, Prompter& prompter,
                     QWidget* parent = nullptr);
    ~TrafficLogWindow() override;

    // Shows the window and brings it to the front (the main window and the monitor's VIEW menu).
    void Open();

    // Takes what the log gained since the last refresh (the window refreshes itself a few times a second).
    void Refresh();
    QString ShownText() const;
    // The view is at its end, so new frames scroll into it.
    bool FollowsNewFrames() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ClearClick();
    void CopyClick();
    void SaveClick();
    void ShowCount();
    void ScrollToEnd();

    TrafficLog& log_;
    Attach attach_;
    FileChooser& files_;
    Prompter& prompter_;
    QPlainTextEdit* text_;
    QPushButton* pause_;
    QLabel* count_;
    QTimer* refresh_;
    std::uint64_t next_ = 0;  // number of the first frame not shown yet
    bool atEnd_ = true;       // the view is at its end and follows new frames
};

}  // namespace tx
