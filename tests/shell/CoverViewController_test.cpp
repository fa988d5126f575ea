// The cover between the application and a pop-up card: it follows rotations while shown and
// goes, ending its observations, on either closing notification.
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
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

}  // namespace
