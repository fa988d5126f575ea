#include "platform/ui/RemoteImage.h"

#include <map>

#include "platform/net/ImageCache.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {

net::ImageCache* gCache = nullptr;

net::ImageCache& cache() {
    return gCache != nullptr ? *gCache : net::ImageCache::shared();
}

// The download running for each view.
std::map<const View*, net::RequestId>& running() {
    static std::map<const View*, net::RequestId> loads;
    return loads;
}

ImagePtr decoded(const std::string& bytes) {
    return Image::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

void RemoteImage::setCache(net::ImageCache* c) {
    gCache = c;
}

bool RemoteImage::isPicture(const std::string& bytes) {
    return decoded(bytes) != nullptr;
}

ImagePtr RemoteImage::cachedImage(const std::string& url) {
    const auto bytes = cache().cachedData(url);
    return bytes ? decoded(*bytes) : nullptr;
}

void RemoteImage::cancel(const View& view) {
    auto& loads = running();
    if (auto it = loads.find(&view); it != loads.end()) {
        cache().cancel(it->second);
        loads.erase(it);
    }
}

void RemoteImage::load(const std::shared_ptr<View>& view, const std::string& url,
                       std::function<void(const ImagePtr&)> show, const ImagePtr& placeholder,
                       Completion completion) {
    assertMainThread();
    cancel(*view);
    if (ImagePtr image = cachedImage(url)) {
        show(image);
        if (completion) completion(image);
        return;
    }
    show(placeholder);
    if (url.empty()) return;
    std::weak_ptr<View> weak = view;
    const View* key = view.get();
    auto id = std::make_shared<net::RequestId>(0);
    *id = cache().fetch(
        url, isPicture,
        [weak, key, id, show = std::move(show), completion = std::move(completion)](
            const std::optional<std::string>& bytes) {
            auto& loads = running();
            if (auto it = loads.find(key); it != loads.end() && it->second == *id) loads.erase(it);
            if (weak.expired()) return;
            ImagePtr image = bytes ? decoded(*bytes) : nullptr;
            if (image) show(image);
            if (completion) completion(image);
        });
    if (*id != 0) running()[key] = *id;
}

void RemoteImage::setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                           ImagePtr placeholder, Completion completion) {
    std::weak_ptr<ImageView> weak = view;
    load(view, url, [weak](const ImagePtr& image) {
             if (auto v = weak.lock()) v->setImage(image);
         },
         placeholder, std::move(completion));
}

void RemoteImage::setImage(const std::shared_ptr<Button>& button, const std::string& url,
                           unsigned state, ImagePtr placeholder, Completion completion) {
    std::weak_ptr<Button> weak = button;
    load(button, url, [weak, state](const ImagePtr& image) {
             if (auto b = weak.lock()) b->setImage(image, state);
         },
         placeholder, std::move(completion));
}

void RemoteImage::setBackgroundImage(const std::shared_ptr<Button>& button,
                                     const std::string& url, unsigned state,
                                     ImagePtr placeholder, Completion completion) {
    std::weak_ptr<Button> weak = button;
    load(button, url, [weak, state](const ImagePtr& image) {
             if (auto b = weak.lock()) b->setBackgroundImage(image, state);
         },
         placeholder, std::move(completion));
}

}  // namespace ui
