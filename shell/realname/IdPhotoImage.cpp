/*
 * Prepares an ID photo in separate steps that each return a new picture or bytes and keep no
 * state. `cutOut` scales the guide box to the picture, shifts it and crops; `stampedForSlot`
 * shrinks by PNG size and then draws the watermark; `encodedForUpload` picks the format by PNG
 * size again. A null picture passes through each step as null or nullopt.
 */
#include "shell/realname/IdPhotoImage.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace shell {

ui::Rect IdPhotoImage::guideBoxInPicture(ui::Size size) {
    // The screen's bounds in portrait terms: width the short side, height the long side.
    const double screenWidth = ui::kScreenShortSide, screenHeight = ui::kScreenLongSide;
    // Each axis scales on its own: a picture twice the screen's size both ways gives the box {598,
    // 478, 852, 536}.
    return {size.width * kGuideBox.x() / screenHeight, size.height * kGuideBox.y() / screenWidth,
            size.width * kGuideBox.width() / screenHeight,
            size.height * kGuideBox.height() / screenWidth};
}

ui::ImagePtr IdPhotoImage::cutOut(const ui::ImagePtr& picture, ui::InterfaceOrientation o) {
    if (!picture) return nullptr;
    const ui::Rect box = guideBoxInPicture(picture->size());
    // Tested on the scaled box, so the picture's width decides: as wide as the screen's long side
    // gives x = 299 and the first pair of shifts, twice as wide gives 598 and the second.
    const bool left = box.x() < 400;
    ui::Rect area;
    if (o == ui::InterfaceOrientation::LandscapeLeft) {
        area = left ? ui::Rect{box.x(), box.y() + 40, box.width(), box.height()}
                    : ui::Rect{box.x() - 28, box.y() + 120, box.width(), box.height()};
    } else {
        area = left ? ui::Rect{box.x(), box.y() - 20, box.width(), box.height()}
                    : ui::Rect{box.x() + 20, box.y() - 70, box.width(), box.height()};
    }
    ui::ImagePtr cut = picture->cropped(area);
    // Turned only after the crop, since the shifts above are measured in the picture as the camera
    // delivered it.
    if (cut && o == ui::InterfaceOrientation::LandscapeLeft) cut = cut->rotated(180);
    return cut;
}

ui::ImagePtr IdPhotoImage::imageWithStringWaterMark(const ui::ImagePtr& image,
                                                    const std::string& text, ui::Point) {
    if (!image) return nullptr;
    const ui::Size size = image->size();
    const auto& metrics = ui::TextMetrics::current();
    // A height of 268 starts at size 26; a height below 10 would floor to 0 and is raised to the
    // minimum.
    double fontSize = std::max(kMinWaterMarkFontSize, std::floor(size.height / 10));
    ui::Font font = ui::Font::boldSystemFont(fontSize);
    // Pictures only a few points wide would shrink the type without end: it stops at the
    // minimum size.
    while (metrics.widthOf(text, font) + 5 >= size.width && fontSize > kMinWaterMarkFontSize) {
        fontSize = std::max(kMinWaterMarkFontSize, fontSize - 1);
        font = ui::Font::boldSystemFont(fontSize);
    }
    // Measured again at the final size: a text 300 wide in a picture 400 wide starts at x = 95.
    const double x = size.width - metrics.widthOf(text, font) - 5;
    return image->withText(text, {x, 5}, font, ui::Color(0, 0.4, 0.8, 0.5));
}

ui::ImagePtr IdPhotoImage::fittedForSlot(const ui::ImagePtr& picture, std::size_t pngBytes) {
    if (!picture || pngBytes < kShrinkThreshold) return picture;
    const ui::Size size = picture->size();
    return dataflow::CommonClass::scaleToSize(
        picture, {size.width / kShrinkFactor, size.height / kShrinkFactor});
}

ui::ImagePtr IdPhotoImage::stampedForSlot(const ui::ImagePtr& picture) {
    if (!picture) return nullptr;
    // A failed encoding counts as 0 bytes, so the picture is stamped at full size.
    const auto png = picture->encodePng();
    return imageWithStringWaterMark(fittedForSlot(picture, png ? png->size() : 0),
                                    kWaterMarkText, {10, 10});
}

std::optional<double> IdPhotoImage::jpegQualityFor(std::size_t pngBytes) {
    if (pngBytes < kJpegThreshold) return std::nullopt;
    // Never above 1, as smaller sizes have returned already: 40960 bytes give 1.0, 81920 give 0.5.
    return double(kJpegThreshold) / double(pngBytes);
}

std::optional<std::vector<std::uint8_t>> IdPhotoImage::encodedForUpload(
    const ui::ImagePtr& picture) {
    if (!picture) return std::nullopt;
    auto png = picture->encodePng();
    if (!png) return std::nullopt;
    const auto quality = jpegQualityFor(png->size());
    return quality ? picture->encodeJpeg(*quality) : png;
}

}  // namespace shell
