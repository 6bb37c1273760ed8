#pragma once
// A DialogRunner for window tests: instead of a nested event loop it shows the dialog, lets the test work
// its controls, and returns the result at once. It records the object name of every dialog it ran.
#include <QDialog>
#include <QStringList>

#include <functional>

#include "ui/dialog_runner.h"

namespace tx::test {

class ScriptedDialogRunner : public DialogRunner {
public:
    int Run(QDialog& dialog) override {
        Shown << dialog.objectName();
        dialog.show();
        if (Action) Action(dialog);
        const int result = dialog.result();
        dialog.hide();
        return result;
    }

    std::function<void(QDialog&)> Action;  // what the operator does while the dialog is up
    QStringList Shown;
};

}  // namespace tx::test
