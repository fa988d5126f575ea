// Shell services of CommonClass: the busy indicator, the toast, the sharing entry, the login
// asked for by the points mall and the re-layout helpers. They reach the root controller,
// the side panel and the delegate through hooks that the application shell installs.
#include "DataFlow/CommonClass.h"

#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"

#include <chrono>
#include <iostream>

namespace dataflow {

namespace {

constexpr double kToastFade = 0.3;

// Main-thread state (hooks, the share picture and the mall screen waiting for a login).
struct ShellState {
    CommonClass::ShellHooks hooks;
    std::function<std::shared_ptr<const ui::Image>()> screenshot;
    std::shared_ptr<const ui::Image> shareImg;
    std::weak_ptr<ui::ViewController> jfRemainView;
};

ShellState& shell() {
    static ShellState s;
    return s;
}

}  // namespace

void CommonClass::setShellHooks(ShellHooks hooks) {
    shell().hooks = std::move(hooks);
}

void CommonClass::setScreenshotHook(std::function<std::shared_ptr<const ui::Image>()> hook) {
    shell().screenshot = std::move(hook);
}

void CommonClass::showLoading() {
    if (shell().hooks.showLoadingFrame) shell().hooks.showLoadingFrame("加载中...");
}

void CommonClass::disappearLoading() {
    if (shell().hooks.closeLoadingFrame) shell().hooks.closeLoadingFrame();
}

void CommonClass::presentAlert(const std::string& text) {
    // The toast removes itself once the fade-out has run.
    auto toast = ui::Toast::show(text, kToastSeconds + kToastFade);
    toast->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    toast->setAlpha(0);
    ui::View::animate(kToastFade, [&] { toast->setAlpha(1); });
    std::weak_ptr<ui::Toast> weak = toast;
    core::RunLoop::main().after(
        std::chrono::milliseconds(static_cast<long long>(kToastSeconds * 1000)), [weak] {
            if (auto t = weak.lock()) ui::View::animate(kToastFade, [&] { t->setAlpha(0); });
        });
}

void CommonClass::goShareView(int businessCode) {
    if (getLocCommonDict().string("shareType") != "more") {
        shell().shareImg = shell().screenshot ? shell().screenshot() : nullptr;
    }
    if (shell().hooks.goShareAppView) shell().hooks.goShareAppView(businessCode);
}

void CommonClass::goShareViewDefault(int businessCode) {
    getLocCommonDict().set("shareType", "other");
    getLocCommonDict().set("shareContent", defaultShareText());
    goShareView(businessCode);
}

void CommonClass::shareMsg(const std::string& text, const std::shared_ptr<const ui::Image>&) {
    // The share panel shares the screenshot, not the given picture.
    getLocCommonDict().set("shareType", "other");
    getLocCommonDict().set("shareContent", text);
    goShareView(0);
}

std::shared_ptr<const ui::Image> CommonClass::shareImg() {
    return shell().shareImg;
}

std::string CommonClass::clientDownloadPage() {
    // The operator's web host is a deployment fact; unset, the page is the dispatch server's,
    // at the address and port the configuration names for it (the stand-in in the demo).
    const core::Config& config = core::Config::shared();
    std::string host = config.string(core::Config::kShareWebHost);
    if (host.empty()) host = config.string(core::Config::kDispatchPlainURL);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/vetcclient/";
}

std::string CommonClass::defaultShareText() {
    return "我正在使用#澜川通信随身服务站#"
           "，可以方便查询余额、套餐、附近的营业厅，推荐给你，来试试吧。" +
           clientDownloadPage();
}

void CommonClass::loginProgressFromJF(const std::shared_ptr<ui::ViewController>& screen) {
    if (!isGuest() && getLocCommonDict().string("loginType") == "1") return;
    getLocCommonDict().set("loginType", "2");
    if (screen)
        shell().jfRemainView = screen;
    else
        std::cout << "errDic...." << std::endl;
    if (shell().hooks.setLoginGridCount) shell().hooks.setLoginGridCount(5);
    if (shell().hooks.goLoginView) shell().hooks.goLoginView(-1);
}

std::shared_ptr<ui::ViewController> CommonClass::jfRemainView() {
    return shell().jfRemainView.lock();
}

void CommonClass::loadDirectionView(ui::ViewController& screen) {
    screen.applyLayout(screen.interfaceOrientation());
    screen.willAnimateRotationToInterfaceOrientation(screen.interfaceOrientation(), 0);
}

void CommonClass::updateRootDirection(ui::InterfaceOrientation orientation) {
    if (shell().hooks.rotateRoot) shell().hooks.rotateRoot(orientation);
}

}  // namespace dataflow
