// The picture cache: kept under the MD5 of the address, only for 2xx picture bodies.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/core/Codec.h"
#include "platform/net/ImageCache.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The toolkit checks by decoding; a PNG signature is enough here.
bool looksLikePng(const std::string& bytes) {
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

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

    std::atomic<bool> checking{false}, release{false};
    bool called = false;
    const auto id = cache_->fetch(
        url,
        [&](const std::string& bytes) {
            checking = true;
            while (!release) std::this_thread::yield();
            return looksLikePng(bytes);
        },
        [&](const std::optional<std::string>&) { called = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return checking.load(); }, 60s));
    cache_->cancel(id);
    release = true;
    // A later fetch of the same picture comes back after the cancelled one's check.
    EXPECT_TRUE(fetch(url).has_value());
    EXPECT_FALSE(called);
}

TEST_F(ImageCacheTest, EmptyAddressStartsNothing) {
    bool called = false;
    EXPECT_EQ(cache_->fetch("", looksLikePng, [&](const auto&) { called = true; }), 0u);
    core::RunLoop::main().runOnce();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server_->received().empty());
}

}  // namespace
