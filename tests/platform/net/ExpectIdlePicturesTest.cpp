// `expect-idle` and the pictures a screen shows from web addresses: the script goes on only
// once every picture shown in the window has come (or failed), also when no request counts as
// on its way any more (a picture being decoded, or waiting its turn behind others).
#include "platform/net/ImageCache.h"
#include "platform/render/ScriptDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"
#include "tests/platform/net/DispatchFixture.h"
#include "tests/support/InertScriptTarget.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A client at rest in every other way (nothing moves, no wheel turns, no request counts): only
// the pictures of the window's views can hold `expect-idle`. A shot records which views still
// show their placeholder.
class PictureClient : public testsupport::InertScriptTarget {
  public:
    bool shot(const std::string&, std::string&) override {
        std::size_t waiting = 0;
        for (const auto& v : views)
            if (v->image() == placeholder) ++waiting;
        placeholdersAtShot.push_back(waiting);
        return true;
    }
    bool isSettled() override { return true; }
    bool isBusy() override { return false; }
    std::size_t workInFlight() override { return 0; }

    std::vector<std::shared_ptr<ui::ImageView>> views;
    ui::ImagePtr placeholder;
    std::vector<std::size_t> placeholdersAtShot;
};

class ExpectIdlePictures : public DispatchFixture {
  protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        ui::Application::shared().reset();
        cache_ = std::make_unique<net::ImageCache>(home_.path() / "cusionFile", *client_);
        ui::RemoteImage::setCache(cache_.get());
        client.placeholder = ui::Image::filled({10, 10}, ui::Color::white());
    }
    void TearDown() override {
        client.views.clear();
        ui::Application::shared().reset();
        ui::RemoteImage::setCache(nullptr);
        cache_.reset();
        DispatchFixture::TearDown();
    }

    // An image view in the key window loading `path` from the stand-in.
    void show(const std::string& path, bool hidden = false) {
        auto view = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 60, 40));
        view->setHidden(hidden);
        ui::Application::shared().keyWindow()->addSubview(view);
        ui::RemoteImage::setImage(view, http(path), client.placeholder);
        client.views.push_back(view);
    }

    // Plays `script`; whether it passed, with what it printed.
    bool play(const std::string& script, std::chrono::milliseconds expectTimeout,
              std::string& printed) {
        auto parsed = render::Script::parse(script);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        bool finished = false, ok = false;
        render::ScriptDriver driver(parsed.commands, "", client, [&](bool success) {
            finished = true;
            ok = success;
        });
        driver.setExpectTimeout(expectTimeout);
        testing::internal::CaptureStderr();
        driver.start();
        core::RunLoop::main().runUntil([&] { return finished; }, 60s);
        printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished);
        return ok;
    }

    std::unique_ptr<net::ImageCache> cache_;
    PictureClient client;
};

// Six pictures, answered late: the shot after `expect-idle` finds every one drawn.
TEST_F(ExpectIdlePictures, WaitsUntilEveryPictureShownHasCome) {
    server_->dispatch().setOverride("/pictures/banner.png", delayed(300ms));
    for (int i = 0; i < 6; ++i) show("/pictures/banner.png?n=" + std::to_string(i));
    std::string printed;
    EXPECT_TRUE(play("expect-idle\nshot a.png\n", 60s, printed)) << printed;
    EXPECT_EQ(client.placeholdersAtShot, std::vector<std::size_t>{0});
}

// A picture that does not come in time ends the script naming it; one in a hidden view, or in
// a view out of the window, holds nothing.
TEST_F(ExpectIdlePictures, PictureStillComingIsNamedAndUnseenOnesDoNotHold) {
    server_->dispatch().setOverride("/pictures/banner.png", delayed(3s));
    show("/pictures/banner.png?n=hidden", true);
    auto gone = ui::View::make<ui::ImageView>(ui::Rect(0, 0, 60, 40));
    ui::Application::shared().keyWindow()->addSubview(gone);
    ui::RemoteImage::setImage(gone, http("/pictures/banner.png?n=gone"), client.placeholder);
    gone->removeFromSuperview();
    std::string printed;
    EXPECT_TRUE(play("expect-idle\nshot a.png\n", 60s, printed)) << printed;

    show("/pictures/banner.png?n=shown");
    EXPECT_FALSE(play("expect-idle\nshot b.png\n", 300ms, printed));
    EXPECT_NE(printed.find("line 1: the client is not at rest: 1 picture(s) shown still on "
                           "their way"),
              std::string::npos)
        << printed;
}

}  // namespace
