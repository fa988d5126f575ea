/*
 * Runs the mall's home screen: a fixed menu, an advertisement pager, a search box, a grid of
 * recommended gifts and a three-level category overlay. Loading is a chain that viewDidAppear
 * starts: user info after a handed-over sign-in, then advertisements, then gifts, with
 * requestFinished sending the next request. latest_ admits only the newest request of each name,
 * and busy_ keeps one loading indicator over the whole chain. The menu and the category tables
 * share their callbacks and are told apart by tag. Most taps end in push, which makes a screen by
 * class name and gives it its query before showing it.
 */
#include "mall/frame/home/ROZavuHDDetailViewController.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/lists/MallGiftRow.h"

#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/core/Config.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"
#include "mall/frame/home/MallGiftPrice.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mall::frame {

namespace {

// Each row: the part, its portrait frame, its landscape frame.
const ui::Layout kHomeLayout{
    {"background", {0, 0, 742, 925}, {0, 0, 742, 925}},
    {"menuHolder", {-10, -10, 250, 1010}, {-10, -10, 250, 736}},
    {"menuPicture", {0, 0, 250, 1010}, {0, 0, 250, 736}},
    {"grid", {260, 285, 460, 700}, {260, 285, 460, 450}},
    {"menu", {0, -4, 230, 690}, {0, -4, 230, 690}},
    {"adPanel", {260, 20, 460, 190}, {260, 20, 460, 190}},
    {"searchBox", {260, 215, 460, 60}, {260, 215, 460, 60}},
    // The category overlay, in the mall navigation's own view.
    {"categoryView", {60, 0, 742, 975}, {60, 0, 742, 672}},
    {"closeArea", {200, 0, 542, 925}, {200, 0, 542, 925}},
    {"category0", {60, 0, 220, 975}, {60, 0, 220, 672}},
    {"category1", {280, 0, 220, 975}, {280, 0, 220, 672}},
    {"category2", {500, 0, 220, 975}, {500, 0, 220, 672}},
    {"categoryPicture0", {0, 0, 220, 975}, {0, 0, 220, 672}},
    {"categoryPicture1", {0, 0, 220, 975}, {0, 0, 220, 672}},
    {"categoryPicture2", {0, 0, 220, 975}, {0, 0, 220, 672}},
    {"categoryTable0", {15, 0, 190, 925}, {15, 0, 190, 672}},
    {"categoryTable1", {5, 0, 200, 925}, {5, 0, 200, 672}},
    {"categoryTable2", {5, 0, 200, 925}, {5, 0, 200, 672}},
};

const ui::Color kDarkText(17 / 255.0, 17 / 255.0, 17 / 255.0, 1);
const ui::Color kPriceBlue(37 / 255.0, 96 / 255.0, 156 / 255.0, 1);
const ui::Color kSystemRed(1, 0, 0, 1);

// A member of a record as text, by the mall's one reading of scalars (null and containers "").
std::string text(const nlohmann::json& j, const char* key) {
    // Lets callers pass an answer's retInfo or a list element unchecked: anything but an object
    // reads as empty text.
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    return it == j.end() ? std::string() : mallText(*it);
}

}  // namespace

// ---- Placeholder ----

ROZavuHDPlaceholderVC::ROZavuHDPlaceholderVC(std::string title, std::string forClass)
    : title_(std::move(title)), forClass_(std::move(forClass)) {}

// push shows this screen when no factory is registered under the wanted class name; the title is
// the one the real screen would have been opened with.
void ROZavuHDPlaceholderVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle(title_);
}

// ---- Home ----

const std::vector<core::Value>& ROZavuHDDetailViewController::menuArray() {
    // Built once, on first use, and shared by every instance. The order of the rows is binding:
    // selectMenuRow switches on the row number, so a row moved or inserted here would open a
    // different screen unless the cases there move with it.
    static const std::vector<core::Value> entries = [] {
        const char* rows[][3] = {
            {"搜索礼品", "便捷的信息查询，丰富的可兑礼品。", "rozavu_HD_search.png"},
            {"我能兑换的礼品", "有积分就来兑，总有你想要的宝贝！", "rozavu_HD_i_can.png"},
            {"礼品分类列表", "更多礼品，更多选择。", "rozavu_HD_category.png"},
            {"兑换排行榜", "热门礼品，实时更新，天天优惠。", "rozavu_HD_ranking.png"},
            {"推荐品牌", "知名品牌专区，方便您的选择。", "rozavu_HD_brand.png"},
            {"本地礼品", "更好的本地礼品，更多的特色服务。", "rozavu_HD_local.png"},
            {"我的订单", "提交你的订单，立即配送你的礼品。", "rozavu_HD_order.png"},
            {"我的地址", "填写你的送货地址，礼品马上送上门。", "rozavu_HD_address.png"},
            {"我的收藏", "添加你感兴趣的礼品，方便快捷下单。", "rozavuHD_collect.png"},
            {"帮助中心", "解决你的困难，享受快捷的服务。", "rozavu_HD_help.png"},
        };
        std::vector<core::Value> out;
        for (auto& r : rows)
            out.push_back(core::Value::dictionary(
                {{"menuName", r[0]}, {"menuDesc", r[1]}, {"menuImage", r[2]}}));
        return out;
    }();
    return entries;
}

ROZavuHDDetailViewController::ROZavuHDDetailViewController()
    : ROZavuHDBaseViewController("ROZavuHDDetailViewController") {
    // The names in this table are the ones the build methods pass to part, so a part renamed in
    // one place has to be renamed in the other.
    addLayout(kHomeLayout);
}

ROZavuHDDetailViewController::~ROZavuHDDetailViewController() {
    if (user()) user()->setRequestDelegatNil();
}

// Builds the parts that need no server data: background button, menu, empty grid and hidden
// category overlay. The advertisement panel and the search box are missing until their answers
// arrive, so code that uses them tests for null first.
void ROZavuHDDetailViewController::viewDidLoad() {
    setIfNeedBar(false);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("积分商城");
    setTitle("积分商城");
    // Here and below, delegates, data sources and button targets are given weak references, so the
    // views and helpers this screen holds do not keep it alive in a cycle.
    user()->setDelegate(weakSelf<ROZavuHDUserAuthenticationDelegate>());
    cardState_ = std::make_shared<MallCardSendState>();
    user()->setCount(cardState_->tempCount);

    backgroundButton_ = part("background", ui::makeButton(ui::Look()
                                                              .backgroundColor(ui::Color::clear())
                                                              .tag(kBackgroundButtonTag)));
    backgroundButton_->addTarget(ui::TouchUpInside,
                                 bindWeak(&ROZavuHDDetailViewController::backgroundclick));
    // Added first, so it lies beneath the views added later and receives only the taps they leave
    // over; backgroundclick uses those to end text entry.
    detailView()->addSubview(backgroundButton_);
    auto holder = part("menuHolder", ui::makeView(ui::Look().tag(kMenuHolderTag)));
    menuPicture_ = part("menuPicture", ui::makeImageView(ui::Look().tag(kMenuPictureTag)));
    holder->addSubview(menuPicture_);
    detailView()->addSubview(holder);
    grid_ = part("grid", std::make_shared<ui::ScrollView>());
    grid_->setShowsHorizontalScrollIndicator(false);
    grid_->setShowsVerticalScrollIndicator(false);
    grid_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    detailView()->addSubview(grid_);

    menu_ = part("menu", std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    // The shared table callbacks look for the category tags and treat a table with any other tag
    // as the menu.
    menu_->setTag(kMenuTag);
    // Ten entries drawn 68 high take 680 of the table's 690, so the whole menu fits without
    // scrolling. Further entries would need a higher frame or scrolling switched on.
    menu_->setScrollEnabled(false);
    menu_->setBackgroundColor(ui::Color::clear());
    menu_->setDataSource(weakSelf<ui::TableViewDataSource>());
    menu_->setTableDelegate(weakSelf<ui::TableViewDelegate>());
    detailView()->addSubview(menu_);
    buildCategoryOverlay();
    // Comes after buildCategoryOverlay because panels that do not exist yet are skipped and would
    // be left without a picture.
    setOrientationPictures(!ui::isPortrait(ui::Application::shared().statusBarOrientation()));
}

// Chooses the pictures that match the orientation's frame heights. The null tests let the
// orientation setters run before viewDidLoad has built the views. The first category panel has a
// picture of its own, the other two share one.
void ROZavuHDDetailViewController::setOrientationPictures(bool landscape) {
    if (menuPicture_)
        menuPicture_->setImage(ui::Image::named(landscape ? "rozavu_HD_select_land.png"
                                                          : "rozavu_HD_select_port.png"));
    for (int i = 0; i < 3; ++i) {
        if (!panelPictures_[i]) continue;
        const char* name = i == 0 ? (landscape ? "rozavu_category220_first.png"
                                               : "rozavu_category220_first_975.png")
                                  : (landscape ? "rozavu_category220.png"
                                               : "rozavu_category975_220.png");
        panelPictures_[i]->setImage(ui::Image::named(name));
    }
}

// This and the next three overrides let the base class do its part first and then change the
// pictures, whose frames differ in height: a category panel is 672 high in landscape and 975 in
// portrait.
void ROZavuHDDetailViewController::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    setOrientationPictures(true);
}
void ROZavuHDDetailViewController::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    setOrientationPictures(false);
}
void ROZavuHDDetailViewController::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    setOrientationPictures(true);
}
void ROZavuHDDetailViewController::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    setOrientationPictures(false);
}

// Only stores the handover. It takes effect at the next viewDidAppear and is read again at each
// later one, so call it before the screen is shown if the first load is to be that of a signed-in
// user.
void ROZavuHDDetailViewController::toSetROZavuUserAuthentication(const core::Value& handover) {
    handover_ = handover;
    hasHandover_ = true;
}

void ROZavuHDDetailViewController::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    // The frames follow the status bar's orientation each time the home is shown.
    const auto o = ui::Application::shared().statusBarOrientation();
    // An orientation that is neither of the two leaves the frames as they are.
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

// Runs at each appearance and works out what is still to be loaded. Without a sign-in handed over,
// the user is marked as signed out and only the first missing part is asked for. With one, the
// same phone number and a sign-in still in force mean there is nothing to do but a requested
// refresh. In any other case the number and token are stored and the user info is asked for, and
// its answer carries the chain on.
void ROZavuHDDetailViewController::viewDidAppear(bool animated) {
    ROZavuHDBaseViewController::viewDidAppear(animated);
    attachCategoryOverlay();
    std::fprintf(stderr, "_ROZavuHDLibFramework_2014_2_21_2_V1_2_1_生产环境（无日志）\n");
    const core::Value& h = handover_;
    // Only the exact text "Authenticate" counts; a value of another type or another text is
    // treated as signed out.
    const bool signedIn = hasHandover_ && h.isDictionary() && h["isAuthenticate"].isString() &&
                          h["isAuthenticate"].asString() == "Authenticate";
    if (!signedIn) {
        user()->rozavuSetNoAuthentication();
        // A refused or failed advertisement request leaves this list empty, so coming back to the
        // home asks again.
        if (addressImages_.empty()) {
            // The gifts are not asked for here, because the advertisement answer goes on to them
            // when their list is empty.
            getAdvertisement();
        } else if (lptjGiftArray_.empty()) {
            busyOn();
            getlptjGiftHttpPost();
        }
        return;
    }
    const std::string phone =
        h["userPhoneNumber"].isString() ? h["userPhoneNumber"].asString() : std::string();
    const std::string old = user()->getOldUserPhone();
    // An empty stored number never counts as the same user, so a first handover goes through the
    // full sign-in even if its own number is empty.
    const bool same = !old.empty() && old == phone;
    if (same && user()->getIsAuthenticate()) {
        // A login taken over on another mall screen since: the recommended gifts are asked
        // again, so that they show what the signed-in user may see.
        if (user()->getIsRefreshHome()) {
            // Cleared before the request goes out, so one takeover leads to one refresh and not to
            // a new one at each appearance.
            user()->setIsRefreshHome(false);
            busyOn();
            getlptjGiftHttpPost();
        }
        return;
    }
    if (!same) user()->setOldUserPhone(phone);
    busyOn();
    // Number and token are stored before the request is built, because its parameters come from
    // this same user object. The user counts as authenticated only once the "hqyhxx" answer has
    // confirmed it.
    user()->setIsLoginOK(true);
    user()->setUserPhoneNumber(phone);
    user()->setToken(h["token"].isString() ? h["token"].asString() : std::string());
    getUserInfoHttpPost();
}

// Takes a sign-in directly into the user object, without touching handover_, and asks for the user
// info. If advertisements and gifts are already loaded, the answer only updates the user's values
// and ends the busy state.
void ROZavuHDDetailViewController::enterCertain(const core::Value& handover) {
    user()->rozavuHomeSetUserPhoneNumberByLogin(handover);
    busyOn();
    getUserInfoHttpPost();
}

void ROZavuHDDetailViewController::toLoginViewController() {
    moYunLogin(shared_from_this());
}

// The indicator changes only when busy_ does, so calls need not be paired: several steps of a
// chain may call busyOn, and a single busyOff ends it.
void ROZavuHDDetailViewController::busyOn() {
    if (!busy_) vaVazoLoadingshow();
    busy_ = true;
}

void ROZavuHDDetailViewController::busyOff() {
    if (busy_) vaVazoLoadingdismiss();
    busy_ = false;
}

// The one way out for this screen's requests. It files the id of the newest request under its
// name, which is how requestFinished and requestFailed recognise an outdated answer: if "lptj"
// goes out as id 7 and again as id 8, the answer to 7 is dropped.
void ROZavuHDDetailViewController::send(const std::string& name, MallRequestBean bean) {
    sent_.push_back(name);
    auto self = std::dynamic_pointer_cast<MallRequestReceiver>(shared_from_this());
    user()->getRequest(name, mall::frame::mallBeanText(bean), self);
    // The id is taken only if the user object's current request carries this name; otherwise the
    // id of some other request would be filed here and the right answer ignored.
    if (user()->request() && user()->request()->busicode == name)
        latest_[name] = user()->request()->id;
}

void ROZavuHDDetailViewController::getUserInfoHttpPost() {
    send("hqyhxx", user()->getHttpPostParamData("hqyhxx"));
}

// Raises the indicator itself because viewDidAppear calls it without doing so. getUserInfoHttpPost
// and getlptjGiftHttpPost leave that to their callers, so a new caller of those has to see to it.
void ROZavuHDDetailViewController::getAdvertisement() {
    busyOn();
    send("sygg", user()->getHttpPostParamData("sygg"));
}

void ROZavuHDDetailViewController::getlptjGiftHttpPost() {
    send("lptj", user()->getHttpPostParamData("lptj"));
}

void ROZavuHDDetailViewController::categoryURLInBackground() {
    busyOn();
    // Emptied and redrawn before the request, so the former tree is not shown while waiting. The
    // answer appends to this list, so leaving out the clearing would show each category twice at
    // the second opening.
    categoryRows_[0].clear();
    categoryTables_[0]->reloadData();
    auto bean = user()->getHttpPostParamData("lpdzxlcqjk");
    bean["kindParentId"] = "1";
    send("lpdzxlcqjk", std::move(bean));
}

// Takes the answers of all four requests and moves the loading chain on. Each branch has to end
// either in busyOff or in a further request; a path that does neither would leave the loading
// indicator standing.
void ROZavuHDDetailViewController::requestFinished(const MallFinishedRequest& request) {
    const std::string& name = request.request.busicode;
    auto it = latest_.find(name);
    if (it == latest_.end() || it->second != request.request.id) return;  // superseded
    // Forgotten once accepted, so the same answer delivered again would be ignored.
    latest_.erase(it);
    // Only a 2xx answer's body is read; any other status is an answer without "retCode".
    // Read on a worker before it came here; a payload out of its shape is refused: the
    // message with the standard text.
    const MallReadAnswer read = request.takeAnswer();
    const MallAnswer& answer = read.answer;
    const bool ok = read.payloadAccepted;
    auto message = [&](int tag) {
        const std::string body = ROZavuHDUtil::ReturnMessage(answer.retCode, answer.msg);
        // While an earlier message is still up, a new one is dropped along with its tag. A refused
        // advertisement answer followed by a refused gift answer therefore does not stack two
        // alerts.
        if (alertSlot_ && alertSlot_->isVisible()) return;
        alertSlot_ = ui::AlertView::create("", body, weakSelf<ui::AlertViewDelegate>(), "确认");
        alertSlot_->setTag(tag);
        alertSlot_->show();
    };
    if (name == "hqyhxx") {
        if (!ok) {
            // A refused user info answer ends the chain here: neither advertisements nor gifts are
            // asked for after it.
            busyOff();
            // The tag decides what closing the alert does: with kTimeoutAlertTag the alert
            // callback goes on to moYunLoginTimeout, with 0 the message is only shown.
            message(answer.retCode == "1619" ? kTimeoutAlertTag : 0);
            return;
        }
        // An accepted answer can still say that nobody is signed in. The home then goes on loading
        // as it does for a guest.
        if (answer.loggedIn()) {
            user()->setIsAuthenticate(true);
            const auto& info = answer.retInfo;
            user()->setUserValue(text(info, "userScore"));
            user()->setUserProvince(text(info, "mobileProvince"));
            user()->setUserBrand(text(info, "wareBrand"));
            user()->setUserLevel(text(info, "userLevel"));
            user()->setUserStatus(text(info, "userStatus"));
        } else {
            user()->rozavuSetNoAuthentication();
        }
        // The same choice as for a guest in viewDidAppear, with one more case: if both parts are
        // already there, nothing further is sent and the indicator has to be taken down here.
        if (addressImages_.empty()) {
            getAdvertisement();
        } else if (lptjGiftArray_.empty()) {
            busyOn();
            getlptjGiftHttpPost();
        } else {
            busyOff();
        }
    } else if (name == "sygg") {
        // Both lists are emptied before the answer is judged, so that a refusal leaves no old
        // entries and the advertisements count as missing.
        addressImages_.clear();
        addressUrls_.clear();
        if (ok) {
            // "retInfo" is either one record with two parallel lists or a list of records,
            // each naming one picture and its link.
            // A name that is not sound gives an absent picture ("") in its place, so that the
            // pictures and links stay paired.
            auto add = [&](const nlohmann::json& names, const nlohmann::json& urls) {
                if (names.is_array()) {
                    for (const auto& n : names)
                        addressImages_.push_back(mallPictureURL("market", mallText(n)));
                    if (urls.is_array())
                        for (const auto& u : urls) addressUrls_.push_back(mallText(u));
                } else if (names.is_string()) {
                    // A single name adds exactly one link, which is empty text when "adUrls" is
                    // null or absent. That matters because page i of the pager opens entry i of
                    // addressUrls_.
                    addressImages_.push_back(mallPictureURL("market", mallText(names)));
                    addressUrls_.push_back(mallText(urls));
                }
            };
            const auto& info = answer.retInfo;
            if (info.is_object())
                add(info.value("adFileNames", nlohmann::json()),
                    info.value("adUrls", nlohmann::json()));
            if (info.is_array())
                for (const auto& e : info)
                    if (e.is_object())
                        add(e.value("adFileNames", nlohmann::json()),
                            e.value("adUrls", nlohmann::json()));
            buildPager();
        } else {
            // A refusal builds no advertisement panel; the message says why.
            message(0);
        }
        // The chain goes on to the gifts whether the advertisements were accepted or refused. The
        // indicator is still up from getAdvertisement, so it is not raised again.
        if (lptjGiftArray_.empty())
            getlptjGiftHttpPost();
        else
            busyOff();
    } else if (name == "lptj") {
        lptjGiftArray_.clear();
        if (ok) {
            // The search box first appears with an accepted gift answer, and each later one
            // replaces it with an empty box.
            buildSearchBox();
            if (answer.retInfo.is_array())
                for (const auto& g : answer.retInfo) lptjGiftArray_.push_back(g);
            lptjDisplay();
        } else {
            message(0);
        }
        busyOff();
    } else if (name == "lpdzxlcqjk") {
        if (ok) {
            // Appending is enough, as categoryURLInBackground emptied the list when it sent the
            // request.
            for (auto& row : categoryRowsFrom(answer.retInfo))
                categoryRows_[0].push_back(std::move(row));
            categoryTables_[0]->reloadData();
        } else {
            message(0);
        }
        busyOff();
    }
}

// Ends the chain when a request fails. Emptying the list concerned makes that part count as
// missing, so the checks that start a load can ask for it again. A failure of an outdated request
// is ignored without taking the indicator down, since a newer request of that name is still under
// way.
void ROZavuHDDetailViewController::requestFailed(const MallFinishedRequest& request) {
    const std::string& name = request.request.busicode;
    auto it = latest_.find(name);
    if (it == latest_.end() || it->second != request.request.id) return;
    latest_.erase(it);
    busyOff();
    if (name == "sygg") addressImages_.clear();
    if (name == "lptj") lptjGiftArray_.clear();
    showFailureAlert();
}

// Kept in lastAlert_ and not in alertSlot_, so it is shown even while a message from
// requestFinished is still up.
void ROZavuHDDetailViewController::showFailureAlert() {
    lastAlert_ =
        ui::AlertView::create("", kMallStandardText, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->show();
}

int ROZavuHDDetailViewController::numberOfRows(ui::TableView& table, int) {
    for (int level = 0; level < 3; ++level)
        if (table.tag() == kCategoryTags[level]) return int(categoryRows_[level].size());
    return int(menuArray().size());
}

std::shared_ptr<ui::TableViewCell> ROZavuHDDetailViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    for (int level = 0; level < 3; ++level) {
        if (table.tag() != kCategoryTags[level]) continue;
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        const auto& rows = categoryRows_[level];
        // A row beyond the list gives a cell without text instead of a read past the end.
        if (ip.row >= 0 && size_t(ip.row) < rows.size())
            cell->textLabel()->setText(text(rows[size_t(ip.row)], "KindName"));
        return cell;
    }
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    const auto& entry = menuArray()[size_t(ip.row)];
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(12.5, 16.5, 35, 35));
    picture->setImage(ui::Image::named(entry["menuImage"].asString()));
    picture->setTag(1);
    cell->contentView()->addSubview(picture);
    auto name = ui::makeLabel(ui::Look()
                                  .text(entry["menuName"].asString())
                                  .font(ui::Font::systemFont(14))
                                  .textColor(ui::Color(17 / 255.0, 17 / 255.0, 17 / 255.0, 1))
                                  .tag(2),
                              ui::Rect(60, 10, 100, 20));
    cell->contentView()->addSubview(name);
    const std::string& description = entry["menuDesc"].asString();
    // Measured at the label's own width of 140 and capped at 30. The label starts at 30, so it
    // ends at 60 at the latest and stays inside the 68-high cell.
    const double descHeight =
        std::min(30.0, ui::TextMetrics::current()
                           .measure(description, ui::Font::systemFont(12), 140,
                                    ui::LineBreakMode::WordWrap)
                           .height);
    auto desc = ui::makeLabel(ui::Look()
                                  .text(description)
                                  .font(ui::Font::systemFont(12))
                                  .textColor(ui::Color(102 / 255.0, 102 / 255.0, 102 / 255.0, 1))
                                  .tag(3),
                              ui::Rect(60, 30, 140, descHeight));
    desc->setNumberOfLines(0);
    cell->contentView()->addSubview(desc);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect(210, 26, 10, 15));
    arrow->setImage(ui::Image::named("rozavuHD_tableViewCell_Arrow.png"));
    cell->contentView()->addSubview(arrow);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto clear = std::make_shared<ui::View>(ui::Rect(0, 0, 230, 68));
    clear->setBackgroundColor(ui::Color::clear());
    cell->setBackgroundView(clear);
    return cell;
}

// Only menu rows are deselected at once. A category row keeps its selection, which marks the
// branch whose children stand in the next panel.
void ROZavuHDDetailViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    for (int level = 0; level < 3; ++level)
        if (table.tag() == kCategoryTags[level]) return selectCategoryRow(level, ip.row);
    table.deselectRow(ip, true);
    selectMenuRow(ip.row);
}

// Opens a screen by class name, or a placeholder if none is registered, and does nothing outside a
// navigation controller. The `give` functions cast to an input interface and skip a screen that
// lacks it, so a placeholder or a screen without that interface opens all the same, just without
// its query.
void ROZavuHDDetailViewController::push(
    const std::string& className, const std::string& title,
    const std::function<void(const ui::ViewController::Ptr&)>& give) {
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr screen = shell::FeatureScreens::make(className);
    if (!screen) screen = std::make_shared<ROZavuHDPlaceholderVC>(title, className);
    // Comes before the push, so the screen already has its query when the navigation controller
    // starts to show it.
    if (give) give(screen);
    nav->pushViewController(screen, true);
}

// Maps a menu row to its screen; the row numbers are positions in menuArray. Row 2 is missing from
// the switch because it opens the overlay above and returns early.
void ROZavuHDDetailViewController::selectMenuRow(int row) {
    if (row < 0 || row >= int(menuArray().size())) return;
    if (row == 2) {
        // A second tap while the overlay is open does nothing, so the category request is not sent
        // again.
        if (!categoriesShown()) openCategories();
        return;
    }
    // The overlay lies over the navigation: every other entry closes it first.
    closeView();
    const std::string title = menuArray()[size_t(row)]["menuName"].asString();
    // Returns true when the tap has to stop because nobody is signed in. The alert's button at
    // index 1 then leads to the login through the alert callback. The tapped entry is not
    // remembered, so the user has to choose it again afterwards.
    auto needLogin = [&](const char* message) {
        if (user()->getIsAuthenticate()) return false;
        lastAlert_ =
            ui::AlertView::create("", message, weakSelf<ui::AlertViewDelegate>(), "取消", {"登录"});
        lastAlert_->setTag(kLoginAlertTag);
        lastAlert_->show();
        return true;
    };
    auto giftList = [&](core::Value query) {
        push("ROZavuHDGiftListVC", title, [query](const ui::ViewController::Ptr& s) {
            if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(s))
                in->setSmallWareListInDict(query);
        });
    };
    // For screens that are given only a title and an interface name, where giftList hands over a
    // whole query with its filters and sort order.
    auto titled = [&](const char* cls, const char* iface) {
        core::Value q = core::Value::dictionary({{"titleName", title}, {"interfaceName", iface}});
        push(cls, title, [q](const ui::ViewController::Ptr& s) {
            if (auto in = std::dynamic_pointer_cast<MallListTitleQuery>(s))
                in->setListTitleQuery(q);
        });
    };
    switch (row) {
        case 0:
            push("ROZavuHDSearchGiftVC", title);
            break;
        case 1:
            if (needLogin("您好，访问我能兑换的礼品，请先登录！")) break;
            // Score, brand and province were stored from the user info answer, which is why the
            // sign-in is tested before they are read.
            giftList(core::Value::dictionary({{"smallKindName", "我能兑换的礼品"},
                                              {"userScore", user()->getUserValue()},
                                              {"wareBrand", user()->getUserBrand()},
                                              {"mobileProvince", user()->getUserProvince()},
                                              {"sortWay", "DESC"},
                                              {"sortColumn", "SALE_AMOUNT"},
                                              {"interfaceName", "wndhlp"}}));
            break;
        case 3:
            titled("ROZavuHDGiftListSortVC", "lpph");
            break;
        case 4:
            push("ROZavuHDGiftBrandListVC", title);
            break;
        case 5:
            if (needLogin("您好，访问本地礼品，请先登录！")) break;
            giftList(core::Value::dictionary({{"smallKindName", "本地礼品"},
                                              {"mobileProvince", user()->getUserProvince()},
                                              {"sortWay", "DESC"},
                                              {"sortColumn", "SALE_AMOUNT"},
                                              {"interfaceName", "bdlp"}}));
            break;
        case 6: {
            if (needLogin("您好，访问我的订单，请先登录！")) break;
            // The order list receives the pointer and not a copy of the state, so both screens
            // work on the same object.
            auto state = cardState_;
            push("ROZavuHDOrderListVC", title, [state](const ui::ViewController::Ptr& s) {
                if (auto in = std::dynamic_pointer_cast<MallCardSendStateReceiver>(s))
                    in->setCardSendState(state);
            });
            break;
        }
        case 7:
            if (needLogin("您好，访问我的地址，请先登录！")) break;
            push("ROZavuHDMyAddressVC", title);
            break;
        case 8:
            if (needLogin("您好，访问我的收藏，请先登录！")) break;
            titled("ROZavuHDCollectGift", "sclb");
            break;
        case 9:
            push("ROZavuHDHelpDetailVC", title);
            break;
        default:
            break;
    }
}

// Builds the whole advertisement panel anew for each accepted answer, after removing the former
// one so that panels do not pile up. With no pictures the panel still appears, with an empty pager
// and no pages in the control.
void ROZavuHDDetailViewController::buildPager() {
    if (pager_) pager_->removeFromSuperview();
    if (adPanel_) adPanel_->removeFromSuperview();
    adPanel_ = part("adPanel", std::make_shared<ui::View>());
    adPanel_->setBackgroundColor(ui::Color::clear());
    adPanel_->setBorderWidth(1);
    adPanel_->setBorderColor(ui::Color::clear());
    adPanel_->setCornerRadius(5);
    // Without clipping, the pictures would stick out over the rounded corners.
    adPanel_->setClipsToBounds(true);
    const double w = 460, h = 190;
    pager_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
    pager_->setTag(kPagerTag);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setPagingEnabled(true);
    pager_->setBounces(false);
    pager_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    const int n = int(addressImages_.size());
    // Pages stand side by side, each as wide as the pager: three pictures give a content width of
    // 1380, with pages at 0, 460 and 920. scrollViewDidScroll and changePage count with the same
    // 460, so a new width has to be changed there too.
    pager_->setContentSize(ui::Size(w * n, h));
    const auto placeholder = ui::Image::named("rozavuHD_noImage_460_160.png");
    // An entry without a usable picture name still gets its page; leaving it out would shift the
    // later pages against their links.
    for (int i = 0; i < n; ++i) {
        auto page = std::make_shared<ui::ImageView>(ui::Rect(w * i, 0, w, h));
        page->setBackgroundColor(ui::Color::clear());
        // The picture view has to let touches in, or the button lying on it would receive none.
        page->setUserInteractionEnabled(true);
        ui::RemoteImage::setImage(page, addressImages_[size_t(i)], placeholder);
        auto button = ui::makeButton(
            ui::Look().backgroundColor(ui::Color::clear()).tag(kAdvertButtonTag + i),
            ui::Rect(0, 0, w, h));
        button->addTarget(ui::TouchUpInside,
                          bindWeak(&ROZavuHDDetailViewController::addressButtonPressed, i));
        page->addSubview(button);
        pager_->addSubview(page);
    }
    adPanel_->addSubview(pager_);
    // The strip and the page control are added to the panel after the pager, not to the pager
    // itself, so they lie over the pictures and stay in place while the pages move.
    auto strip = ui::makeLabel(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.3)),
                               ui::Rect(0, 165, w, 25));
    adPanel_->addSubview(strip);
    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(180, 170, 100, 20));
    pageControl_->setBackgroundColor(ui::Color::clear());
    pageControl_->setTag(kPageControlTag);
    pageControl_->setNumberOfPages(n);
    pageControl_->setCurrentPage(0);
    pageControl_->addTarget(ui::ValueChanged, bindWeak(&ROZavuHDDetailViewController::changePage));
    adPanel_->addSubview(pageControl_);
    detailView()->addSubview(adPanel_);
}

void ROZavuHDDetailViewController::scrollViewDidScroll(ui::ScrollView&) {
    // Whichever of the home's scroll views moved, the page control follows the pager.
    if (!pager_ || !pageControl_) return;
    // Rounded down, so the control changes only when a page has fully arrived: offset 459 is still
    // page 0, 460 is page 1.
    const double page = std::floor(pager_->contentOffset().x / 460);
    // With no pages the last index would be -1, and std::clamp requires that its upper bound is
    // not below its lower one.
    const int last = std::max(0, pageControl_->numberOfPages() - 1);
    pageControl_->setCurrentPage(int(std::clamp(page, 0.0, double(last))));
}

void ROZavuHDDetailViewController::changePage() {
    if (!pager_ || !pageControl_) return;
    // The reverse of scrollViewDidScroll: page 2 gives offset 920. The jump is not animated,
    // because the offsets passed on the way would reach scrollViewDidScroll and set the control
    // back to earlier pages.
    pager_->setContentOffset(ui::Point(460.0 * pageControl_->currentPage(), 0), false);
}

// ---- Category overlay ----

void ROZavuHDDetailViewController::buildCategoryOverlay() {
    // The overlay and its panels start hidden and outside any view tree; attachCategoryOverlay
    // puts them into the navigation's view later.
    categoryView_ = part("categoryView", ui::makeView(ui::Look()
                                                          .backgroundColor(ui::Color(0, 0, 0, 0.6))
                                                          .hidden(true)));
    // Starts at 200 inside the overlay, which is 260 in the navigation's view, and so reaches a
    // little under the first panel, which ends at 280. Panels that are shown lie above it and keep
    // their own taps; a tap beside them closes the overlay.
    closeArea_ =
        part("closeArea", ui::makeButton(ui::Look().backgroundColor(ui::Color::clear())));
    closeArea_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDetailViewController::closeView));
    categoryView_->addSubview(closeArea_);
    for (int level = 0; level < 3; ++level) {
        const std::string n = std::to_string(level);
        panels_[level] = part("category" + n, ui::makeView(ui::Look().hidden(true)));
        panelPictures_[level] = part("categoryPicture" + n, ui::makeImageView(ui::Look()));
        // The picture goes in before the table, whose clear background lets it show through behind
        // the rows.
        panels_[level]->addSubview(panelPictures_[level]);
        auto table = part("categoryTable" + n,
                          std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
        table->setTag(kCategoryTags[level]);
        table->setBackgroundColor(ui::Color::clear());
        table->setDataSource(weakSelf<ui::TableViewDataSource>());
        table->setTableDelegate(weakSelf<ui::TableViewDelegate>());
        categoryTables_[level] = table;
        panels_[level]->addSubview(table);
    }
    // The first panel's header leads to the whole tree.
    auto header = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                               ui::Rect(0, 0, 190, 44));
    auto tree = ui::makeButton(ui::Look()
                                   .title("全部分类")
                                   .background(ui::Picture::plain("rozavuHD_button-blue-320.png"))
                                   .tag(kCategoryTreeButtonTag),
                               ui::Rect(10, 5, 170, 34));
    tree->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDetailViewController::openCategoryTree));
    header->addSubview(tree);
    categoryTables_[0]->setTableHeaderView(header);
}

void ROZavuHDDetailViewController::openCategoryTree() {
    // The overlay hangs in the navigation's view and would otherwise cover the screen pushed next.
    closeView();
    push("ROZavuHDGiftCategoryVC", "礼品分类列表");
}

// Puts the overlay and then the three panels into the navigation's view. It is called on appearing
// and again on opening, because there may be no navigation controller while the view loads; once
// in place, further calls change nothing. The panels are added beside the overlay and after it, so
// they lie over its dark layer and can be shown and hidden separately.
void ROZavuHDDetailViewController::attachCategoryOverlay() {
    auto nav = navigationController();
    if (!nav || !categoryView_) return;
    const ui::ViewPtr& host = nav->view();
    if (categoryView_->superview() == host) return;
    host->addSubview(categoryView_);
    for (const auto& panel : panels_) host->addSubview(panel);
}

bool ROZavuHDDetailViewController::categoriesShown() const {
    return categoryView_ && !categoryView_->isHidden();
}

namespace {

// Callers set the hidden flag first and then add this half-second transition, which leads from the
// old state to the new one.
void overlayTransition(ui::View& view, const char* type, const char* subtype) {
    ui::Transition t;
    t.type = type;
    t.subtype = subtype;
    t.duration = 0.5;
    t.key = "fade";
    t.timingFunction = "easeInEaseOut";
    view.addTransition(std::move(t));
}

}  // namespace

void ROZavuHDDetailViewController::showCategoryPanel(int level, bool shown, const char* type,
                                                     const char* subtype) {
    auto& panel = panels_[size_t(level)];
    panel->setHidden(!shown);
    overlayTransition(*panel, type, subtype);
}

// Attaches first, as the views cannot be seen outside a view tree. The request empties the first
// table before its panel moves in, so the panel opens blank and fills when the answer comes. The
// second and third panels stay hidden until a row is chosen.
void ROZavuHDDetailViewController::openCategories() {
    attachCategoryOverlay();
    categoryURLInBackground();
    categoryView_->setHidden(false);
    overlayTransition(*categoryView_, ui::Transition::kFade, ui::Transition::kFromLeft);
    showCategoryPanel(0, true, ui::Transition::kMoveIn, ui::Transition::kFromLeft);
}

// Hides the overlay with all its panels, and may be called when it is already closed, as
// selectMenuRow does for nearly every entry. It changes only what is visible: the category rows
// stay in memory, and selectCategoryRow relies on that.
void ROZavuHDDetailViewController::closeView() {
    if (!categoryView_) return;
    categoryView_->setHidden(true);
    overlayTransition(*categoryView_, ui::Transition::kFade, ui::Transition::kFromLeft);
    showCategoryPanel(0, false, ui::Transition::kPush, ui::Transition::kFromRight);
    for (int level = 1; level < 3; ++level)
        if (!panels_[level]->isHidden())
            showCategoryPanel(level, false, ui::Transition::kPush, ui::Transition::kFromRight);
}

// Shows or removes the text for a category without children, so it has to run after the level's
// rows are set. The text is the table's footer, which needs no rows to be displayed, and its view
// is made once per level and reused. It is called only for the second and third level, since the
// first is also empty while its request is running.
void ROZavuHDDetailViewController::showCategoryEmptyState(int level) {
    auto& table = categoryTables_[size_t(level)];
    if (!categoryRows_[size_t(level)].empty()) {
        if (table->tableFooterView()) table->setTableFooterView(nullptr);
        return;
    }
    auto& empty = emptyCategory_[size_t(level)];
    if (!empty) {
        // As high as a category row, so the text stands where the first row would.
        empty = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                             ui::Rect(0, 0, 200, 68));
        empty->addSubview(ui::makeLabel(ui::Look()
                                            .text(kEmptyCategoryText)
                                            .font(ui::Font::systemFont(16))
                                            .textColor(ui::Color(0.4, 0.4, 0.4))
                                            .alignment(ui::TextAlignment::Center)
                                            .lines(0),
                                        ui::Rect(10, 0, 180, 68)));
    }
    if (table->tableFooterView() != empty) table->setTableFooterView(empty);
}

// Rows of the first two levels fill the next panel with their children; a row of the third opens
// the gift list.
void ROZavuHDDetailViewController::selectCategoryRow(int level, int row) {
    auto children = [](const std::vector<nlohmann::json>& rows, int r) {
        std::vector<nlohmann::json> out;
        if (r < 0 || size_t(r) >= rows.size()) return out;
        // value throws on anything but an object, which holds here because categoryRowsFrom keeps
        // objects only. The const reference keeps the returned temporary alive for the rest of the
        // lambda.
        const auto& objects = rows[size_t(r)].value("Objects", nlohmann::json());
        if (objects.is_array())
            for (const auto& o : objects) out.push_back(o);
        return out;
    };
    if (level == 0) {
        categoryRows_[1] = children(categoryRows_[0], row);
        categoryTables_[1]->reloadData();
        showCategoryEmptyState(1);
        showCategoryPanel(1, true, ui::Transition::kFade, ui::Transition::kFromLeft);
        // The third panel shows children of the former choice, which no longer belong to the
        // category just selected.
        if (!panels_[2]->isHidden())
            showCategoryPanel(2, false, ui::Transition::kFade, ui::Transition::kFromLeft);
    } else if (level == 1) {
        categoryRows_[2].clear();
        if (!categoryRows_[1].empty()) categoryRows_[2] = children(categoryRows_[1], row);
        categoryTables_[2]->reloadData();
        showCategoryEmptyState(2);
        showCategoryPanel(2, true, ui::Transition::kFade, ui::Transition::kFromLeft);
    } else if (level == 2) {
        if (row < 0 || size_t(row) >= categoryRows_[2].size()) return;
        // A reference into the row list that is still used after closeView. This works because
        // closeView leaves the rows alone; if it ever cleared them, a copy would be needed here.
        const auto& kind = categoryRows_[2][size_t(row)];
        closeView();
        core::Value query = core::Value::dictionary({{"smallKindId", text(kind, "KindId")},
                                                     {"smallKindCode", text(kind, "KindCode")},
                                                     {"smallKindName", text(kind, "KindName")},
                                                     {"sortWay", "DESC"},
                                                     {"sortColumn", "SALE_AMOUNT"},
                                                     {"interfaceName", "lpxlcxlpjk"}});
        push("ROZavuHDGiftListVC", text(kind, "KindName"),
             [query](const ui::ViewController::Ptr& s) {
                 if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(s))
                     in->setSmallWareListInDict(query);
             });
    }
}

// Brings the server's three differently named levels into one record shape, with "KindName",
// "KindId" and the children under "Objects", so that cellForRow and selectCategoryRow can treat
// each level alike. A big kind with two middle kinds becomes one row with two entries in
// "Objects", each carrying its small kinds in the same way. Entries that are not objects are
// skipped, and input that is not a list gives no rows.
std::vector<nlohmann::json> ROZavuHDDetailViewController::categoryRowsFrom(
    const nlohmann::json& bigKinds) {
    auto move = [](nlohmann::json& record, const char* from, const char* to) {
        auto it = record.find(from);
        if (it == record.end()) return;
        // The value is moved out before the erase destroys it and is stored under the new name
        // afterwards, replacing a member that already has that name.
        nlohmann::json value = std::move(*it);
        record.erase(from);
        record[to] = std::move(value);
    };
    auto list = [](const nlohmann::json& record, const char* key) {
        auto it = record.find(key);
        // A missing or malformed list becomes an empty one, so the category is kept and simply has
        // no children.
        return it != record.end() && it->is_array() ? *it : nlohmann::json::array();
    };
    std::vector<nlohmann::json> rows;
    if (!bigKinds.is_array()) return rows;
    for (nlohmann::json big : bigKinds) {
        if (!big.is_object()) continue;
        move(big, "bigKindName", "KindName");
        move(big, "bigKindId", "KindId");
        big["KindLevel"] = "0";
        nlohmann::json middles = nlohmann::json::array();
        // Works on copies, so the renaming does not touch the received list, which stays in the
        // record next to "Objects".
        for (nlohmann::json middle : list(big, "middleKindDTOs")) {
            if (!middle.is_object()) continue;
            move(middle, "middleKindName", "KindName");
            move(middle, "middleKindCode", "KindCode");
            move(middle, "middleKindId", "KindId");
            middle["KindLevel"] = "2";
            nlohmann::json smalls = nlohmann::json::array();
            for (nlohmann::json small : list(middle, "smallKindDTOs")) {
                if (!small.is_object()) continue;
                move(small, "smallKindName", "KindName");
                move(small, "smallKindCode", "KindCode");
                move(small, "smallKindId", "KindId");
                small["KindLevel"] = "4";
                smalls.push_back(std::move(small));
            }
            middle["Objects"] = std::move(smalls);
            middle["FLAG"] = "1";
            middles.push_back(std::move(middle));
        }
        big["Objects"] = std::move(middles);
        big["FLAG"] = "1";
        rows.push_back(std::move(big));
    }
    return rows;
}

// ---- Search box ----

void ROZavuHDDetailViewController::buildSearchBox() {
    // Removed first, as this runs again after each accepted gift answer and the boxes would
    // otherwise lie on top of each other.
    if (searchBox_) searchBox_->removeFromSuperview();
    searchBox_ = part("searchBox", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    searchBox_->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavuHD_Home_SearchBg.png")),
                          ui::Rect(0, 0, 460, 60)));
    searchBox_->addSubview(ui::makeLabel(ui::Look()
                                             .text("礼品搜索")
                                             .font(ui::Font::systemFont(18))
                                             .textColor(ui::Color::black())
                                             .backgroundColor(ui::Color::clear()),
                                         ui::Rect(30, 10, 80, 40)));
    searchField_ = ui::makeTextField(ui::Look()
                                         .placeholder("请输入商品名称")
                                         .font(ui::Font::systemFont(16))
                                         .textColor(ui::Color(153 / 255.0, 153 / 255.0,
                                                              153 / 255.0, 1))
                                         .backgroundColor(ui::Color::clear())
                                         .alignment(ui::TextAlignment::Left)
                                         .tag(kSearchFieldTag),
                                     ui::Rect(130, 10, 230, 40));
    searchField_->setText("");
    searchField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    searchField_->setAutocorrectionType(ui::AutocorrectionType::No);
    searchField_->setAutocapitalizationType(ui::AutocapitalizationType::None);
    searchField_->setReturnKeyType(ui::ReturnKeyType::Done);
    searchField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchField_->setDelegate(weakSelf<ui::TextFieldDelegate>());
    searchBox_->addSubview(searchField_);
    auto search = ui::makeButton(
        ui::Look()
            .title("搜索")
            .background(ui::Picture::stretched("rozavuHD_button_p9.png", 5, 5))
            .pressedBackground(ui::Picture::stretched("rozavuHD_button_pressed_p9.png", 5, 5)),
        ui::Rect(385, 12, 60, 36));
    search->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDetailViewController::toSearch));
    searchBox_->addSubview(search);
    detailView()->addSubview(searchBox_);
}

void ROZavuHDDetailViewController::backgroundclick() {
    // Found by its tag, so a tap made before the search box has been built finds nothing and has
    // no effect.
    if (auto field = detailView()->viewWithTag(kSearchFieldTag)) field->resignFirstResponder();
}

void ROZavuHDDetailViewController::toSearch() {
    // A signed-out search is sent without a province, whatever value the user object may still
    // hold.
    const std::string province = user()->getIsAuthenticate() ? user()->getUserProvince() : "";
    // The field's text goes into the query as typed. An empty field is not held back, and a
    // missing one counts as empty text.
    core::Value query = core::Value::dictionary(
        {{"mobileProvince", province},
         {"sortColumn", "SALE_AMOUNT"},
         {"sortWay", "DESC"},
         {"interfaceName", "lpssjk"},
         {"smallKindName", "搜索礼品"},
         {"wareName", searchField_ ? searchField_->text() : std::string()},
         {"wareBrand", ""},
         {"valueLevel", ""}});
    push("ROZavuHDGiftListVC", "搜索礼品", [query](const ui::ViewController::Ptr& s) {
        if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(s))
            in->setSmallWareListInDict(query);
    });
}

// ---- Recommended-gift grid ----

void ROZavuHDDetailViewController::lptjDisplay() {
    // The grid is taken off the screen while its tiles are exchanged and added again before the
    // new ones are made.
    grid_->removeFromSuperview();
    // Walks over a copy, because each removal changes the grid's own list of subviews.
    for (const auto& tile : std::vector<ui::ViewPtr>(grid_->subviews())) tile->removeFromSuperview();
    const int n = int(lptjGiftArray_.size());
    // Rounds up to full rows of three: 7 gifts give (7 + 2) / 3 = 3 rows and a content height of
    // 630.
    const int rows = (n + 2) / 3;
    grid_->setContentSize(ui::Size(460, rows * 210.0));
    grid_->setShowsHorizontalScrollIndicator(false);
    grid_->setShowsVerticalScrollIndicator(false);
    grid_->setScrollEnabled(true);
    grid_->setBounces(true);
    detailView()->addSubview(grid_);
    for (int i = 0; i < n; ++i) grid_->addSubview(setTempView(i));
}

ui::ViewPtr ROZavuHDDetailViewController::setTempView(int index) {
    const nlohmann::json& gift = lptjGiftArray_[size_t(index)];
    // Three columns 160 apart with tiles 140 wide fill the grid exactly, as the last one ends at
    // 320 + 140 = 460. Index 4 stands in column 1 of row 1, at x 160 and y 195.
    auto tile = ui::makeView(ui::Look().tag(kTileTag),
                             ui::Rect((index % 3) * 160.0, (index / 3) * 195.0, 140, 195));
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 140, 140));
    picture->setBorderWidth(1);
    picture->setBorderColor(ui::Color(204 / 255.0, 204 / 255.0, 204 / 255.0, 0.75));
    picture->setCornerRadius(1);
    picture->setClipsToBounds(true);
    ui::RemoteImage::setImage(picture, mallPictureURL("ware", text(gift, "mainPicFile"), "_240"),
                              ui::Image::named("rozavuHD_no_image.png"));
    tile->addSubview(picture);
    auto button = ui::makeButton(
        ui::Look().backgroundColor(ui::Color::clear()).tag(kTileButtonTag + index),
        ui::Rect(0, 0, 140, 140));
    // The tag is passed on instead of the index; imageViewPress turns it back into the position in
    // lptjGiftArray_.
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDetailViewController::imageViewPress,
                                                  kTileButtonTag + index));
    tile->addSubview(button);
    tile->addSubview(ui::makeLabel(ui::Look()
                                       .text(text(gift, "wareName"))
                                       .font(ui::Font::systemFont(14))
                                       .textColor(kDarkText)
                                       .backgroundColor(ui::Color::clear())
                                       .alignment(ui::TextAlignment::Center),
                                   ui::Rect(5, 140, 130, 20)));

    const ui::Font font = ui::Font::systemFont(14);
    auto width = [&](const std::string& t) {
        // The cap keeps a price line inside the tile: two texts of at most 60 and the gap of 10
        // come to 130 of its 140.
        return std::min(60.0, ui::TextMetrics::current().measure(t, font, 60).width);
    };
    // One price line: caption and value centred as a pair; returns the value's left edge
    // and width.
    auto line = [&](const std::string& caption, const std::string& value, double y,
                    const ui::Color& colour) {
        const double a = width(caption), b = width(value);
        // With a caption 40 wide and a value 30 wide, x is (140 - 80) / 2 = 30. The caption runs
        // from 30 to 70 and the value from 80 to 110, which leaves the gap of 10 between them and
        // equal margins outside.
        const double x = (140 - (a + b + 10)) / 2;
        for (auto [t, frame] : {std::pair{caption, ui::Rect(x, y, a, 20)},
                                std::pair{value, ui::Rect(140 - x - b, y, b, 20)}})
            tile->addSubview(ui::makeLabel(ui::Look()
                                               .text(t)
                                               .font(font)
                                               .textColor(colour)
                                               .backgroundColor(ui::Color::clear()),
                                           frame));
        return std::pair{140 - x - b, b};
    };
    const MallGiftPrice price = mallGiftPrice(gift);
    if (!price.reduced) {
        // Stands at the same height as the current price of a reduced gift, so the valid price is
        // found in the same place on each tile.
        line("积分:", std::to_string(price.value), 170, kPriceBlue);
    } else {
        auto [left, b] = line("原积分:", price.oldText, 155, kPriceBlue);
        // Crosses out the value only, not its caption. The line lies at 165, half way down the
        // 20-high label that starts at 155; for a value from 80 to 110 it runs from 79 to 110.
        tile->addSubview(ui::makeView(ui::Look().backgroundColor(kPriceBlue),
                                      ui::Rect(left - 1, 165, b + 1, 1)));
        line("现积分:", std::to_string(price.current), 170, kSystemRed);
    }
    return tile;
}

void ROZavuHDDetailViewController::imageViewPress(int tag) {
    // Undoes kTileButtonTag + index. The remainder equals the index only while there are fewer
    // tiles than kTileButtonTag.
    const int index = tag % kTileButtonTag;
    // Tiles of an earlier answer can still be on screen after a refused or failed request has
    // emptied the list, so the index has to be checked.
    if (index < 0 || size_t(index) >= lptjGiftArray_.size()) return;
    const nlohmann::json gift = lptjGiftArray_[size_t(index)];
    push("ROZavuHDGiftDetialVC", text(gift, "wareName"),
         [gift](const ui::ViewController::Ptr& s) {
             if (auto in = std::dynamic_pointer_cast<MallGiftDetailInput>(s)) {
                 // A tile's gift comes from no list.
                 in->setGiftInfoDict(mallGiftRecordValue(gift));
                 in->setInterfaceName("");
             }
         });
}

void ROZavuHDDetailViewController::addressButtonPressed(int index) {
    // There can be fewer links than pictures, for instance when the names came as a list and the
    // links did not. A page without a link ignores the tap.
    if (index < 0 || size_t(index) >= addressUrls_.size()) return;
    const std::string& link = addressUrls_[size_t(index)];
    // rfind from position 0 matches only at the start of the text, so this asks for one of the two
    // prefixes in lower case. An empty link fails the test as well, and nothing is opened.
    if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) return;
    auto page = std::make_shared<ROZavuHDAdvertisementVC>();
    page->setGiftInfoDict(core::Value::dictionary({{"adName", "积分商城"}, {"adURL", link}}));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// Receives the buttons of every alert this screen shows and tells them apart by tag. The login
// alert acts only on index 1, as index 0 is its cancel button. The timeout alert has a single
// button, so its index is not looked at.
void ROZavuHDDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kLoginAlertTag && index == 1) moYunLogin(shared_from_this());
    if (alert.tag() == kTimeoutAlertTag) moYunLoginTimeout();
}

}  // namespace mall::frame
