/*
 * Registers a factory that gives the main window a new recorder on ComPort1 each time, and points
 * that port's answers at the latest one.
 */
#include "app/recorder_wiring.h"

#include <QPointer>

#include "recorder/recorder_window.h"

namespace tx {

void InstallRecorder(TMainForm& form, AppState& state, Prompter& prompter, Clock& clock) {
    form.SetRecorderFactory([&form, &state, &prompter, &clock](QWidget* parent) -> std::unique_ptr<QDialog> {
        auto recorder =
            std::make_unique<TPRecord>(RecorderWindowParts{state, prompter, form.ComPort1Link(), clock}, parent);
        // Answers arriving after the window is gone are dropped by the null check.
        QPointer<TPRecord> window(recorder.get());
        form.SetRecorderAnswerOperation([window](const LinkResult& result) {
            if (window) window->ComPort1Answer(result);
        });
        return recorder;
    });
}

}  // namespace tx
