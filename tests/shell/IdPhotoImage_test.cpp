// The ID photo's picture steps: the guide box on the captured picture, the cut-out and its
// half turn in landscape left, the size thresholds of shrinking and of the JPEG form, and
// the watermark in the top right corner.
#include "shell/realname/IdPhotoImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

using shell::IdPhotoImage;

// A picture whose every pixel is colour(x, y) (components 0..1).
ui::ImagePtr painted(int w, int h, const std::function<ui::Color(int, int)>& colour) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const ui::Color c = colour(x, y);
            auto* px = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
            *px = std::uint32_t(std::lround(c.r() * 255)) << 16 |
                  std::uint32_t(std::lround(c.g() * 255)) << 8 |
                  std::uint32_t(std::lround(c.b() * 255));
        }
    cairo_surface_mark_dirty(s);
    return ui::Image::fromSurface(s);
}

// Each pixel tells where it lies: red and green hold the low bytes of x and y, blue their
// high bits.
ui::ImagePtr coordinatePicture(int w, int h) {
    return painted(w, h, [](int x, int y) {
        return ui::Color((x & 255) / 255.0, (y & 255) / 255.0, ((x >> 8) * 16 + (y >> 8)) / 255.0);
    });
}

int byte(double component) {
    return int(std::lround(component * 255));
}

ui::ImagePtr noise(int w, int h) {
    std::mt19937 random(7);
    return painted(w, h, [&](int, int) {
        return ui::Color((random() % 256) / 255.0, (random() % 256) / 255.0,
                         (random() % 256) / 255.0);
    });
}

TEST(IdPhotoImage, GuideBoxMapsOntoThePictureByTheScreensSides) {
    struct Case {
        ui::Size picture;
        ui::Rect box;
    } cases[] = {
        {{1024, 768}, {299, 239, 426, 268}},
        {{2048, 1536}, {598, 478, 852, 536}},
        {{640, 480}, {186.875, 149.375, 266.25, 167.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width << "x" << c.picture.height);
        const ui::Rect r = IdPhotoImage::guideBoxInPicture(c.picture);
        EXPECT_DOUBLE_EQ(r.x(), c.box.x());
        EXPECT_DOUBLE_EQ(r.y(), c.box.y());
        EXPECT_DOUBLE_EQ(r.width(), c.box.width());
        EXPECT_DOUBLE_EQ(r.height(), c.box.height());
    }
}

TEST(IdPhotoImage, CutOutIsShiftedByOrientationAndTurnedAHalfTurnInLandscapeLeft) {
    // The source pixel (x, y) that lands in the cut-out's top-left and bottom-right corners.
    struct Case {
        int width;
        ui::InterfaceOrientation orientation;
        int topLeftX, topLeftY, bottomRightX, bottomRightY;
    } cases[] = {
        // X = 299 < 400: up 20, or down 40 and turned.
        {1024, ui::InterfaceOrientation::LandscapeRight, 299, 219, 724, 486},
        {1024, ui::InterfaceOrientation::LandscapeLeft, 724, 546, 299, 279},
        // X = 598 >= 400: right 20 and up 70, or left 28, down 120 and turned.
        {2048, ui::InterfaceOrientation::LandscapeRight, 618, 169, 1469, 436},
        {2048, ui::InterfaceOrientation::LandscapeLeft, 1421, 626, 570, 359},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " orientation " << int(c.orientation));
        const auto source = coordinatePicture(c.width, 768);
        const auto cut = IdPhotoImage::cutOut(source, c.orientation);
        ASSERT_TRUE(cut);
        const auto box = IdPhotoImage::guideBoxInPicture(source->size());
        EXPECT_EQ(cut->pixelWidth(), int(std::lround(box.width())));
        EXPECT_EQ(cut->pixelHeight(), 268);
        auto expectFrom = [&](int cx, int cy, int sx, int sy) {
            const ui::Color got = cut->pixelAt(cx, cy), want = source->pixelAt(sx, sy);
            EXPECT_EQ(byte(got.r()), byte(want.r())) << "cut (" << cx << "," << cy << ")";
            EXPECT_EQ(byte(got.g()), byte(want.g())) << "cut (" << cx << "," << cy << ")";
            EXPECT_EQ(byte(got.b()), byte(want.b())) << "cut (" << cx << "," << cy << ")";
        };
        expectFrom(0, 0, c.topLeftX, c.topLeftY);
        expectFrom(cut->pixelWidth() - 1, cut->pixelHeight() - 1, c.bottomRightX, c.bottomRightY);
    }
}

TEST(IdPhotoImage, ShrinksToAFifthFromTheThresholdOn) {
    const auto picture = ui::Image::filled({1000, 500}, ui::Color::white());
    struct Case {
        std::size_t pngBytes;
        int width, height;
    } cases[] = {{0, 1000, 500}, {35839, 1000, 500}, {35840, 200, 100}, {900000, 200, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pngBytes);
        const auto fitted = IdPhotoImage::fittedForSlot(picture, c.pngBytes);
        EXPECT_EQ(fitted->pixelWidth(), c.width);
        EXPECT_EQ(fitted->pixelHeight(), c.height);
    }
}

TEST(IdPhotoImage, SlotPictureIsShrunkByItsOwnPngSizeAndStamped) {
    const auto flat = ui::Image::filled({400, 250}, ui::Color::white());
    const auto busy = noise(400, 250);
    ASSERT_LT(flat->encodePng()->size(), IdPhotoImage::kShrinkThreshold);
    ASSERT_GE(busy->encodePng()->size(), IdPhotoImage::kShrinkThreshold);

    const auto kept = IdPhotoImage::stampedForSlot(flat);
    EXPECT_EQ(kept->size(), flat->size());
    const auto shrunk = IdPhotoImage::stampedForSlot(busy);
    EXPECT_EQ(shrunk->pixelWidth(), 80);
    EXPECT_EQ(shrunk->pixelHeight(), 50);
}

// Whether the stamp changed any pixel in x0..x1, y0..y1.
bool stampedIn(const ui::ImagePtr& original, const ui::ImagePtr& stamped, int x0, int x1, int y0,
               int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!(original->pixelAt(x, y) == stamped->pixelAt(x, y))) return true;
    return false;
}

TEST(IdPhotoImage, WaterMarkGoesToTheTopRightWhateverThePoint) {
    const auto picture = ui::Image::filled({600, 300}, ui::Color::white());
    for (ui::Point point : {ui::Point{10, 10}, ui::Point{400, 250}}) {
        SCOPED_TRACE(point.x);
        const auto stamped =
            IdPhotoImage::imageWithStringWaterMark(picture, IdPhotoImage::kWaterMarkText, point);
        ASSERT_EQ(stamped->size(), picture->size());
        // The type is a tenth of the height (30): the text lies in the top band, right-aligned.
        EXPECT_TRUE(stampedIn(picture, stamped, 300, 595, 5, 40));
        EXPECT_FALSE(stampedIn(picture, stamped, 0, 600, 60, 300));
        // Blue at half opacity over white.
        bool blue = false;
        for (int x = 300; x < 595 && !blue; ++x)
            for (int y = 5; y < 40 && !blue; ++y) {
                const ui::Color c = stamped->pixelAt(x, y);
                blue = c.b() > 0.85 && c.r() < 0.6 && c.r() > 0.4;
            }
        EXPECT_TRUE(blue);
    }
}

TEST(IdPhotoImage, WaterMarkTypeShrinksToFitAndStopsAtItsMinimum) {
    // A picture a few points wide cannot hold the text at any size: the type stops shrinking
    // and the picture keeps its size.
    for (int width : {4, 60, 200}) {
        SCOPED_TRACE(width);
        const auto picture = ui::Image::filled({double(width), 400}, ui::Color::white());
        const auto stamped = IdPhotoImage::imageWithStringWaterMark(
            picture, IdPhotoImage::kWaterMarkText, {10, 10});
        ASSERT_TRUE(stamped);
        EXPECT_EQ(stamped->pixelWidth(), width);
        EXPECT_EQ(stamped->pixelHeight(), 400);
    }
    // Narrow but tall: shrunk type stays in the top rows instead of a tenth of the height.
    const auto narrow = ui::Image::filled({200, 400}, ui::Color::white());
    const auto stamped =
        IdPhotoImage::imageWithStringWaterMark(narrow, IdPhotoImage::kWaterMarkText, {});
    EXPECT_FALSE(stampedIn(narrow, stamped, 0, 200, 30, 400));
}

TEST(IdPhotoImage, UploadIsPngBelowTheJpegThresholdElseJpegAtAQualityByTheSize) {
    EXPECT_EQ(IdPhotoImage::jpegQualityFor(0), std::nullopt);
    EXPECT_EQ(IdPhotoImage::jpegQualityFor(40959), std::nullopt);
    EXPECT_DOUBLE_EQ(*IdPhotoImage::jpegQualityFor(40960), 1.0);
    EXPECT_DOUBLE_EQ(*IdPhotoImage::jpegQualityFor(81920), 0.5);

    const auto small = IdPhotoImage::encodedForUpload(ui::Image::filled({300, 200}, ui::Color::white()));
    ASSERT_TRUE(small);
    EXPECT_EQ((*small)[0], 0x89);  // PNG
    const auto large = IdPhotoImage::encodedForUpload(noise(300, 200));
    ASSERT_TRUE(large);
    EXPECT_EQ((*large)[0], 0xFF);  // JPEG
    EXPECT_EQ((*large)[1], 0xD8);
}

}  // namespace
