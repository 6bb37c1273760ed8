/*
 * Scales a client widget's contents from remembered design values. Capture walks the client's
 * widget tree once and records each control's geometry, any font set on it directly, and each
 * table's column widths and row heights. Apply runs on every resize of the client through the
 * event filter. It turns the measured widget's size into a layout width and rescales all the
 * recorded values. A margin_ centres the design in a client that is too wide for its proportions.
 * OpenOn chooses the window's first size from a screen area. Capture must run once the controls
 * are built at design size; before that, Apply has nothing to place.
 */
#include "ui/fit_layout.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

#include "core/window_scale.h"

namespace tx {

namespace {

// Frame and title bar a window manager adds, until the window's own frame is known.
constexpr int kFrameAllowanceWidth = 12;
constexpr int kFrameAllowanceHeight = 40;
// A title bar's icon, buttons and margins beside the title.
constexpr int kTitleBarFurniture = 120;

// Never below 1, so the result is always a usable pixel size.
int FontPixels(const QWidget* widget) { return std::max(1, QFontInfo(widget->font()).pixelSize()); }

// A widget that is an item of its parent's layout is left to that layout, so the two never fight
// over its geometry.
bool ManagedByLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(widget) >= 0;
}

// Controls whose inner widgets are their own business.
bool KeepsItsInside(const QWidget* widget) {
    // These controls are recorded themselves, but their children are never walked.
    return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

}  // namespace

// Parented to the client, so it is deleted with the client. The layout width starts at the design
// width, so Scale leaves values unchanged until the first Apply.
FitLayout::FitLayout(QWidget* client, QSize design)
    : QObject(client), client_(client), measured_(client), design_(design), layoutWidth_(design.width()) {
    client_->installEventFilter(this);
}

void FitLayout::Capture() {
    // Capture can run again: the old records are dropped, and the layout width goes back to the
    // design width because the current geometry is now taken as the design.
    controls_.clear();
    grids_.clear();
    layoutWidth_ = design_.width();
    // The client's font is always recorded in pixels, whether or not it was set on the client, so
    // Apply always scales it.
    clientFontPixels_ = FontPixels(client_);
    CaptureChildren(client_);
}

void FitLayout::CaptureChildren(QWidget* parent) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Skips separate windows parented here and Qt's internal children, whose object names
        // start with "qt_".
        if (widget == nullptr || widget->isWindow() || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!ManagedByLayout(widget)) Remember(widget);
        // A widget placed by a layout is not recorded, but its children are still walked, so
        // freely placed controls inside it still scale.
        if (!KeepsItsInside(widget)) CaptureChildren(widget);
    }
}

void FitLayout::Remember(QWidget* widget) {
    // Only a font set on the widget itself is recorded. A 0 lets the widget inherit the client's
    // scaled font.
    const int font = widget->testAttribute(Qt::WA_SetFont) ? FontPixels(widget) : 0;
    controls_.push_back(Control{widget, widget->geometry(), font});
    // A label showing a pixmap is set to stretch the picture to its scaled geometry.
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->pixmap().isNull()) {
        label->setScaledContents(true);
    }
    if (auto* table = qobject_cast<QTableView*>(widget); table != nullptr && table->model() != nullptr) {
        // Only a table that has a model at capture time is recorded, and only the columns and rows
        // it has then. Rows added later follow the scaled default row height.
        Grid grid{table, {}, {}, table->verticalHeader()->defaultSectionSize()};
        for (int c = 0; c < table->model()->columnCount(); ++c) grid.Columns.push_back(table->columnWidth(c));
        for (int r = 0; r < table->model()->rowCount(); ++r) grid.Rows.push_back(table->rowHeight(r));
        grids_.push_back(std::move(grid));
    }
}

void FitLayout::Place(QWidget* widget, const QRect& design) {
    const auto known = std::find_if(controls_.begin(), controls_.end(),
                                    [widget](const Control& control) { return control.Widget == widget; });
    // A widget that Capture never recorded is placed once but not remembered, so later Apply calls
    // do not move it.
    if (known != controls_.end()) known->Design = design;
    // Only direct children of the client are shifted by the margin; deeper widgets move with their
    // parents.
    widget->setGeometry(Scale(design).translated(widget->parentWidget() == client_ ? margin_ : 0, 0));
}

int FitLayout::Scale(int designValue) const { return ScaleTo(designValue, layoutWidth_, design_.width()); }

// Width and height are kept at least 1 so that a small control never collapses to nothing; x and y
// may scale to 0.
QRect FitLayout::Scale(const QRect& design) const {
    return {Scale(design.x()), Scale(design.y()), std::max(1, Scale(design.width())),
            std::max(1, Scale(design.height()))};
}

void FitLayout::Apply() {
    // For a design of 808 x 600 measured at 1616 x 900: 900 * 808 / 600 = 1212, which is narrower
    // than 1616, so the layout width is 1212. The margin is then (1616 - 1212) / 2 = 202.
    layoutWidth_ = tx::LayoutWidth(measured_->width(), measured_->height(), design_.width(), design_.height());
    margin_ = std::max(0, (client_->width() - Scale(design_.width())) / 2);
    // Design font sizes are in pixels and are scaled like geometry, never below 1 pixel.
    const auto scaledFont = [this](const QWidget* widget, int pixels) {
        QFont font = widget->font();
        font.setPixelSize(std::max(1, Scale(pixels)));
        return font;
    };
    if (clientFontPixels_ > 0) client_->setFont(scaledFont(client_, clientFontPixels_));
    for (const Control& control : controls_) {
        // The QPointer becomes null once a control is destroyed, so a deleted control is skipped.
        if (control.Widget.isNull()) continue;
        control.Widget->setGeometry(
            Scale(control.Design).translated(control.Widget->parentWidget() == client_ ? margin_ : 0, 0));
        if (control.FontPixels > 0) control.Widget->setFont(scaledFont(control.Widget, control.FontPixels));
    }
    for (const Grid& grid : grids_) {
        auto* table = qobject_cast<QTableView*>(grid.View.data());
        if (table == nullptr) continue;
        // A minimum section size of 1 keeps scaled-down rows from being held at the style's
        // minimum height.
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(std::max(1, Scale(grid.DefaultRow)));
        // By their scaled edges, so that the columns and rows fill the scaled table as they filled the design.
        int edge = 0;
        for (std::size_t c = 0; c < grid.Columns.size(); ++c) {
            // At a scale of 1.5, design columns of 31 and 31 have edges 0, 46 and 93, giving
            // widths 46 and 47. The rounding remainders fall on later columns, and the total
            // matches the scaled table.
            table->setColumnWidth(static_cast<int>(c), Scale(edge + grid.Columns[c]) - Scale(edge));
            edge += grid.Columns[c];
        }
        edge = 0;
        for (std::size_t r = 0; r < grid.Rows.size(); ++r) {
            table->setRowHeight(static_cast<int>(r), Scale(edge + grid.Rows[r]) - Scale(edge));
            edge += grid.Rows[r];
        }
    }
    // Runs after every geometry and font has been set, so the callback sees the finished layout.
    if (applied_) applied_(layoutWidth_);
}

void FitLayout::OpenOn(const QRect& available) {
    QWidget* window = client_->window();
    // Activating the window's layout first makes the window-to-client difference include its menus
    // and tool bars.
    if (window->layout() != nullptr) window->layout()->activate();
    const QSize extra = window == client_ ? QSize(0, 0) : window->size() - client_->size();
    // The real frame is only known once the window is visible and the window manager has framed
    // it; until then the fixed allowance of 12 x 40 is used.
    const QSize frame = window->isVisible() && window->frameGeometry().size() != window->size()
                            ? window->frameGeometry().size() - window->size()
                            : QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
    layoutWidth_ = OpeningLayoutWidth(design_.width(), design_.height(), available.width(), available.height(),
                                      extra.width() + frame.width(), extra.height() + frame.height());
    // The window's size is the scaled design plus the parts around the client that do not scale.
    const QSize size = QSize(Scale(design_.width()), Scale(design_.height())) + extra;
    window->resize(size);
    // When the client is the window itself, it is laid out now instead of waiting for a resize
    // event.
    if (window == client_) Apply();
    // The window is centred with its frame included, and pinned to the area's left or top edge
    // when it is larger than the area.
    const int x = available.x() + std::max(0, (available.width() - size.width() - frame.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height() - frame.height()) / 2);
    window->move(x, y);
}

int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    // For example, a title 200 pixels wide in bold needs a bar 320 pixels wide.
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarFurniture;
}

bool FitLayout::eventFilter(QObject* watched, QEvent* event) {
    // The base result is returned, so the resize event still reaches the client.
    if (watched == client_ && event->type() == QEvent::Resize) Apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace tx
