// The cover between the application and a pop-up card: it follows rotations while shown and
// goes, ending its observations, on either closing notification.
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/start/CoverViewController.h"

#include <gtest/gtest.h>

namespace {

TEST(Cover, FollowsRotationsWhileShownAndGoesOnEitherCancel) {
    core::RunLoop::main();  // the test thread is the main thread
    ui::Application::shared().reset();
    for (const char* closing : {"CancelLogin", "CancelShare"}) {
        SCOPED_TRACE(closing);
        auto cover = std::make_shared<shell::CoverViewController>();
        auto window = ui::Application::shared().keyWindow();
        window->addSubview(cover->view());
        EXPECT_EQ(cover->view()->tag(), shell::CoverViewController::kCoverTag);
        cover->enterNotice();
        auto& center = core::NotificationCenter::defaultCenter();
        center.post("RotationHappen", nullptr, core::Value::dictionary({{"key", "UP OR DOWN"}}));
        EXPECT_EQ(cover->view()->frame(), ui::Rect(0, 0, 768, 1024));
        center.post(closing);
        EXPECT_EQ(cover->view()->superview(), nullptr);
        center.post("RotationHappen", nullptr, core::Value::dictionary({{"key", "LEFT OR RIGHT"}}));
        EXPECT_EQ(cover->view()->frame(), ui::Rect(0, 0, 768, 1024));
    }
}

// The cover's table gives its frame for each rotation notice while it is shown, also when it
// has been entered twice; the first cancel still takes it away.
TEST(Cover, TableFrameFollowsEachRotationNotice) {
    core::RunLoop::main();
    ui::Application::shared().reset();
    auto cover = std::make_shared<shell::CoverViewController>();
    ui::Application::shared().keyWindow()->addSubview(cover->view());
    EXPECT_EQ(ui::testing::layoutMismatches(*cover, ui::InterfaceOrientation::LandscapeRight),
              std::vector<std::string>{});
    cover->enterNotice();
    cover->enterNotice();
    auto& center = core::NotificationCenter::defaultCenter();
    using O = ui::InterfaceOrientation;
    for (O o : {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        center.post(
            "RotationHappen", nullptr,
            core::Value::dictionary({{"key", ui::isPortrait(o) ? "UP OR DOWN" : "LEFT OR RIGHT"}}));
        EXPECT_EQ(ui::testing::layoutMismatches(*cover, o), std::vector<std::string>{});
    }
    center.post("CancelLogin");
    EXPECT_EQ(cover->view()->superview(), nullptr);
    ui::Application::shared().reset();
}

}  // namespace
