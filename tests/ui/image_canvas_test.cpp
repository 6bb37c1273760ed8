/*
 * Checks ImageCanvas pixel by pixel on small QImages. CopyRect is compared against a reference
 * built by copying the block out and painting it back with QPainter, in both 32-bit and 24-bit
 * formats. WideLine must draw a two-row horizontal line. Polyline segments are checked against the
 * ideal line: one pixel per main-direction step, the same pixels when reversed, and width 2 adding
 * exactly one neighbour per pixel. Each canvas lives in its own block, so it is gone before the
 * image is examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFont>
#include <QPainter>
#include <QImage>

#include "core/qt/image_canvas.h"
#include "ui/scaled_layout.h"

namespace tx {
namespace {

// Every pixel a colour of its own, so a misplaced one shows.
QImage Numbered(QImage::Format format) {
    // The image is 6 by 5 and each pixel is (10x, 10y, 0), e.g. (3,2) is (30,20,0), so every pixel
    // differs and no channel reaches 256.
    QImage image(6, 5, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(10 * x, 10 * y, 0));
    }
    return image;
}

struct CopyCase {
    const char* Name;
    CanvasRect Source;
    CanvasPoint To;
};

class ImageCanvasCopy : public ::testing::TestWithParam<CopyCase> {};

// The in-place row move of 32-bit images gives what copying the block out and drawing it back gives.
TEST_P(ImageCanvasCopy, MovesTheBlockAsAWhole) {
    const CopyCase& c = GetParam();
    QImage expected = Numbered(QImage::Format_RGB32);
    {
        // The block is copied out before painting, so overlap with the destination cannot alter
        // what is drawn; Right and Bottom are exclusive here, e.g. {1,0,6,5} gives a 5 by 5 block.
        const QImage block = expected.copy(c.Source.Left, c.Source.Top, c.Source.Right - c.Source.Left,
                                           c.Source.Bottom - c.Source.Top);
        QPainter painter(&expected);
        painter.drawImage(QPoint(c.To.X, c.To.Y), block);
    }
    // The 24-bit result is converted to RGB32 before comparing, so both formats must match the
    // same reference.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage image = Numbered(format);
        {
            ImageCanvas canvas(image, QFont());
            canvas.CopyRect(c.Source, c.To);
        }
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected) << c.Name << " format " << format;
    }
}

// In DestinationPartlyOutside a 4 by 3 block lands at (3,3), so only columns 3 to 5 and rows 3 to
// 4 receive it, as in the painter reference.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCanvasCopy,
    ::testing::Values(CopyCase{"ScrollOneLeft", {1, 0, 6, 5}, {0, 0}}, CopyCase{"OneRight", {0, 0, 5, 5}, {1, 0}},
                      CopyCase{"OverlapDown", {1, 0, 4, 4}, {2, 1}}, CopyCase{"OverlapUp", {0, 1, 3, 5}, {1, 0}},
                      CopyCase{"DestinationPartlyOutside", {1, 1, 5, 4}, {3, 3}}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tx

namespace tx {
namespace {

TEST(ImageCanvasWideLine, AHorizontalLineTwoPixelsWideCoversTwoRows) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageCanvas canvas(image, QFont());
        canvas.WideLine({2, 5}, {7, 5}, colour::kNavy, 2);
    }
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(4, y) == QColor(0, 0, 128) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(image.pixelColor(4, 0), QColor(Qt::white));
}

}  // namespace
}  // namespace tx

namespace tx {
namespace {

struct SegmentCase {
    const char* Name;
    CanvasPoint From;
    CanvasPoint To;
};

class ImageCanvasTrace : public ::testing::TestWithParam<SegmentCase> {
protected:
    static constexpr int kSide = 24;
    static constexpr Rgb kInk = colour::kNavy;

    static QImage Drawn(CanvasPoint from, CanvasPoint to, int width) {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            ImageCanvas canvas(image, QFont());
            canvas.Polyline({from, to}, kInk, width);
        }
        return image;
    }
    // Coordinates off the image count as not inked, so the x-1 and y-1 neighbour lookups below
    // need no bounds checks.
    static bool Inked(const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < kSide && y < kSide && image.pixel(x, y) == ToQColor(kInk).rgb();
    }
};

// One pixel per step along the main direction within the image, each within half a pixel of the ideal line,
// the ends included; the same pixels drawn either way; a two-pixel trace adds each pixel's neighbour across
// the main direction and nothing else.
TEST_P(ImageCanvasTrace, DrawsTheLineItsPixelsAndItsNeighbours) {
    const SegmentCase& c = GetParam();
    const QImage one = Drawn(c.From, c.To, 1);
    EXPECT_EQ(Drawn(c.To, c.From, 1), one) << "reversed";
    // The differences are 64-bit because FarOutside spans 4000000000, which overflows int.
    const long long dx = static_cast<long long>(c.To.X) - c.From.X;
    const long long dy = static_cast<long long>(c.To.Y) - c.From.Y;
    // The main direction u is y when |dy| exceeds |dx| and x otherwise, so ties such as Diagonal
    // step along x.
    const bool steep = std::llabs(dy) > std::llabs(dx);
    int inked = 0;
    int expected = 0;
    for (int u = 0; u < kSide; ++u) {
        const long long u0 = steep ? c.From.Y : c.From.X;
        const long long u1 = steep ? c.To.Y : c.To.X;
        if (u < std::min(u0, u1) || u > std::max(u0, u1)) continue;
        const double du = static_cast<double>(steep ? dy : dx);
        // The ideal is the exact cross coordinate at step u, e.g. Gentle (0,0)->(10,3) at u=5
        // gives 1.5, so a pixel in row 1 or row 2 passes the half-pixel check.
        const double ideal = du == 0 ? (steep ? c.From.X : c.From.Y)
                                     : (steep ? c.From.X + (u - u0) * dx / du : c.From.Y + (u - u0) * dy / du);
        // A step whose ideal falls off the image expects no pixel, e.g. LeavesTheImage at u=0 has
        // an ideal of about 24.33.
        if (ideal > -0.5 && ideal < kSide - 0.5) ++expected;
        for (int v = 0; v < kSide; ++v) {
            if (!Inked(one, steep ? v : u, steep ? u : v)) continue;
            ++inked;
            EXPECT_LE(std::abs(v - ideal), 0.5) << "at " << u << ", " << v;
        }
    }
    EXPECT_EQ(inked, expected);
    for (const CanvasPoint end : {c.From, c.To}) {
        if (end.X >= 0 && end.Y >= 0 && end.X < kSide && end.Y < kSide) {
            EXPECT_TRUE(Inked(one, end.X, end.Y));
        }
    }

    const QImage two = Drawn(c.From, c.To, 2);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Width 2 adds the pixel below each pixel for shallow lines and the pixel to its right
            // for steep ones.
            const bool neighbour = steep ? Inked(one, x - 1, y) : Inked(one, x, y - 1);
            EXPECT_EQ(Inked(two, x, y), Inked(one, x, y) || neighbour) << x << ", " << y;
        }
    }
}

// Point has no extent and must ink only (5,5); FarOutside has ends near the int limits, yet only
// its steps inside the 24 columns count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCanvasTrace,
    ::testing::Values(SegmentCase{"Point", {5, 5}, {5, 5}}, SegmentCase{"Flat", {2, 7}, {20, 7}},
                      SegmentCase{"Gentle", {0, 0}, {10, 3}}, SegmentCase{"Diagonal", {3, 3}, {12, 12}},
                      SegmentCase{"ChartRise", {4, 3}, {5, 18}}, SegmentCase{"ChartFall", {9, 20}, {10, 2}},
                      SegmentCase{"Upward", {1, 20}, {15, 11}}, SegmentCase{"LeavesTheImage", {-6, 30}, {30, -4}},
                      SegmentCase{"EdgeRow", {0, 23}, {23, 23}},
                      SegmentCase{"FarOutside", {-2000000000, 8}, {2000000000, 9}},
                      SegmentCase{"Outside", {-9, -3}, {-1, -20}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tx
