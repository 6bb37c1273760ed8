/*
 * Measures each visible control of one top-level window: the widest line of its text, in the
 * control's own font, against the width its style leaves for text, with one message for each
 * overrun. CutTexts walks the window and its descendants and hands each one to a checker for its
 * kind. That checker works out the room and passes text, font and room to Check, the only place
 * that appends to the shared list. CheckTable relies on this by appending a cell's position to the
 * line Check has just added. OffScreen separately tests the window's frame against a screen area.
 */
#include "screens/text_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTextDocument>

namespace tx::test {

namespace {

// Builds the "<window>/<control>" prefix of a message. A control without an object name falls back
// to its class name, so a nameless QLabel in the window "monitor" gives "monitor/QLabel".
QString Name(const QWidget& widget) {
    QString name = widget.objectName();
    if (name.isEmpty()) name = QString::fromLatin1(widget.metaObject()->className());
    return widget.window()->objectName() + QLatin1Char('/') + name;
}

// Each line of a multi-line text is measured and only the widest counts, so "ab\ncdef" needs the
// advance of "cdef". Blank or whitespace-only text is never reported, and text exactly as wide as
// its room passes.
void Check(QStringList& cut, const QWidget& widget, const QString& text, const QFont& font, int room) {
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics metrics(font);
    int needed = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) needed = std::max(needed, metrics.horizontalAdvance(line));
    if (needed > room) {
        cut << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(Name(widget), text).arg(needed).arg(room);
    }
}

// Without this, rich text would be measured with its markup: a label holding "<b>On</b>" is
// measured as "On". A label forced to plain format keeps its text as it is, tags included.
QString PlainText(const QLabel& label) {
    if (Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
    return label.text();
}

// A word-wrapped label can grow in height instead of cutting, and a picture label shows no text,
// so both are skipped. The room is the contents rectangle less the margin on both sides and any
// positive indent; a negative indent takes nothing.
void CheckLabel(QStringList& cut, const QLabel& label) {
    if (label.wordWrap() || !label.pixmap().isNull()) return;
    const int room = label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
    Check(cut, label, PlainText(label), label.font(), room);
}

// The option is filled as the button would be painted, so the style reports the text area for this
// button's own text, icon and state.
void CheckButton(QStringList& cut, const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int icon = 0;
    // For check boxes and radio buttons, the contents sub-element already excludes the indicator,
    // so no width is taken off for it.
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (!button.icon().isNull()) {
        icon = button.iconSize().width() + 4;
    } else if (qobject_cast<const QPushButton*>(&button) == nullptr) {
        return;  // tool buttons show pictures
    }
    const int room = button.style()->subElementRect(contents, &option, &button).width() - icon;
    // Every '&' is removed before measuring, because a mnemonic marker is not drawn.
    Check(cut, button, button.text().remove(QLatin1Char('&')), button.font(), room);
}

void CheckGroupBox(QStringList& cut, const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // The title's room: the box's width less the style's margins either side of the title.
    const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The label's left edge is taken as the margin and assumed to be the same on the right. A
    // negative left gives no margin.
    const int margin = std::max(0, title.left());
    Check(cut, box, box.title(), box.font(), box.width() - 2 * margin);
}

void CheckComboBox(QStringList& cut, const QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    // The edit-field sub-control is the text area without the drop-down arrow. The option carries
    // editable because the style lays out the field from it.
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    // What the closed box may show: any of its items once chosen, or the text it shows when none is chosen.
    const int room = field.width() - 2;
    // The placeholder only shows while nothing is chosen, so it is checked only then. Every item
    // is checked whichever one is current.
    if (list.currentIndex() < 0) Check(cut, list, list.placeholderText(), list.font(), room);
    for (int i = 0; i < list.count(); ++i) Check(cut, list, list.itemText(i), list.font(), room);
}

void CheckLineEdit(QStringList& cut, const QLineEdit& edit) {
    // Password and no-echo fields do not show their text, so only Normal echo is measured.
    if (edit.echoMode() != QLineEdit::Normal) return;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // A frameless edit gets a frame width of zero, so its whole contents rectangle counts.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    // QLineEdit keeps two pixels either side of its text.
    Check(cut, edit, edit.text(), edit.font(), contents.width() - margins.left() - margins.right() - 4);
}

// Cells and visible header items share the column width less a margin on each side, taken as the
// focus-frame margin plus one. A metric of 2 gives a margin of 3, so a 100 px column leaves 94 px.
void CheckTable(QStringList& cut, const QTableWidget& table) {
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    int columnsWidth = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        // A hidden column is neither checked nor counted in the columns' total width.
        if (table.isColumnHidden(c)) continue;
        columnsWidth += table.columnWidth(c);
        if (table.horizontalHeader()->isVisible()) {
            if (const QTableWidgetItem* header = table.horizontalHeaderItem(c)) {
                Check(cut, table, header->text(), table.horizontalHeader()->font(),
                      table.columnWidth(c) - 2 * margin);
            }
        }
        for (int r = 0; r < table.rowCount(); ++r) {
            const QTableWidgetItem* item = table.item(r, c);
            if (item == nullptr || table.isRowHidden(r)) continue;
            // The item's own font is used only when one is set on it (FontRole is valid);
            // otherwise the table's font is used.
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table.font();
            const int before = cut.size();
            Check(cut, table, item->text(), font, table.columnWidth(c) - 2 * margin);
            // Check adds at most one line, so a longer list means its last line belongs to this
            // cell, and the row and column are appended to that line.
            if (cut.size() > before) cut.last() += QStringLiteral(" (row %1, column %2)").arg(r).arg(c);
        }
    }
    // Columns that do not fit the table's view show only in part, or only after sideways scrolling.
    if (columnsWidth > table.viewport()->width()) {
        cut << QStringLiteral("%1: columns need %2 px, the view has %3")
                   .arg(Name(table))
                   .arg(columnsWidth)
                   .arg(table.viewport()->width());
    }
}

// A window manager's title bar: the title in a bold face of the desktop's font between the window's icon
// and its buttons, which take about this much of the bar.
constexpr int kTitleBarFurniture = 96;

// An 800 px wide window leaves 704 px for its bold title.
void CheckTitle(QStringList& cut, const QWidget& window) {
    QFont font = QApplication::font();
    font.setBold(true);
    Check(cut, window, window.windowTitle(), font, window.width() - kTitleBarFurniture);
}

}  // namespace

QStringList CutTexts(const QWidget& window) {
    QStringList cut;
    CheckTitle(cut, window);
    // The window itself comes first, so a window that is itself a label, table or similar is
    // checked too.
    QList<const QWidget*> widgets{&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        // Controls that belong to another top-level window (such as a dialog parented here), and
        // those hidden relative to this window, are skipped. So are Qt's internal widgets named
        // "qt_…".
        if (widget->window() != &window || !widget->isVisibleTo(&window)) continue;
        if (widget->objectName().startsWith(QLatin1String("qt_"))) continue;
        // The first matching class wins, so each widget is checked by exactly one checker.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            CheckLabel(cut, *label);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            CheckButton(cut, *button);
        } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
            CheckGroupBox(cut, *box);
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            CheckComboBox(cut, *list);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // A line edit inside a combo box or spin box is that control's own field. Combo boxes
            // are measured through their items; spin boxes are not measured at all.
            if (qobject_cast<const QComboBox*>(edit->parentWidget()) == nullptr &&
                edit->parentWidget()->inherits("QAbstractSpinBox") == false) {
                CheckLineEdit(cut, *edit);
            }
        } else if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            CheckTable(cut, *table);
        }
    }
    return cut;
}

// The whole frame must lie inside the area. A frame that goes one pixel past any edge gives a
// message with the window's name, position and size and the area's.
QString OffScreen(const QWidget& window, const QRect& available) {
    const QRect frame = window.frameGeometry();
    if (available.contains(frame)) return {};
    return QStringLiteral("%1 at (%2, %3) %4 x %5 leaves the area (%6, %7) %8 x %9")
        .arg(window.objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.x())
        .arg(available.y())
        .arg(available.width())
        .arg(available.height());
}

}  // namespace tx::test
