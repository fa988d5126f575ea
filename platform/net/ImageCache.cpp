#include "platform/net/ImageCache.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Codec.h"
#include "platform/core/RunLoop.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolder = "cusionFile";

}  // namespace

ImageCache& ImageCache::shared() {
    static ImageCache* cache = [] {
        auto* c = new ImageCache({}, HttpClient::shared());
        // The cache root follows the current home.
        c->root_ = [] { return core::AppPaths::documents() / kCacheFolder; };
        return c;
    }();
    return *cache;
}

ImageCache::ImageCache(fs::path root, HttpClient& client)
    : root_([root = std::move(root)] { return root; }), client_(client) {}

fs::path ImageCache::root() const {
    return root_();
}

std::string ImageCache::fileNameFor(std::string_view url) {
    return core::Codec::md5Hex(url);
}

std::optional<fs::path> ImageCache::cachedPath(std::string_view url) const {
    if (url.empty()) return std::nullopt;
    fs::path path = root() / fileNameFor(url);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

std::optional<std::string> ImageCache::cachedData(std::string_view url) const {
    const auto path = cachedPath(url);
    return path ? core::readFileBytes(*path) : std::nullopt;
}

bool ImageCache::store(std::string_view url, const std::string& bytes) {
    return storeIn(root(), url, bytes);
}

bool ImageCache::storeIn(const fs::path& folder, std::string_view url, const std::string& bytes) {
    if (url.empty()) return false;
    if (!core::AppPaths::makeFolder(folder)) return false;  // 0700, parents included
    return core::writeFileAtomic(folder / fileNameFor(url), std::string_view(bytes), 0600);
}

bool ImageCache::remove(std::string_view url) {
    const auto path = cachedPath(url);
    std::error_code ec;
    return path && fs::remove(*path, ec);
}

RequestId ImageCache::fetch(const std::string& url, Validator isPicture, Completion completion) {
    if (url.empty()) return 0;
    if (auto bytes = cachedData(url)) {
        core::RunLoop::main().post(
            [bytes = std::move(bytes), completion = std::move(completion)] { completion(bytes); });
        return 0;
    }
    // The answer may come after this cache has gone: it holds only the folder.
    return client_.start(HttpRequest::get(url),
                         [folder = root(), url, isPicture = std::move(isPicture),
                          completion = std::move(completion)](const HttpResult& result) {
                             const std::string& body = result.response.body;
                             if (!result.ok() || !isPicture(body)) {
                                 completion(std::nullopt);
                                 return;
                             }
                             storeIn(folder, url, body);
                             completion(body);
                         });
}

void ImageCache::cancel(RequestId id) {
    client_.cancel(id);
}

}  // namespace net
