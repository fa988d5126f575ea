// The picture cache: kept under the MD5 of the address, only for 2xx picture bodies.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <thread>

#include "platform/core/Background.h"
#include "platform/core/Codec.h"
#include "platform/net/ImageCache.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using namespace std::chrono_literals;
using ImageCacheValidator = net::ImageCache::Validator;
namespace fs = std::filesystem;

// The toolkit checks by decoding; a PNG signature is enough here.
bool looksLikePng(const std::string& bytes) {
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// A body of `size` bytes that passes `looksLikePng`.
std::string pngBody(std::size_t size) {
    std::string body = "\x89PNG\r\n\x1a\n";
    body.resize(size, 'x');
    return body;
}

// Holds the checks that wait on it until released. Its state is shared with the checks, not
// on a case's stack: a worker may still be reading it after the case has ended. Released
// however the case ends (a failed assertion returns early), so that no worker spins on for
// the rest of the process.
class CheckGate {
  public:
    CheckGate() = default;
    CheckGate(const CheckGate&) = delete;
    CheckGate& operator=(const CheckGate&) = delete;
    ~CheckGate() { release(); }
    // A check that waits for the release, then checks as `looksLikePng`.
    ImageCacheValidator holding() const {
        return [state = state_](const std::string& bytes) {
            state->checking = true;
            while (!state->released) std::this_thread::yield();
            return looksLikePng(bytes);
        };
    }
    bool checking() const { return state_->checking; }
    void release() { state_->released = true; }

  private:
    struct State {
        std::atomic<bool> checking{false}, released{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A check that runs until it is cancelled, as a decoding gives up at its next row: it tells
// when it has begun and whether the cancel reached it; `verdict` is what it answers then.
struct HeldCheck : std::enable_shared_from_this<HeldCheck> {
    std::atomic<bool> checking{false}, stopped{false};
    ImageCacheValidator check(bool verdict) {
        return [self = shared_from_this(), verdict](const std::string&) {
            self->checking = true;
            const std::atomic<bool>* cancelled = net::ImageCache::checkCancelled();
            const auto until = std::chrono::steady_clock::now() + 60s;
            while (cancelled && !*cancelled && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            self->stopped = cancelled && *cancelled;
            return verdict;
        };
    }
};

class ImageCacheTest : public DispatchFixture {
  protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        cache_ = std::make_unique<net::ImageCache>(home_.path() / "cusionFile", *client_);
    }
    void TearDown() override {
        core::background::failNextRunsForTesting(0);
        cache_.reset();
        DispatchFixture::TearDown();
    }

    std::optional<std::string> fetch(const std::string& url) {
        bool done = false;
        std::optional<std::string> bytes;
        cache_->fetch(url, looksLikePng, [&](const std::optional<std::string>& b) {
            bytes = b;
            done = true;
        });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        return bytes;
    }

    std::unique_ptr<net::ImageCache> cache_;
};

TEST_F(ImageCacheTest, KeepsAPictureUnderTheMd5OfItsAddressAndServesItFromThere) {
    const std::string url = http("/pictures/banner.png");
    const auto first = fetch(url);
    ASSERT_TRUE(first.has_value());
    const fs::path file = home_.path() / "cusionFile" / core::Codec::md5Hex(url);
    EXPECT_EQ(net::ImageCache::fileNameFor(url).size(), 32u);
    ASSERT_EQ(cache_->cachedPath(url), file);
    EXPECT_EQ(testsupport::readFile(file), *first);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    server_->clearReceived();
    EXPECT_EQ(fetch(url), first);
    EXPECT_TRUE(server_->received().empty());
}

TEST_F(ImageCacheTest, KeepsNothingButPicturesAnsweredWith2xx) {
    struct Case {
        const char* path;
        const char* why;
    };
    server_->dispatch().setOverride("/pictures/gift.png", withStatus(500));
    for (const Case& c : {Case{"/pictures/missing.png", "404"},
                          Case{"/pictures/gift.png", "a picture with status 500"},
                          Case{"/pictures/broken.png", "200 without a picture"}}) {
        SCOPED_TRACE(c.why);
        const std::string url = http(c.path);
        EXPECT_FALSE(fetch(url).has_value());
        EXPECT_FALSE(cache_->cachedPath(url).has_value());
    }
}

// The check (a decoding in the toolkit) runs on a worker, for a download and for a cached
// file alike; a fetch cancelled while its picture is checked never calls back.
TEST_F(ImageCacheTest, ChecksPicturesOffTheMainThreadAndACancelReachesTheCheck) {
    const std::string url = http("/pictures/banner.png");
    const auto mainThread = std::this_thread::get_id();
    for (const char* stage : {"downloaded", "cached"}) {
        SCOPED_TRACE(stage);
        std::atomic<bool> checkedOnMain{true};
        bool done = false;
        cache_->fetch(
            url,
            [&](const std::string& bytes) {
                checkedOnMain = std::this_thread::get_id() == mainThread;
                return looksLikePng(bytes);
            },
            [&](const std::optional<std::string>& bytes) { done = bytes.has_value(); });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        EXPECT_FALSE(checkedOnMain);
    }

    CheckGate gate;
    bool called = false;
    const auto id = cache_->fetch(url, gate.holding(),
                                  [&](const std::optional<std::string>&) { called = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return gate.checking(); }, 60s));
    cache_->cancel(id);
    gate.release();
    EXPECT_TRUE(fetch(url).has_value());
    EXPECT_FALSE(called);
}

// Bodies waiting for a check are bounded in bytes: with both workers held, downloads go on
// only while the waiting bodies hold less than the bound, the rest wait for bytes to be freed
// and all come once the checks go on. At most kMaxDownloads run at once.
TEST_F(ImageCacheTest, DownloadsWaitWhileTheBodiesWaitingForACheckPassTheirBound) {
    constexpr std::size_t kBody = 4096;
    constexpr int kPictures = 12;
    // Eight downloads start at once; the first two to end leave the bodies under the bound and
    // start one more each, the third reaches it.
    cache_->setMaxWaitingBytes(2 * kBody + kBody / 2);
    constexpr std::size_t kStarted = net::ImageCache::kMaxDownloads + 2;
    // The case is about the bound, not the time-out: no download may fail for taking long on a
    // busy machine.
    cache_->setPictureTimeout(10min);
    for (int i = 0; i < kPictures; ++i)
        server_->dispatch().setOverride("/pictures/big" + std::to_string(i) + ".png",
                                        standin::DispatchOverride{200, pngBody(kBody), {}});
    CheckGate gate;
    int ended = 0, pictures = 0;
    for (int i = 0; i < kPictures; ++i)
        cache_->fetch(http("/pictures/big" + std::to_string(i) + ".png"), gate.holding(),
                      [&](const std::optional<std::string>& bytes) {
                          ++ended;
                          pictures += bytes.has_value();
                      });
    EXPECT_EQ(cache_->runningDownloads(), net::ImageCache::kMaxDownloads);
    EXPECT_EQ(cache_->heldFetches(), std::size_t(kPictures) - net::ImageCache::kMaxDownloads);
    // The started downloads end and their bodies wait for the held checks; no further download
    // starts past the bound.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return cache_->checkingBytes() == kStarted * kBody; }, 60s));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(cache_->runningDownloads(), 0u);
    EXPECT_EQ(cache_->heldFetches(), std::size_t(kPictures) - kStarted);
    EXPECT_EQ(server_->received().size(), kStarted);
    EXPECT_GE(net::ImageCache::waitingBytes(), kStarted * kBody);

    gate.release();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return ended == kPictures; }, 60s));
    EXPECT_EQ(pictures, kPictures);
    EXPECT_EQ(server_->received().size(), std::size_t(kPictures));
    EXPECT_EQ(cache_->checkingBytes(), 0u);  // every check's bytes came back with its result
}

// Bytes in hand wait for room as downloads do: a check goes on while the bodies waiting for a
// check hold less than the bound, and waits once they reach it, a body far past it as well; a
// download asked for meanwhile waits behind them. All go, in turn, once the checks go on.
TEST_F(ImageCacheTest, ChecksOfBytesInHandWaitForRoomInTurnWithTheDownloads) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kBound = 64 * kKiB;
    cache_->setMaxWaitingBytes(kBound);
    CheckGate gate;
    int ended = 0, pictures = 0;
    auto counted = [&](const std::optional<std::string>& bytes) {
        ++ended;
        pictures += bytes.has_value();
    };
    // Under the bound: both go to the (held) workers at once, the second reaching the bound.
    cache_->check(pngBody(kBound - kKiB), gate.holding(), counted);
    EXPECT_EQ(cache_->heldFetches(), 0u);
    cache_->check(pngBody(kKiB), gate.holding(), counted);
    EXPECT_EQ(cache_->heldFetches(), 0u);
    EXPECT_EQ(cache_->checkingBytes(), kBound);
    // At the bound: one more byte waits, as does a body twice the bound and a download.
    cache_->check(pngBody(9), gate.holding(), counted);
    cache_->check(pngBody(2 * kBound), gate.holding(), counted);
    std::optional<long> status;
    bool downloaded = false;
    cache_->download(net::HttpRequest::get(http("/pictures/banner.png")), gate.holding(),
                     [&](net::HttpResult& result, std::optional<std::string>& bytes) {
                         status = result.response.status;
                         downloaded = bytes.has_value();
                     });
    EXPECT_EQ(cache_->heldFetches(), 3u);
    EXPECT_EQ(cache_->runningDownloads(), 0u);
    EXPECT_EQ(cache_->checkingBytes(), kBound);  // the held ones are not queued
    EXPECT_TRUE(server_->received().empty());

    gate.release();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return ended == 4 && status; }, 60s));
    EXPECT_EQ(pictures, 4);
    EXPECT_EQ(*status, 200);
    EXPECT_TRUE(downloaded);
    EXPECT_EQ(cache_->heldFetches(), 0u);
    EXPECT_FALSE(cache_->cachedPath(http("/pictures/banner.png")));  // a download is not kept
}

// A check that runs long reads its fetch's cancel flag: a cancel reaches it while it runs, and
// its completion never comes.
TEST_F(ImageCacheTest, ACancelReachesACheckWhileItRuns) {
    EXPECT_EQ(net::ImageCache::checkCancelled(), nullptr);  // outside a check
    auto state = std::make_shared<HeldCheck>();
    bool called = false;
    const auto id = cache_->check(
        pngBody(64),
        state->check(true),
        [&](const std::optional<std::string>&) { called = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->checking.load(); }, 60s));
    cache_->cancel(id);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->stopped.load(); }, 60s));
    EXPECT_TRUE(fetch(http("/pictures/banner.png")).has_value());
    EXPECT_FALSE(called);
}

// A check whose worker cannot be made fails, and what was counted for it is given back: a body
// past the bound does not hold later downloads back.
TEST_F(ImageCacheTest, ACheckWhoseWorkerCannotBeMadeFailsAndGivesItsBytesBack) {
    struct Failing {
        Failing() { core::background::failNextRunsForTesting(1000); }
        ~Failing() { core::background::failNextRunsForTesting(0); }
    };
    cache_->setMaxWaitingBytes(4096);
    const std::string body = pngBody(8192);
    bool refused = false;
    {
        const Failing failing;
        // A worker that ended its last check may still be on its way out: it takes a check in
        // its turn. Once none runs, every check needs a new one.
        for (int attempt = 0; attempt < 1000 && !refused; ++attempt) {
            bool done = false;
            cache_->check(body, looksLikePng, [&](const std::optional<std::string>& bytes) {
                refused = !bytes;
                done = true;
            });
            ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        }
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(cache_->heldFetches(), 0u);
    EXPECT_TRUE(fetch(http("/pictures/banner.png")).has_value());
}

// A check that throws fails its fetch and gives its bytes back; its worker goes on with the
// checks after it, and the address is not taken as refused (it is asked again).
TEST_F(ImageCacheTest, ACheckThatThrowsFailsItsFetchAndTheWorkersGoOn) {
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const Case cases[] = {{"out of memory", [] { throw std::bad_alloc(); }},
                          {"no worker for work of its own", [] {
                               core::background::failNextRunsForTesting(1);
                               core::background::run([] {});
                           }}};
    // Any byte not given back holds the next download.
    cache_->setMaxWaitingBytes(1);
    const std::string url = http("/pictures/banner.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearReceived();
        std::optional<std::optional<std::string>> result;
        cache_->fetch(
            url,
            [fault = c.fault](const std::string&) -> bool {
                fault();
                return true;
            },
            [&](const std::optional<std::string>& bytes) { result = bytes; });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
        EXPECT_FALSE(result->has_value());
        EXPECT_FALSE(cache_->isRefused(url));
        // The next download needs the first one's bytes back, and its check a worker.
        EXPECT_TRUE(fetch(url).has_value());
        EXPECT_EQ(server_->received().size(), 2u);
        ASSERT_TRUE(cache_->remove(url));
    }
}

// A picture its check refused is remembered by its address: asked for again, downloaded or
// cached, it fails at once, neither asked of its host nor checked again.
TEST_F(ImageCacheTest, APictureRefusedByItsCheckIsNeverAskedForAgain) {
    std::atomic<int> checks{0};
    auto refusing = [&checks](const std::string&) {
        ++checks;
        return false;
    };
    auto fetchWith = [&](const std::string& url, bool cachedOnly) {
        std::optional<std::optional<std::string>> result;
        auto done = [&](const std::optional<std::string>& bytes) { result = bytes; };
        if (cachedOnly)
            cache_->fetchCached(url, refusing, done);
        else
            cache_->fetch(url, refusing, done);
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
        return result && result->has_value();
    };
    const std::string downloaded = http("/pictures/banner.png");
    const std::string cached = http("/pictures/gift.png");
    ASSERT_TRUE(cache_->store(cached, "\x89PNG\r\n\x1a\n not a picture after all"));
    EXPECT_FALSE(fetchWith(downloaded, false));
    EXPECT_FALSE(fetchWith(cached, true));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(server_->received().size(), 1u);
    EXPECT_TRUE(cache_->isRefused(downloaded));
    EXPECT_TRUE(cache_->isRefused(cached));
    for (const auto& url : {downloaded, cached}) {
        for (const bool cachedOnly : {false, true}) {
            SCOPED_TRACE(url + (cachedOnly ? ", from the cache" : ", downloaded"));
            EXPECT_FALSE(fetchWith(url, cachedOnly));
        }
    }
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(server_->received().size(), 1u);
}

// Only a check's own "no" refuses an address: a download that failed, and a check stopped by
// its fetch's cancel, leave it to be asked for again.
TEST_F(ImageCacheTest, FailedDownloadsAndCancelledChecksAreAskedForAgain) {
    const std::string missing = http("/pictures/missing.png");
    EXPECT_FALSE(fetch(missing).has_value());
    EXPECT_FALSE(fetch(missing).has_value());
    EXPECT_EQ(server_->received().size(), 2u);
    EXPECT_FALSE(cache_->isRefused(missing));

    // A check that gives up once cancelled, as a decoding does.
    auto state = std::make_shared<HeldCheck>();
    const std::string url = http("/pictures/banner.png");
    const auto id = cache_->fetch(
        url,
        state->check(false),
        [](const std::optional<std::string>&) {});
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->checking.load(); }, 60s));
    cache_->cancel(id);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->stopped.load(); }, 60s));
    EXPECT_TRUE(fetch(url).has_value());
    EXPECT_FALSE(cache_->isRefused(url));
}

TEST_F(ImageCacheTest, EmptyAddressStartsNothing) {
    bool called = false;
    EXPECT_EQ(cache_->fetch("", looksLikePng, [&](const auto&) { called = true; }), 0u);
    core::RunLoop::main().runOnce();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server_->received().empty());
}

}  // namespace
