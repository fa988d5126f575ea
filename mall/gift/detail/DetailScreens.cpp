#include "mall/frame/base/DetailViewController.h"
#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "platform/ui/OpenHook.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellScreens.h"

namespace mall::gift {

namespace {

// A driver script's `open ROZavuHDGiftDetialVC <wareId> <wareName>`: the mall section with the
// gift detail of that record pushed on the mall navigation, as the gift tiles and lists do.
void installGiftOpenHook() {
    ui::OpenHook::install("gift detail", [](const std::string& command) {
        const std::string head = "ROZavuHDGiftDetialVC ";
        if (command.rfind(head, 0) != 0) return false;
        const std::string rest = command.substr(head.size());
        const auto blank = rest.find(' ');
        const std::string wareId = rest.substr(0, blank);
        const std::string wareName = blank == std::string::npos ? "" : rest.substr(blank + 1);
        if (wareId.empty()) return false;
        auto& services = shell::ShellServices::shared();
        services.showSection(5);
        auto mall = std::dynamic_pointer_cast<frame::DetailViewController>(services.section(5));
        if (!mall) return false;
        mall->view();
        auto screen = std::make_shared<ROZavuHDGiftDetialVC>();
        screen->setGiftInfoDict(
            core::Value::dictionary({{"wareId", wareId}, {"wareName", wareName}}));
        mall->navigation()->pushViewController(screen, true);
        return true;
    });
}

}  // namespace

void registerDetailScreens() {
    shell::FeatureScreens::registerFactory(
        "ROZavuHDGiftDetialVC", [] { return std::make_shared<ROZavuHDGiftDetialVC>(); });
    installGiftOpenHook();
}

}  // namespace mall::gift
