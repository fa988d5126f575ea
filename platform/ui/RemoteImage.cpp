#include "platform/ui/RemoteImage.h"

#include <list>
#include <map>
#include <unordered_map>

#include "platform/net/ImageCache.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

net::ImageCache* gCache = nullptr;

net::ImageCache& cache() {
    return gCache != nullptr ? *gCache : net::ImageCache::shared();
}

// The size a view shows its picture at; a view not laid out yet counts as the full screen.
Size shownSizeOf(const View& view) {
    const Rect b = view.bounds();
    return b.width() > 0 && b.height() > 0 ? Size{b.width(), b.height()} : Size{1024, 1024};
}

// Whether `image` has the pixels to show at `shown` (reduced pictures always cover it).
bool covers(const Image& image, Size shown) {
    return image.pixelWidth() + 0.5 >= shown.width && image.pixelHeight() + 0.5 >= shown.height;
}

// Decoded pictures by address, as they are shown, the least recently used going first once
// their pixels pass the bound. A picture kept smaller than its view was not reduced (it is
// whole) and serves any size.
class Memory {
  public:
    static constexpr std::size_t kMaxBytes = 32u << 20;

    ImagePtr find(const std::string& url, Size shown) {
        auto it = entries_.find(url);
        if (it == entries_.end()) return nullptr;
        const Entry& e = *it->second;
        if (!e.whole && !covers(*e.image, shown)) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        return e.image;
    }
    void keep(const std::string& url, const ImagePtr& image, Size shownAt) {
        forget(url);
        const std::size_t bytes =
            std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()) * 4;
        order_.push_back({url, image, !covers(*image, shownAt), bytes});
        entries_[url] = std::prev(order_.end());
        bytes_ += bytes;
        while (bytes_ > kMaxBytes && !order_.empty()) forget(order_.front().url);
    }
    // By value: the caller's may be an entry's own, which the erase destroys.
    void forget(std::string url) {
        auto it = entries_.find(url);
        if (it == entries_.end()) return;
        bytes_ -= it->second->bytes;
        order_.erase(it->second);
        entries_.erase(it);
    }
    void clear() {
        entries_.clear();
        order_.clear();
        bytes_ = 0;
    }
    // The pictures kept belong to one cache folder (which follows the home).
    void follow(const std::string& root) {
        if (root == root_) return;
        clear();
        root_ = root;
    }

  private:
    struct Entry {
        std::string url;
        ImagePtr image;
        bool whole = false;
        std::size_t bytes = 0;
    };
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
    std::size_t bytes_ = 0;
    std::string root_;
};

Memory& memory() {
    static auto* m = new Memory;  // views may go while the process ends
    m->follow(cache().root().string());
    return *m;
}

// The load of each view: what it shows and how. It stays while the view is out of a window
// (its fetch stopped) so that it starts again when the view comes back.
struct Load {
    std::weak_ptr<View> view;
    std::string url;
    std::function<void(const ImagePtr&)> show;
    RemoteImage::Completion completion;
    bool cacheOnly = false;    // read from the cache only, never downloaded
    net::RequestId fetch = 0;  // 0: stopped while the view is out of a window
};

std::map<const View*, Load>& loads() {
    static auto* m = new std::map<const View*, Load>;
    return *m;
}

// Shows the kept picture of the load and ends it; false when none is kept.
bool showKept(std::map<const View*, Load>::iterator it, Size shown) {
    ImagePtr image = memory().find(it->second.url, shown);
    if (!image) return false;
    Load load = std::move(it->second);
    loads().erase(it);
    load.show(image);
    if (load.completion) load.completion(image);
    return true;
}

// Fetches the picture of the view's load: decoded once, on the cache's worker, at the size
// the view shows it; shown and kept back on the main thread.
void startFetch(const View& view, Load& load) {
    const View* key = &view;
    const Size shown = shownSizeOf(view);
    auto decoded = std::make_shared<ImagePtr>();
    auto decode = [decoded, shown](const std::string& bytes) {
        *decoded = Image::downloaded(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size(), shown, net::ImageCache::checkCancelled());
        return *decoded != nullptr;
    };
    auto start = load.cacheOnly ? &net::ImageCache::fetchCached : &net::ImageCache::fetch;
    load.fetch = (cache().*start)(
        load.url, std::move(decode),
        [key, decoded, shown](const std::optional<std::string>& bytes) {
            auto it = loads().find(key);
            if (it == loads().end()) return;
            Load done = std::move(it->second);
            loads().erase(it);
            if (done.view.expired()) return;
            ImagePtr image = bytes ? *decoded : nullptr;
            if (image) {
                memory().keep(done.url, image, shown);
                done.show(image);
            }
            if (done.completion) done.completion(image);
        });
}

}  // namespace

void RemoteImage::setCache(net::ImageCache* c) {
    gCache = c;
}

bool RemoteImage::isPicture(const std::string& bytes) {
    return Image::downloaded(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             {1, 1}) != nullptr;
}

ImagePtr RemoteImage::cachedImage(const std::string& url, Size shownAt) {
    if (url.empty()) return nullptr;
    if (shownAt.width <= 0 || shownAt.height <= 0) shownAt = {1024, 1024};
    return memory().find(url, shownAt);
}

net::RequestId RemoteImage::cachedPicture(const std::string& url, Size shownAt,
                                          Completion completion) {
    assertMainThread();
    if (shownAt.width <= 0 || shownAt.height <= 0) shownAt = {1024, 1024};
    if (url.empty()) {
        core::RunLoop::main().post([completion = std::move(completion)] {
            if (completion) completion(nullptr);
        });
        return 0;
    }
    if (ImagePtr kept = memory().find(url, shownAt)) {
        core::RunLoop::main().post([kept, completion = std::move(completion)] {
            if (completion) completion(kept);
        });
        return 0;
    }
    auto decoded = std::make_shared<ImagePtr>();
    return cache().fetchCached(
        url,
        [decoded, shownAt](const std::string& bytes) {
            *decoded = Image::downloaded(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size(), shownAt, net::ImageCache::checkCancelled());
            return *decoded != nullptr;
        },
        [url, decoded, shownAt,
         completion = std::move(completion)](const std::optional<std::string>& bytes) {
            ImagePtr image = bytes ? *decoded : nullptr;
            if (image) memory().keep(url, image, shownAt);
            if (completion) completion(image);
        });
}

net::RequestId RemoteImage::decode(std::string bytes, Size shownAt, Completion completion) {
    return decode(std::move(bytes), shownAt,
                  BytesCompletion([completion = std::move(completion)](const ImagePtr& image,
                                                                       std::string) {
                      if (completion) completion(image);
                  }));
}

net::RequestId RemoteImage::decode(std::string bytes, Size shownAt, BytesCompletion completion) {
    assertMainThread();
    if (shownAt.width <= 0 || shownAt.height <= 0) shownAt = {1024, 1024};
    auto decoded = std::make_shared<ImagePtr>();
    return cache().check(
        std::move(bytes),
        [decoded, shownAt](const std::string& b) {
            *decoded = Image::downloaded(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(),
                                         shownAt, net::ImageCache::checkCancelled());
            return *decoded != nullptr;
        },
        [decoded, completion = std::move(completion)](std::optional<std::string>& b) {
            if (!completion) return;
            if (b)
                completion(*decoded, std::move(*b));
            else
                completion(nullptr, {});
        });
}

void RemoteImage::cancelPicture(net::RequestId id) {
    if (id != 0) cache().cancel(id);
}

bool RemoteImage::isLoading(const View& view) {
    auto it = loads().find(&view);
    return it != loads().end() && it->second.fetch != 0;
}

void RemoteImage::cancel(const View& view) {
    // A view let go on another thread leaves its load to end by itself (it finds the view gone).
    if (!core::RunLoop::isMainThread()) return;
    auto& all = loads();
    if (auto it = all.find(&view); it != all.end()) {
        if (it->second.fetch != 0) cache().cancel(it->second.fetch);
        all.erase(it);
    }
}

void RemoteImage::viewMovedWindow(const View& view) {
    auto it = loads().find(&view);
    if (it == loads().end()) return;
    Load& load = it->second;
    if (!view.window()) {
        // Out of the window (its screen has gone, or it was taken off): the download ends
        // and frees its connection for the pictures shown now.
        if (load.fetch != 0) cache().cancel(load.fetch);
        load.fetch = 0;
    } else if (load.fetch == 0 && !showKept(it, shownSizeOf(view))) {
        startFetch(view, load);
    }
}

void RemoteImage::load(const std::shared_ptr<View>& view, const std::string& url,
                       std::function<void(const ImagePtr&)> show, const ImagePtr& placeholder,
                       Completion completion, bool cacheOnly) {
    assertMainThread();
    cancel(*view);
    if (ImagePtr image = url.empty() ? nullptr : memory().find(url, shownSizeOf(*view))) {
        show(image);
        if (completion) completion(image);
        return;
    }
    show(placeholder);
    if (url.empty()) {
        // Nothing is cached under no address.
        if (cacheOnly && completion) completion(nullptr);
        return;
    }
    Load& load = loads()[view.get()];
    load = Load{view, url, std::move(show), std::move(completion), cacheOnly, 0};
    startFetch(*view, load);
}

namespace {
// What shows a picture that has come in the view (or the button's image for `state`), unless
// the view has gone.
std::function<void(const ImagePtr&)> showingIn(const std::shared_ptr<ImageView>& view) {
    return [weak = std::weak_ptr<ImageView>(view)](const ImagePtr& image) {
        if (auto v = weak.lock()) v->setImage(image);
    };
}
std::function<void(const ImagePtr&)> showingIn(const std::shared_ptr<Button>& button,
                                               unsigned state) {
    return [weak = std::weak_ptr<Button>(button), state](const ImagePtr& image) {
        if (auto b = weak.lock()) b->setImage(image, state);
    };
}
}  // namespace

RemoteImage::Completion RemoteImage::removingOnPicture(const std::shared_ptr<View>& view) {
    return [weak = std::weak_ptr<View>(view)](const ImagePtr& image) {
        if (auto v = weak.lock(); v && image) v->removeFromSuperview();
    };
}

void RemoteImage::setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                           ImagePtr placeholder, Completion completion) {
    load(view, url, showingIn(view), placeholder, std::move(completion), false);
}

void RemoteImage::setImage(const std::shared_ptr<Button>& button, const std::string& url,
                           unsigned state, ImagePtr placeholder, Completion completion) {
    load(button, url, showingIn(button, state), placeholder, std::move(completion), false);
}

void RemoteImage::setBackgroundImage(const std::shared_ptr<Button>& button,
                                     const std::string& url, unsigned state,
                                     ImagePtr placeholder, Completion completion) {
    std::weak_ptr<Button> weak = button;
    load(button, url, [weak, state](const ImagePtr& image) {
             if (auto b = weak.lock()) b->setBackgroundImage(image, state);
         },
         placeholder, std::move(completion), false);
}

void RemoteImage::setCachedImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                                 ImagePtr placeholder, Completion completion) {
    load(view, url, showingIn(view), placeholder, std::move(completion), true);
}

void RemoteImage::setCachedImage(const std::shared_ptr<Button>& button, const std::string& url,
                                 unsigned state, ImagePtr placeholder, Completion completion) {
    load(button, url, showingIn(button, state), placeholder, std::move(completion), true);
}

}  // namespace ui
