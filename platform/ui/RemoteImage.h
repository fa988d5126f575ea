// RemoteImage: pictures from web addresses for image views and buttons, through the shared
// picture cache. The view shows the placeholder until the picture has come, then the picture;
// a failed download leaves the placeholder. A picture is decoded once, off the main thread,
// refused past Image::kMaxDownloadedPixels, and kept no larger than the view shows it; the
// decoded pictures are kept in memory up to a bound in bytes, and one kept is shown at once.
// A new load on the same view replaces the one still running, and a view that has gone is
// never touched. A view that leaves its window (its screen has gone) or is destroyed stops its
// download at once, so that its connection serves the pictures shown next; one that comes back
// into a window starts it again. Only 2xx answers that decode as pictures are kept in the
// cache; an address whose picture did not decode (or was refused by its bounds) is not asked
// for again in the process, however often a view loads it (the placeholder stays). A cache-only load (`setCachedImage`, `cachedPicture`) reads a cached picture the same
// way, off the main thread at the size it is shown, and never downloads. No picture from outside
// the client is ever decoded on the main thread here: `cachedImage` only looks in memory.
// Thread rule: main thread only; completions run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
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
    // A cache-only load: the cached picture of `url` read and decoded off the main thread at
    // the size the view shows it, as `setImage` does, but never downloaded. The view shows the
    // placeholder until then and keeps it when the picture is not cached (or does not decode);
    // the completion gets the picture, or null then. Leaving the window and a later load on
    // the view stop it as they stop `setImage`.
    static void setCachedImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                               ImagePtr placeholder, Completion completion = {});
    static void setCachedImage(const std::shared_ptr<Button>& button, const std::string& url,
                               unsigned state, ImagePtr placeholder, Completion completion = {});
    // A completion that takes `view` (a load button standing where the picture goes) out of
    // its superview once a picture has come, unless it has gone already.
    static Completion removingOnPicture(const std::shared_ptr<View>& view);
    // For a caller that lays the picture out itself: the cached picture of `url`, read and
    // decoded off the main thread, kept no larger than what covers `shownAt` (empty: the full
    // screen); null when it is not cached. Never downloads. Returns an id for `cancelPicture`.
    static net::RequestId cachedPicture(const std::string& url, Size shownAt,
                                        Completion completion);
    // Picture bytes already in hand (fetched by other means from outside the client) decoded
    // the same way: off the main thread, bounded as a download, kept no larger than what covers
    // `shownAt` (empty: the full screen). Null when they are no picture. Not kept in memory.
    static net::RequestId decode(std::string bytes, Size shownAt, Completion completion);
    // The same, the bytes handed back with the picture (empty with none), for a caller that
    // keeps them once they proved a picture.
    using BytesCompletion = std::function<void(const ImagePtr& image, std::string bytes)>;
    static net::RequestId decode(std::string bytes, Size shownAt, BytesCompletion completion);
    // Stops a `cachedPicture` or `decode`; its completion will not run.
    static void cancelPicture(net::RequestId id);
    // Whether the picture of `view` is still on its way: its load runs (downloading, waiting
    // its turn or being decoded) and has not shown its picture or failed yet. A view out of a
    // window, whose load is stopped, is not loading.
    static bool isLoading(const View& view);
    // Stops the load running for `view`, if any (image views and buttons call it when they go).
    static void cancel(const View& view);
    // Stops the load of `view` when it has left its window, starts it again when it is back
    // (image views and buttons call it as they move).
    static void viewMovedWindow(const View& view);

    // The picture of `url` kept in memory from an earlier load, if it covers `shownAt` (empty:
    // the full screen); null otherwise. Never reads the cache's file nor decodes: a picture
    // only on disk is read with `setCachedImage` or `cachedPicture`.
    static ImagePtr cachedImage(const std::string& url, Size shownAt = {});
    // Whether `bytes` decode as a picture.
    static bool isPicture(const std::string& bytes);

    // The cache used (the shared one unless a test sets another; null: back to shared). The
    // pictures kept in memory are those of the cache's folder.
    static void setCache(net::ImageCache* cache);

  private:
    static void load(const std::shared_ptr<View>& view, const std::string& url,
                     std::function<void(const ImagePtr&)> show, const ImagePtr& placeholder,
                     Completion completion, bool cacheOnly);
};

}  // namespace ui
