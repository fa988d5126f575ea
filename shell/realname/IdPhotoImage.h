// IdPhotoImage: what happens to an ID photo of the real-name registration between the camera
// (or the album) and the upload: the guide box of the camera page mapped onto the captured
// picture and cut out (turned a half turn in landscape left, where the camera's picture lies
// upside down), a picture of 35840 PNG bytes or more shrunk to a fifth each way, the
// watermark text stamped into its top right corner, and the encoding for the upload (PNG,
// or JPEG when the PNG form reaches 40960 bytes).
// Thread rule: the watermark measures its text with the process-wide text metrics and
// belongs on the main thread; the rest may run on any thread (pictures are immutable).
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Orientation.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class IdPhotoImage {
  public:
    static constexpr const char* kWaterMarkText = "仅用于澜川通信实名制登记";
    // A picture whose PNG form has this many bytes or more is shrunk before it is stamped.
    static constexpr std::size_t kShrinkThreshold = 35 * 1024;
    static constexpr int kShrinkFactor = 5;
    // A picture whose PNG form has this many bytes or more is sent as JPEG.
    static constexpr std::size_t kJpegThreshold = 40 * 1024;
    // The watermark's type shrinks until the text fits the picture, but not below this size.
    static constexpr double kMinWaterMarkFontSize = 1;
    // The guide box of the camera page, in screen points.
    static inline const ui::Rect kGuideBox{299, 239, 426, 268};

    // The guide box in the pixels of a landscape picture of `pictureSize`: the screen's long
    // side stands for the picture's width, its short side for the picture's height.
    static ui::Rect guideBoxInPicture(ui::Size pictureSize);
    // The part of a captured picture inside the guide box, shifted as the camera's framing
    // needs for the interface orientation, and turned a half turn in landscape left (4).
    // Null when the box lies outside the picture.
    static ui::ImagePtr cutOut(const ui::ImagePtr& picture, ui::InterfaceOrientation o);

    // A copy with `text` in bold type of a tenth of the picture's height (smaller until the
    // text and 5 points fit its width), drawn in blue at half opacity 5 points from its top
    // right corner. `point` is accepted for the callers' sake and not used: the text always
    // goes to the top right. Main thread.
    static ui::ImagePtr imageWithStringWaterMark(const ui::ImagePtr& image,
                                                 const std::string& text, ui::Point point);
    // The picture a slot receives: shrunk to a fifth each way when its PNG form has
    // kShrinkThreshold bytes or more, then stamped with kWaterMarkText. Main thread.
    static ui::ImagePtr stampedForSlot(const ui::ImagePtr& picture);
    // The shrinking step alone, for a picture whose PNG form has `pngBytes` bytes.
    static ui::ImagePtr fittedForSlot(const ui::ImagePtr& picture, std::size_t pngBytes);

    // The bytes sent for a slot: its PNG form or, when that has kJpegThreshold bytes or more,
    // its JPEG form at the quality kJpegThreshold / PNG length. nullopt when the picture
    // cannot be encoded.
    static std::optional<std::vector<std::uint8_t>> encodedForUpload(const ui::ImagePtr& picture);

    // The JPEG quality for a picture whose PNG form has `pngBytes` bytes; nullopt: send the PNG.
    static std::optional<double> jpegQualityFor(std::size_t pngBytes);
};

}  // namespace shell
