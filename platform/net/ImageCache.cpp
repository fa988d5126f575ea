#include "platform/net/ImageCache.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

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
// hundreds of pictures never has more than two of them decoding at once. Each job carries the
// bytes of the body it holds; they count as waiting until the job has ended.
class CheckQueue {
  public:
    static CheckQueue& shared() {
        static auto* queue = new CheckQueue;  // workers may still run while the process ends
        return *queue;
    }
    // `freed` runs on the main thread after a job that held bytes has ended.
    void add(std::function<void()> job, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job), bytes});
        bytes_ += bytes;
        if (workers_ < kWorkers) {
            ++workers_;
            core::background::run([this] { work(); });
        }
    }
    std::size_t waitingBytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    // Runs on the main thread each time bytes are freed (set once, on the main thread).
    void onFreed(std::function<void()> freed) { freed_ = std::move(freed); }

  private:
    static constexpr int kWorkers = 2;
    struct Job {
        std::function<void()> run;
        std::size_t bytes = 0;
    };
    void work() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty()) {
                    --workers_;
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job.run();
            job.run = nullptr;  // what the job held goes before its bytes count as freed
            if (job.bytes == 0) continue;
            {
                std::lock_guard lock(mutex_);
                bytes_ -= job.bytes;
            }
            core::RunLoop::main().post([this] {
                if (freed_) freed_();
            });
        }
    }
    std::mutex mutex_;
    std::deque<Job> jobs_;
    std::size_t bytes_ = 0;
    int workers_ = 0;
    std::function<void()> freed_;  // main thread only
};

}  // namespace

// The fetches not yet delivered (main thread only), shared with the checks on their way so
// that a cancel reaches them and a cache that has gone is never touched. A completion stays
// here, on the main thread, and goes there too. Downloads held back by the bounds wait in
// `held`, in the order they were asked for.
struct ImageCache::Fetches {
    struct Fetch {
        std::atomic<bool> cancelled{false};
        RequestId download = 0;
        bool running = false;       // holds one of the cache's download places
        std::function<void()> start;  // starts the download (held fetches)
        Completion completion;
    };
    std::map<RequestId, std::shared_ptr<Fetch>> live;
    std::deque<RequestId> held;
    std::size_t running = 0;
    RequestId next = 1;

    // Every cache's fetches, so that freed bytes start the downloads held in any of them.
    static std::vector<std::weak_ptr<Fetches>>& all() {
        static auto* list = new std::vector<std::weak_ptr<Fetches>>;
        return *list;
    }
    static void startHeldEverywhere() {
        auto& list = all();
        std::erase_if(list, [](const auto& w) { return w.expired(); });
        for (auto weak : std::vector<std::weak_ptr<Fetches>>(list))
            if (auto self = weak.lock()) self->startHeld();
    }

    bool hasRoom() const {
        return running < kMaxDownloads && CheckQueue::shared().waitingBytes() < kMaxWaitingBytes;
    }
    void startHeld() {
        while (!held.empty() && hasRoom()) {
            const RequestId id = held.front();
            held.pop_front();
            auto it = live.find(id);
            if (it == live.end()) continue;
            auto start = std::move(it->second->start);
            if (start) start();
        }
    }
    void release(Fetch& fetch) {
        if (!fetch.running) return;
        fetch.running = false;
        --running;
    }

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
      fetches_(std::make_shared<Fetches>()) {
    static const bool hooked = [] {
        CheckQueue::shared().onFreed([] { Fetches::startHeldEverywhere(); });
        return true;
    }();
    (void)hooked;
    Fetches::all().push_back(fetches_);
}

ImageCache::~ImageCache() {
    for (auto& [id, fetch] : fetches_->live) {
        fetch->cancelled = true;
        fetch->start = nullptr;  // it holds the fetch itself
        fetch->completion = nullptr;
        if (fetch->running && fetch->download != 0) client_.cancel(fetch->download);
    }
    fetches_->live.clear();
    fetches_->held.clear();
}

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

std::size_t ImageCache::waitingBytes() {
    return CheckQueue::shared().waitingBytes();
}

std::size_t ImageCache::runningDownloads() const {
    return fetches_->running;
}

std::size_t ImageCache::heldDownloads() const {
    return fetches_->held.size();
}

RequestId ImageCache::fetch(const std::string& url, Validator isPicture, Completion completion) {
    return begin(url, std::move(isPicture), std::move(completion), true);
}

RequestId ImageCache::fetchCached(const std::string& url, Validator isPicture,
                                  Completion completion) {
    return begin(url, std::move(isPicture), std::move(completion), false);
}

RequestId ImageCache::begin(const std::string& url, Validator isPicture, Completion completion,
                            bool download) {
    if (url.empty()) return 0;
    const RequestId id = fetches_->next++;
    auto fetch = std::make_shared<Fetches::Fetch>();
    fetch->completion = std::move(completion);
    fetches_->live.emplace(id, fetch);
    const std::weak_ptr<Fetches> fetches = fetches_;
    // The check runs on a worker (reading the cached file, or keeping the downloaded bytes
    // once they passed); its result comes back to the main thread. The job owns all it reads:
    // the fetch's state, the folder and its own copy of the validator.
    auto check = [fetches, id, fetch, url, folder = root(),
                  isPicture = std::move(isPicture)](std::optional<std::string> bytes,
                                                    bool downloaded) {
        const std::size_t held = bytes ? bytes->size() : 0;
        CheckQueue::shared().add(
            [=, bytes = std::move(bytes)]() mutable {
                if (fetch->cancelled) return;
                if (!downloaded) bytes = core::readFileBytes(folder / fileNameFor(url));
                if (bytes && !isPicture(*bytes)) bytes.reset();
                if (bytes && downloaded) storeIn(folder, url, *bytes);
                core::RunLoop::main().post([fetches, id, bytes = std::move(bytes)]() mutable {
                    Fetches::deliver(fetches, id, std::move(bytes));
                });
            },
            held);
    };
    if (cachedPath(url)) {
        check(std::nullopt, false);
        return id;
    }
    if (!download) {
        // Not cached: told later, as a fetch always is.
        core::RunLoop::main().post(
            [fetches, id] { Fetches::deliver(fetches, id, std::nullopt); });
        return id;
    }
    // The answer may come after this cache has gone: it holds only the folder and the check.
    fetch->start = [this, fetches, id, url, fetch, check = std::move(check)]() mutable {
        auto self = fetches.lock();
        if (!self || fetch->cancelled) return;
        HttpRequest request = HttpRequest::get(url);
        request.timeout = pictureTimeout_;
        fetch->running = true;
        ++self->running;
        fetch->download = client_.start(
            std::move(request),
            [fetches, id, fetch, check = std::move(check)](HttpResult& result) {
                if (auto owner = fetches.lock()) owner->release(*fetch);
                fetch->download = 0;
                if (result.ok()) {
                    check(std::move(result.response.body), true);
                } else {
                    Fetches::deliver(fetches, id, std::nullopt);
                }
                if (auto owner = fetches.lock()) owner->startHeld();
            });
    };
    fetches_->held.push_back(id);
    fetches_->startHeld();
    return id;
}

RequestId ImageCache::check(std::string bytes, Validator isPicture, Completion completion) {
    const RequestId id = fetches_->next++;
    auto fetch = std::make_shared<Fetches::Fetch>();
    fetch->completion = std::move(completion);
    fetches_->live.emplace(id, fetch);
    const std::size_t held = bytes.size();
    CheckQueue::shared().add(
        [fetches = std::weak_ptr<Fetches>(fetches_), id, fetch, isPicture = std::move(isPicture),
         bytes = std::optional<std::string>(std::move(bytes))]() mutable {
            if (fetch->cancelled) return;
            if (!isPicture(*bytes)) bytes.reset();
            core::RunLoop::main().post([fetches, id, bytes = std::move(bytes)]() mutable {
                Fetches::deliver(fetches, id, std::move(bytes));
            });
        },
        held);
    return id;
}

void ImageCache::cancel(RequestId id) {
    auto it = fetches_->live.find(id);
    if (it == fetches_->live.end()) return;
    auto fetch = std::move(it->second);
    fetches_->live.erase(it);
    fetch->cancelled = true;
    fetch->completion = nullptr;  // what it holds goes here, on the main thread
    fetch->start = nullptr;
    if (fetch->running) {
        fetches_->release(*fetch);
        if (fetch->download != 0) client_.cancel(fetch->download);
        fetches_->startHeld();
    }
}

}  // namespace net
