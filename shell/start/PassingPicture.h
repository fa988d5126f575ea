// Full-screen pictures shown for a while only (the start picture, the new-version guide's
// pages) are read without the shared picture cache of ui::Image::named: their pixels (3 MiB
// each at 1024x768) then go with the last view showing them instead of staying for the life of
// the client. A downloaded start picture comes from outside the client: it is read and decoded
// off the main thread, through the remote pictures' bounds.
#pragma once

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

namespace shell {

// The resource picture `name` (a plain file name), decoded afresh; null when absent.
inline ui::ImagePtr passingPicture(const std::string& name) {
    if (!core::isPlainName(name)) return nullptr;
    return ui::Image::fromFile(
        (std::filesystem::path(ui::Image::resourceDirectory()) / name).string());
}

// The downloaded picture in the file at `path`, read on a worker and decoded on the picture
// decoders as a download is (bounded, kept no larger than what covers `shownAt`); `done` runs
// on the main thread with the picture, or null when the file is missing or no picture, or no
// worker could be made to read it.
inline void readDownloadedPicture(std::string path, ui::Size shownAt,
                                  std::function<void(const ui::ImagePtr&)> done) {
    auto read = [path = std::move(path), shownAt, done]() mutable {
        auto bytes = core::readFileBytes(path);
        core::RunLoop::main().post(
            [bytes = std::move(bytes), shownAt, done = std::move(done)]() mutable {
                if (!bytes) {
                    done(nullptr);
                    return;
                }
                ui::RemoteImage::decode(std::move(*bytes), shownAt, std::move(done));
            });
    };
    try {
        core::background::run(std::move(read));
    } catch (const std::system_error&) {
        core::RunLoop::main().post([done = std::move(done)] { done(nullptr); });
    }
}

}  // namespace shell
