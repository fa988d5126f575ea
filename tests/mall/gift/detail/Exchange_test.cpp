// The gift page's exchange, favourite and share actions against the stand-in: the local checks
// of an exchange as one table, the pre-check bean and the confirmation it opens, the favourite's
// brand check, bean and answers, and the share text.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/base/MallOrderConfirmInput.h"
#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "DataFlow/CommonClass.h"
#include "platform/core/Config.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using mall::gift::ROZavuHDGiftDetialVC;
using XJson = nlohmann::json;

// Exposes receivePage() so open() can hand the screen a gift built in the test, replacing whatever
// the server answered for the page. Only the access changes; the code that runs is the real
// screen's.
class ExchangeProbe : public ROZavuHDGiftDetialVC {
  public:
    using ROZavuHDGiftDetialVC::receivePage;
};

// What the confirmation would receive.
class ConfirmStub : public ui::ViewController, public mall::frame::MallOrderConfirmInput {
  public:
    // Keeps the pointer it is given rather than a copy, so a test can compare its address with the
    // screen's sharedGiftDetail().
    void setGiftDetailInfoDict(std::shared_ptr<XJson> gift) override { gift_ = gift; }
    void setExchangeInfoDict(XJson info) override { info_ = std::move(info); }
    std::shared_ptr<XJson> gift_;
    XJson info_;
};

// Undoes the form encoding of a request body whose first field is paramdata, up to the next '&'.
// For example "paramdata=%7B%22a%22%3A1%7D&x=2" gives {"a":1}. A body that starts otherwise gives
// an empty string, which beans() then drops because it is not JSON.
std::string exchangeFormValue(const std::string& body) {
    const std::string head = "paramdata=";
    if (body.rfind(head, 0) != 0) return {};
    std::string out;
    for (size_t i = head.size(); i < body.size() && body[i] != '&'; ++i) {
        if (body[i] == '+') {
            // Form encoding writes a space as '+'; a literal plus arrives as %2B and is decoded by
            // the next branch.
            out += ' ';
        } else if (body[i] == '%' && i + 2 < body.size()) {
            // Decodes one byte at a time, so a Chinese character sent as three escapes comes out
            // as its three UTF-8 bytes in order. A '%' with fewer than two characters after it
            // fails the length test and is copied as it stands.
            out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            // Steps over the two digits; the loop's own ++i then moves on to the next character.
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

// The gift the tests start from: every price is 300, it is stocked under type 1 and supports
// brands H and Q, so a user with 5200 points passes the local checks once the stock line says so.
// Each call parses a new object, so a test can change fields without touching another's.
XJson exchangeGift() {
    return XJson::parse(R"({
        "wareId": "W0001", "wareName": "充电宝 1号", "wareCode": "LP100001",
        "wareImages": [{"fileName": "ware01.jpg"}],
        "hCurValue": 300, "rCurValue": 300, "qCurValue": 300, "wareIntegralValue": 300,
        "wareStorageType": 1, "provinceCode": "00", "wareSupportBrand": ["H", "Q"],
        "provinces": [["00", "四川"], ["江苏"], ["北京", "上海", "北京"]],
        "deliverFeeIntegralDTO": {"provinceCode": "11", "cityCode": "1101",
                                  "countyCode": "110105", "integralValue": 10},
        "persons": 12, "avgScore": 3.5, "wareStatus": 1, "isClientChannel": "1",
        "isDirectExchangeWare": {"isSuccess": "1"},
        "importantDesc": "", "viewSMSExchange": 0, "htmlDesc": "<p>说明</p>"})");
}

// A picture host that takes connections and never answers: a listening socket on loopback
// that no one accepts from.
class SilentPictureHost {
  public:
    // The zeroed address leaves the port at 0, which makes the system pick a free one. The kernel
    // completes connections into the backlog without an accept(), so a client connects, sends its
    // request and then waits. If a call fails, port_ stays 0 and listening() reports it.
    SilentPictureHost() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Both input and output: bind() reads the length, and getsockname() writes back the length
        // of the address it filled in.
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // Set last, once every call has succeeded, so a port other than 0 means that the socket is
        // listening. The address holds it in network byte order, hence ntohs().
        port_ = ntohs(address.sin_port);
    }
    ~SilentPictureHost() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns the descriptor; a copy would close the same one a second time.
    SilentPictureHost(const SilentPictureHost&) = delete;
    SilentPictureHost& operator=(const SilentPictureHost&) = delete;
    bool listening() const { return port_ != 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

class GiftExchange : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        // A setting for the whole process, which TearDown() takes back with nullptr.
        ui::TextMetrics::setCurrent(std::make_shared<ui::FixedAdvanceTextMetrics>());
        mall::gift::registerScreens();
        // Each time the confirmation is created the new stub is kept in the fixture. Until then
        // stub is null, so a stub that is set shows that the screen was opened.
        shell::FeatureScreens::registerFactory("ROZavuHDOrderConfirmVC", [this] {
            stub = std::make_shared<ConfirmStub>();
            return stub;
        });
        showMall();
    }
    // Alerts go first and the fixture's references to the screens next, while the base fixture is
    // still up; its own TearDown() runs last.
    void TearDown() override {
        for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        screen.reset();
        stub.reset();
        ui::TextMetrics::setCurrent(nullptr);
        MallFrameFixture::TearDown();
    }
    // Brings up a new screen showing `gift`. The push makes the screen request its page, so that
    // answer is awaited first; otherwise it could arrive later and replace the gift. Clearing the
    // received requests last means beans() counts only what the test's own action sends.
    void open(const XJson& gift) {
        screen = std::make_shared<ExchangeProbe>();
        screen->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}));
        navigation()->pushViewController(screen, true);
        ui::testing::finishAnimations();
        settle();
        screen->receivePage(gift);
        server_->clearReceived();
    }
    // Waits until the screen's mall requests are answered, then ends the animations those answers
    // may have started. Picture downloads are not covered. A failed ASSERT leaves only this
    // helper, not the calling test.
    void settle() {
        ASSERT_TRUE(pump([&] { return screen->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // The object is gone on return, so the tests rely on its setters writing session state that
    // outlives it and that the screen reads. A test may therefore call this again with a screen
    // already open to change the user.
    static void signIn(const std::string& brand, const std::string& points) {
        mall::frame::ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserProvince("11");
        s.setUserBrand(brand);
        s.setUserValue(points);
    }
    // Sets the text the exchange check goes by, without asking the server for stock. When the
    // screen has no such line the call does nothing, so the text given with storage type 3 in
    // ExchangeDecision has no effect.
    void setStock(const std::string& text) {
        // A gift without stock check has no stock line.
        if (auto line = std::dynamic_pointer_cast<ui::Label>(
                screen->detailView()->viewWithTag(ROZavuHDGiftDetialVC::kStockStateTag)))
            line->setText(text);
    }
    // The decoded requests sent to the mall's endpoint under one "busicode", in the order received
    // since the last clearReceived(). Picture requests have other paths and are passed over.
    std::vector<XJson> beans(const std::string& name) const {
        std::vector<XJson> out;
        for (const auto& r : server_->received()) {
            if (r.path != mall::frame::kMallEndpointPath) continue;
            // With exceptions off, a body that does not parse gives a discarded value instead of
            // throwing.
            auto bean = XJson::parse(exchangeFormValue(r.body), nullptr, false);
            // is_object() has to come first, because value() throws on anything that is not an
            // object.
            if (bean.is_object() && bean.value("busicode", "") == name) out.push_back(bean);
        }
        return out;
    }
    void answerOk(const std::string& name, const XJson& retInfo) {
        standin::MallOverride ok;
        ok.body = XJson{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", retInfo}}.dump();
        server_->mall().setOverride(name, ok);
    }
    // The alert's button `index` pressed: the screen hears of it and the alert goes.
    void tapAlert(int index) {
        // Held in a local pointer because the handler may put up another alert and change
        // lastAlert(); the dismissal below must still reach the one that was pressed.
        auto alert = screen->lastAlert();
        ASSERT_TRUE(alert);
        screen->alertViewClickedButtonAtIndex(*alert, index);
        alert->dismissWithClickedButtonIndex(index, false);
        ui::testing::finishAnimations();
    }
    // 0 stands for no alert, so no expected tag in these tests may be 0.
    int alertTag() const { return screen->lastAlert() ? screen->lastAlert()->tag() : 0; }
    std::string alertText() const { return screen->lastAlert() ? screen->lastAlert()->message() : ""; }

    std::shared_ptr<ExchangeProbe> screen;
    std::shared_ptr<ConfirmStub> stub;
};

// The rows show which price counts: brand 1 takes qCurValue, brand 2 rCurValue, and an unknown
// brand wareIntegralValue. Brand "9" with 300 points fails against the general 400. Brand "2" with
// 250 points passes against its own 250, though the general price is 300, so points equal to the
// price are enough.
TEST_F(GiftExchange, ExchangeDecision) {
    struct Case {
        const char* name;
        std::string brand;
        int h, q, r, general;
        std::string points;
        int storage;
        std::string stock;
        int tag;  // 0: "zjdh" goes out; -1: nothing at all
        std::string text;
    } cases[] = {
        {"enough points, in stock", "0", 300, 300, 300, 300, "5200", 1, "有货", 0, ""},
        {"brand 1 without its price", "1", 300, 0, 300, 300, "5200", 1, "有货", 55, "此礼品暂不支持您的品牌"},
        {"brand 1 without its price, no stock check", "1", 300, 0, 300, 300, "5200", 3, "缺货", 55,
         "此礼品暂不支持您的品牌"},
        {"too few points", "0", 300, 300, 300, 300, "100", 1, "有货", 53,
         "您的积分不足，请重新选择礼品或配送省份兑换"},
        {"too few points, no stock check", "2", 300, 300, 300, 300, "100", 3, "缺货", 53,
         "您的积分不足，请重新选择礼品或配送省份兑换"},
        {"out of stock", "0", 300, 300, 300, 300, "5200", 1, "缺货", 54,
         "该礼品在您选择的配送省份缺货，暂不允许兑换"},
        {"not offered", "0", 300, 300, 300, 300, "5200", 1, "暂不提供兑换", 54,
         "该礼品在您选择的配送省份暂不提供兑换服务"},
        {"another stock text", "0", 300, 300, 300, 300, "5200", 1, "查询中", -1, ""},
        {"other brand takes the general price", "9", 0, 0, 0, 400, "300", 1, "有货", 53,
         "您的积分不足，请重新选择礼品或配送省份兑换"},
        {"no stock check, enough points", "2", 0, 0, 250, 300, "250", 3, "缺货", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.brand, c.points);
        XJson gift = exchangeGift();
        gift["hCurValue"] = c.h;
        gift["qCurValue"] = c.q;
        gift["rCurValue"] = c.r;
        gift["wareIntegralValue"] = c.general;
        gift["wareStorageType"] = c.storage;
        open(gift);
        setStock(c.stock);
        // Taken just before the action, so rows without an alert can show that none was added.
        const auto before = screen->lastAlert();
        screen->toOrderConfirm();
        if (c.tag > 0) {
            EXPECT_EQ(alertTag(), c.tag);
            EXPECT_EQ(alertText(), c.text);
        } else {
            // Checked before settle(), so only the local decision counts; what the answer to
            // "zjdh" may bring up comes later.
            EXPECT_EQ(screen->lastAlert(), before);
        }
        settle();
        const auto sent = beans("zjdh");
        // Rows with a tag of -1 expect no request either: an unknown stock text stops the exchange
        // silently.
        ASSERT_EQ(sent.size(), c.tag == 0 ? 1u : 0u);
        if (c.tag == 0) {
            EXPECT_EQ(sent[0]["wareId"], "W0001");
            EXPECT_TRUE(sent[0]["amount"].is_number());
            EXPECT_EQ(sent[0]["amount"], 1);
            EXPECT_EQ(sent[0]["wareBrand"], c.brand);
            // The session holds the points as text, "5200", but the bean has to carry them as a
            // JSON number.
            EXPECT_TRUE(sent[0]["userScore"].is_number());
            EXPECT_EQ(sent[0]["userScore"].get<double>(), std::stod(c.points));
            EXPECT_EQ(sent[0]["userMobile"], "13800138000");
            EXPECT_EQ(sent[0]["mobileProvince"], "11");
        }
        for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        // The rows share one navigation stack, so each leaves it at the root for the next row's
        // push.
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(GiftExchange, GuestIsAskedToLogInAndForgotten) {
    // No signIn() before this: the test depends on the fixture starting without a signed-in user.
    open(exchangeGift());
    screen->toOrderConfirm();
    EXPECT_EQ(alertTag(), 51);
    EXPECT_EQ(alertText(), "您还未登录，请先登录后再进行礼品兑换！");
    screen->toCollect();
    EXPECT_EQ(alertTag(), 51);
    EXPECT_EQ(alertText(), "您还未登录，请先登录后再进行礼品收藏！");
    settle();
    // Nothing was asked of the mall (the gift's pictures may still be on their way).
    for (const auto& r : server_->received())
        EXPECT_NE(r.path, mall::frame::kMallEndpointPath) << r.body;
}

TEST_F(GiftExchange, NoticeThenExchangeOpensTheConfirmationWithTheSharedGift) {
    signIn("0", "5200");
    XJson gift = exchangeGift();
    gift["isExistDesc"] = "0";
    gift["isShowDeContent"] = "1";
    gift["deliverContent"] = "七日内送达";
    open(gift);
    setStock("有货");
    screen->toOrderConfirm();
    EXPECT_EQ(alertTag(), 52);
    EXPECT_EQ(alertText(), "配送提示：\n七日内送达\n");
    settle();
    // The notice holds the exchange back: nothing is sent until its button 1 is pressed.
    EXPECT_TRUE(beans("zjdh").empty());

    XJson info = {{"isLogicWare", 1}, {"needWriteAddr", 0}, {"sessionKey", "SK1"}};
    answerOk("zjdh", info);
    tapAlert(1);
    settle();
    EXPECT_EQ(beans("zjdh").size(), 1u);
    ASSERT_TRUE(stub);
    EXPECT_EQ(navigation()->topViewController(), stub);
    // Compares addresses, not contents: the confirmation must work on the very object the gift
    // screen holds, so a change made by one is seen by the other.
    EXPECT_EQ(stub->gift_.get(), screen->sharedGiftDetail().get());
    EXPECT_EQ(stub->info_, info);

    // Both parts of the notice, in their order.
    XJson both = exchangeGift();
    // The flags come in several kinds. "1" as text was enough above; here the number 1 and the
    // boolean true must switch their parts on as well.
    both["isExistDesc"] = 1;
    both["reconfirmContent"] = "不予退换";
    both["isShowDeContent"] = true;
    both["deliverContent"] = "七日";
    EXPECT_EQ(ROZavuHDGiftDetialVC::exchangeNotice(both), "兑换提示：\n不予退换\n配送提示：\n七日\n");
}

TEST_F(GiftExchange, ExchangeCheckFailures) {
    signIn("0", "5200");
    open(exchangeGift());
    // A field left at nullopt is not set in the override. The three tags differ, so an alert left
    // from the row before cannot pass for the expected one.
    struct Case {
        std::optional<std::string> retCode, isLogin;
        int tag;
    } cases[] = {{"1619", std::nullopt, 1500}, {"2001", std::nullopt, 1001}, {std::nullopt, "no", 51}};
    for (const auto& c : cases) {
        standin::MallOverride o;
        o.retCode = c.retCode;
        o.isLogin = c.isLogin;
        o.msg = "失败";
        server_->mall().setOverride("zjdh", o);
        setStock("有货");
        // Called directly, past the login, brand, points and stock checks of toOrderConfirm(), so
        // the alert comes from the server's answer alone.
        screen->sendExchangeCheck();
        settle();
        EXPECT_EQ(alertTag(), c.tag);
        // stub is null unless the confirmation was created. Had the answer opened it, the factory
        // would have set stub to the screen now on top and this would fail.
        EXPECT_NE(navigation()->topViewController(), stub);
        for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        // Restores the session, so the next row does not depend on what the failure did to it.
        signIn("0", "5200");
    }
}

TEST_F(GiftExchange, Favourite) {
    // Brand 2 (R) against a gift for H and Q: refused here.
    signIn("2", "5200");
    open(exchangeGift());
    screen->toCollect();
    EXPECT_EQ(alertTag(), 54);
    EXPECT_EQ(alertText(), "本礼品暂不支持您的手机品牌，您无法收藏");
    EXPECT_EQ(screen->lastAlert()->buttonTitleAtIndex(0), "确定");
    settle();
    EXPECT_TRUE(beans("tjsc").empty());
    for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);

    // Brand 1 (Q): the brand number goes out, with the list as received.
    signIn("1", "5200");
    answerOk("tjsc", "");
    // The same screen as in the refusal above: the brand is read when the favourite is asked for,
    // not when the page opens.
    screen->toCollect();
    settle();
    const auto sent = beans("tjsc");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["mobileBrand"], "1");
    EXPECT_EQ(sent[0]["wareId"], "W0001");
    EXPECT_EQ(sent[0]["mobileProvince"], "11");
    EXPECT_EQ(sent[0]["wareSupportBrand"], XJson::array({"H", "Q"}));
    EXPECT_EQ(alertTag(), 89);
    EXPECT_EQ(alertText(), "成功放入收藏夹");
    // Button 1 stays on the gift page; button 0, pressed further down, leads to the favourites.
    tapAlert(1);
    EXPECT_EQ(navigation()->topViewController(), screen);

    // Already collected: the server's text with the way into the favourites.
    standin::MallOverride o;
    o.retCode = "1001";
    o.msg = "该礼品已在您的收藏夹中";
    server_->mall().setOverride("tjsc", o);
    screen->toCollect();
    settle();
    // Code 1001 gets the same tag as a success, so both alerts share one button handling and
    // differ only in their text.
    EXPECT_EQ(alertTag(), 89);
    EXPECT_EQ(alertText(), "该礼品已在您的收藏夹中");
    EXPECT_EQ(screen->lastAlert()->buttonTitleAtIndex(0), "进入收藏夹");
    tapAlert(0);
    auto top = navigation()->topViewController();
    ASSERT_TRUE(top);
    EXPECT_STREQ(top->className(), "ROZavuHDCollectGift");
}

// The gift's id goes back to the server in the kind it came in: a number stays a JSON number
// in the page request, the pre-check and the favourite, and prints in digits in the share link.
TEST_F(GiftExchange, GiftIdGoesBackAsReceived) {
    const struct {
        const char* what;
        XJson id;
        const char* link;
    } cases[] = {{"number", 37, "/ware/37.html"}, {"text", "W0037", "/ware/W0037.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn("0", "5200");
        // The steps of open() are written out here because open() clears the received requests at
        // its end, which would drop the page request "lpxqym" that this test has to see.
        server_->clearReceived();
        screen = std::make_shared<ExchangeProbe>();
        screen->setGiftInfoDict(core::Value::dictionary(
            {{"wareId", mall::frame::mallIdValue(c.id)}, {"wareName", "纯棉毛巾 37号"}}));
        navigation()->pushViewController(screen, true);
        ui::testing::finishAnimations();
        settle();
        XJson gift = exchangeGift();
        gift["wareId"] = c.id;
        screen->receivePage(gift);
        setStock("有货");
        answerOk("zjdh", XJson{{"isLogicWare", 1}, {"wareInfo", {{"wareId", c.id}}}});
        screen->sendExchangeCheck();
        settle();
        answerOk("tjsc", "");
        screen->toCollect();
        settle();
        for (const char* name : {"lpxqym", "zjdh", "tjsc"}) {
            SCOPED_TRACE(name);
            const auto sent = beans(name);
            // Exactly one of each since the clearing above: the page from the push, the pre-check
            // and the favourite.
            ASSERT_EQ(sent.size(), 1u);
            // JSON equality keeps the kinds apart: 37 does not equal "37", so an id turned into
            // text on its way fails here.
            EXPECT_EQ(sent[0]["wareId"], c.id);
            EXPECT_EQ(sent[0]["wareId"].is_string(), c.id.is_string());
        }
        EXPECT_NE(ROZavuHDGiftDetialVC::shareText(gift).find(c.link), std::string::npos);
        for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(GiftExchange, SharePictureFallsBackToTheLogoAndThePanelOpensWithout) {
    struct Case {
        const char* name;
        XJson images;
        bool assetHostDown;
        std::vector<std::string> fetched;
        // Left empty where the result depends on decoding the logo; those rows check only the
        // requests and that the wait ends.
        std::optional<bool> picture;  // the logo is a GIF, which the platform does not decode
    } cases[] = {
        {"thumbnail", XJson::array({{{"fileName", "ware01.jpg"}}}), false, {"/pic/ware/ware01_110.jpg"}, true},
        {"missing thumbnail: the logo", XJson::array({{{"fileName", "none.jpg"}}}), false,
         {"/pic/ware/none_110.jpg", "/styles/default/images/jflogo.gif"}, std::nullopt},
        {"no thumbnail: the logo", XJson::array(), false, {"/styles/default/images/jflogo.gif"}, std::nullopt},
        {"both missing", XJson::array({{{"fileName", "none.jpg"}}}), true, {"/pic/ware/none_110.jpg"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = core::Config::shared().string(core::Config::kMallAssetURL);
        if (c.assetHostDown) core::Config::shared().set(core::Config::kMallAssetURL, core::Value("http://127.0.0.1:9"));
        XJson gift = exchangeGift();
        gift["wareImages"] = c.images;
        open(gift);
        // This dictionary is shared across the rows. Emptying it lets the checks below show that
        // the text is still missing while the picture is awaited and is written once the wait is
        // over.
        dataflow::CommonClass::getLocCommonDict().set("shareContent", core::Value(""));
        // A running count for the process, so it is compared with its value before the share
        // rather than with 0.
        const auto onMain = ui::Image::downloadedDecodesOnMainThread();
        screen->share();
        EXPECT_TRUE(screen->sharePending());
        EXPECT_TRUE(dataflow::CommonClass::getLocCommonDict().get("shareContent").toString().empty());
        ASSERT_TRUE(pump([&] { return !screen->sharePending(); }));
        if (c.picture) {
            EXPECT_EQ(static_cast<bool>(screen->sharePicture()), *c.picture);
        }
        // The host's picture was decoded off the main thread.
        EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
        EXPECT_NE(dataflow::CommonClass::getLocCommonDict().get("shareContent").toString().find("充电宝 1号"),
                  std::string::npos);
        // The page loads its own thumbnails too: count the logo, and look for the thumbnail.
        std::vector<std::string> fetched;
        for (const auto& r : server_->received()) fetched.push_back(r.path);
        for (const auto& path : c.fetched) {
            EXPECT_EQ(std::count(fetched.begin(), fetched.end(), path) > 0, true) << path;
        }
        const std::string logo = "/styles/default/images/jflogo.gif";
        const bool wantLogo = std::count(c.fetched.begin(), c.fetched.end(), logo) > 0;
        // An exact count works for the logo because only the share fetches it: 1 when the
        // thumbnail is missing, 0 when the thumbnail arrives or the asset host is down.
        EXPECT_EQ(std::count(fetched.begin(), fetched.end(), logo), wantLogo ? 1 : 0);
        core::Config::shared().set(core::Config::kMallAssetURL, core::Value(asset));
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

// A share whose picture hosts take the connection and never answer: the busy indicator shows
// while the picture is awaited, and the panel opens without a picture once the mall's time-out
// has ended the thumbnail's fetch and then the logo's.
TEST_F(GiftExchange, ShareWaitingForItsPictureShowsBusyUntilTheTimeOut) {
    SilentPictureHost host;
    ASSERT_TRUE(host.listening());
    auto& config = core::Config::shared();
    const auto web = config.string(core::Config::kMallWebURL);
    const auto asset = config.string(core::Config::kMallAssetURL);
    const auto timeout = config.integer(core::Config::kMallTimeoutSeconds);
    // Both addresses have to move: the thumbnail is fetched from the web address and the logo from
    // the asset address. The mall's own URL stays, so open() still gets its page answered.
    config.set(core::Config::kMallWebURL, core::Value(host.url()));
    config.set(core::Config::kMallAssetURL, core::Value(host.url()));
    // Two fetches run out one after the other, so with one second each the wait takes about two
    // seconds instead of the sixty that the usual 30 would give.
    config.set(core::Config::kMallTimeoutSeconds, 1);
    open(exchangeGift());
    dataflow::CommonClass::getLocCommonDict().set("shareContent", core::Value(""));
    // Read after open(), since loading the page may move these counters too.
    const int shown = loadingShown, closed = loadingClosed;
    screen->share();
    EXPECT_TRUE(screen->sharePending());
    EXPECT_EQ(loadingShown, shown + 1);
    EXPECT_EQ(loadingClosed, closed);
    ASSERT_TRUE(pump([&] { return !screen->sharePending(); }));
    // One close for the one indicator shown: it stays up across both fetches instead of blinking
    // between them.
    EXPECT_EQ(loadingClosed, closed + 1);
    EXPECT_FALSE(screen->sharePicture());
    EXPECT_NE(dataflow::CommonClass::getLocCommonDict().get("shareContent").toString().find("充电宝 1号"),
              std::string::npos);
    // The configuration is shared by the process, so the saved values go back for the tests that
    // follow.
    config.set(core::Config::kMallWebURL, core::Value(web));
    config.set(core::Config::kMallAssetURL, core::Value(asset));
    config.set(core::Config::kMallTimeoutSeconds, timeout);
    navigation()->popToRootViewController(false);
    ui::testing::finishAnimations();
}

// The prices are 500, 300 and "500", with a general price of 300; the text must name 500, whether
// a price comes as a number or as text. shareText() is static and works from the gift alone, so no
// screen is opened and no user signed in.
TEST_F(GiftExchange, ShareTextTakesTheLargestPrice) {
    XJson gift = exchangeGift();
    gift["hCurValue"] = 500;
    gift["qCurValue"] = 300;
    gift["rCurValue"] = "500";
    // Differs from the W0001 of exchangeGift(), so the link checked below must be built from this
    // gift's id.
    gift["wareId"] = "W0007";
    const std::string text = ROZavuHDGiftDetialVC::shareText(gift);
    EXPECT_NE(text.find("我在澜川通信积分商城看到一个不错的礼品：充电宝 1号,500积分,感觉挺好，分享一下"),
              std::string::npos);
    EXPECT_NE(text.find("/ware/W0007.html"), std::string::npos);
}

}  // namespace
}  // namespace mallframetest
