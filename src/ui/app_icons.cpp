/*
 * Paints the program's pictures into pixmaps at run time with QPainter, so nothing is loaded from
 * files. Each tool bar drawer paints in a fixed 32-unit square, and DrawToolBarImage scales the
 * painter so the same strokes fill whatever pixel size ToolBarImages asks for. The logo has a
 * fixed size and steps its bold text size down until the name fits its strip. The protocol title
 * picture takes its size from the caller and works out its bus diagram and its font size from that
 * width and height.
 */
#include "ui/app_icons.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tx {

namespace {

// Colours shared by several drawings, so the icons, the logo and the title picture match.
const QColor kNavy(0, 40, 120);
const QColor kSteel(90, 110, 140);
const QColor kTrendGreen(40, 220, 80);
const QColor kPenRed(210, 30, 30);
const QColor kPenBlue(30, 60, 210);

// A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
// painted on it.
QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A DB-9 plug seen from the front with its cable leaving to the right.
void DrawSerialPlug(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 200, 210));
    QPainterPath shell;
    // The shell is a trapezoid, 22 units wide at the top and 16 at the bottom, like the face of
    // the plug.
    shell.moveTo(2, 9);
    shell.lineTo(24, 9);
    shell.lineTo(21, 23);
    shell.lineTo(5, 23);
    shell.closeSubpath();
    p.drawPath(shell);
    p.setBrush(kNavy);
    // Five upper pins spaced 3.8 apart run from x 5.5 to 20.7. The four lower ones start 1.9
    // further right (7.4, 11.2, 15.0, 18.8), so each sits between two upper pins.
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(5.5 + i * 3.8, 13.5), 1.3, 1.3);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(7.4 + i * 3.8, 18.5), 1.3, 1.3);
    // A round-capped cable 3 units thick leaves the shell's right side at x 23 and runs to x 30.
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 16), QPointF(30, 16));
}

// A panel controller: two digit windows (red PV, green SV) and three keys.
void DrawControllerFace(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(60, 60, 70));
    // Half-unit edges put a 1-pixel outline on whole pixels at the 32-pixel design size, so it
    // stays crisp.
    p.drawRoundedRect(QRectF(3.5, 2.5, 25, 27), 2, 2);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(6.5, 5.5, 19, 7));
    p.drawRect(QRectF(6.5, 14.5, 19, 6));
    // Each digit window shows one 2-unit bar in its colour instead of digits.
    p.setPen(QPen(kPenRed, 2));
    p.drawLine(QPointF(8, 9), QPointF(24, 9));
    p.setPen(QPen(kTrendGreen, 2));
    p.drawLine(QPointF(8, 17.5), QPointF(24, 17.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 220, 220));
    // Three key caps 4 units wide start at x 7.5, 14 and 20.5.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(7.5 + i * 6.5, 23.5, 4, 3));
}

// A screen on a stand showing a rising and settling trend.
void DrawMonitor(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(1.5, 3.5, 29, 21), 2, 2);
    p.setBrush(QColor(10, 30, 20));
    p.drawRect(QRectF(4.5, 6.5, 23, 15));
    p.setBrush(QColor(140, 140, 150));
    // The neck and the foot of the stand, below the bezel.
    p.drawRect(QRectF(12.5, 24.5, 7, 3));
    p.drawRect(QRectF(8.5, 27.5, 15, 2));
    QPainterPath trend;
    trend.moveTo(6, 19);
    // The y axis points down, so the first curve climbs from y 19 to about y 10 and the second
    // settles near y 11.
    trend.cubicTo(11, 19, 12, 9, 17, 10);
    trend.cubicTo(20, 10.5, 22, 12, 26, 11);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTrendGreen, 1.6));
    p.drawPath(trend);
}

// Chart paper with grid lines and two pen traces.
void DrawRecorder(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(QRectF(2.5, 2.5, 27, 27));
    p.setPen(QPen(QColor(180, 200, 180), 1));
    // The values 1 to 4 give lines at 7.9, 13.3, 18.7 and 24.1, which split the 27-unit paper into
    // five cells of 5.4 each way.
    for (int i = 1; i < 5; ++i) {
        p.drawLine(QPointF(3, 2.5 + i * 5.4), QPointF(29, 2.5 + i * 5.4));
        p.drawLine(QPointF(2.5 + i * 5.4, 3), QPointF(2.5 + i * 5.4, 29));
    }
    p.setPen(QPen(kPenRed, 1.6));
    // The red trace runs above the blue one everywhere, so the two pens never cross.
    p.drawPolyline(QPolygonF({{4, 24}, {9, 20}, {13, 12}, {18, 9}, {23, 10}, {28, 8}}));
    p.setPen(QPen(kPenBlue, 1.6));
    p.drawPolyline(QPolygonF({{4, 27}, {10, 25}, {15, 21}, {20, 19}, {24, 20}, {28, 17}}));
}

// A floppy disk: body, shutter and label.
void DrawDisk(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kSteel);
    QPainterPath body;
    // The top right corner is cut off between x 25.5 and y 6.5, like the corner of a disk.
    body.moveTo(3.5, 3.5);
    body.lineTo(25.5, 3.5);
    body.lineTo(28.5, 6.5);
    body.lineTo(28.5, 28.5);
    body.lineTo(3.5, 28.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(210, 210, 215));
    // A grey shutter along the top edge with a navy window in it, and a white label on the lower
    // part.
    p.drawRect(QRectF(9.5, 3.5, 13, 9));
    p.setBrush(kNavy);
    p.drawRect(QRectF(18.5, 5.5, 3, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 16.5, 17, 12));
}

// An open door with an arrow leaving through it.
void DrawExit(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(3.5, 2.5, 15, 27));
    p.setBrush(QColor(180, 130, 70));
    QPainterPath leaf;
    // The open leaf is hinged on the frame's left edge. Its free edge at x 11.5 reaches below the
    // frame, to y 31, so the door looks swung towards the viewer.
    leaf.moveTo(3.5, 2.5);
    leaf.lineTo(11.5, 6.5);
    leaf.lineTo(11.5, 31);
    leaf.lineTo(3.5, 29.5);
    leaf.closeSubpath();
    p.drawPath(leaf);
    p.setPen(QPen(kPenRed, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(15, 16), QPointF(28, 16));
    // Arrow head for the red shaft, with its tip at the shaft's end (28, 16).
    p.drawPolyline(QPolygonF({{23, 11}, {28, 16}, {23, 21}}));
}

using Drawer = void (*)(QPainter&);

// The scale is size / 32. For example, size 48 gives 1.5, so the design point x 30 lands at pixel
// 45.
QPixmap DrawToolBarImage(Drawer draw, int size) {
    QPixmap pixmap = Blank(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = static_cast<qreal>(size) / kToolBarImageSize;
    painter.scale(scale, scale);
    draw(painter);
    return pixmap;
}

}  // namespace

std::array<QPixmap, 6> ToolBarImages(int size) {
    // A size below 1 becomes 1, so the pixmap is never empty and the scale stays positive.
    size = std::max(1, size);
    // The order has to match the indexes that the tool bar expects: plug, controller, monitor,
    // recorder, disk, door.
    return {DrawToolBarImage(DrawSerialPlug, size), DrawToolBarImage(DrawControllerFace, size),
            DrawToolBarImage(DrawMonitor, size),    DrawToolBarImage(DrawRecorder, size),
            DrawToolBarImage(DrawDisk, size),       DrawToolBarImage(DrawExit, size)};
}

QPixmap LogoPicture() {
    QPixmap pixmap = Blank(kLogoWidth, kLogoHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A horizontal gradient from navy at the left edge to a lighter blue at the right edge.
    QLinearGradient fill(0, 0, kLogoWidth, 0);
    fill.setColorAt(0, kNavy);
    fill.setColorAt(1, QColor(40, 110, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, kLogoWidth, kLogoHeight), 3, 3);
    p.setBrush(kPenRed);
    // A thin red bar under the left part of the text.
    p.drawRect(QRectF(4, 12, 24, 2));
    const QString name = QStringLiteral("TELVA TX4100/TX4300");
    // The text area is inset 4 pixels on each side, so it is 109 pixels wide, and it ends 2 pixels
    // above the bottom.
    const QRectF room(4, 0, kLogoWidth - 8, kLogoHeight - 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The largest type up to 11 pixels that fits the strip with the fonts at hand.
    for (int pixels = 11; pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        // If nothing fits, the loop ends with 6 pixels as the size.
        if (QFontMetricsF(font).horizontalAdvance(name) <= room.width()) break;
    }
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

QPixmap ProtocolTitlePicture(int width, int height) {
    // The pixmap is not cleared first because the gradient covers its whole area.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(40, 110, 200));
    fill.setColorAt(1, kNavy);
    p.fillRect(pixmap.rect(), fill);
    // A bus line with three stations hanging from it.
    const qreal bus = height * 0.7;
    p.setPen(QPen(QColor(255, 220, 0), 2));
    p.drawLine(QPointF(width * 0.62, bus), QPointF(width - 8.0, bus));
    for (int i = 0; i < 3; ++i) {
        // The stations stand at 66%, 77% and 88% of the width; at a width of 400 that is x 264,
        // 308 and 352.
        const qreal x = width * 0.66 + i * (width * 0.11);
        p.drawLine(QPointF(x, bus), QPointF(x, height * 0.3));
        p.setBrush(QColor(60, 60, 70));
        // Each station is a 12 x 9 box centred on its drop line, with its top at 15% of the
        // height. At a height of 60 the box covers y 9 to 18, which meets the line's top at 30% (y
        // 18).
        p.drawRect(QRectF(x - 6, height * 0.15, 12, 9));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text is a third of the picture's height and never below 10 pixels; a height of 60 gives
    // 20 pixels.
    font.setPixelSize(std::max(10, height / 3));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text area covers 60% of the width, so the text stays left of the bus, which starts at
    // 62%.
    p.drawText(QRectF(8, 0, width * 0.6, height), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("RS-232 / RS-485"));
    return pixmap;
}

}  // namespace tx
