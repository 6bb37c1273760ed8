#pragma once
// Stands in for a tool window that this build does not contain yet, and says so.
#include <QDialog>

namespace tx {

class PlaceholderWindow : public QDialog {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& toolName, QWidget* parent = nullptr);
};

}  // namespace tx
