#pragma once
// Showing a dialog modally, as a seam: the program runs its nested event loop, tests replace the runner with
// one that works the dialog's controls and returns at once.
#include <QDialog>

namespace tx {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog modally and returns its result once it has closed.
    virtual int Run(QDialog& dialog) = 0;
};

class ModalDialogRunner : public DialogRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

}  // namespace tx
