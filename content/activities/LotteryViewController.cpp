/*
 * Runs the lottery page: it loads the activity's state, lets the user draw, and leads on to the
 * prize pages. Code 103 brings the state and description, and its answer sets up the page through
 * setViewState or offers a retry through showRefreshInfo. Code 104 performs the draw; its answer
 * changes the button's look and raises an alert, which may open the prize detail. That detail
 * needs values from both answers: productId_ from the first and activityId_ from the second.
 */
#include "content/activities/LotteryViewController.h"

#include "content/activities/ActivityDetailViewController.h"
#include "content/activities/DetailListViewController.h"
#include "platform/ui/AlertView.h"

namespace content::activities {

using dataflow::CommonClass;

namespace {

// The button grows around its centre: both this frame and the initial {291, 120, 160, 180} are
// centred on (371, 210), since 291 + 80 = 251 + 120 and 120 + 90 = 80 + 130. If one frame is
// moved, the other must follow or the button will jump when drawn.
const ui::Rect kDrawnButtonFrame{251, 80, 240, 260};

// The draw button is not in the table: it changes its place once drawn, in both orientations.
const ui::Layout kLotteryLayout{
    {"mainView", {15, 93, 742, 847}, {15, 93, 742, 594}},
    {"refreshLable", {240, 30, 240, 30}, {240, 30, 240, 30}},
    {"refreshButton", {485, 30, 30, 30}, {485, 30, 30, 30}},
    {"isUsedLable", {85, 80, 572, 30}, {85, 80, 572, 30}},
    {"lotteryInfoImageView", {200, 300, 320, 40}, {200, 300, 320, 40}},
    {"activityInfo", {50, 380, 642, 100}, {50, 380, 642, 100}},
    {"detailListButton", {50, 520, 152, 51}, {50, 520, 152, 51}},
    {"shareButton", {680, 43, 35, 30}, {680, 43, 35, 30}},
};

const ui::Color kGrey6(0.6, 0.6, 0.6, 1);

}  // namespace

LotteryViewController::LotteryViewController() {
    addLayout(kLotteryLayout);
}

const ui::Layout& LotteryViewController::layoutTable() {
    return kLotteryLayout;
}

void LotteryViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    if (titleLabel_()) titleLabel_()->setText("活动专区");

    mainView_ = part("mainView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    refreshLable_ = part("refreshLable", ui::makeLabel(ui::Look()
                                                           .text("数据加载失败，请点击按钮重试")
                                                           .textColor(kGrey6)
                                                           .font(ui::Font::systemFont(16))
                                                           .hidden(true)));
    refreshButton_ = part("refreshButton",
                          ui::makeButton(ui::Look()
                                             .background(ui::Picture::plain("lotteryrefresh.png"))
                                             .tag(kRefreshButtonTag)
                                             .hidden(true)));
    refreshButton_->addTarget(ui::TouchUpInside, bindWeak(&LotteryViewController::refreshBtnClick));
    isUsedLable_ = part("isUsedLable", ui::makeLabel(ui::Look()
                                                         .text("您本月未参与抽奖活动")
                                                         .textColor(kGrey6)
                                                         .alignment(ui::TextAlignment::Center)
                                                         .hidden(true)));
    // Created with an explicit frame instead of through part(), so that applying the layout table
    // does not put back the place it had before the draw.
    lotteryButton_ = ui::makeButton(ui::Look()
                                        .background(ui::Picture::plain("lotterydefault.png"))
                                        .hidden(true)
                                        .tag(kLotteryButtonTag),
                                    ui::Rect{291, 120, 160, 180});
    lotteryButton_->addTarget(ui::TouchUpInside, bindWeak(&LotteryViewController::prizeBtnClick));
    lotteryInfoImageView_ = part(
        "lotteryInfoImageView",
        ui::makeImageView(ui::Look().image(ui::Picture::plain("lotteryinfo.png")).hidden(true)));
    // The activity's description shows as a web page: the engine loads on a worker (tried
    // again after a failure); until then the view shows its load as under way.
    ui::WebView::prepareEngine();
    activityInfo_ = part("activityInfo", std::make_shared<ui::WebView>());
    activityInfo_->setBackgroundColor(ui::Color::clear());
    activityInfo_->setOpaque(false);
    detailListButton_ =
        part("detailListButton",
             ui::makeButton(
                 ui::Look()
                     .title("中奖详情")
                     .font(ui::Font::boldSystemFont(18))
                     .background(ui::Picture::stretched("button_blue.png", 5, 5))
                     .pressedBackground(ui::Picture::stretched("button_blue_select.png", 5, 5))
                     .hidden(true)));
    detailListButton_->addTarget(ui::TouchUpInside,
                                 bindWeak(&LotteryViewController::detailListBtnClick));
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             refreshLable_, refreshButton_, isUsedLable_, lotteryButton_, lotteryInfoImageView_,
             activityInfo_, detailListButton_})
        mainView_->addSubview(v);

    shareButton_ = part("shareButton",
                        ui::makeButton(ui::Look()
                                           .image(ui::Picture::plain("share.png"))
                                           .tag(kShareButtonTag)
                                           .selectedImage(ui::Picture::plain("shareselect.png"))));
    shareButton_->addTarget(ui::TouchUpInside, bindWeak(&LotteryViewController::shareBtnClick));
    // The share button belongs to the page, not to mainView_: its frame is in page coordinates and
    // ends at y = 73, above mainView_'s top edge at 93.
    view()->addSubview(shareButton_);
    view()->addSubview(mainView_);

    CommonClass::showLoading();
    request(103, &LotteryViewController::receiveDataCallBack);
}

// Sends the same request as viewDidLoad. The retry label and button stay visible until an accepted
// answer reaches setViewState, so a further failure leaves them in place.
void LotteryViewController::refreshBtnClick() {
    CommonClass::showLoading();
    request(103, &LotteryViewController::receiveDataCallBack);
}

void LotteryViewController::prizeBtnClick() {
    CommonClass::showLoading();
    request(104, &LotteryViewController::receiveLotteryDataCallBack);
}

void LotteryViewController::receiveDataCallBack(std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    if (!data) {
        // A result that was delivered but not accepted offers a retry; a null result changes
        // nothing on the page.
        if (result) showRefreshInfo();
        return;
    }
    statFlag_ = shell::textOf(*data, "StatFlag");
    statDesc_ = shell::textOf(*data, "StatDesc");
    const core::Value& desc = (*data)["ActiveDesc"];
    // A null description is kept as nullopt, distinct from an empty text, although descriptionPage
    // renders both as an empty body.
    activityDesc_ = desc.isNull() ? std::nullopt : std::optional<std::string>(desc.toString());
    productId_ = shell::textOf(*data, "ProdId");
    setViewState();
}

void LotteryViewController::showRefreshInfo() {
    refreshLable_->setHidden(false);
    refreshButton_->setHidden(false);
    lotteryButton_->setHidden(false);
    // The draw button is shown but cannot be tapped, because the state that decides whether a draw
    // is open has not been loaded. A later successful refresh sets this again in setViewState.
    lotteryButton_->setUserInteractionEnabled(false);
    detailListButton_->setHidden(false);
    setActivityInfo();
}

void LotteryViewController::setViewState() {
    activityInfo_->setHidden(false);
    isUsedLable_->setHidden(false);
    isUsedLable_->setText(statDesc_);
    refreshLable_->setHidden(true);
    refreshButton_->setHidden(true);
    // StatFlag "1" blocks the draw and hides the hint picture beneath the button. Any other value,
    // including an empty text, leaves the button active and the hint visible.
    const bool used = statFlag_ == "1";
    lotteryButton_->setUserInteractionEnabled(!used);
    lotteryInfoImageView_->setHidden(used);
    lotteryButton_->setHidden(false);
    detailListButton_->setHidden(false);
    setActivityInfo();
}

// Wraps the description in a complete page so that it gets the font size and dark grey text set
// here. The description is inserted as HTML, so its tags are rendered, and the transparent body
// lets the page behind show through the non-opaque web view.
std::string LotteryViewController::descriptionPage(const std::optional<std::string>& activityDesc) {
    return "<html><head><style type=\"text/css\">body { font-size: 16; color: rgb(51,51,51);}"
           "</style></head><body style=\"background-color: transparent\">" +
           activityDesc.value_or("") + "</body></html>";
}

void LotteryViewController::setActivityInfo() {
    activityInfo_->setBackgroundColor(ui::Color::clear());
    activityInfo_->setOpaque(false);
    activityInfo_->loadHTMLString(descriptionPage(activityDesc_), "");
}

void LotteryViewController::receiveLotteryDataCallBack(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    // Without accepted data the page keeps its state from before the draw, and no alert is raised
    // here.
    if (!data) return;
    activityId_ = shell::textOf(*data, "ActiveId");
    prizeFlag_ = shell::textOf(*data, "Flag");
    prizeId_ = shell::textOf(*data, "PrizeId");
    prizeName_ = shell::textOf(*data, "Active");
    prizeDesc_ = shell::textOf(*data, "ResultDesc");
    // The page takes on its drawn look before the alert appears, so it is already up to date
    // behind it.
    showViewAfterLottery();
    AlertView(prizeDesc_, prizeFlag_);
}

// The enlarged button covers y = 80 to 340, where the state text (80 to 110) and the hint picture
// (300 to 340) lie, so both are hidden. Hiding the refresh button as well removes this page's way
// to ask for the state again, which would make the button active once more if StatFlag were not
// "1".
void LotteryViewController::showViewAfterLottery() {
    refreshLable_->setHidden(true);
    refreshButton_->setHidden(true);
    isUsedLable_->setHidden(true);
    lotteryButton_->setUserInteractionEnabled(false);
    lotteryButton_->setFrame(kDrawnButtonFrame);
    ui::Look().background(ui::Picture::plain("lotteryafter.png")).applyTo(*lotteryButton_);
    lotteryInfoImageView_->setHidden(true);
}

// Flag "0" gives the alert a button that leads to the prize detail; any other flag gives a plain
// confirmation. The choice is stored in the alert's tag, which is how
// alertViewClickedButtonAtIndex tells the two apart later.
void LotteryViewController::AlertView(const std::string& message, const std::string& flag) {
    const bool offersDetail = flag == "0";
    auto alert =
        ui::AlertView::create("", message, alertDelegate(), offersDetail ? "查看详情" : "确定");
    alert->setTag(offersDetail ? kShowDetailTag : kOkTag);
    alert->show();
}

void LotteryViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // The base class handles the click first, so alerts it raised itself through the same delegate
    // still get their response. The tag test then singles out the alert that offers the detail.
    shell::DetailBaseViewController::alertViewClickedButtonAtIndex(alert, index);
    if (alert.tag() == kShowDetailTag && index == 0) showDetailInfoBtnClick();
}

// Enters the page from the one that opened the lottery, or from the lottery itself if there is
// none. A page that is not a DetailBaseViewController is ignored, because enterFromFather is
// called through that type.
void LotteryViewController::openOverOpener(const ui::ViewController::Ptr& page) {
    auto detail = std::dynamic_pointer_cast<shell::DetailBaseViewController>(page);
    if (!detail) return;
    auto parent = superViewController();
    detail->enterFromFather(parent ? parent : shared_from_this());
}

// Relies on a completed draw for activityId_. If no state answer has set productId_, the detail
// receives an empty text for it.
void LotteryViewController::showDetailInfoBtnClick() {
    auto detail = std::make_shared<ActivityDetailViewController>();
    detail->setProductId(productId_.value_or(""));
    detail->setActivityId(activityId_);
    openOverOpener(detail);
}

void LotteryViewController::detailListBtnClick() {
    openOverOpener(std::make_shared<DetailListViewController>());
}

void LotteryViewController::shareBtnClick() {
    CommonClass::goShareViewDefault(104);
}

// Answers productId from this page's own field, as an empty text until the state has been loaded,
// and leaves other keys to the base class.
core::Value LotteryViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::productId) return core::Value(productId_.value_or(""));
    return shell::DetailBaseViewController::valueForKey(key);
}

}  // namespace content::activities
