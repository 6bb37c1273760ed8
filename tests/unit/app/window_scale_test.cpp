// The windows' one scale rule: the layout width in a window, and the width a window opens with on a screen.
#include "core/window_scale.h"

#include <gtest/gtest.h>

namespace tx {
namespace {

TEST(WindowScale, LayoutWidthKeepsTheDesignsProportionsInsideTheWindow) {
    EXPECT_EQ(LayoutWidth(712, 563, 712, 563), 712);
    EXPECT_EQ(LayoutWidth(1424, 2000, 712, 563), 1424) << "a tall window: its width";
    EXPECT_EQ(LayoutWidth(3000, 1126, 712, 563), 1424) << "a wide window: what its height allows";
    EXPECT_EQ(ScaleTo(96, 1424, 712), 192);
    EXPECT_EQ(FittingWidth(1366, 728, 528), LayoutWidth(1366, 728, 808, 528));
}

TEST(WindowScale, AWindowOpensAtItsDesignOnSmallScreensLargerOnTallOnesAndAlwaysOnTheScreen) {
    struct Case {
        int DesignWidth, DesignHeight, AreaWidth, AreaHeight, Expected;
    };
    const Case cases[] = {
        {712, 563, 1366, 768, 712},    // below the reference height: the design itself
        {712, 563, 1920, 1080, 961},   // 1080 / 800 of the design
        {400, 340, 1280, 1024, 512},   // 1024 / 800
        {808, 584, 800, 600, 774},     // too small a screen: what fits with a title bar of 40
        {640, 102, 1366, 768, 640},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpeningLayoutWidth(c.DesignWidth, c.DesignHeight, c.AreaWidth, c.AreaHeight, 12, 40), c.Expected)
            << c.DesignWidth << "x" << c.DesignHeight << " on " << c.AreaWidth << "x" << c.AreaHeight;
    }
}

}  // namespace
}  // namespace tx
