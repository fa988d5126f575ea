// The gift page's exchange and favourite actions and their answers.
#include "mall/frame/base/MallOrderConfirmInput.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/ui/NavigationController.h"
#include "shell/FeatureScreens.h"

#include <algorithm>

namespace mall::gift {

namespace {

// A member read as a truth value: true, a number other than 0, or a text of one.
bool exchangeFlag(const nlohmann::json& j, const char* key) {
    // This test must come first: `[]` on a const object with an absent key is undefined in
    // nlohmann::json.
    if (!j.is_object() || !j.contains(key)) return false;
    const auto& v = j[key];
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const auto t = v.get<std::string>();
        return t == "true" || t == "YES" || frame::mallIntegerMember(j, key) != 0;
    }
    // Null, arrays and objects count as false.
    return false;
}

std::string exchangeText(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || j[key].is_null()) return {};
    // A member that is not text is given as its JSON text, so the number 12 reads "12".
    return j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
}

constexpr int kNoticeAlert = 52, kPointsAlert = 53, kStockAlert = 54, kBrandAlert = 55, kCollectedAlert = 89;

}  // namespace

// Picks the price member by brand code: "1" reads "qCurValue", while any code but "0", "1" and
// "2", "" included, reads "wareIntegralValue". `toOrderConfirm` takes a price of 0 as a gift not
// offered to the brand.
long long ROZavuHDGiftDetialVC::userPrice(const nlohmann::json& gift, const std::string& brand) {
    const char* key = brand == "0"   ? "hCurValue"
                      : brand == "1" ? "qCurValue"
                      : brand == "2" ? "rCurValue"
                                     : "wareIntegralValue";
    return frame::mallIntegerMember(gift, key);
}

// Joins up to two sections, each ending in a line break. `toOrderConfirm` tests the same two flags
// before it shows the notice, so a flag added here must be added there too.
std::string ROZavuHDGiftDetialVC::exchangeNotice(const nlohmann::json& gift) {
    std::string notice;
    if (exchangeFlag(gift, "isExistDesc"))
        notice += "兑换提示：\n" + exchangeText(gift, "reconfirmContent") + "\n";
    if (exchangeFlag(gift, "isShowDeContent"))
        notice += "配送提示：\n" + exchangeText(gift, "deliverContent") + "\n";
    return notice;
}

// Runs the checks in order and stops at the first that fails: login, then price, points and stock,
// then the notice the user has to confirm. Only a gift that passes them with no notice goes
// straight to `sendExchangeCheck`.
void ROZavuHDGiftDetialVC::toOrderConfirm() {
    auto& user = *userAuthentication_;
    if (!user.getIsAuthenticate()) {
        user.rozavuSetNoAuthentication();
        showAlert({frame::kMallLoginAlertTag, "您还未登录，请先登录后再进行礼品兑换！", {"取消", "登录"}});
        return;
    }
    const nlohmann::json& gift = *giftDetail_;
    const long long price = userPrice(gift, user.getUserBrand());
    // A balance that cannot be read counts as 0 points, so any gift with a positive price is
    // refused.
    const long long points = frame::mallInteger(user.getUserValue()).value_or(0);
    std::string stock;
    // The stock state is taken from the text of the label on the page, so the comparisons below
    // depend on its exact wording. Without the label it stays "".
    if (auto line = std::dynamic_pointer_cast<ui::Label>(detailView()->viewWithTag(kStockStateTag)))
        stock = line->text();

    const frame::MallAlert pointsAlert{kPointsAlert, "您的积分不足，请重新选择礼品或配送省份兑换", {"确认"}};
    const frame::MallAlert brandAlert{kBrandAlert, "此礼品暂不支持您的品牌", {"确认"}};
    // For storage type 3 the stock text plays no part; only price and points decide.
    if (frame::mallIntegerMember(gift, "wareStorageType") == 3) {
        if (price == 0 || points < price) {
            // With a price of 500 and 300 points the points alert shows; with a price of 0 the
            // brand alert shows, however many points there are.
            showAlert(price != 0 ? pointsAlert : brandAlert);
            return;
        }
    } else if (price == 0 || points < price || stock != "有货") {
        // The stock reason goes before the points reason: at price 500 with 300 points and "缺货",
        // only the stock alert appears.
        if (stock == "缺货")
            showAlert({kStockAlert, "该礼品在您选择的配送省份缺货，暂不允许兑换", {"确认"}});
        else if (stock == "暂不提供兑换")
            showAlert({kStockAlert, "该礼品在您选择的配送省份暂不提供兑换服务", {"确认"}});
        else if (stock == "有货")
            showAlert(price != 0 ? pointsAlert : brandAlert);
        return;
    }
    if (exchangeFlag(gift, "isExistDesc") || exchangeFlag(gift, "isShowDeContent")) {
        showAlert({kNoticeAlert, exchangeNotice(gift), {"取消", "兑换"}});
        return;
    }
    sendExchangeCheck();
}

void ROZavuHDGiftDetialVC::sendExchangeCheck() {
    auto& user = *userAuthentication_;
    const double points = frame::mallNumber(user.getUserValue()).value_or(0);
    nlohmann::json keys{{"wareId", frame::mallIdMember(*giftDetail_, "wareId")},
                        {"amount", 1},
                        {"wareBrand", user.getUserBrand()},
                        {"userScore", points},
                        {"userMobile", user.getUserPhoneNumber()},
                        {"mobileProvince", user.getUserProvince()}};
    send("zjdh", keys, true);
}

// Opens the order confirmation with the gift record this page holds and the answer's "retInfo".
// Both are set before the push, and an answer that is not an object is passed on as an empty one.
// Without a navigation controller or a registered page nothing happens.
void ROZavuHDGiftDetialVC::receiveExchangeCheck(const nlohmann::json& retInfo) {
    auto nav = navigationController();
    auto page = shell::FeatureScreens::make("ROZavuHDOrderConfirmVC");
    if (!nav || !page) return;
    if (auto in = std::dynamic_pointer_cast<frame::MallOrderConfirmInput>(page)) {
        in->setGiftDetailInfoDict(giftDetail_);
        in->setExchangeInfoDict(retInfo.is_object() ? retInfo : nlohmann::json::object());
    }
    nav->pushViewController(page, true);
}

void ROZavuHDGiftDetialVC::toCollect() {
    auto& user = *userAuthentication_;
    if (!user.getIsAuthenticate()) {
        showAlert({frame::kMallLoginAlertTag, "您还未登录，请先登录后再进行礼品收藏！", {"取消", "登录"}});
        return;
    }
    const std::string brand = user.getUserBrand();
    // The gift lists its brands by letter while the session keeps a code, so "1" is looked up as
    // "Q"; an unknown code is looked up unchanged.
    const std::string letter = brand == "0" ? "H" : brand == "1" ? "Q" : brand == "2" ? "R" : brand;
    // The default covers only an absent member; one that is present but null comes back as null,
    // hence the array test below. `value` throws if the gift record is not an object.
    const auto supported = giftDetail_->value("wareSupportBrand", nlohmann::json::array());
    bool found = false;
    if (supported.is_array()) {
        for (const auto& b : supported) {
            if ((b.is_string() ? b.get<std::string>() : b.dump()) == letter) {
                found = true;
                break;
            }
        }
    }
    // A missing or empty brand list ends here too, so such a gift cannot be collected.
    if (!found) {
        showAlert({kStockAlert, "本礼品暂不支持您的手机品牌，您无法收藏", {"确定"}});
        return;
    }
    // "mobileBrand" carries the session's code, not the letter used for the lookup.
    nlohmann::json keys{{"wareId", frame::mallIdMember(*giftDetail_, "wareId")},
                        {"mobileProvince", user.getUserProvince()},
                        {"mobileBrand", brand},
                        {"wareSupportBrand", supported}};
    send("tjsc", keys, true);
}

void ROZavuHDGiftDetialVC::receiveFavourite(const nlohmann::json&) {
    showAlert({kCollectedAlert, "成功放入收藏夹", {"进入收藏夹", "确定"}});
}

// The list page learns what to show from the title and interface name, so they are set before it
// is pushed.
void ROZavuHDGiftDetialVC::openFavourites() {
    auto nav = navigationController();
    auto page = shell::FeatureScreens::make("ROZavuHDCollectGift");
    if (!nav || !page) return;
    if (auto in = std::dynamic_pointer_cast<frame::MallListTitleQuery>(page))
        in->setListTitleQuery(
            core::Value::dictionary({{"titleName", "我的收藏"}, {"interfaceName", "sclb"}}));
    nav->pushViewController(page, true);
}

}  // namespace mall::gift
