#include "shell/start/CoverViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Look.h"

namespace shell {

namespace {
// The cover fills the screen; before any orientation is known it takes the landscape frame.
const ui::Layout kCoverLayout{{"view", {0, 0, 768, 1024}, {0, 0, 1024, 768}}};
}  // namespace

CoverViewController::CoverViewController() {
    addLayout(kCoverLayout);
}

ui::ViewController::Ptr CoverViewController::controller() {
    return shared_from_this();
}

void CoverViewController::loadView() {
    // The dimming look of the cover: black at 40 % over the application.
    setView(part("view",
                 ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.4)).tag(kCoverTag))));
}

void CoverViewController::viewDidLoad() {
    orientation_ = ui::Application::shared().statusBarOrientation();
}

void CoverViewController::enterNotice() {
    stopObserving();  // one observation of each, however often the cover is entered
    observe("CancelLogin", &CoverViewController::discover);
    observe("CancelShare", &CoverViewController::removeShare);
    observe("RotationHappen", &CoverViewController::receiveMsg);
}

void CoverViewController::receiveMsg(const core::Notification& n) {
    const std::string key = n.userInfo["key"].toString();
    if (key == "LEFT OR RIGHT")
        applyLayout(ui::InterfaceOrientation::LandscapeRight);
    else if (key == "UP OR DOWN")
        applyLayout(ui::InterfaceOrientation::Portrait);
}

void CoverViewController::discover() {
    if (auto parent = view()->superview())
        ui::fade(*parent, ui::Transition::kFromTop, 0.4, "animation");
    view()->removeFromSuperview();
    stopObserving();
}

}  // namespace shell
