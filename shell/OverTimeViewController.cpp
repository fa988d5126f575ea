/*
 * Implements the shared request and alert handling of the screens. A request reads its inputs
 * through a weak property wrapper, and its answer passes through acceptAnswer, which yields the
 * payload or reports the failure. The alert's tag carries a time-out from showErrorAlert to the
 * click handler, which starts the user switch.
 */
#include "shell/OverTimeViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"

namespace shell {

// Needs a screen already owned by a shared_ptr, so it can't be used in a constructor.
std::weak_ptr<ui::AlertViewDelegate> OverTimeViewController::alertDelegate() {
    return std::dynamic_pointer_cast<OverTimeViewController>(shared_from_this());
}

namespace {

// The named properties of a screen held weakly.
class WeakProperties : public dataflow::NamedProperties {
  public:
    explicit WeakProperties(std::weak_ptr<dataflow::NamedProperties> screen)
        : screen_(std::move(screen)) {}
    core::Value valueForKey(std::string_view key) const override {
        // The local shared_ptr keeps the screen alive until the call returns.
        auto screen = screen_.lock();
        return screen ? screen->valueForKey(key) : core::Value();
    }
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        auto screen = screen_.lock();
        return screen && screen->setValueForKey(key, value);
    }

  private:
    std::weak_ptr<dataflow::NamedProperties> screen_;
};

}  // namespace

std::shared_ptr<dataflow::NamedProperties> OverTimeViewController::weakProperties() {
    std::weak_ptr<dataflow::NamedProperties> weak =
        std::dynamic_pointer_cast<OverTimeViewController>(weak_from_this().lock());
    return std::make_shared<WeakProperties>(std::move(weak));
}

const core::Value* OverTimeViewController::acceptAnswer(
    const std::shared_ptr<dataflow::DataStruct>& result, const OnFailure& onFailure) {
    // Comes before the null test so that an empty answer also clears the busy frame.
    dataflow::CommonClass::disappearLoading();
    if (!result) return nullptr;
    if (result->intReturn() != 0) {
        // An in-page refusal is tested first and so wins over silent. With silently(true), status
        // -3 still alerts, while status 5 shows nothing.
        if (onFailure.showInPage && result->RetErrorFlag() == 2)
            onFailure.showInPage(result->strReturnMess().value_or(""));
        else if (!onFailure.silent ||
                 (onFailure.alertTimeOut && result->intReturn() == kTimeOutTag))
            showErrorAlert(*result);
        return nullptr;
    }
    // Points into the answer's own data, so the caller must hold result while using it.
    return &result->arrayReturnData();
}

void OverTimeViewController::answerForGoneScreen() {
    dataflow::CommonClass::disappearLoading();
}

void OverTimeViewController::showErrorAlert(const dataflow::DataStruct& result) {
    auto alert =
        ui::AlertView::create("", result.strReturnMess().value_or(""), alertDelegate(), "确定");
    if (result.intReturn() == kTimeOutTag) alert->setTag(kTimeOutTag);
    alert->show();
}

void OverTimeViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    // Subclasses forward their alerts here too, so other tags must pass through untouched.
    if (alert.tag() != kTimeOutTag) return;
    dataflow::CommonClass::getLocCommonDict().set("overtime", "0");
    if (auto panel = ShellServices::shared().sidePanel()) panel->switchUser();
}

void OverTimeViewController::loadDirectionView() {
    dataflow::CommonClass::loadDirectionView(*this);
}

void OverTimeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    loadDirectionView();
}

core::Value OverTimeViewController::valueForKey(std::string_view key) const {
    if (key == "busCode_") return busCode_value_;
    if (key == "commonFlag_") return commonFlag_value_;
    return {};
}

bool OverTimeViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == "busCode_") {
        busCode_value_ = static_cast<std::int32_t>(value.asInteger());
        return true;
    }
    if (key == "commonFlag_") {
        commonFlag_value_ = static_cast<std::int32_t>(value.asInteger());
        return true;
    }
    // False tells an overriding screen that the key isn't one of the base's.
    return false;
}

}  // namespace shell
