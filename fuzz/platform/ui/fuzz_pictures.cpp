// Decodes arbitrary PNG and JPEG bytes; pictures over the pixel budget are refused before any
// pixel memory is taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = ui::Image::fromBytes(data, size);
    if (image && static_cast<std::int64_t>(image->pixelWidth()) * image->pixelHeight() >
                     ui::Image::kMaxDecodedPixels) {
        std::abort();
    }
    return 0;
}
