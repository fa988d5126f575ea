// Turning, scaling, cutting and saving pictures.
#include "DataFlow/CommonClass.h"
#include "TestHome.h"
#include "platform/ui/Image.h"
#include "platform/ui/Orientation.h"

namespace dataflow {
namespace {

using testing::TestHome;
using ui::InterfaceOrientation;

// The single red pixel shows where a corner ends up, which the size alone cannot tell for a half
// turn.
class CommonClassImages : public TestHome {
  protected:
    // 4 x 2 white picture with a red top-left pixel.
    static ui::ImagePtr marked() {
        auto white = ui::Image::filled({4, 2}, ui::Color::white());
        return white->withImage(*ui::Image::filled({1, 1}, ui::Color(1, 0, 0, 1)), {0, 0, 1, 1});
    }
    // The margins of 0.1 allow for colour rounding when a picture is redrawn.
    static bool isRed(const ui::Image& image, int x, int y) {
        const ui::Color c = image.pixelAt(x, y);
        return c.r() > 0.9 && c.g() < 0.1 && c.b() < 0.1;
    }
};

TEST_F(CommonClassImages, RotateForEachOrientation) {
    struct Case {
        InterfaceOrientation orientation;
        int width, height, redX, redY;
    };
    // Upside down is a half turn, so (0,0) moves to (4-1, 2-1) = (3,1). The landscape cases swap
    // the sides to 2 x 4: a clockwise quarter turn puts the red pixel top right at (1,0), an
    // anticlockwise one bottom left at (0,3).
    const Case cases[] = {
        {InterfaceOrientation::Portrait, 4, 2, 0, 0},
        {InterfaceOrientation::PortraitUpsideDown, 4, 2, 3, 1},
        {InterfaceOrientation::LandscapeLeft, 2, 4, 1, 0},
        {InterfaceOrientation::LandscapeRight, 2, 4, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        const auto turned = CommonClass::rotateImage(marked(), c.orientation);
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->pixelWidth(), c.width);
        EXPECT_EQ(turned->pixelHeight(), c.height);
        EXPECT_TRUE(isRed(*turned, c.redX, c.redY));
    }
    // No picture in gives no picture out.
    EXPECT_FALSE(CommonClass::rotateImage(nullptr, InterfaceOrientation::Portrait));
}

TEST_F(CommonClassImages, ScaleCutAndSave) {
    const auto big = CommonClass::scaleToSize(marked(), {8, 4});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelWidth(), 8);
    const auto part = CommonClass::getSubImage(marked(), {0, 0, 2, 2});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 2);
    // The cut starts at the origin, so the marked corner must still be the corner of the part.
    EXPECT_TRUE(isRed(*part, 0, 0));

    // The name is taken relative to the documents folder, where the file is read back below.
    EXPECT_TRUE(CommonClass::seprateBigPic(marked(), {0, 0, 2, 2}, "part.png"));
    const auto saved = ui::Image::fromFile((documents() / "part.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 2);
    // A name that climbs out of that folder is refused.
    EXPECT_FALSE(CommonClass::seprateBigPic(marked(), {0, 0, 2, 2}, "../part.png"));
    EXPECT_FALSE(CommonClass::grayImage(marked()));
}

}  // namespace
}  // namespace dataflow
