/*
 * Builds four buttons and a status line from a named layout and wires each button to an action.
 * The request and pick actions finish later, through callbacks on this same object that close what
 * the action opened and write the outcome into the status line; the list and advertisement actions
 * push a page and wait for nothing. The pop-up, pick list and popover are kept in members so that
 * those later callbacks can reach them.
 */
#include "mall/frame/base/ROZavuHDFrameViewController.h"

#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "mall/frame/lists/ROZavuHDFrameListViewController.h"
#include "platform/core/Config.h"
#include "platform/ui/Font.h"

namespace mall::frame {

namespace {

// Each entry holds a portrait frame and then a landscape frame; here the two are equal, so the
// controls stay put when the screen turns.
const ui::Layout kFrameLayout{
    {"busy", {40, 40, 200, 44}, {40, 40, 200, 44}},
    {"list", {270, 40, 200, 44}, {270, 40, 200, 44}},
    {"pick", {500, 40, 200, 44}, {500, 40, 200, 44}},
    {"advert", {40, 110, 200, 44}, {40, 110, 200, 44}},
    {"status", {40, 180, 660, 44}, {40, 180, 660, 44}},
};

ui::Look buttonLook(const char* title, int tag) {
    return ui::Look()
        .title(title)
        .textColor(ui::Color::black())
        .font(ui::Font::systemFont(16))
        .background(ui::Picture::stretched("rozavu_single_cell.png", 8, 13))
        .tag(tag);
}

}  // namespace

ROZavuHDFrameViewController::ROZavuHDFrameViewController()
    : ROZavuHDBaseViewController("ROZavuHDFrameViewController") {
    addLayout(kFrameLayout);
}

void ROZavuHDFrameViewController::viewDidLoad() {
    ROZavuHDBaseViewController::viewDidLoad();
    auto add = [this](const char* partName, const char* title, int tag,
                      void (ROZavuHDFrameViewController::*action)()) {
        // The part name must match an entry of kFrameLayout, which places the button. The tag is
        // what lets pickPressed find its own button again.
        auto button = part(partName, ui::makeButton(buttonLook(title, tag)));
        button->addTarget(ui::TouchUpInside, bindWeak(action));
        detailView()->addSubview(button);
    };
    add("busy", "加载中", kBusyTag, &ROZavuHDFrameViewController::busyPressed);
    add("list", "礼品列表", kListTag, &ROZavuHDFrameViewController::listPressed);
    add("pick", "选择分值范围", kPickTag, &ROZavuHDFrameViewController::pickPressed);
    add("advert", "积分活动", kAdvertTag, &ROZavuHDFrameViewController::advertPressed);
    status_ = part("status", ui::makeLabel(ui::Look()
                                               .font(ui::Font::systemFont(16))
                                               .textColor(ui::Color::black())
                                               .tag(kStatusTag)));
    detailView()->addSubview(status_);
}

void ROZavuHDFrameViewController::showStatus(const std::string& text) {
    // Before viewDidLoad has run there is no label, and the text is dropped.
    if (status_) status_->setText(text);
}

void ROZavuHDFrameViewController::toSetROZavuUserAuthentication(const core::Value& handover) {
    // Only the latest hand-over is kept, but the count goes up on every call, even when the same
    // value comes twice.
    handover_ = handover;
    ++handoverCount_;
}

void ROZavuHDFrameViewController::busyPressed() {
    // hud_ is the only handle kept on a pop-up, so the old one is closed before the member is
    // overwritten.
    if (hud_) hud_->closeLoad();
    hud_ = ROZavuHDProgressHUD::initWithFrame(ui::Rect(0, 0, 742, view()->frame().height()), *this);
    // The receiver interface is a separate base class, hence the dynamic cast; shared_from_this
    // also requires that the screen is already held by a shared_ptr.
    auto self = std::dynamic_pointer_cast<MallRequestReceiver>(shared_from_this());
    MallRequestBean bean = user()->getHttpPostParamData(kBusyInterface);
    user()->getRequest(kBusyInterface, mall::frame::mallBeanText(bean), self);
}

void ROZavuHDFrameViewController::requestFinished(const MallFinishedRequest& request) {
    (void)request;
    ++answers_;
    if (hud_) hud_->closeLoad();
    showStatus("应答已处理");
}

void ROZavuHDFrameViewController::requestFailed(const MallFinishedRequest& request) {
    (void)request;
    ++answers_;
    if (hud_) hud_->closeLoad();
    showStatus("请求失败");
}

void ROZavuHDFrameViewController::listPressed() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<ROZavuHDFrameListViewController>(), true);
}

void ROZavuHDFrameViewController::pickPressed() {
    auto anchor = detailView()->viewWithTag(kPickTag);
    // The popover points at the pressed button. presentFrom dereferences the anchor, so the
    // buttons must exist by now.
    pick_ = ROZavuHDSelectTableViewController::presentFrom(
        anchor, {"0-1000", "1000-5000", "5000以上"}, "选择分值范围",
        weakSelf<ROZavuHDSelectTableViewControllerDelegate>());
    // The list refers to its popover only weakly, so this member takes the strong reference that
    // killPopoversOnSight uses later.
    pickPopover_ = pick_->popoverController();
}

void ROZavuHDFrameViewController::selectName(const std::string& name) {
    showStatus("已选择：" + name);
}

void ROZavuHDFrameViewController::killPopoversOnSight() {
    // The pick list calls this straight after selectName; without an earlier pick there is no
    // popover and nothing happens.
    if (pickPopover_) pickPopover_->dismiss(true);
}

core::Value ROZavuHDFrameViewController::advertisement() {
    return core::Value::dictionary(
        {{"adName", "积分活动"},
         {"adURL", core::Config::shared().string(core::Config::kMallWebURL) + "/ware/W0001.html"}});
}

void ROZavuHDFrameViewController::advertPressed() {
    auto page = std::make_shared<ROZavuHDAdvertisementVC>();
    // The page gets its dictionary before the push, so the data is there when its view loads.
    page->setGiftInfoDict(advertisement());
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace mall::frame
