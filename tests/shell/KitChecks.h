// Checks of the screen kit shared by the screens' suites: a screen's layout table against its
// views after each rotation.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace shelltest {

// Turns the interface to each orientation, hands `screen` the rotation as its parent
// forwards it, and expects every row of its layout table bound and at the row's frame.
inline void expectLayoutFollowsRotation(ui::ViewController& screen) {
    using O = ui::InterfaceOrientation;
    ASSERT_FALSE(screen.layout().empty());
    for (O o : {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight}) {
        SCOPED_TRACE("orientation " + std::to_string(ui::toInt(o)));
        ui::Application::shared().setStatusBarOrientation(o);
        screen.dispatchWillRotate(o, 0);
        screen.dispatchWillAnimateRotation(o, 0);
        EXPECT_EQ(ui::testing::layoutMismatches(screen, o), std::vector<std::string>{});
    }
}

}  // namespace shelltest
