#include "app/qt/placeholder_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tx {

PlaceholderWindow::PlaceholderWindow(const QString& toolName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Placeholder"));
    setWindowTitle(toolName);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("The %1 is not part of this build yet.\nIt arrives with a later release of the utility.")
            .arg(toolName),
        this);
    text->setObjectName(QStringLiteral("PlaceholderText"));
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace tx
