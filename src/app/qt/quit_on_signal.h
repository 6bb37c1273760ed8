#pragma once
// Ctrl+C or a polite kill (SIGINT, SIGTERM, SIGHUP) ends the program as closing the main window does, so the
// demo's simulator stops and its scratch folder is removed. Should the program not get back to its event
// loop to do so (stuck outside it), the signal ends it all the same a few seconds later, as does a second one.
class QObject;

namespace tx {

inline constexpr unsigned kSignalGraceSeconds = 3;

// Call first thing in main: from then on no stop signal is lost, even before the application object exists.
void CatchTerminationSignals();

// Call once the application object exists: a stop signal, also one caught earlier, leaves every event loop
// as soon as one runs. parent owns the notifier.
void QuitOnTerminationSignals(QObject* parent);

}  // namespace tx
