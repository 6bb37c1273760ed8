/*
 * Registers with the main window a factory that builds each recorder window on ComPort1, gives
 * back the saved addresses, and routes that port's answers to the newest window.
 */
#include "app/qt/recorder_wiring.h"

#include <QPointer>

#include "app/qt/recorder_addresses.h"
#include "recorder/qt/recorder_window.h"

namespace tx {

void InstallRecorder(TMainForm& form, AppState& state, RecorderData& data, Prompter& prompter, Clock& clock,
                     FileChooser* files) {
    form.SetRecorderFactory([&form, &state, &data, &prompter, &clock, files](QWidget* parent) -> std::unique_ptr<QDialog> {
        auto recorder = std::make_unique<TPRecord>(
            RecorderWindowParts{state, data, prompter, form.ComPort1Link(), clock, files}, parent);
        KeepRecorderAddresses(*recorder);
        // The guarded pointer turns null once the window is destroyed, so later answers are
        // dropped.
        QPointer<TPRecord> window(recorder.get());
        form.SetRecorderAnswerOperation([window](const LinkResult& result) {
            if (window) window->ComPort1Answer(result);
        });
        return recorder;
    });
}

}  // namespace tx
