/*
 * Asks the mall for its recommended brands and turns the answer into a scrolling grid of tiles.
 * viewDidLoad prepares the empty-answer label and the hidden retry panel, then sends the request;
 * the answer comes back through requestFinished or requestFailed, which either fill brands_ and
 * build the grid or show an alert and the panel. The retry button starts the same request again. A
 * tile carries its index into brands_, and forwardToGiftList uses that index to hand the brand to
 * the gift list.
 */
#include "mall/frame/finding/ROZavuHDGiftBrandListVC.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

namespace {

// The grid and the retry panel fill the content pane under the bar of each orientation.
const ui::Layout kBrandLayout{
    {"brandGrid", {0, 0, 742, 883}, {0, 0, 742, 630}},
    {"noBrand", {0, 0, 742, 50}, {0, 0, 742, 50}},
    {"retryPanel", {0, 0, 742, 883}, {0, 0, 742, 630}},
    // ((w - 100) / 2, (h - 30) / 2 - 50) in the panel.
    {"retry", {321, 386.5, 100, 44}, {321, 260, 100, 44}},
};

}  // namespace

// Tiles are 158 wide with a gap of 10, hence the step of 168. Index 5 is column 1, row 1, so its
// tile starts at (208, 208). The fourth column ends at 40 + 504 + 158 = 702, which leaves the same
// margin of 40 on the right of a 742-point pane.
ui::Rect mallBrandTileFrame(int index) {
    return ui::Rect(40 + 168.0 * (index % 4), 40 + 168.0 * (index / 4), 158, 158);
}

// Adding 3 before the integer division rounds up to full rows: 5 brands give 2 rows and a height
// of 436. The last row ends at 366 there, so 70 points stay free below it. A count of 0 gives 100.
double mallBrandContentHeight(int count) {
    return 168.0 * ((count + 3) / 4) + 100;
}

ROZavuHDGiftBrandListVC::ROZavuHDGiftBrandListVC() {
    addLayout(kBrandLayout);
}

ROZavuHDGiftBrandListVC::~ROZavuHDGiftBrandListVC() {
    // A request may still be running when the screen goes, so its session is told to forget the
    // receiver.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
}

// The handler is built afresh for each answer, so nothing carries over from one request to the
// next. The tag derived from the class name marks this screen's failures.
MallAnswerHandler ROZavuHDGiftBrandListVC::handler() const {
    return MallAnswerHandler(MallAnswerHandling::publicScreen(mallFailureTag(className())));
}

void ROZavuHDGiftBrandListVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("礼品品牌列表");
    setTitle("礼品品牌列表");
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(o))
        setLandScapeView();
    else
        setPortraitView();
    // The loading display started here is taken down by whichever of requestFinished and
    // requestFailed runs.
    vaVazoLoadingshow();
    noBrandLabel_ = part("noBrand", ui::makeLabel(ui::Look()
                                                      .text("系统暂无推荐品牌")
                                                      .textColor(ui::Color::black())
                                                      .alignment(ui::TextAlignment::Center)
                                                      .font(ui::Font::systemFont(20))
                                                      .hidden(true)));
    detailView()->addSubview(noBrandLabel_);
    // The panel is added after the label and so lies above it; buildGrid later uses it as the
    // marker below which the grid goes.
    tempView_ = part("retryPanel",
                     ui::makeView(ui::Look().backgroundColor(ui::Color::white()).hidden(true)));
    reload_ = part("retry", ui::makeButton(ui::Look().title("再试试").background(
                                ui::Picture::plain("rozavuHD_button-blue-320.png"))));
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftBrandListVC::reload));
    tempView_->addSubview(reload_);
    detailView()->addSubview(tempView_);
    brands_.clear();
    // The request goes out last, because the answer handlers use the label and the panel without
    // checking for null.
    grabURLInBackground();
}

void ROZavuHDGiftBrandListVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    // The device may have been turned while another screen was on top, so the orientation is read
    // again. One that is neither landscape nor portrait leaves the current size alone, whereas
    // viewDidLoad treats it as portrait.
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

void ROZavuHDGiftBrandListVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDGiftBrandListVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDGiftBrandListVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    // The retry button's place in the layout follows from this height: (650 - 30) / 2 - 50 = 260.
    // buildGrid reads only the width, which is 742 in both orientations.
    size_ = ui::Size(742, 650);
}

void ROZavuHDGiftBrandListVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    // For portrait the same formula gives (903 - 30) / 2 - 50 = 386.5.
    size_ = ui::Size(742, 903);
}

void ROZavuHDGiftBrandListVC::grabURLInBackground() {
    // A new session object for every request; the old one's request reaches nobody.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    userAuthentication_ = std::make_shared<ROZavuHDUserAuthentication>();
    const MallRequestBean bean = userAuthentication_->getHttpPostParamData("lppptj");
    userAuthentication_->getRequest("lppptj", mall::frame::mallBeanText(bean),
                                    weakSelf<MallRequestReceiver>().lock());
}

// The button sits in the retry panel, so this runs after a failure. The panel is hidden first, and
// a new failure brings it back.
void ROZavuHDGiftBrandListVC::reload() {
    tempView_->setHidden(true);
    vaVazoLoadingshow();
    grabURLInBackground();
}

// Tapping the alert's button has no effect of its own, so the callers show the retry panel
// themselves.
void ROZavuHDGiftBrandListVC::showAlert(const MallAlert& alert) {
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDGiftBrandListVC::requestFinished(const MallFinishedRequest& request) {
    const MallAnswerOutcome outcome = handler().finished(*userAuthentication_, request);
    if (outcome.action == MallAnswerAction::Payload) {
        brands_.clear();
        // Anything but an array counts as an empty list, and elements that are not objects are
        // dropped. Tile indexes therefore refer to brands_, not to positions in the answer.
        if (outcome.retInfo.is_array())
            for (const auto& b : outcome.retInfo)
                if (b.is_object()) brands_.push_back(b);
        if (brands_.empty()) {
            noBrandLabel_->setHidden(false);
        } else {
            noBrandLabel_->setHidden(true);
            tempView_->setHidden(true);
            buildGrid();
        }
    } else {
        showAlert(outcome.alert);
        tempView_->setHidden(false);
    }
    vaVazoLoadingdismiss();
}

void ROZavuHDGiftBrandListVC::requestFailed(const MallFinishedRequest&) {
    // The loading display is taken down before the alert comes up.
    vaVazoLoadingdismiss();
    showAlert(handler().failed(*userAuthentication_).alert);
    tempView_->setHidden(false);
}

void ROZavuHDGiftBrandListVC::buildGrid() {
    // Without this, each successful reload would leave another grid stacked in the content pane.
    if (scrollView_) scrollView_->removeFromSuperview();
    scrollView_ = part("brandGrid", std::make_shared<ui::ScrollView>());
    scrollView_->setShowsVerticalScrollIndicator(true);
    scrollView_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    // A first value only; the last line of this method replaces it with the height worked out from
    // the number of tiles.
    scrollView_->setContentSize(ui::Size(size_.width, 1078));
    // Under the retry panel, so a later failure's panel covers the grid.
    detailView()->insertSubviewBelow(scrollView_, tempView_);
    const int count = int(brands_.size());
    for (int index = 0; index < count; ++index) {
        const nlohmann::json& brand = brands_[size_t(index)];
        auto tile = ui::makeView(ui::Look().backgroundColor(ui::Color::pattern(
                                     ui::Image::named("rozavu_brandList_backview.png"))),
                                 mallBrandTileFrame(index));
        // The clear button covers the whole tile, and its index is bound to the action, so a tap
        // anywhere on it leads to this brand.
        auto button = ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).tag(index),
                                     ui::Rect(0, 0, 158, 158));
        button->addTarget(ui::TouchUpInside,
                          bindWeak(&ROZavuHDGiftBrandListVC::forwardToGiftList, index));
        tile->addSubview(button);
        // Logo and name are both centred in the 158-point tile: 35 + 88 + 35 and 10 + 138 + 10.
        auto logo = ui::makeImageView(ui::Look().tag(kLogoTag), ui::Rect(35, 30, 88, 31));
        ui::RemoteImage::setImage(logo,
                                  mallPictureURL("brand", mallGiftText(brand, "wareBrandLogFile")),
                                  ui::Image::named("rozavu_no_image_brand.png"));
        tile->addSubview(logo);
        tile->addSubview(ui::makeLabel(ui::Look()
                                           .text(mallGiftText(brand, "wareBrandName"))
                                           .alignment(ui::TextAlignment::Center)
                                           .tag(kNameTag),
                                       ui::Rect(10, 91, 138, 30)));
        scrollView_->addSubview(tile);
    }
    scrollView_->setContentSize(ui::Size(size_.width, mallBrandContentHeight(count)));
}

void ROZavuHDGiftBrandListVC::forwardToGiftList(int tag) {
    // The index comes from a tile built earlier, while brands_ may have been refilled since, so it
    // is checked again.
    if (tag < 0 || size_t(tag) >= brands_.size()) return;
    const nlohmann::json& brand = brands_[size_t(tag)];
    // The query names both the interface the list should ask and the brand to ask for, with the
    // largest sale amounts first.
    const core::Value query =
        core::Value::dictionary({{"interfaceName", "lppplb"},
                                 {"wareBrandName", mallGiftText(brand, "wareBrandName")},
                                 {"wareBrandId", mallGiftText(brand, "wareBrandId")},
                                 {"sortColumn", "SALE_AMOUNT"},
                                 {"sortWay", "DESC"}});
    auto nav = navigationController();
    if (!nav) return;
    // The list is created by its registered name. If no screen comes back, the tap does nothing.
    ui::ViewController::Ptr list = shell::FeatureScreens::make("ROZavuHDGiftListVC");
    if (!list) return;
    // The query is handed over before the push, so the list has it by the time its view loads.
    if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(list))
        in->setSmallWareListInDict(query);
    nav->pushViewController(list, true);
}

}  // namespace mall::frame
