#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include "core/qt/image_canvas.h"

namespace tx {
namespace {

// Every pixel a colour of its own, so a misplaced one shows.
QImage Numbered(QImage::Format format) {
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
        const QImage block = expected.copy(c.Source.Left, c.Source.Top, c.Source.Right - c.Source.Left,
                                           c.Source.Bottom - c.Source.Top);
        QPainter painter(&expected);
        painter.drawImage(QPoint(c.To.X, c.To.Y), block);
    }
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage image = Numbered(format);
        {
            ImageCanvas canvas(image, QFont());
            canvas.CopyRect(c.Source, c.To);
        }
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected) << c.Name << " format " << format;
    }
}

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
