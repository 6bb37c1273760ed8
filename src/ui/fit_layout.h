#pragma once
// The one way every window scales. A window builds its controls in design pixels at its design size and
// then hands its client widget to a FitLayout, which remembers the places, fonts, table columns and rows
// of everything in it. From then on the client is laid out again whenever it is resized, by the rule of
// window_scale.h, with the design in the middle of a client wider than its proportions (a widescreen
// window), and OpenOn gives the window its first size on the screen it opens on.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;

namespace tx {

class FitLayout : public QObject {
public:
    // `client` is laid out at `design` size; it belongs to a window (or is one) and outlives this object.
    FitLayout(QWidget* client, QSize design);

    // Takes the current places and fonts of every control in the client as their design values. Controls
    // managed by a Qt layout keep to their layout; the insides of lists, spin boxes and tables are theirs.
    void Capture();
    // A control whose design place changes while the window is open.
    void Place(QWidget* widget, const QRect& design);

    QSize Design() const { return design_; }
    int DesignWidth() const { return design_.width(); }
    int LayoutWidth() const { return layoutWidth_; }
    int Scale(int designValue) const;
    QRect Scale(const QRect& design) const;

    // Lays the client out for its current size (also done on every resize).
    void Apply();
    // Called after every Apply with the layout width, for what the window scales itself (fonts that change
    // while it is open, pictures).
    void SetApplied(std::function<void(int layoutWidth)> applied) { applied_ = std::move(applied); }
    // The widget whose size gives the layout width, by default the client: a main window whose tool bar
    // grows with it measures itself whole, tool bar and menu included, against the design.
    void SetMeasured(QWidget* measured) { measured_ = measured; }
    // Gives the client's window its opening size on `available` (a screen's free area) and centres it there.
    void OpenOn(const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        QPointer<QWidget> Widget;
        QRect Design;
        int FontPixels = 0;  // 0: the font comes from the parent
    };
    struct Grid {
        QPointer<QAbstractItemView> View;
        std::vector<int> Columns;
        std::vector<int> Rows;
        int DefaultRow = 0;
    };

    void CaptureChildren(QWidget* parent);
    void Remember(QWidget* widget);

    QWidget* client_;
    QWidget* measured_;
    QSize design_;
    int layoutWidth_;
    int margin_ = 0;  // of the design's left edge in a client wider than the design's proportions
    int clientFontPixels_ = 0;
    std::function<void(int)> applied_;
    std::vector<Control> controls_;
    std::vector<Grid> grids_;
};

// The width a window needs for a window manager's title bar to show its whole title: the title in a bold
// face of the application's font, and room for the bar's icon and buttons.
int TitleBarWidth(const QString& title);

}  // namespace tx
