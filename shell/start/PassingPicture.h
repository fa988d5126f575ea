// Full-screen pictures shown for a while only (the start picture, the new-version guide's
// pages) are read without the shared picture cache of ui::Image::named: their pixels (3 MiB
// each at 1024x768) then go with the last view showing them instead of staying for the life of
// the client.
#pragma once

#include "platform/core/AppPaths.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <string>

namespace shell {

// The resource picture `name` (a plain file name), decoded afresh; null when absent.
inline ui::ImagePtr passingPicture(const std::string& name) {
    if (!core::isPlainName(name)) return nullptr;
    return ui::Image::fromFile(
        (std::filesystem::path(ui::Image::resourceDirectory()) / name).string());
}

}  // namespace shell
