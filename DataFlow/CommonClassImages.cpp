// Picture helpers of CommonClass: turning a screenshot upright, scaling, cutting, saving.
#include "DataFlow/CommonClass.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Orientation.h"

namespace dataflow {

// Hands the pixel work to the picture object and adds the null handling around it: a null picture
// gives a null result instead of a call through an empty pointer. Results go straight back to the
// caller and nothing is kept here, so the helpers need no order of calls. Saving a part builds on
// the cutting helper, then encodes and writes, and gives up at the first step that yields nothing.
std::shared_ptr<const ui::Image> CommonClass::rotateImage(
    const std::shared_ptr<const ui::Image>& image, ui::InterfaceOrientation orientation) {
    if (!image) return nullptr;
    switch (orientation) {
        case ui::InterfaceOrientation::PortraitUpsideDown:
            return image->rotated(180);
        case ui::InterfaceOrientation::LandscapeLeft:
            return image->rotated(90);
        case ui::InterfaceOrientation::LandscapeRight:
            return image->rotated(270);
        default:
            break;
    }
    // Redrawn unchanged into a new bitmap of the same size.
    return image->scaledTo(image->size());
}

std::shared_ptr<const ui::Image> CommonClass::scaleToSize(
    const std::shared_ptr<const ui::Image>& image, const ui::Size& size) {
    return image ? image->scaledTo(size) : nullptr;
}

std::shared_ptr<const ui::Image> CommonClass::getSubImage(
    const std::shared_ptr<const ui::Image>& image, const ui::Rect& frame) {
    return image ? image->cropped(frame) : nullptr;
}

bool CommonClass::seprateBigPic(const std::shared_ptr<const ui::Image>& image, const ui::Rect& area,
                                std::string_view fileName) {
    // Checked before the picture work, so a refused name costs no cropping or encoding and leaves
    // the documents folder untouched.
    if (!core::isPlainName(fileName)) return false;
    const auto part = getSubImage(image, area);
    if (!part) return false;
    const auto png = part->encodePng();
    if (!png) return false;
    return core::writeFileAtomic(core::AppPaths::documents() / fileName, *png);
}

std::shared_ptr<const ui::Image> CommonClass::grayImage(const std::shared_ptr<const ui::Image>&) {
    return nullptr;
}

}  // namespace dataflow
