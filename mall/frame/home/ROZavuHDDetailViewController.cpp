#include "mall/frame/home/ROZavuHDDetailViewController.h"

#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/core/Config.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mall::frame {

namespace {

const ui::Layout kHomeLayout{
    {"menu", {0, -4, 230, 690}, {0, -4, 230, 690}},
    {"adPanel", {260, 20, 460, 190}, {260, 20, 460, 190}},
};

const char* kTransportFailure =
    "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。";

std::string text(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

// ---- Placeholder ----

ROZavuHDPlaceholderVC::ROZavuHDPlaceholderVC(std::string title, std::string forClass)
    : title_(std::move(title)), forClass_(std::move(forClass)) {}

void ROZavuHDPlaceholderVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle(title_);
}

// ---- Home ----

const std::vector<core::Value>& ROZavuHDDetailViewController::menuArray() {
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
    addLayout(kHomeLayout);
}

ROZavuHDDetailViewController::~ROZavuHDDetailViewController() {
    if (user()) user()->setRequestDelegatNil();
}

void ROZavuHDDetailViewController::viewDidLoad() {
    setIfNeedBar(false);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("积分商城");
    user()->setDelegate(weakSelf<ROZavuHDUserAuthenticationDelegate>());
    cardState_ = std::make_shared<MallCardSendState>();
    cardState_->tempCount = std::make_shared<core::Dictionary>();
    cardState_->buttonArray = std::make_shared<core::Dictionary>();
    cardState_->textLabel = std::make_shared<core::Dictionary>();
    cardState_->dingshiText = std::make_shared<core::Dictionary>();
    user()->setCount(cardState_->tempCount);

    menu_ = part("menu", std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    menu_->setTag(kMenuTag);
    menu_->setScrollEnabled(false);
    menu_->setBackgroundColor(ui::Color::clear());
    menu_->setDataSource(weakSelf<ui::TableViewDataSource>());
    menu_->setTableDelegate(weakSelf<ui::TableViewDelegate>());
    detailView()->addSubview(menu_);
}

void ROZavuHDDetailViewController::toSetROZavuUserAuthentication(const core::Value& handover) {
    handover_ = handover;
    hasHandover_ = true;
}

void ROZavuHDDetailViewController::viewDidAppear(bool animated) {
    ROZavuHDBaseViewController::viewDidAppear(animated);
    std::fprintf(stderr, "_ROZavuHDLibFramework_2014_2_21_2_V1_2_1_生产环境（无日志）\n");
    const core::Value& h = handover_;
    const bool signedIn = hasHandover_ && h.isDictionary() && h["isAuthenticate"].isString() &&
                          h["isAuthenticate"].asString() == "Authenticate";
    if (!signedIn) {
        user()->rozavuSetNoAuthentication();
        if (addressImages_.empty()) {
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
    const bool same = !old.empty() && old == phone;
    if (same && user()->getIsAuthenticate()) return;
    if (!same) user()->setOldUserPhone(phone);
    busyOn();
    user()->setIsLoginOK(true);
    user()->setUserPhoneNumber(phone);
    user()->setToken(h["token"].isString() ? h["token"].asString() : std::string());
    getUserInfoHttpPost();
}

void ROZavuHDDetailViewController::enterCertain(const core::Value& handover) {
    user()->rozavuHomeSetUserPhoneNumberByLogin(handover);
    busyOn();
    getUserInfoHttpPost();
}

void ROZavuHDDetailViewController::toLoginViewController() {
    moYunLogin(shared_from_this());
}

void ROZavuHDDetailViewController::busyOn() {
    if (!busy_) vaVazoLoadingshow();
    busy_ = true;
}

void ROZavuHDDetailViewController::busyOff() {
    if (busy_) vaVazoLoadingdismiss();
    busy_ = false;
}

void ROZavuHDDetailViewController::send(const std::string& name, MallRequestBean bean) {
    sent_.push_back(name);
    auto self = std::dynamic_pointer_cast<MallRequestReceiver>(shared_from_this());
    user()->getRequest(name, bean.dump(), self);
    if (user()->request() && user()->request()->busicode == name)
        latest_[name] = user()->request()->id;
}

void ROZavuHDDetailViewController::getUserInfoHttpPost() {
    send("hqyhxx", user()->getHttpPostParamData("hqyhxx"));
}

void ROZavuHDDetailViewController::getAdvertisement() {
    busyOn();
    send("sygg", user()->getHttpPostParamData("sygg"));
}

void ROZavuHDDetailViewController::getlptjGiftHttpPost() {
    send("lptj", user()->getHttpPostParamData("lptj"));
}

void ROZavuHDDetailViewController::categoryURLInBackground() {
    busyOn();
    auto bean = user()->getHttpPostParamData("lpdzxlcqjk");
    bean["kindParentId"] = "1";
    send("lpdzxlcqjk", std::move(bean));
}

void ROZavuHDDetailViewController::requestFinished(const MallFinishedRequest& request) {
    const std::string& name = request.request.busicode;
    auto it = latest_.find(name);
    if (it == latest_.end() || it->second != request.request.id) return;  // superseded
    latest_.erase(it);
    nlohmann::json answer = nlohmann::json::parse(request.responseString(), nullptr, false);
    if (!answer.is_object()) answer = nlohmann::json::object();
    const bool ok = text(answer, "isSuccess") == "1";
    auto message = [&](int tag) {
        const std::string body =
            ROZavuHDUtil::ReturnMessage(text(answer, "retCode"), text(answer, "msg"));
        if (alertSlot_ && alertSlot_->isVisible()) return;
        alertSlot_ = ui::AlertView::create("", body, weakSelf<ui::AlertViewDelegate>(), "确认");
        alertSlot_->setTag(tag);
        alertSlot_->show();
    };
    if (name == "hqyhxx") {
        if (!ok) {
            busyOff();
            message(text(answer, "retCode") == "1619" ? kTimeoutAlertTag : 0);
            return;
        }
        if (text(answer, "isLogin") == "ok") {
            user()->setIsAuthenticate(true);
            const auto info = answer.value("retInfo", nlohmann::json::object());
            user()->setUserValue(text(info, "userScore"));
            user()->setUserProvince(text(info, "mobileProvince"));
            user()->setUserBrand(text(info, "wareBrand"));
            user()->setUserLevel(text(info, "userLevel"));
            user()->setUserStatus(text(info, "userStatus"));
        } else {
            user()->rozavuSetNoAuthentication();
        }
        if (addressImages_.empty()) {
            getAdvertisement();
        } else if (lptjGiftArray_.empty()) {
            busyOn();
            getlptjGiftHttpPost();
        } else {
            busyOff();
        }
    } else if (name == "sygg") {
        addressImages_.clear();
        addressUrls_.clear();
        if (ok) {
            // "retInfo" is either one record with two parallel lists or a list of records,
            // each naming one picture and its link.
            const std::string host = core::Config::shared().string(core::Config::kMallAssetURL);
            auto add = [&](const nlohmann::json& names, const nlohmann::json& urls) {
                auto one = [](const nlohmann::json& v) {
                    return v.is_string() ? v.get<std::string>() : std::string();
                };
                if (names.is_array()) {
                    for (const auto& n : names)
                        addressImages_.push_back(host + "/pic/market/" + one(n));
                    if (urls.is_array())
                        for (const auto& u : urls) addressUrls_.push_back(one(u));
                } else if (names.is_string()) {
                    addressImages_.push_back(host + "/pic/market/" + one(names));
                    addressUrls_.push_back(one(urls));
                }
            };
            const auto info = answer.value("retInfo", nlohmann::json());
            if (info.is_object())
                add(info.value("adFileNames", nlohmann::json()),
                    info.value("adUrls", nlohmann::json()));
            if (info.is_array())
                for (const auto& e : info)
                    if (e.is_object())
                        add(e.value("adFileNames", nlohmann::json()),
                            e.value("adUrls", nlohmann::json()));
        } else {
            message(0);
        }
        buildPager();
        if (lptjGiftArray_.empty())
            getlptjGiftHttpPost();
        else
            busyOff();
    } else if (name == "lptj") {
        lptjGiftArray_.clear();
        if (ok) {
            for (const auto& g : answer.value("retInfo", nlohmann::json::array()))
                lptjGiftArray_.push_back(g);
        } else {
            message(0);
        }
        busyOff();
    } else if (name == "lpdzxlcqjk") {
        if (!ok) message(0);
        busyOff();
    }
}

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

void ROZavuHDDetailViewController::showFailureAlert() {
    lastAlert_ =
        ui::AlertView::create("", kTransportFailure, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->show();
}

int ROZavuHDDetailViewController::numberOfRows(ui::TableView&, int) {
    return int(menuArray().size());
}

std::shared_ptr<ui::TableViewCell> ROZavuHDDetailViewController::cellForRow(
    ui::TableView&, const ui::IndexPath& ip) {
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
    auto desc = ui::makeLabel(ui::Look()
                                  .text(entry["menuDesc"].asString())
                                  .font(ui::Font::systemFont(12))
                                  .textColor(ui::Color(158 / 255.0, 158 / 255.0, 158 / 255.0, 1))
                                  .tag(3),
                              ui::Rect(60, 30, 140, 30));
    desc->setNumberOfLines(0);
    cell->contentView()->addSubview(desc);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect(210, 26, 10, 15));
    arrow->setImage(ui::Image::named("rozavuHD_tableViewCell_Arrow.png"));
    cell->contentView()->addSubview(arrow);
    return cell;
}

void ROZavuHDDetailViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    selectMenuRow(ip.row);
}

void ROZavuHDDetailViewController::push(
    const std::string& className, const std::string& title,
    const std::function<void(const ui::ViewController::Ptr&)>& give) {
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr screen = shell::FeatureScreens::make(className);
    if (!screen) screen = std::make_shared<ROZavuHDPlaceholderVC>(title, className);
    if (give) give(screen);
    nav->pushViewController(screen, true);
}

void ROZavuHDDetailViewController::selectMenuRow(int row) {
    if (row < 0 || row >= int(menuArray().size())) return;
    const std::string title = menuArray()[size_t(row)]["menuName"].asString();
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
            giftList(core::Value::dictionary({{"smallKindName", "我能兑换的礼品"},
                                              {"userScore", user()->getUserValue()},
                                              {"wareBrand", user()->getUserBrand()},
                                              {"mobileProvince", user()->getUserProvince()},
                                              {"sortWay", "DESC"},
                                              {"sortColumn", "SALE_AMOUNT"},
                                              {"interfaceName", "wndhlp"}}));
            break;
        case 2:
            return;  // the category overlay is not built yet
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

void ROZavuHDDetailViewController::buildPager() {
    if (adPanel_) adPanel_->removeFromSuperview();
    adPanel_ = part("adPanel", std::make_shared<ui::View>());
    const double w = 460, h = 190;
    pager_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
    pager_->setTag(kPagerTag);
    pager_->setPagingEnabled(true);
    pager_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    const int n = int(addressImages_.size());
    pager_->setContentSize(ui::Size(w * std::max(n, 1), h));
    for (int i = 0; i < n; ++i) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w * i, 0, w, h));
        button->setTag(kAdvertButtonTag + i);
        button->setBackgroundImage(ui::Image::named("rozavuHD_noImage_460_160.png"));
        auto self = weakSelf<ROZavuHDDetailViewController>();
        button->addTarget(ui::TouchUpInside, [self, i] {
            if (auto home = self.lock()) home->addressButtonPressed(i);
        });
        pager_->addSubview(button);
    }
    adPanel_->addSubview(pager_);
    auto strip = std::make_shared<ui::View>(ui::Rect(0, h - 20, w, 20));
    strip->setBackgroundColor(ui::Color(0, 0, 0, 0.3));
    adPanel_->addSubview(strip);
    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(0, h - 20, w, 20));
    pageControl_->setTag(kPageControlTag);
    pageControl_->setNumberOfPages(n);
    pageControl_->setCurrentPage(0);
    pageControl_->addTarget(ui::ValueChanged, bindWeak(&ROZavuHDDetailViewController::changePage));
    adPanel_->addSubview(pageControl_);
    detailView()->addSubview(adPanel_);
}

void ROZavuHDDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != pager_.get() || !pageControl_) return;
    const double w = scrollView.frame().width();
    if (w <= 0) return;
    // The page more than half in view, from any offset.
    const int page = int(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    pageControl_->setCurrentPage(
        std::clamp(page, 0, std::max(0, pageControl_->numberOfPages() - 1)));
}

void ROZavuHDDetailViewController::changePage() {
    if (!pager_ || !pageControl_) return;
    pager_->setContentOffset(ui::Point(pager_->frame().width() * pageControl_->currentPage(), 0),
                             true);
}

void ROZavuHDDetailViewController::addressButtonPressed(int index) {
    if (index < 0 || size_t(index) >= addressUrls_.size()) return;
    const std::string& link = addressUrls_[size_t(index)];
    if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) return;
    auto page = std::make_shared<ROZavuHDAdvertisementVC>();
    page->setGiftInfoDict(core::Value::dictionary({{"adName", "积分商城"}, {"adURL", link}}));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void ROZavuHDDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kLoginAlertTag && index == 1) moYunLogin(shared_from_this());
    if (alert.tag() == kTimeoutAlertTag) moYunLoginTimeout();
}

}  // namespace mall::frame
