// Pictures from addresses in image views and buttons, through the picture cache.
#include <filesystem>

#include "platform/net/ImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/RemoteImage.h"
#include "tests/platform/net/DispatchFixture.h"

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
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 15s));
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
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 15s));
        EXPECT_EQ(button->backgroundImageForState(ui::StateNormal), placeholder_);
        EXPECT_EQ(ui::RemoteImage::cachedImage(http(path)), nullptr);
    }
}

TEST_F(RemoteImageTest, SecondLoadOnAViewReplacesTheFirst) {
    server_->dispatch().setOverride("/pictures/banner.png", delayed(1s));
    auto button = ui::Button::create();
    bool firstCalled = false, secondDone = false;
    ui::RemoteImage::setImage(button, http("/pictures/banner.png"), ui::StateNormal, placeholder_,
                              [&](const ui::ImagePtr&) { firstCalled = true; });
    ui::RemoteImage::setImage(button, http("/pictures/flag.png"), ui::StateNormal, placeholder_,
                              [&](const ui::ImagePtr&) { secondDone = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return secondDone; }, 15s));
    ASSERT_NE(button->imageForState(ui::StateNormal), nullptr);
    EXPECT_EQ(button->imageForState(ui::StateNormal)->size(), (ui::Size{30, 30}));
    EXPECT_FALSE(firstCalled);
}

}  // namespace
