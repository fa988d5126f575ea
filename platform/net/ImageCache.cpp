#include "platform/net/ImageCache.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Background.h"
#include "platform/core/Codec.h"
#include "platform/core/RunLoop.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolder = "cusionFile";

// Checks of pictures run here, in the order they came, on at most two workers: a screen of
// hundreds of pictures never has more than two of them decoding at once.
class CheckQueue {
  public:
    static CheckQueue& shared() {
        static auto* queue = new CheckQueue;  // workers may still run while the process ends
        return *queue;
    }
    void add(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (workers_ < kWorkers) {
            ++workers_;
            core::background::run([this] { work(); });
        }
    }

  private:
    static constexpr int kWorkers = 2;
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty()) {
                    --workers_;
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    int workers_ = 0;
};

}  // namespace

// The fetches not yet delivered (main thread only), shared with the checks on their way so
// that a cancel reaches them and a cache that has gone is never touched. A completion stays
// here, on the main thread, and goes there too.
struct ImageCache::Fetches {
    struct Fetch {
        std::atomic<bool> cancelled{false};
        RequestId download = 0;
        Completion completion;
    };
    std::map<RequestId, std::shared_ptr<Fetch>> live;
    RequestId next = 1;

    // Hands the checked bytes to the fetch's completion unless it was cancelled.
    static void deliver(const std::weak_ptr<Fetches>& fetches, RequestId id,
                        std::optional<std::string> bytes) {
        auto self = fetches.lock();
        if (!self) return;
        auto it = self->live.find(id);
        if (it == self->live.end()) return;
        Completion completion = std::move(it->second->completion);
        self->live.erase(it);
        completion(bytes);
    }
};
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
    : root_([root = std::move(root)] { return root; }),
      client_(client),
      fetches_(std::make_shared<Fetches>()) {}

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
    const RequestId id = fetches_->next++;
    auto fetch = std::make_shared<Fetches::Fetch>();
    fetch->completion = std::move(completion);
    fetches_->live.emplace(id, fetch);
    // The check runs on a worker (reading the cached file, or keeping the downloaded bytes
    // once they passed); its result comes back to the main thread.
    auto check = [fetches = std::weak_ptr<Fetches>(fetches_), id, fetch, url, folder = root(),
                  isPicture = std::move(isPicture)](std::optional<std::string> bytes,
                                                    bool downloaded) {
        CheckQueue::shared().add([=, bytes = std::move(bytes)]() mutable {
            if (fetch->cancelled) return;
            if (!downloaded) bytes = core::readFileBytes(folder / fileNameFor(url));
            if (bytes && !isPicture(*bytes)) bytes.reset();
            if (bytes && downloaded) storeIn(folder, url, *bytes);
            core::RunLoop::main().post([fetches, id, bytes = std::move(bytes)]() mutable {
                Fetches::deliver(fetches, id, std::move(bytes));
            });
        });
    };
    if (cachedPath(url)) {
        check(std::nullopt, false);
        return id;
    }
    HttpRequest request = HttpRequest::get(url);
    request.timeout = kPictureTimeout;
    // The answer may come after this cache has gone: it holds only the folder and the check.
    fetch->download =
        client_.start(std::move(request), [fetches = std::weak_ptr<Fetches>(fetches_), id,
                                           check = std::move(check)](const HttpResult& result) {
            if (result.ok()) {
                check(result.response.body, true);
            } else {
                Fetches::deliver(fetches, id, std::nullopt);
            }
        });
    return id;
}

void ImageCache::cancel(RequestId id) {
    auto it = fetches_->live.find(id);
    if (it == fetches_->live.end()) return;
    auto fetch = std::move(it->second);
    fetches_->live.erase(it);
    fetch->cancelled = true;
    fetch->completion = nullptr;  // what it holds goes here, on the main thread
    if (fetch->download != 0) client_.cancel(fetch->download);
}

}  // namespace net
