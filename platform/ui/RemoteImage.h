// RemoteImage: pictures from web addresses for image views and buttons, through the shared
// picture cache. The view shows the placeholder until the picture has come, then the picture;
// a failed download leaves the placeholder. A picture is decoded once, off the main thread,
// refused past Image::kMaxDownloadedPixels, and kept no larger than the view shows it; the
// decoded pictures are kept in memory up to a bound in bytes, and one kept is shown at once.
// A new load on the same view replaces the one still running, and a view that has gone is
// never touched. A view that leaves its window (its screen has gone) or is destroyed stops its
// download at once, so that its connection serves the pictures shown next; one that comes back
// into a window starts it again. Only 2xx answers that decode as pictures are kept in the
// cache.
// Thread rule: main thread only; completions run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace net {
class ImageCache;
}

namespace ui {

class RemoteImage {
  public:
    // The picture, or null when it could not be had.
    using Completion = std::function<void(const ImagePtr& image)>;

    static void setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                         ImagePtr placeholder, Completion completion = {});
    static void setImage(const std::shared_ptr<Button>& button, const std::string& url,
                         unsigned state, ImagePtr placeholder, Completion completion = {});
    static void setBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url,
                                   unsigned state, ImagePtr placeholder,
                                   Completion completion = {});
    // Stops the load running for `view`, if any (image views and buttons call it when they go).
    static void cancel(const View& view);
    // Stops the load of `view` when it has left its window, starts it again when it is back
    // (image views and buttons call it as they move).
    static void viewMovedWindow(const View& view);

    // The cached picture of `url` without downloading (kept in memory, else read from the
    // cache's file here), kept no larger than what covers `shownAt` (empty: the full screen);
    // null when it is not cached.
    static ImagePtr cachedImage(const std::string& url, Size shownAt = {});
    // Whether `bytes` decode as a picture.
    static bool isPicture(const std::string& bytes);

    // The cache used (the shared one unless a test sets another; null: back to shared). The
    // pictures kept in memory are those of the cache's folder.
    static void setCache(net::ImageCache* cache);

  private:
    static void load(const std::shared_ptr<View>& view, const std::string& url,
                     std::function<void(const ImagePtr&)> show, const ImagePtr& placeholder,
                     Completion completion);
};

}  // namespace ui
