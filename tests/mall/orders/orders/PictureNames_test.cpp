// Every mall screen that shows server-named pictures, answered with hostile names ("..",
// absolute paths, a slash at the start): the pictures those screens ask for stay inside the
// stand-in's "/pic/" folders, read from the stand-in's request log. The user is signed in as
// the main application signs in and hands the login to the mall, so that the screens kept for
// the mall's users (favourites, orders, order detail) show their lists and ask their pictures.
#include "tests/mall/frame/InterfaceLogin.h"
#include "tests/mall/frame/MallFrameFixture.h"

#include "interface/iface.h"
#include "mall/frame/FrameScreens.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/gift/GiftScreens.h"
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"
#include "mall/orders/orders/ROZavuHDOrderInfoVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/RemoteImage.h"
#include "shell/MallLoginHandover.h"

#include <functional>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using Json = nlohmann::json;

// The names a hostile server could give, beside one sound name that is served.
const std::vector<std::string> kHostileNames = {"../../../../etc/passwd", "/etc/passwd", "..",
                                                "a/../../secret.jpg", "ware01.jpg"};

Json hostileGift(const std::string& file, int i) {
    char id[16];
    std::snprintf(id, sizeof id, "W%04d", i + 1);
    return {{"wareId", id},
            {"wareName", "礼品" + std::to_string(i)},
            {"mainPicFile", file},
            {"wareIntegralValue", "100"},
            {"hCurValue", "100"},
            {"qCurValue", "100"},
            {"rCurValue", "100"},
            {"wareSupportBrand", Json::array({"H", "Q", "R"})},
            {"collectDate", "2026-12-01"}};
}

// The hostile names and, last, `sound` (a name the stand-in serves).
Json hostileGifts(const std::string& sound = kHostileNames.back()) {
    Json gifts = Json::array();
    for (size_t i = 0; i + 1 < kHostileNames.size(); ++i)
        gifts.push_back(hostileGift(kHostileNames[i], int(i)));
    gifts.push_back(hostileGift(sound, int(kHostileNames.size() - 1)));
    return gifts;
}

std::string hostileAnswer(const Json& retInfo) {
    return Json{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", retInfo}}.dump();
}

class MallPictureNames : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::frame::registerScreens();
        mall::gift::registerScreens();
        mall::orders::registerScreens();
        freshPictureCache();
        signIn("13800138000", "123456");
        const Json images = [] {
            Json list = Json::array();
            for (const auto& n : kHostileNames) list.push_back({{"fileName", n}});
            return list;
        }();
        Json detail = hostileGift("ware01.jpg", 0);
        detail["wareImages"] = images;
        // The screens kept for the mall's users each have a sound name of their own, so that a
        // picture one of them asks for is never taken for another screen's.
        const Json pictureList = Json::array({kHostileNames[0], kHostileNames[1], "ware03.jpg"});
        Json sub = hostileGift(kHostileNames[0], 0);
        sub.update({{"SubOrdSeq", "D1-1"},
                    {"ItemName", "礼品"},
                    {"ItemPayPoint", "100"},
                    {"SuborderStatus", "待发货"},
                    {"ItemType", "12"},
                    {"wareType", "0"}});
        // A sub-order with a hostile picture beside one with the sound name, whose picture
        // tells that the screen has shown its answer.
        Json soundSub = sub;
        soundSub.update({{"SubOrdSeq", "D1-2"}, {"mainPicFile", "ware04.jpg"}});
        const Json orderDetail = {
            {"subOrdInfoBeans",
             Json::array({{{"delivInfo", {{"CusName", "张明"}}},
                           {"stackPackage",
                            {{"packageList",
                              Json::array({{{"PagProductFee", "100"},
                                            {"PagDeliverFee", "0"},
                                            {"suborderList", Json::array({sub, soundSub})}}})}}}}})}};
        const std::pair<const char*, Json> answers[] = {
            {"sygg",
             {{"adFileNames", kHostileNames}, {"adUrls", Json::array({"", "", "", "", ""})}}},
            {"lptj", hostileGifts()},
            {"lppptj",
             [] {
                 Json brands = Json::array();
                 for (const auto& n : kHostileNames)
                     brands.push_back({{"wareBrandId", "B01"},
                                       {"wareBrandName", "品牌"},
                                       {"wareBrandLogFile", n}});
                 return brands;
             }()},
            {"lpssjk", hostileGifts()},
            {"lpph", hostileGifts()},
            {"sclb", hostileGifts("ware02.jpg")},
            {"ddcx",
             Json::array(
                 {{{"ordSeq", "D1"}, {"orderSumPoint", "100"}, {"pictureList", pictureList}}})},
            {"ddxq", orderDetail},
            {"lpxqym", detail},
        };
        for (const auto& [name, retInfo] : answers) {
            standin::MallOverride o;
            o.body = hostileAnswer(retInfo);
            server_->mall().setOverride(name, o);
        }
        detail_ = detail;
    }
    void TearDown() override {
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        ui::RemoteImage::setCache(nullptr);
        dataflow::CommonClass::setLogOnNumber(std::nullopt);
        iface_shutdown();
        MallFrameFixture::TearDown();
    }
    // Signs `number` in at the interface stand-in with the service password, as the main
    // application's login does; the mall is handed the login when it is shown (`openMall`).
    void signIn(const std::string& number, const std::string& password) {
        connectInterface(*server_);
        signInAtInterface(number, password);
    }
    // Shows the mall as the section container does for a user signed in with the service
    // password: the hand-over of the main login (its number and the interface session's token)
    // posted to the mall before it appears. The home confirms it with the mall server over the
    // secure address ("hqyhxx"); from then on the screens kept for the mall's users ask theirs.
    void openMall() {
        showMall([] {
            core::NotificationCenter::defaultCenter().post(
                shell::MallLoginHandover::kNotification, nullptr,
                core::Value::dictionary(
                    {{"isAuthenticate", "Authenticate"},
                     {"userPhoneNumber", dataflow::CommonClass::getMainMobileNumber()},
                     {"token", dataflow::CommonClass::getToken()}}));
        });
    }
    // The pictures go through a client and a cache of this test, a new one (in a folder of
    // its own) for each screen: a picture one screen had downloaded would otherwise come to
    // the next from the cache, and the stand-in would not see it asked.
    void freshPictureCache() {
        ui::RemoteImage::setCache(nullptr);
        cache_ = std::make_unique<net::ImageCache>(
            home_.path() / ("pictures" + std::to_string(++caches_)), pictureClient_);
        ui::RemoteImage::setCache(cache_.get());
    }
    // Whether the stand-in received, since its `from`th request, a picture whose path starts
    // with `prefix`.
    bool askedSince(std::size_t from, const std::string& prefix) const {
        const auto received = server_->received();
        for (std::size_t i = from; i < received.size(); ++i)
            if (received[i].method == "GET" && received[i].path.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Shows `screen` (null: the mall's home) and waits until it has asked for the picture of
    // the sound name, `picture` (a path's start): every picture its answers name is asked in
    // the same pass; then lets the downloads started end, so that none of them reaches the
    // stand-in while the next screen is shown. A screen that ends on an alert instead (the
    // mall's login prompt, a failure) asks for nothing and fails; one whose pictures are all
    // known at once (null `picture`) asks them as it is laid out.
    void showAndWaitFor(const ui::ViewController::Ptr& screen, const char* picture) {
        freshPictureCache();
        const std::size_t before = server_->received().size();
        if (screen) {
            navigation()->pushViewController(screen, false);
        } else {
            openMall();
        }
        ui::Application::shared().keyWindow()->layoutIfNeeded();
        if (picture) {
            EXPECT_TRUE(pump([&] {
                ui::Application::shared().keyWindow()->layoutIfNeeded();
                return askedSince(before, picture) || ui::testing::topAlert();
            })) << picture << " never asked";
            EXPECT_TRUE(askedSince(before, picture)) << picture << " never asked";
        }
        if (auto alert = ui::testing::topAlert())
            ADD_FAILURE() << "the screen ended on an alert: " << alert->message();
        EXPECT_TRUE(pump([&] { return pictureClient_.runningCount() == 0; }));
    }

    net::HttpClient pictureClient_;
    std::unique_ptr<net::ImageCache> cache_;
    int caches_ = 0;
    Json detail_;
};

TEST_F(MallPictureNames, EveryScreenAsksForPicturesInsidePicOnly) {
    // The home: adverts and recommended gifts; the mall has confirmed the hand-over.
    showAndWaitFor(nullptr, "/pic/market/ware01");
    ASSERT_TRUE(ROZavuHDUserAuthentication().getIsAuthenticate())
        << "the mall never confirmed the login";
    struct Screen {
        const char* name;
        const char* picture;  // the sound name's picture it asks for (null: none)
        std::function<ui::ViewController::Ptr()> make;
    } screens[] = {
        {"search", "/pic/ware/ware01",
         [] { return shell::FeatureScreens::make("ROZavuHDSearchGiftVC"); }},
        {"brands", "/pic/brand/ware01",
         [] { return shell::FeatureScreens::make("ROZavuHDGiftBrandListVC"); }},
        {"gift list", "/pic/ware/ware01",
         [] {
             auto s = shell::FeatureScreens::make("ROZavuHDGiftListVC");
             if (auto in = std::dynamic_pointer_cast<mall::frame::MallGiftListInput>(s))
                 in->setSmallWareListInDict(core::Value::dictionary({{"interfaceName", "lpssjk"},
                                                                     {"smallKindName", "搜索礼品"},
                                                                     {"wareName", ""},
                                                                     {"wareBrand", ""},
                                                                     {"valueLevel", ""},
                                                                     {"sortColumn", "SALE_AMOUNT"},
                                                                     {"sortWay", "DESC"},
                                                                     {"mobileProvince", ""}}));
             return s;
         }},
        {"ranking", "/pic/ware/ware01",
         [] {
             auto s = shell::FeatureScreens::make("ROZavuHDGiftListSortVC");
             if (auto in = std::dynamic_pointer_cast<mall::frame::MallListTitleQuery>(s))
                 in->setListTitleQuery(core::Value::dictionary(
                     {{"interfaceName", "lpph"}, {"titleName", "兑换排行榜"}}));
             return s;
         }},
        {"favourites", "/pic/ware/ware02_110.jpg",
         [] {
             auto s = shell::FeatureScreens::make("ROZavuHDCollectGift");
             if (auto in = std::dynamic_pointer_cast<mall::frame::MallListTitleQuery>(s))
                 in->setListTitleQuery(core::Value::dictionary(
                     {{"interfaceName", "sclb"}, {"titleName", "我的收藏"}}));
             return s;
         }},
        {"orders", "/pic/ware/ware03_110.jpg",
         [&] {
             auto s = shell::FeatureScreens::make("ROZavuHDOrderListVC");
             if (auto in = std::dynamic_pointer_cast<mall::frame::MallCardSendStateReceiver>(s))
                 in->setCardSendState(std::make_shared<mall::frame::MallCardSendState>());
             return s;
         }},
        {"order detail", "/pic/ware/ware04_110.jpg",
         [] {
             auto s = std::make_shared<mall::orders::ROZavuHDOrderInfoVC>();
             s->setOrderInfo(
                 std::make_shared<Json>(Json{{"ordSeq", "D1"}, {"orderSumPoint", "100"}}));
             const auto state = std::make_shared<mall::frame::MallCardSendState>();
             s->setCount(state->tempCount);
             s->setButtonArray(state->buttonArray);
             s->setTextLabel(state->textLabel);
             s->setDingshiText(state->dingshiText);
             return s;
         }},
        {"gift detail", "/pic/ware/ware01",
         [] {
             auto s = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
             if (auto in = std::dynamic_pointer_cast<mall::frame::MallGiftDetailInput>(s))
                 in->setGiftInfoDict(
                     core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "礼品"}}));
             return s;
         }},
        // Its picture is the gift's first, a hostile name: it asks for none.
        {"confirmation", nullptr,
         [&] {
             auto s = std::make_shared<mall::orders::ROZavuHDOrderConfirmVC>();
             s->setGiftDetailInfoDict(std::make_shared<Json>(detail_));
             s->setExchangeInfoDict({{"isLogicWare", 0},
                                     {"needWriteAddr", 0},
                                     {"intergralValue", 0},
                                     {"lessType", "0"},
                                     {"userCurAddr", ""}});
             return s;
         }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        auto screen = s.make();
        ASSERT_TRUE(screen);
        showAndWaitFor(screen, s.picture);
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
    }

    std::vector<std::string> pictures;
    for (const auto& r : server_->received()) {
        if (r.method != "GET") continue;
        pictures.push_back(r.path);
        EXPECT_EQ(r.path.rfind("/pic/", 0), 0u) << r.path;
        EXPECT_EQ(r.path.find(".."), std::string::npos) << r.path;
    }
    // The sound name was asked for, from every kind of folder.
    auto asked = [&](const std::string& prefix) {
        for (const auto& p : pictures)
            if (p.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(asked("/pic/market/ware01"));
    EXPECT_TRUE(asked("/pic/brand/ware01"));
    EXPECT_TRUE(asked("/pic/ware/ware01"));
}

}  // namespace
}  // namespace mallframetest
