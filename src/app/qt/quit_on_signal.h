#pragma once
// Ctrl+C or a polite kill (SIGINT, SIGTERM, SIGHUP) ends the program as closing the main window does, so the
// demo's simulator stops and its scratch folder is removed.
class QObject;

namespace tx {

// Call once, after the application object exists; parent owns the notifier.
void QuitOnTerminationSignals(QObject* parent);

}  // namespace tx
