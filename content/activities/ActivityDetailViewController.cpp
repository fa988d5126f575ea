/*
 * Shows a won prize and lets the user take it or give it to a friend. Loading the view sends
 * request 105, whose answer fills the texts, sets the button state and puts the content on screen.
 * Taking the prize sends request 106 directly; giving it first asks for a phone number in a
 * dialog. A successful 106 leads to another 105, so the screen follows the server's state. The
 * choice and the friend's number are kept in fields that valueForKey hands out by name, so they
 * are set before a request is sent.
 */
#include "content/activities/ActivityDetailViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace content::activities {

using dataflow::CommonClass;

namespace {

// Each part has two frames, and only mainView's differ: 847 high in the first, 594 in the second.
// Its children can keep one position because the lowest of them, the buttons, end at 420 + 51 =
// 471, inside both heights.
const ui::Layout kActivityDetailLayout{
    {"mainView", {15, 93, 742, 847}, {15, 93, 742, 594}},
    {"prizeDescLable", {85, 31, 572, 80}, {85, 31, 572, 80}},
    {"resultDescLable", {85, 111, 572, 80}, {85, 111, 572, 80}},
    {"receiveButton", {220, 420, 122, 51}, {220, 420, 122, 51}},
    {"giveButton", {400, 420, 122, 51}, {400, 420, 122, 51}},
    {"shareButton", {680, 43, 35, 30}, {680, 43, 35, 30}},
};

ui::Look actionButton(const char* title) {
    return ui::Look().title(title).font(ui::Font::boldSystemFont(18));
}

ui::Look shareButtonLook() {
    return ui::Look()
        .image(ui::Picture::plain("share.png"))
        .tag(ActivityDetailViewController::kShareButtonTag)
        .selectedImage(ui::Picture::plain("shareselect.png"));
}

}  // namespace

ActivityDetailViewController::ActivityDetailViewController() {
    addLayout(kActivityDetailLayout);
}

const ui::Layout& ActivityDetailViewController::layoutTable() {
    return kActivityDetailLayout;
}

void ActivityDetailViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    if (titleLabel_()) titleLabel_()->setText("中奖详情");

    mainView_ = part("mainView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    prizeDescLable_ = part("prizeDescLable", ui::makeLabel(ui::Look()
                                                               .textColor(ui::Color::white(0.2, 1))
                                                               .font(ui::Font::systemFont(16))
                                                               .lines(0)));
    resultDescLable_ =
        part("resultDescLable",
             ui::makeLabel(
                 ui::Look().textColor(ui::Color::red()).font(ui::Font::systemFont(16)).lines(0)));
    receiveButton_ = part("receiveButton", ui::makeButton(actionButton("领取")));
    receiveButton_->addTarget(ui::TouchUpInside,
                              bindWeak(&ActivityDetailViewController::receiveBtnClick));
    giveButton_ =
        part("giveButton", ui::makeButton(actionButton("赠送").textColor(ui::Color::black())));
    giveButton_->addTarget(ui::TouchUpInside,
                           bindWeak(&ActivityDetailViewController::giveBtnClick));
    // These frames are relative to mainView, which is itself not yet in the view tree; the share
    // button goes straight into the root view and so shows before any answer.
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             prizeDescLable_, resultDescLable_, receiveButton_, giveButton_})
        mainView_->addSubview(v);

    shareButton_ = part("shareButton", ui::makeButton(shareButtonLook()));
    shareButton_->addTarget(ui::TouchUpInside,
                            bindWeak(&ActivityDetailViewController::shareBtnClick));
    view()->addSubview(shareButton_);
    // The content is added once the prize's state has come.

    CommonClass::showLoading();
    // Sent last, because the callback writes to the labels and buttons made above.
    request(105, &ActivityDetailViewController::receiveDataCallBack);
}

void ActivityDetailViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    shell::DetailBaseViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    // The dialog is created on the first tap of the give button, so before that there is nothing
    // to place.
    if (dialog_) dialog_->setDialogFrame(o);
}

void ActivityDetailViewController::receiveDataCallBack(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    // Without accepted data the fields and the screen stay as they were; after a failed first load
    // the content is therefore never added.
    if (!data) return;
    prizeDesc_ = shell::textOf(*data, "PrizeDesc");
    activityFlag_ = shell::textOf(*data, "ActiveFlag");
    prizeId_ = shell::textOf(*data, "PrizeId");
    resultDesc_ = shell::textOf(*data, "ResultDesc");
    setViewInfo();
}

void ActivityDetailViewController::setViewInfo() {
    prizeDescLable_->setText(prizeDesc_);
    resultDescLable_->setText(resultDesc_);
    resetButtonState(activityFlag_);
    // This runs again after a prize is taken, so the content is added only when it has no parent
    // yet.
    if (!mainView_->superview()) view()->addSubview(mainView_);
}

void ActivityDetailViewController::resetButtonState(const std::string& flag) {
    // Any flag but "1", an empty one included, greys out both buttons and stops their taps.
    const bool usable = flag == "1";
    const ui::Look look =
        usable ? ui::Look()
                     .background(ui::Picture::stretched("button_blue.png", 5, 5))
                     .pressedBackground(ui::Picture::stretched("button_blue_select.png", 5, 5))
               : ui::Look()
                     .background(ui::Picture::stretched("button_grey.png", 5, 5))
                     .pressedBackground(ui::Picture::stretched("button_grey.png", 5, 5));
    for (const auto& button : {receiveButton_, giveButton_}) {
        look.applyTo(*button);
        button->setUserInteractionEnabled(usable);
    }
}

void ActivityDetailViewController::receiveBtnClick() {
    flag_ = "0";
    CommonClass::showLoading();
    request(106, &ActivityDetailViewController::receivePrizeDataCallBack);
}

void ActivityDetailViewController::giveBtnClick() {
    // Only the choice is noted here; the request waits for dialogResponseData to bring the number.
    flag_ = "1";
    showPhoneSelectDailog();
}

// Showing and removing the dialog both call this, and the overlay is found again only if both
// calls give the same view.
ui::ViewPtr ActivityDetailViewController::overlayParent() {
    if (auto nav = navigationController()) return nav->view();
    if (auto top = shell::ShellServices::shared().topView()) return top;
    return view();
}

void ActivityDetailViewController::showPhoneSelectDailog() {
    auto parent = overlayParent();
    auto overlay = ui::View::make(ui::Rect{0, -20, 1024, 1024});
    overlay->setBackgroundColor(ui::Color::black());
    overlay->setAlpha(0.5);
    overlay->setTag(kOverlayTag);
    // The half-transparent overlay goes in before the dialog, so it dims the page but lies beneath
    // the dialog.
    parent->addSubview(overlay);
    if (!dialog_) dialog_ = std::make_shared<DialogboxViewController>();
    dialog_->setDialogFrame(interfaceOrientation());
    // This controller owns the dialog, so the dialog gets only a weak reference back; a strong one
    // would keep both alive.
    dialog_->setSelDelegate(weakSelf<ActivityDetailViewController>());
    parent->addSubview(dialog_->view());
}

// The loaded check avoids building the dialog's view just to remove it. The loop takes away
// overlays until no view with the tag is left, so several stacked ones go too.
void ActivityDetailViewController::removeDial() {
    if (dialog_ && dialog_->isViewLoaded()) dialog_->view()->removeFromSuperview();
    auto parent = overlayParent();
    while (auto overlay = parent->viewWithTag(kOverlayTag)) overlay->removeFromSuperview();
}

// Kind 1 confirms with a number and sends the gift, kind 0 just closes the dialog, and other kinds
// leave it open.
void ActivityDetailViewController::dialogResponseData(int kind, const std::string& phoneNumber) {
    if (kind == 1) {
        removeDial();
        flag_ = "1";
        friendTel_ = phoneNumber;
        CommonClass::showLoading();
        request(106, &ActivityDetailViewController::receivePrizeDataCallBack);
    } else if (kind == 0) {
        removeDial();
    }
}

void ActivityDetailViewController::receivePrizeDataCallBack(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    prizeResultType_ = shell::textOf(*data, "ResultType");
    prizeresultDesc_ = shell::textOf(*data, "ResultDesc");
    // With "1" the buttons go grey at once, so the prize cannot be claimed again while 105
    // reloads; its ActiveFlag then decides their state. With another result they stay as they
    // were. The server's message is shown in both cases.
    if (prizeResultType_ == "1") {
        resetButtonState("0");
        CommonClass::showLoading();
        request(105, &ActivityDetailViewController::receiveDataCallBack);
    }
    alertInfo(prizeresultDesc_);
}

void ActivityDetailViewController::alertInfo(const std::string& text) {
    ui::AlertView::create(text, "", {}, "确定")->show();
}

void ActivityDetailViewController::shareBtnClick() {
    CommonClass::goShareViewDefault(105);
}

core::Value ActivityDetailViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::productId) return core::Value(productId_);
    if (key == shell::names::activityId) return core::Value(activityId_);
    if (key == shell::names::prizeId) return core::Value(prizeId_);
    if (key == shell::names::flag) return core::Value(flag_);
    // Until a friend's number has been given, this yields an empty string.
    if (key == shell::names::friendTel) return core::Value(friendTel_.value_or(""));
    return shell::DetailBaseViewController::valueForKey(key);
}

// Only the product and activity ids are set here by key; the prize id comes from the answer to
// 105, and other keys go to the base class.
bool ActivityDetailViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == shell::names::productId) {
        productId_ = value.toString();
        return true;
    }
    if (key == shell::names::activityId) {
        activityId_ = value.toString();
        return true;
    }
    return shell::DetailBaseViewController::setValueForKey(key, value);
}

}  // namespace content::activities
