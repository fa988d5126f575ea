// Pictures from addresses in image views and buttons, through the picture cache.
#include <filesystem>

#include "platform/net/ImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/RemoteImage.h"
#include "tests/platform/net/DispatchFixture.h"
#include "tests/support/HostileJpeg.h"
#include "tests/support/HostilePictures.h"

namespace {

using namespace std::chrono_literals;

class RemoteImageTest : public DispatchFixture {
  protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        cache_ = std::make_unique<net::ImageCache>(home_.path() / "cusionFile", *client_);
        ui::RemoteImage::setCache(cache_.get());
        placeholder_ = ui::Image::filled({10, 10}, ui::Color::white());
    }
    void TearDown() override {
        ui::RemoteImage::setCache(nullptr);
        cache_.reset();
        DispatchFixture::TearDown();
    }

    std::unique_ptr<net::ImageCache> cache_;
    ui::ImagePtr placeholder_;
};

TEST_F(RemoteImageTest, ImageViewShowsThePlaceholderThenThePictureThenServesItFromTheCache) {
    auto view = ui::View::make<ui::ImageView>();
    const std::string url = http("/pictures/banner.png");
    bool done = false;
    ui::RemoteImage::setImage(view, url, placeholder_, [&](const ui::ImagePtr& image) {
        EXPECT_NE(image, nullptr);
        done = true;
    });
    EXPECT_EQ(view->image(), placeholder_);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->size(), (ui::Size{60, 40}));

    // Cached: shown at once, without a request.
    server_->clearReceived();
    auto other = ui::View::make<ui::ImageView>();
    ui::RemoteImage::setImage(other, url, placeholder_);
    ASSERT_NE(other->image(), nullptr);
    EXPECT_EQ(other->image()->size(), (ui::Size{60, 40}));
    EXPECT_NE(ui::RemoteImage::cachedImage(url), nullptr);
    EXPECT_TRUE(server_->received().empty());
}

// A cache-only load never asks the host: a picture not cached leaves the placeholder and gives
// null; a cached one is read and decoded off the main thread, at the size of its view.
TEST_F(RemoteImageTest, CacheOnlyLoadReadsTheCachedPictureOffTheMainThreadAndNeverDownloads) {
    const std::string url = http("/pictures/banner.png");
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    auto view = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 30, 20));
    bool done = false;
    ui::ImagePtr got = placeholder_;
    ui::RemoteImage::setCachedImage(view, url, placeholder_, [&](const ui::ImagePtr& image) {
        got = image;
        done = true;
    });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_TRUE(server_->received().empty());

    bool stored = false;
    cache_->fetch(url, [](const std::string&) { return true; },
                  [&](const std::optional<std::string>& bytes) { stored = bytes.has_value(); });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return stored; }, 60s));
    server_->clearReceived();
    EXPECT_EQ(ui::RemoteImage::cachedImage(url), nullptr);  // memory only: nothing decoded yet
    const auto decodes = ui::Image::downloadedDecodes();
    done = false;
    ui::RemoteImage::setCachedImage(view, url, placeholder_, [&](const ui::ImagePtr& image) {
        got = image;
        done = true;
    });
    EXPECT_EQ(view->image(), placeholder_);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(view->image(), got);
    EXPECT_EQ(got->size(), (ui::Size{30, 20}));
    EXPECT_GT(ui::Image::downloadedDecodes(), decodes);
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
    EXPECT_TRUE(server_->received().empty());

    // No address: null at once.
    got = placeholder_;
    ui::RemoteImage::setCachedImage(view, "", placeholder_,
                                    [&](const ui::ImagePtr& image) { got = image; });
    EXPECT_EQ(got, nullptr);
}

// Hostile pictures through the road, each decoded off the main thread: a 32767 x 96 PNG for a
// 500 x 500 tile is kept fitted, not whole; a 16 x 16 PNG whose data inflates to 1 GiB comes
// cut at its rows; bytes fetched by other means (`decode`) are bounded the same way.
TEST_F(RemoteImageTest, HostilePicturesAreFittedOrCutAndNeverDecodedOnTheMainThread) {
    const auto strip = *ui::Image::filled({32767, 96}, ui::Color::green())->encodePng();
    const std::string stripBytes(strip.begin(), strip.end());
    server_->dispatch().setOverride("/pictures/strip.png",
                                    standin::DispatchOverride{200, stripBytes, {}});
    server_->dispatch().setOverride(
        "/pictures/inflating.png",
        standin::DispatchOverride{200, testsupport::inflatingPng(16, 16, 1u << 30), {}});
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    struct Case {
        const char* path;
        ui::Size kept;
    };
    for (const Case& c : {Case{"/pictures/strip.png", {2000, 6}},
                          Case{"/pictures/inflating.png", {16, 16}}}) {
        SCOPED_TRACE(c.path);
        auto tile = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 500, 500));
        ui::ImagePtr got;
        bool done = false;
        ui::RemoteImage::setImage(tile, http(c.path), placeholder_, [&](const ui::ImagePtr& i) {
            got = i;
            done = true;
        });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->size(), c.kept);
    }
    ui::ImagePtr decoded;
    bool done = false;
    ui::RemoteImage::decode(stripBytes, {500, 500}, [&](const ui::ImagePtr& i) {
        decoded = i;
        done = true;
    });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->size(), (ui::Size{2000, 6}));
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
}

TEST_F(RemoteImageTest, FailedOrUndecodablePictureLeavesThePlaceholderOnTheButton) {
    for (const char* path : {"/pictures/missing.png", "/pictures/broken.png"}) {
        SCOPED_TRACE(path);
        auto button = ui::Button::create();
        bool done = false;
        ui::RemoteImage::setBackgroundImage(button, http(path), ui::StateNormal, placeholder_,
                                            [&](const ui::ImagePtr& image) {
                                                EXPECT_EQ(image, nullptr);
                                                done = true;
                                            });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        EXPECT_EQ(button->backgroundImageForState(ui::StateNormal), placeholder_);
        EXPECT_EQ(ui::RemoteImage::cachedImage(http(path)), nullptr);
    }
}

// A picture its check refused (an arithmetic-coded JPEG) is asked of its host once: loaded
// again, as a screen of many pictures does when a tile comes back near view, it gives null at
// once and the placeholder stays.
TEST_F(RemoteImageTest, ARefusedPictureIsAskedForOnceHoweverOftenItsViewsLoadIt) {
    const auto grey = [](std::uint32_t x, std::uint32_t y, int) { return int((x + y) % 256); };
    server_->dispatch().setOverride(
        "/pictures/arithmetic.jpg",
        standin::DispatchOverride{
            200, testsupport::plainJpeg(64, 48, 1, 75, true, grey, true), {}});
    const std::string url = http("/pictures/arithmetic.jpg");
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        auto tile = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 64, 48));
        bool done = false;
        ui::RemoteImage::setImage(tile, url, placeholder_, [&](const ui::ImagePtr& image) {
            EXPECT_EQ(image, nullptr);
            done = true;
        });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
        EXPECT_EQ(tile->image(), placeholder_);
        EXPECT_EQ(server_->received().size(), 1u);
    }
    EXPECT_TRUE(cache_->isRefused(url));
}

TEST_F(RemoteImageTest, SecondLoadOnAViewReplacesTheFirst) {
    server_->dispatch().setOverride("/pictures/banner.png", delayed(1s));
    auto button = ui::Button::create();
    bool firstCalled = false, secondDone = false;
    ui::RemoteImage::setImage(button, http("/pictures/banner.png"), ui::StateNormal, placeholder_,
                              [&](const ui::ImagePtr&) { firstCalled = true; });
    ui::RemoteImage::setImage(button, http("/pictures/flag.png"), ui::StateNormal, placeholder_,
                              [&](const ui::ImagePtr&) { secondDone = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return secondDone; }, 60s));
    ASSERT_NE(button->imageForState(ui::StateNormal), nullptr);
    EXPECT_EQ(button->imageForState(ui::StateNormal)->size(), (ui::Size{30, 30}));
    EXPECT_FALSE(firstCalled);
}

// Six pictures that never answer take every connection to their host. When their screen
// leaves the window its downloads end at once, and the host's next picture is asked for
// without waiting for their time-out; back in a window, the screen's pictures are asked again.
TEST_F(RemoteImageTest, AClosedScreensDownloadsEndAndTheHostsNextPictureIsAskedAtOnce) {
    server_->dispatch().setOverride("/pictures/gift.png", delayed(std::chrono::minutes(10)));
    ui::Application::shared().reset();
    auto window = ui::Application::shared().keyWindow();
    auto screen = ui::View::make(ui::Rect(0, 0, 400, 400));
    window->addSubview(screen);
    for (int i = 0; i < 8; ++i) {
        auto picture = ui::View::make<ui::ImageView>(ui::Rect(0, 45.0 * i, 40, 40));
        screen->addSubview(picture);
        ui::RemoteImage::setImage(picture, http("/pictures/gift.png"), placeholder_);
    }
    auto asked = [&](const char* path) {
        int n = 0;
        for (const auto& r : server_->received()) n += r.path == path;
        return n;
    };
    ASSERT_TRUE(
        core::RunLoop::main().runUntil([&] { return asked("/pictures/gift.png") == 6; }, 60s));
    EXPECT_EQ(client_->runningCount(), 8u);  // six on the wire, two waiting for the host

    screen->removeFromSuperview();
    EXPECT_EQ(client_->runningCount(), 0u);
    auto next = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 60, 40));
    window->addSubview(next);
    bool shown = false;
    ui::RemoteImage::setImage(next, http("/pictures/banner.png"), placeholder_,
                              [&](const ui::ImagePtr& image) { shown = image != nullptr; });
    // Well within the stalled downloads' time-out.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return shown; }, 60s));
    EXPECT_EQ(next->image()->size(), (ui::Size{60, 40}));

    window->addSubview(screen);
    EXPECT_EQ(client_->runningCount(), 8u);
    screen->removeFromSuperview();
    EXPECT_EQ(client_->runningCount(), 0u);
    ui::Application::shared().reset();
}

}  // namespace
