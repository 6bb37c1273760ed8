#pragma once
// Keeps the place and size of the named top-level windows in the user's settings: saved whenever such a
// window is hidden or closed, given back whenever it is shown again, in the same run or the next (Qt moves a place that is no longer on any
// screen back onto one, and shrinks a size larger than the screen).
#include <QObject>
#include <QStringList>

namespace tx {

class WindowPlacement : public QObject {
public:
    // Watches the application's windows; the places of the windows still open are saved when it quits.
    explicit WindowPlacement(QStringList windowNames, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Watches(const QWidget* widget) const;
    void SaveOpenWindows() const;

    QStringList names_;
};

// The settings key of a window's geometry.
QString WindowPlacementKey(const QString& windowName);

}  // namespace tx
