#include "shell/start/CoverViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"

namespace shell {

namespace {
const ui::Rect kLandscape{0, 0, 1024, 768};
const ui::Rect kPortrait{0, 0, 768, 1024};
}  // namespace

ui::ViewController::Ptr CoverViewController::controller() {
    return shared_from_this();
}

void CoverViewController::loadView() {
    auto root = std::make_shared<ui::View>(kLandscape);
    // The dimming look of the cover: black at 40 % over the application.
    root->setBackgroundColor(ui::Color(0, 0, 0, 0.4));
    setView(root);
}

void CoverViewController::viewDidLoad() {
    orientation_ = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(orientation_))
        view()->setFrame(kLandscape);
    else if (ui::isPortrait(orientation_))
        view()->setFrame(kPortrait);
    view()->setTag(kCoverTag);
}

void CoverViewController::enterNotice() {
    auto& center = core::NotificationCenter::defaultCenter();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto with = [weak](auto member) {
        return [weak, member](const core::Notification& n) {
            if (auto self = std::static_pointer_cast<CoverViewController>(weak.lock()))
                member(*self, n);
        };
    };
    login_ = center.addObserver("CancelLogin", nullptr,
                                with([](CoverViewController& c, const auto&) { c.discover(); }));
    share_ = center.addObserver("CancelShare", nullptr,
                                with([](CoverViewController& c, const auto&) { c.removeShare(); }));
    rotation_ = center.addObserver(
        "RotationHappen", nullptr,
        with([](CoverViewController& c, const core::Notification& n) { c.receiveMsg(n); }));
}

void CoverViewController::receiveMsg(const core::Notification& n) {
    const std::string key = n.userInfo["key"].toString();
    if (key == "LEFT OR RIGHT")
        view()->setFrame(kLandscape);
    else if (key == "UP OR DOWN")
        view()->setFrame(kPortrait);
}

void CoverViewController::discover() {
    if (auto parent = view()->superview())
        ui::fade(*parent, ui::Transition::kFromTop, 0.4, "animation");
    view()->removeFromSuperview();
    login_.reset();
    share_.reset();
    rotation_.reset();
}

}  // namespace shell
