#include "platform/net/ImageCache.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_set>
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
// bytes of the body it holds; they count as waiting until the job has ended. No exception
// leaves a worker: a job that throws has ended (its own failure is its to report), and the
// worker goes on with the next.
class CheckQueue {
  public:
    static CheckQueue& shared() {
        static auto* queue = new CheckQueue;  // workers may still run while the process ends
        return *queue;
    }
    // Queues the job, its bytes counted as waiting; false when it was not taken: no worker
    // could be made for it and none runs, so nothing would ever run it (nothing is counted).
    bool add(std::function<void()> job, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (workers_ < kWorkers) {
            try {
                core::background::run([this] { work(); });
                ++workers_;  // the worker waits for the lock before it looks at the jobs
            } catch (...) {
                // A worker already running takes the job in its turn.
                if (workers_ == 0) return false;
            }
        }
        jobs_.push_back({std::move(job), bytes});
        bytes_ += bytes;
        return true;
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
            try {
                job.run();
            } catch (...) {
            }
            job.run = nullptr;  // what the job held goes before its bytes count as freed
            if (job.bytes == 0) continue;
            {
                std::lock_guard lock(mutex_);
                bytes_ -= job.bytes;
            }
            try {
                core::RunLoop::main().post([this] {
                    if (freed_) freed_();
                });
            } catch (...) {
                // The next bytes freed start the held fetches.
            }
        }
    }
    std::mutex mutex_;
    std::deque<Job> jobs_;
    std::size_t bytes_ = 0;
    int workers_ = 0;
    std::function<void()> freed_;  // main thread only
};

// The cancel flag of the check running on this thread, while its validator runs.
thread_local const std::atomic<bool>* tCheckCancelled = nullptr;

class CheckCancelScope {
  public:
    explicit CheckCancelScope(const std::atomic<bool>& cancelled) { tCheckCancelled = &cancelled; }
    ~CheckCancelScope() { tCheckCancelled = nullptr; }
    CheckCancelScope(const CheckCancelScope&) = delete;
    CheckCancelScope& operator=(const CheckCancelScope&) = delete;
};

}  // namespace

// The fetches not yet delivered (main thread only), shared with the checks on their way so
// that a cancel reaches them and a cache that has gone is never touched. A completion stays
// here, on the main thread, and goes there too. Downloads and checks held back by the bounds
// wait in `held`, in the order they were asked for.
struct ImageCache::Fetches {
    struct Fetch {
        std::atomic<bool> cancelled{false};
        RequestId download = 0;
        bool running = false;         // holds one of the cache's download places
        bool downloads = false;       // held for a download place as well as for bytes
        std::function<void()> start;  // starts the download or queues the check (held fetches)
        Completion completion;
        DownloadCompletion downloaded;  // a `download`'s, in place of `completion`
        HttpResult result;              // a `download`'s answer, its body gone to the check
    };
    // One check on the workers: of `bytes` in hand (counted as waiting), or of the cached file
    // `file` read there. A download that passed is kept under `url` in `keepIn`.
    struct Check {
        std::weak_ptr<Fetches> fetches;
        RequestId id = 0;
        std::shared_ptr<Fetch> fetch;
        Validator isPicture;
        std::optional<std::string> bytes;
        fs::path file;
        fs::path keepIn;
        std::string url;
    };
    std::map<RequestId, std::shared_ptr<Fetch>> live;
    std::deque<RequestId> held;
    std::size_t running = 0;
    RequestId next = 1;
    std::size_t maxWaitingBytes = kMaxWaitingBytes;
    std::size_t checkingBytes = 0;  // of this cache's bodies on the workers, until they are back
    // Addresses whose picture a check refused: never fetched again.
    std::unordered_set<std::string> refused;

    std::shared_ptr<Fetch> add(RequestId& id) {
        id = next++;
        auto fetch = std::make_shared<Fetch>();
        live.emplace(id, fetch);
        return fetch;
    }
    // Holds the fetch until there is room for it, started at once when there is.
    void hold(RequestId id, Fetch& fetch, std::function<void()> start, bool downloads) {
        fetch.start = std::move(start);
        fetch.downloads = downloads;
        held.push_back(id);
        startHeld();
    }

    // The download of a held fetch: it takes one of its cache's places while it runs; a 2xx
    // body goes to the check, counted among the waiting bytes. The answer may come after the
    // cache has gone: it holds only the check (with the folder). Started only while the cache
    // (and so its client) is there.
    static std::function<void()> downloading(HttpClient& client, HttpRequest request, Check check) {
        return [&client, request = std::move(request), check = std::move(check)]() mutable {
            auto self = check.fetches.lock();
            const auto fetch = check.fetch;
            if (!self || fetch->cancelled) return;
            fetch->running = true;
            ++self->running;
            fetch->download = client.start(
                std::move(request),
                [check = std::move(check)](HttpResult& result) { downloaded(check, result); });
        };
    }

    static void downloaded(const Check& check, HttpResult& result) {
        const auto fetches = check.fetches;
        const auto fetch = check.fetch;
        if (auto owner = fetches.lock()) owner->release(*fetch);
        fetch->download = 0;
        if (result.ok()) {
            Check passing = check;
            passing.bytes = std::move(result.response.body);
            fetch->result = std::move(result);
            queue(std::move(passing));
        } else {
            fetch->result = std::move(result);
            deliver(fetches, check.id, std::nullopt);
        }
        if (auto owner = fetches.lock()) owner->startHeld();
    }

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

    // A check waits only for the bytes; a download for a place among the cache's as well.
    bool hasRoom(const Fetch& fetch) const {
        return (!fetch.downloads || running < kMaxDownloads) &&
               CheckQueue::shared().waitingBytes() < maxWaitingBytes;
    }
    void startHeld() {
        while (!held.empty()) {
            auto it = live.find(held.front());
            if (it == live.end()) {
                held.pop_front();
                continue;
            }
            if (!hasRoom(*it->second)) return;
            held.pop_front();
            auto start = std::move(it->second->start);
            if (start) start();
        }
    }
    void release(Fetch& fetch) {
        if (!fetch.running) return;
        fetch.running = false;
        --running;
    }

    // Hands the checked bytes to the fetch's completion unless it was cancelled. A picture
    // its check refused (`refusedUrl`) is remembered as refused, cancelled or not.
    // `counted`: the bytes the check was counted for among `checkingBytes`.
    static void deliver(const std::weak_ptr<Fetches>& fetches, RequestId id,
                        std::optional<std::string> bytes, std::string refusedUrl = {},
                        std::size_t counted = 0) {
        auto self = fetches.lock();
        if (!self) return;
        self->checkingBytes -= counted;
        if (!refusedUrl.empty()) self->refused.insert(std::move(refusedUrl));
        auto it = self->live.find(id);
        if (it == self->live.end()) return;
        const std::shared_ptr<Fetch> fetch = std::move(it->second);
        self->live.erase(it);
        if (fetch->downloaded) {
            const DownloadCompletion completion = std::move(fetch->downloaded);
            completion(fetch->result, bytes);
        } else if (fetch->completion) {
            const Completion completion = std::move(fetch->completion);
            completion(bytes);
        }
    }

    // Runs a check on its worker: reads the cached file, when it checks one, and the bytes
    // through the validator; keeps a download that passed. Whatever throws on the way (a
    // validator, the file system, memory) fails the check, not the worker, and the fetch is
    // told; only a validator's own "no" (the fetch not cancelled) refuses the address.
    static void runCheck(Check& check, std::size_t counted) {
        std::string refusedUrl;
        if (check.fetch->cancelled) {
            check.bytes.reset();
        } else {
            checkBytes(check, refusedUrl);
        }
        core::RunLoop::main().post([fetches = check.fetches, id = check.id,
                                    bytes = std::move(check.bytes),
                                    refusedUrl = std::move(refusedUrl), counted]() mutable {
            Fetches::deliver(fetches, id, std::move(bytes), std::move(refusedUrl), counted);
        });
    }
    // The check itself; `refusedUrl` set when the validator said no.
    static void checkBytes(Check& check, std::string& refusedUrl) {
        try {
            if (!check.file.empty()) check.bytes = core::readFileBytes(check.file);
            if (check.bytes) {
                const CheckCancelScope scope(check.fetch->cancelled);
                if (!check.isPicture(*check.bytes)) {
                    check.bytes.reset();
                    if (!check.fetch->cancelled) refusedUrl = check.url;
                }
            }
        } catch (...) {
            check.bytes.reset();
        }
        if (check.bytes && !check.keepIn.empty() && !check.fetch->cancelled) {
            try {
                storeIn(check.keepIn, check.url, *check.bytes);
            } catch (...) {
                // Not kept; the picture is good all the same.
            }
        }
    }

    // Queues the check on the workers; its result comes back to the main thread. When no
    // worker can be made for it the fetch fails (later, as a fetch always ends).
    static void queue(Check check) {
        const std::weak_ptr<Fetches> fetches = check.fetches;
        const RequestId id = check.id;
        const std::size_t bytes = check.bytes ? check.bytes->size() : 0;
        const bool queued = CheckQueue::shared().add(
            [check = std::move(check), bytes]() mutable { runCheck(check, bytes); }, bytes);
        if (!queued) {
            core::RunLoop::main().post([fetches, id] { deliver(fetches, id, std::nullopt); });
        } else if (auto self = fetches.lock()) {
            self->checkingBytes += bytes;
        }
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
        fetch->downloaded = nullptr;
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

std::size_t ImageCache::heldFetches() const {
    const auto& f = *fetches_;
    return std::size_t(std::count_if(f.held.begin(), f.held.end(),
                                     [&](RequestId id) { return f.live.contains(id); }));
}

std::size_t ImageCache::checkingBytes() const {
    return fetches_->checkingBytes;
}

void ImageCache::setMaxWaitingBytes(std::size_t bytes) {
    fetches_->maxWaitingBytes = bytes;
    fetches_->startHeld();
}

bool ImageCache::isRefused(const std::string& url) const {
    return fetches_->refused.contains(url);
}

const std::atomic<bool>* ImageCache::checkCancelled() {
    return tCheckCancelled;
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
    RequestId id = 0;
    auto fetch = fetches_->add(id);
    fetch->completion = std::move(completion);
    if (fetches_->refused.contains(url)) {
        // Refused before: told later, as a fetch always is, and neither read nor asked again.
        core::RunLoop::main().post([fetches = std::weak_ptr<Fetches>(fetches_), id] {
            Fetches::deliver(fetches, id, std::nullopt);
        });
        return id;
    }
    // The check owns all it reads: the fetch's state, the folder and its own validator.
    Fetches::Check check{fetches_, id, fetch, std::move(isPicture), std::nullopt, {}, {}, url};
    if (cachedPath(url)) {
        check.file = root() / fileNameFor(url);
        Fetches::queue(std::move(check));
        return id;
    }
    if (!download) {
        // Not cached: told later, as a fetch always is.
        core::RunLoop::main().post([fetches = std::weak_ptr<Fetches>(fetches_), id] {
            Fetches::deliver(fetches, id, std::nullopt);
        });
        return id;
    }
    check.keepIn = root();
    HttpRequest request = HttpRequest::get(url);
    request.timeout = pictureTimeout_;
    fetches_->hold(id, *fetch, Fetches::downloading(client_, std::move(request), std::move(check)),
                   true);
    return id;
}

RequestId ImageCache::download(HttpRequest request, Validator isPicture,
                               DownloadCompletion completion) {
    RequestId id = 0;
    auto fetch = fetches_->add(id);
    fetch->downloaded = std::move(completion);
    Fetches::Check check{fetches_, id, fetch, std::move(isPicture), std::nullopt, {}, {}, {}};
    fetches_->hold(id, *fetch, Fetches::downloading(client_, std::move(request), std::move(check)),
                   true);
    return id;
}

RequestId ImageCache::check(std::string bytes, Validator isPicture, Completion completion) {
    RequestId id = 0;
    auto fetch = fetches_->add(id);
    fetch->completion = std::move(completion);
    Fetches::Check check{fetches_, id, fetch, std::move(isPicture), std::move(bytes), {}, {}, {}};
    fetches_->hold(
        id, *fetch, [check = std::move(check)]() mutable { Fetches::queue(std::move(check)); },
        false);
    return id;
}

void ImageCache::cancel(RequestId id) {
    auto it = fetches_->live.find(id);
    if (it == fetches_->live.end()) return;
    auto fetch = std::move(it->second);
    fetches_->live.erase(it);
    fetch->cancelled = true;      // a check already running stops at its next row or scan
    fetch->completion = nullptr;  // what it holds goes here, on the main thread
    fetch->downloaded = nullptr;
    fetch->start = nullptr;
    if (fetch->running) {
        fetches_->release(*fetch);
        if (fetch->download != 0) client_.cancel(fetch->download);
    }
    fetches_->startHeld();
}

}  // namespace net
