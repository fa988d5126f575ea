// The picture cache: kept under the MD5 of the address, only for 2xx picture bodies.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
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

class ImageCacheTest : public DispatchFixture {
  protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        cache_ = std::make_unique<net::ImageCache>(home_.path() / "cusionFile", *client_);
    }
    void TearDown() override {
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
    constexpr std::size_t kBody = 6u << 20;  // four of them reach the bound
    constexpr int kPictures = 12;
    // The case is about the bound, not the time-out: no download may fail for taking long on a
    // busy machine.
    cache_->setPictureTimeout(10min);
    std::string body = "\x89PNG\r\n\x1a\n";
    body.resize(kBody, 'x');
    for (int i = 0; i < kPictures; ++i)
        server_->dispatch().setOverride("/pictures/big" + std::to_string(i) + ".png",
                                        standin::DispatchOverride{200, body, {}});
    CheckGate gate;
    int ended = 0, pictures = 0;
    for (int i = 0; i < kPictures; ++i)
        cache_->fetch(http("/pictures/big" + std::to_string(i) + ".png"), gate.holding(),
                      [&](const std::optional<std::string>& bytes) {
                          ++ended;
                          pictures += bytes.has_value();
                      });
    EXPECT_EQ(cache_->runningDownloads(), net::ImageCache::kMaxDownloads);
    EXPECT_EQ(cache_->heldDownloads(), std::size_t(kPictures) - net::ImageCache::kMaxDownloads);
    // The started downloads end; their bodies wait, and no further download starts past the
    // bound.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return cache_->runningDownloads() == 0; }, 60s));
    EXPECT_EQ(ended, 0);
    const std::size_t waiting = net::ImageCache::waitingBytes();
    EXPECT_GE(waiting, net::ImageCache::kMaxWaitingBytes);
    EXPECT_LE(waiting, net::ImageCache::kMaxWaitingBytes + net::ImageCache::kMaxDownloads * kBody);
    EXPECT_EQ(cache_->heldDownloads(), std::size_t(kPictures) - server_->received().size());
    EXPECT_GT(cache_->heldDownloads(), 0u);

    gate.release();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return ended == kPictures; }, 60s));
    EXPECT_EQ(pictures, kPictures);
    EXPECT_EQ(server_->received().size(), std::size_t(kPictures));
    EXPECT_TRUE(core::RunLoop::main().runUntil(
        [&] { return net::ImageCache::waitingBytes() == 0; }, 60s));
}

// Bytes in hand wait for room as downloads do: a check goes on while the bodies waiting for a
// check hold less than the bound, and waits once they reach it, a body far past it as well; a
// download asked for meanwhile waits behind them. All go, in turn, once the checks go on.
TEST_F(ImageCacheTest, ChecksOfBytesInHandWaitForRoomInTurnWithTheDownloads) {
    constexpr std::size_t kBound = net::ImageCache::kMaxWaitingBytes;
    constexpr std::size_t kMiB = 1u << 20;
    CheckGate gate;
    int ended = 0, pictures = 0;
    auto counted = [&](const std::optional<std::string>& bytes) {
        ++ended;
        pictures += bytes.has_value();
    };
    // Under the bound: both go to the (held) workers at once, the second reaching the bound.
    cache_->check(pngBody(kBound - kMiB), gate.holding(), counted);
    EXPECT_EQ(cache_->heldDownloads(), 0u);
    cache_->check(pngBody(kMiB), gate.holding(), counted);
    EXPECT_EQ(cache_->heldDownloads(), 0u);
    EXPECT_GE(net::ImageCache::waitingBytes(), kBound);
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
    EXPECT_EQ(cache_->heldDownloads(), 3u);
    EXPECT_EQ(cache_->runningDownloads(), 0u);
    EXPECT_LT(net::ImageCache::waitingBytes(), kBound + kMiB);  // the held ones are not queued
    EXPECT_TRUE(server_->received().empty());

    gate.release();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return ended == 4 && status; }, 60s));
    EXPECT_EQ(pictures, 4);
    EXPECT_EQ(*status, 200);
    EXPECT_TRUE(downloaded);
    EXPECT_EQ(cache_->heldDownloads(), 0u);
    EXPECT_FALSE(cache_->cachedPath(http("/pictures/banner.png")));  // a download is not kept
}

// A check that runs long reads its fetch's cancel flag: a cancel reaches it while it runs, and
// its completion never comes.
TEST_F(ImageCacheTest, ACancelReachesACheckWhileItRuns) {
    EXPECT_EQ(net::ImageCache::checkCancelled(), nullptr);  // outside a check
    struct State {
        std::atomic<bool> checking{false}, stopped{false};
    };
    auto state = std::make_shared<State>();
    bool called = false;
    const auto id = cache_->check(
        pngBody(64),
        [state](const std::string&) {
            state->checking = true;
            const std::atomic<bool>* cancelled = net::ImageCache::checkCancelled();
            const auto until = std::chrono::steady_clock::now() + 60s;
            while (cancelled && !*cancelled && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            state->stopped = cancelled && *cancelled;
            return true;
        },
        [&](const std::optional<std::string>&) { called = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->checking.load(); }, 60s));
    cache_->cancel(id);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return state->stopped.load(); }, 60s));
    EXPECT_TRUE(fetch(http("/pictures/banner.png")).has_value());
    EXPECT_FALSE(called);
}

// A check whose worker cannot be made fails, and what was counted for it is given back: a body
// as large as the bound does not hold later downloads back.
TEST_F(ImageCacheTest, ACheckWhoseWorkerCannotBeMadeFailsAndGivesItsBytesBack) {
    struct Failing {
        Failing() { core::background::failNextRunsForTesting(1000); }
        ~Failing() { core::background::failNextRunsForTesting(0); }
    };
    const std::string body = pngBody(net::ImageCache::kMaxWaitingBytes);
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
    EXPECT_EQ(cache_->heldDownloads(), 0u);
    EXPECT_TRUE(fetch(http("/pictures/banner.png")).has_value());
}

TEST_F(ImageCacheTest, EmptyAddressStartsNothing) {
    bool called = false;
    EXPECT_EQ(cache_->fetch("", looksLikePng, [&](const auto&) { called = true; }), 0u);
    core::RunLoop::main().runOnce();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server_->received().empty());
}

}  // namespace
