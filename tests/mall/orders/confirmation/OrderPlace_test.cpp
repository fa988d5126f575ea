// The order placement on the confirmation headless against the stand-in: every control of the
// page and the handler it reaches, quantity and total, the submit checks in order and the order
// beans, the address picker and forms, an SMS answer arriving after an address change, the
// delivery codes, the keyboard offset, the countdown and the screen closing itself.
#include "tests/mall/orders/addresses/AddressFixture.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/orders/addresses/ROZavuHDAddAddressVC.h"
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"
#include "mall/orders/success/ROZavuHDOrdersSuccessTipsVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "standin/MallOrderPlaceResponders.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

// An override of the stand-in's answer: a failure `retCode` with `msg` (none: success), after
// `delay`.
standin::MallOverride placeOverride(std::optional<std::string> retCode, std::string msg,
                                    std::chrono::milliseconds delay) {
    standin::MallOverride o;
    o.retCode = std::move(retCode);
    if (!msg.empty()) o.msg = std::move(msg);
    o.delay = delay;
    return o;
}

using mall::orders::ROZavuHDOrderConfirmVC;
using PJson = nlohmann::json;
constexpr const char* kPlaceNumber = "13800138000";

PJson placeGift() {
    return PJson::parse(R"({"wareId": "W0001", "wareName": "充电宝 1号", "wareCode": "LP100001",
        "wareImages": [{"fileName": "ware01.jpg"}], "hCurValue": 200, "qCurValue": 300,
        "rCurValue": 100, "wareIntegralValue": 200, "isShowOrderQuantity": 1, "deliverType": 1,
        "wareStorageType": 1})");
}

// The stand-in's pre-check record of W0001 for the demo subscriber.
PJson placeInfo() {
    return PJson::parse(R"({"isLogicWare": 1, "needWriteAddr": 0, "isExistPLWare": false,
        "intergralValue": 10, "lessType": "0", "sessionKey": "SKW00018000",
        "wareInfo": {"wareId": "W0001"},
        "userCurAddr": {"addressId": "A1001", "receiverName": "张明", "receiverTel": "13800138000",
            "receiverPostCode": "100022", "provinceCode": "11", "cityCode": "1101",
            "countyCode": "110105", "provinceName": "北京", "cityName": "北京市",
            "countyName": "朝阳区", "receiverAddress": "建国路88号"}})");
}

class OrderPlace : public AddressFixture {
  public:
    // The table rows of the tests reach the fixture through a reference to it.
    using MallFrameFixture::navigation;

  protected:
    void SetUp() override {
        AddressFixture::SetUp();
        standin::resetMallOrderPlacement();
        ui::TextMetrics::setCurrent(std::make_shared<ui::FixedAdvanceTextMetrics>());
    }
    void TearDown() override {
        leave();
        screen.reset();
        ui::TextMetrics::setCurrent(nullptr);
        AddressFixture::TearDown();
    }

  public:
    // The demo subscriber signed in and known to the mall (brand "0", points 3280, province 11).
    void signedIn() {
        signIn(kPlaceNumber, "123456");
        ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserBrand("0");
        s.setUserValue("3280");
        s.setUserProvince("11");
        s.setUserLevel("1");
    }
    // Takes the screen away with its countdown, its requests, alerts and pick list.
    void leave() {
        for (const auto& p : ui::Popover::visiblePopovers()) p->dismiss(false);
        if (!screen) return;
        while (screen->timerRunning()) screen->verificationCodeButtonTimerFired();
        screen->userAuthentication()->setRequestDelegatNil();
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
    void open(const PJson& gift = placeGift(), const PJson& info = placeInfo()) {
        leave();
        screen = std::dynamic_pointer_cast<ROZavuHDOrderConfirmVC>(shell::FeatureScreens::make("ROZavuHDOrderConfirmVC"));
        ASSERT_TRUE(screen);
        screen->setGiftDetailInfoDict(std::make_shared<PJson>(gift));
        screen->setExchangeInfoDict(info);
        navigation()->pushViewController(screen, false);
        ui::testing::finishAnimations();
        server_->clearReceived();
    }
    ui::ViewPtr byTag(int tag) const {
        screen->orderConfirmTableView()->layoutIfNeeded();
        return screen->orderConfirmTableView()->viewWithTag(tag);
    }
    template <class T>
    std::shared_ptr<T> byTagAs(int tag) const {
        return std::dynamic_pointer_cast<T>(byTag(tag));
    }
    std::string total() const {
        auto l = byTagAs<ui::Label>(ROZavuHDOrderConfirmVC::kTotalTag);
        return l ? l->text() : "<none>";
    }
    // The stepper button at `x` in the quantity box.
    ui::ViewPtr stepper(double x) const {
        auto field = byTag(ROZavuHDOrderConfirmVC::kQuantityTag);
        if (!field || !field->superview()) return nullptr;
        for (const auto& v : field->superview()->subviews())
            if (std::dynamic_pointer_cast<ui::Button>(v) && v->frame().origin.x == x) return v;
        return nullptr;
    }
    void typeQuantity(const std::string& text) {
        auto field = byTagAs<ui::TextField>(ROZavuHDOrderConfirmVC::kQuantityTag);
        ASSERT_TRUE(field);
        field->setText(text);
        screen->textFieldDidEndEditing(*field);
    }
    void typeCode(const std::string& code) {
        auto field = byTagAs<ui::TextField>(5);
        ASSERT_TRUE(field);
        field->setText(code);
        screen->textFieldDidEndEditing(*field);
    }
    void dismissAlerts() {
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
    }
    void settleScreen() { settle(screen); }
    // Asks for the SMS code, types it and submits, the stand-in answering "ddqr" with a success
    // envelope around `retInfo`; the screen is left settled.
    void submitAnsweredWith(const PJson& retInfo) {
        standin::MallOverride o;
        o.body = PJson{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", retInfo}}.dump();
        server_->mall().setOverride("ddqr", o);
        screen->buttonPressed(52);
        settleScreen();
        typeCode("8000");
        screen->buttonPressed(53);
        settleScreen();
        ui::testing::finishAnimations();
    }
    // The add form hands back another address of the subscriber.
    void handBackAnAddress() {
        screen->setUserCurAddr(PJson::parse(
            R"({"addressId": "A1002", "userMobile": "13800138000", "districtCode": "310115"})"));
    }
    std::vector<PJson> beansNamed(const std::string& name) const {
        std::vector<PJson> out;
        for (const auto& b : beans())
            if (b.value("busicode", "") == name) out.push_back(b);
        return out;
    }

    std::shared_ptr<ROZavuHDOrderConfirmVC> screen;
};

TEST_F(OrderPlace, EveryControlReachesItsHandler) {
    signedIn();
    struct Row {
        const char* control;
        std::function<ui::ViewPtr(OrderPlace&)> find;
        std::function<void(OrderPlace&)> check;
    };
    const Row rows[] = {
        {"quantity field 3", [](OrderPlace& t) { return t.byTag(3); },
         [](OrderPlace& t) { EXPECT_FALSE(t.screen->backGroundButton()->isHidden()); }},
        {"plus", [](OrderPlace& t) { return t.stepper(95); },
         [](OrderPlace& t) { EXPECT_EQ(t.screen->amount(), "2"); }},
        {"minus", [](OrderPlace& t) { t.screen->plusValue(); return t.stepper(0); },
         [](OrderPlace& t) { EXPECT_EQ(t.screen->amount(), "1"); }},
        {"delivery time 10", [](OrderPlace& t) { return t.byTag(10); },
         [](OrderPlace& t) {
             ASSERT_TRUE(t.screen->deliverPopover());
             EXPECT_TRUE(t.screen->deliverPopover()->isPopoverVisible());
         }},
        {"SMS field 5", [](OrderPlace& t) { return t.byTag(5); },
         [](OrderPlace& t) { EXPECT_FALSE(t.screen->backGroundButton()->isHidden()); }},
        {"SMS button 52", [](OrderPlace& t) { return t.byTag(52); },
         [](OrderPlace& t) {
             EXPECT_EQ(t.screen->busiCode(), "fsdxqrm");
             EXPECT_TRUE(t.screen->timerRunning());
         }},
        {"submit 53", [](OrderPlace& t) { return t.byTag(53); },
         [](OrderPlace& t) { EXPECT_EQ(t.alertTag(), 102); }},
        {"address row", [](OrderPlace& t) { return t.byTag(6); },
         [](OrderPlace& t) {
             EXPECT_FALSE(t.screen->selectAddressBackground()->isHidden());
             EXPECT_EQ(t.screen->busiCode(), "cxshdz");
         }},
        {"dimmer", [](OrderPlace& t) { t.screen->closeBackground()->setHidden(false); return t.screen->closeBackground(); },
         [](OrderPlace& t) { EXPECT_TRUE(t.screen->closeBackground()->isHidden()); }},
        {"manage addresses", [](OrderPlace& t) {
             t.screen->selectAddressBackground()->setHidden(false);
             return std::static_pointer_cast<ui::View>(t.screen->managerAddressButton()); },
         [](OrderPlace& t) {
             ui::testing::finishAnimations();
             auto list = std::dynamic_pointer_cast<mall::orders::ROZavuHDMyAddressVC>(t.navigation()->topViewController());
             ASSERT_TRUE(list);
             EXPECT_EQ(list->selectTag(), "ddqr");
         }},
        {"keyboard cover", [](OrderPlace& t) { t.screen->backGroundButton()->setHidden(false); return t.screen->backGroundButton(); },
         [](OrderPlace& t) { EXPECT_TRUE(t.screen->backGroundButton()->isHidden()); }},
        {"bar back 2002", [](OrderPlace& t) { return std::static_pointer_cast<ui::View>(t.screen->backButton()); },
         [](OrderPlace& t) {
             ui::testing::finishAnimations();
             EXPECT_NE(t.navigation()->topViewController(), t.screen);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        open();
        auto view = row.find(*this);
        ASSERT_TRUE(view);
        ASSERT_TRUE(ui::testing::tap(view)) << ui::testing::describe(*view);
        row.check(*this);
        dismissAlerts();
    }
    // The no-picture button, where the page shows one, loads the picture and goes.
    open();
    if (auto button = byTag(25)) {
        ASSERT_TRUE(ui::testing::tap(button));
        EXPECT_TRUE(button->isHidden());
    }
    // A picker row: the choice goes out as the default address.
    open();
    screen->myAddressArray() = mall::orders::MallAddressRecord::parse(R"([{"addressId": "A1002",
        "receiverName": "张丽", "countyCode": "310115"}])");
    screen->selectAddressBackground()->setHidden(false);
    screen->selectAddressTableView()->reloadData();
    screen->selectAddressTableView()->layoutIfNeeded();
    auto cell = screen->selectAddressTableView()->viewWithTag(51);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::testing::tap(cell));
    EXPECT_EQ(screen->busiCode(), "xgshdz");
    EXPECT_TRUE(screen->selectAddressBackground()->isHidden());
    settleScreen();
}

TEST_F(OrderPlace, QuantityAndTotal) {
    signedIn();
    PJson virtualGift = placeGift();
    virtualGift["deliverType"] = 2;
    struct Case {
        const char* typed;
        bool physical;
        const char* amount;
        const char* alert;  // "" for none
        const char* total;  // 200 a gift, fee 10
    } cases[] = {
        {"3", true, "3", "", "610"},        {"0", true, "1", "输入错误！", "210"},
        {"", true, "1", "输入错误！", "210"},  {"abc", true, "1", "输入错误！", "210"},
        {"1a", true, "1", "输入错误！", "210"}, {"007", true, "1", "输入错误！", "210"},
        {"6", false, "5", "非实物类礼品不能超过5件", "1010"}, {"6", true, "6", "", "1210"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        open(c.physical ? placeGift() : virtualGift);
        typeQuantity(c.typed);
        EXPECT_EQ(screen->amount(), c.amount);
        EXPECT_EQ(byTagAs<ui::TextField>(3)->text(), c.amount);
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(total(), c.total);
        // The fee labels follow the total measured in the 14-point system font.
        const double w1 = ui::TextMetrics::current().measure(c.total, ui::Font::systemFont(14), 280).width;
        EXPECT_EQ(byTag(444)->frame().origin.x, w1 + 210);
        EXPECT_EQ(byTag(44)->frame().origin.x, w1 + 300);
        dismissAlerts();
    }
    // + stops at 5 for a virtual gift and at 999 for a physical one; − at 1 does nothing.
    struct Limit {
        bool physical;
        const char* start;
        const char* afterPlus;
    } limits[] = {{false, "5", "5"}, {false, "4", "5"}, {true, "999", "999"}, {true, "998", "999"}};
    for (const auto& l : limits) {
        SCOPED_TRACE(l.start);
        open(l.physical ? placeGift() : virtualGift);
        typeQuantity(l.start);
        screen->plusValue();
        EXPECT_EQ(screen->amount(), l.afterPlus);
        EXPECT_EQ(total(), std::to_string(200 * std::stoi(l.afterPlus) + 10));
    }
    open();
    screen->cutValue();
    EXPECT_EQ(screen->amount(), "1");
    EXPECT_EQ(total(), "210");
    EXPECT_FALSE(ui::testing::topAlert());
}

TEST_F(OrderPlace, SubmitChecksInOrder) {
    signedIn();
    struct Case {
        const char* name;
        std::function<void(PJson& gift, PJson& info)> change;
        const char* code;
        int tag;
        const char* text;
    } cases[] = {
        {"no code", [](PJson&, PJson&) {}, "", 102, "请输入短信验证码"},
        {"fee NULL", [](PJson&, PJson& i) { i["intergralValue"] = "NULL"; }, "8000", 102,
         "抱歉您无法兑换，此礼品配送积分存在异常。如有疑问，请咨询当地40517"},
        {"points", [](PJson& g, PJson&) { g["hCurValue"] = 3271; }, "8000", 104, "您的积分不够，请修改数量"},
        {"no address", [](PJson&, PJson& i) { i["needWriteAddr"] = 1; }, "8000", 103,
         "您还未填写收货地址，请填写后继续进行礼品兑换"},
        {"other province", [](PJson&, PJson& i) { i["isExistPLWare"] = true; i["userCurAddr"]["provinceCode"] = "31"; },
         "8000", 105, "尊敬的用户，该礼品是本省礼品，收货地址必须是手机归属省份，请重新选择地址后再提交"},
        {"not offered", [](PJson&, PJson& i) { i["lessType"] = "2"; }, "8000", 108, "您所选择的礼品在贵省暂不提供兑换服务"},
        {"out of stock", [](PJson&, PJson& i) { i["lessType"] = "3"; }, "8000", 108,
         "该礼品在您选择的配送省份缺货，暂不允许兑换服务"},
        {"other lessType", [](PJson&, PJson& i) { i["lessType"] = "7"; }, "8000", 0, ""},
        // Points exactly equal to the total pass; a short code is accepted by submit.
        {"exact points", [](PJson& g, PJson&) { g["hCurValue"] = 3270; }, "80", -1, ""},
        {"local gift, store type 3", [](PJson& g, PJson& i) { i["isExistPLWare"] = 1; i["lessType"] = "3"; g["wareStorageType"] = 3; },
         "8000", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PJson gift = placeGift(), info = placeInfo();
        c.change(gift, info);
        open(gift, info);
        typeCode(c.code);
        screen->buttonPressed(53);
        EXPECT_EQ(alertTag(), c.tag < 0 ? 0 : c.tag);
        EXPECT_EQ(alertText(), c.text);
        EXPECT_EQ(screen->busiCode(), c.tag < 0 ? "ddqr" : "");
        dismissAlerts();
        settleScreen();
        dismissAlerts();
    }
    // An SMS request not yet answered refuses the order (check 3 comes before the points).
    server_->mall().setOverride("fsdxqrm", placeOverride(std::nullopt, "", 300ms));
    PJson poor = placeGift();
    poor["hCurValue"] = 99999;
    open(poor);
    typeCode("8000");
    screen->buttonPressed(52);
    screen->buttonPressed(53);
    EXPECT_EQ(alertTag(), 102);
    EXPECT_EQ(alertText(), "您的短信验证码请求还未正确返回，请稍后提交订单！");
    dismissAlerts();
    // Without a mall login: the login prompt 101.
    ROZavuHDUserAuthentication().setIsAuthenticate(false);
    screen->buttonPressed(53);
    EXPECT_EQ(alertTag(), 101);
    dismissAlerts();
}

TEST_F(OrderPlace, OrderBeansOfAPhysicalAndAVirtualGift) {
    signedIn();
    PJson virtualInfo = placeInfo();
    virtualInfo["isLogicWare"] = 0;
    virtualInfo["intergralValue"] = 0;
    virtualInfo["userCurAddr"] = "";
    struct Case {
        const char* name;
        PJson info;
        bool physical;
    } cases[] = {{"physical", placeInfo(), true}, {"virtual", virtualInfo, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(placeGift(), c.info);
        typeQuantity("2");
        screen->selectName("不限时间");
        typeCode("8000");
        screen->buttonPressed(53);
        const auto& bean = screen->requestBeanDict();
        EXPECT_EQ(bean.value("busicode", ""), "ddqr");
        EXPECT_EQ(bean.value("wareId", ""), "W0001");
        EXPECT_EQ(bean.value("amount", PJson()), "2");
        EXPECT_EQ(bean.value("userScore", PJson()), "3280");
        EXPECT_EQ(bean.value("sessionKey", ""), "SKW00018000");
        EXPECT_EQ(bean.value("confirmCode", ""), "8000");
        EXPECT_EQ(bean.value("province", ""), "11");
        EXPECT_EQ(bean.value("wareBrand", ""), "0");
        EXPECT_EQ(bean.value("userLevel", ""), "1");
        EXPECT_EQ(bean.contains("addressId"), c.physical);
        EXPECT_EQ(bean.contains("deliverTime"), c.physical);
        if (c.physical) {
            EXPECT_EQ(bean.value("addressId", ""), "A1001");
            EXPECT_EQ(bean.value("deliverTime", ""), "03");
        }
        settleScreen();
        dismissAlerts();
    }
}

TEST_F(OrderPlace, PlacedOrderOpensTheSuccessPage) {
    signedIn();
    open();
    screen->buttonPressed(52);
    settleScreen();
    EXPECT_EQ(screen->busiCode(), "");
    EXPECT_FALSE(ui::testing::topAlert());
    // The answer cleared the hand-over flag and left the login confirmed.
    EXPECT_FALSE(ROZavuHDUserAuthentication().getIsLoginOK());
    EXPECT_TRUE(ROZavuHDUserAuthentication().getIsAuthenticate());
    typeCode(standin::mallDemoSmsCode(kPlaceNumber));
    screen->buttonPressed(53);
    settleScreen();
    EXPECT_FALSE(ui::testing::topAlert()) << alertText();
    ui::testing::finishAnimations();
    auto page = std::dynamic_pointer_cast<mall::orders::ROZavuHDOrdersSuccessTipsVC>(navigation()->topViewController());
    ASSERT_TRUE(page);
    const auto& placed = page->orderSuccessDict();
    EXPECT_EQ(placed.value("ordSeq", "").rfind("D", 0), 0u);
    EXPECT_EQ(placed.value("ishasremindSecond", ""), "1");  // an address record
    EXPECT_EQ(placed.value("hasSuccessRemind", ""), "1");   // the stand-in reminds for W0001
    EXPECT_EQ(navigation()->viewControllers().end()[-2], screen);  // the confirmation stays below
    // The points the order took: 200 + fee 10.
    EXPECT_EQ(ROZavuHDUserAuthentication().getUserValue(), "3070");
    // One balance: the interface server's points query (the side panel's "积分") says the same.
    {
        RequestHeader request{};
        std::strncpy(request.phoneNumber, kPlaceNumber, sizeof request.phoneNumber - 1);
        std::strcpy(request.systemType, "7");
        std::strcpy(request.interfaceCode, "801");
        AmountAnswer* points = nullptr;
        iface_query_points(&request, &points);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->header.status, kStatusSuccess);
        EXPECT_STREQ(points->body.amount, "3070");
        iface_query_points_free(points);
    }
    // A wrong code is refused by the server with alert 106, which closes the screen.
    open();
    screen->buttonPressed(52);
    settleScreen();
    typeCode("1234");
    screen->buttonPressed(53);
    settleScreen();
    EXPECT_EQ(alertTag(), 106);
    EXPECT_EQ(alertText(), "短信验证码错误，请重新输入");
    ui::testing::answerAlert(0);
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), screen);
}

// Ids the server sends as numbers go back as numbers: the gift's in the pre-check and the
// order, the chosen address's in the address change and the order.
TEST_F(OrderPlace, NumericIdsGoBackAsNumbers) {
    signedIn();
    PJson gift = placeGift();
    gift["wareId"] = 37;
    PJson info = placeInfo();
    info["wareInfo"]["wareId"] = 37;
    open(gift, info);
    screen->didSelectRow(*screen->orderConfirmTableView(), ui::IndexPath{1, 0});
    settleScreen();
    ASSERT_EQ(screen->myAddressArray().size(), 3u);
    ASSERT_EQ(screen->myAddressArray()[2]["addressId"], 1003);
    screen->didSelectRow(*screen->selectAddressTableView(), ui::IndexPath{0, 2});
    settleScreen();
    EXPECT_EQ(names(), (std::vector<std::string>{"cxshdz", "xgshdz", "zjdh"}));
    EXPECT_EQ(beansNamed("xgshdz").at(0)["addressId"], 1003);
    EXPECT_EQ(beansNamed("zjdh").at(0)["wareId"], 37);
    // The stand-in's new pre-check names the gift and the chosen address by their numbers.
    EXPECT_EQ(screen->exchangeInfoDict()["userCurAddr"]["addressId"], 1003);
    typeCode("8000");
    screen->buttonPressed(53);
    const auto& order = screen->requestBeanDict();
    EXPECT_EQ(order.value("busicode", ""), "ddqr");
    EXPECT_EQ(order["wareId"], 37);
    EXPECT_EQ(order["addressId"], 1003);
    EXPECT_TRUE(order["wareId"].is_number_integer());
    EXPECT_TRUE(order["addressId"].is_number_integer());
    settleScreen();
    dismissAlerts();
}

TEST_F(OrderPlace, PickerChoiceAsksThePreCheckAgain) {
    signedIn();
    open();
    auto& main = *screen->orderConfirmTableView();
    screen->didSelectRow(main, ui::IndexPath{1, 0});
    EXPECT_FALSE(screen->selectAddressBackground()->isHidden());
    settleScreen();
    ASSERT_EQ(screen->myAddressArray().size(), 3u);
    screen->didSelectRow(*screen->selectAddressTableView(), ui::IndexPath{0, 1});
    EXPECT_TRUE(screen->selectAddressBackground()->isHidden());
    EXPECT_EQ(screen->myAddressArray()[1].value("districtCode", ""), "310115");
    EXPECT_EQ(screen->exchangeInfoDict()["userCurAddr"].value("districtCode", ""), "310115");
    EXPECT_EQ(screen->exchangeInfoDict()["needWriteAddr"], 0);
    settleScreen();
    EXPECT_EQ(names(), (std::vector<std::string>{"cxshdz", "xgshdz", "zjdh"}));
    const auto check = beansNamed("zjdh");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0]["amount"], 1);
    EXPECT_EQ(check[0].value("wareId", ""), "W0001");
    const auto choice = beansNamed("xgshdz");
    ASSERT_EQ(choice.size(), 1u);
    EXPECT_EQ(choice[0]["isDefaultAddr"], true);
    EXPECT_EQ(choice[0].value("districtCode", ""), "310115");
    EXPECT_EQ(choice[0].value("postCode", ""), "200120");
    // The new pre-check record replaced the old one: the chosen address is the current one.
    EXPECT_EQ(screen->exchangeInfoDict()["userCurAddr"].value("addressId", ""), "A1002");
    EXPECT_FALSE(screen->exchangeInfoDict().contains("districtCode"));
    EXPECT_EQ(loadingShown, loadingClosed);
    // Leaving the address list asks for the addresses again; NO does nothing.
    server_->clearReceived();
    screen->setIsManagerAddress(false);
    screen->setIsManagerAddress(true);
    settleScreen();
    EXPECT_EQ(names(), std::vector<std::string>{"cxshdz"});
}

TEST_F(OrderPlace, AddFormGetsTheProvinceLockInAnyTruthyForm) {
    signedIn();
    struct Case {
        PJson local;
        const char* tag;
    } cases[] = {{true, "true"}, {1, "true"}, {"1", "true"}, {"true", "true"},
                 {false, "false"}, {0, "false"}, {"0", "false"}, {PJson(), "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.dump());
        PJson info = placeInfo();
        info["needWriteAddr"] = 1;
        info["isExistPLWare"] = c.local;
        open(placeGift(), info);
        screen->didSelectRow(*screen->orderConfirmTableView(), ui::IndexPath{1, 0});
        ui::testing::finishAnimations();
        auto form = std::dynamic_pointer_cast<mall::orders::ROZavuHDAddAddressVC>(navigation()->topViewController());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->selectTag(), c.tag);
    }
    // The form hands a new address back: "xgshdz" with its "districtCode", then "zjdh".
    PJson info = placeInfo();
    info["needWriteAddr"] = 1;
    open(placeGift(), info);
    screen->setUserCurAddr(PJson::parse(R"({"addressId": 1003, "receiverName": "张强", "userMobile": "13800138000",
        "provinceCode": "44", "cityCode": "4401", "districtCode": "440106", "receiverPostCode": "510620"})"));
    EXPECT_EQ(screen->exchangeInfoDict()["needWriteAddr"], 0);
    settleScreen();
    EXPECT_EQ(names(), (std::vector<std::string>{"xgshdz", "zjdh"}));
    EXPECT_EQ(beansNamed("xgshdz")[0].value("districtCode", ""), "440106");
    // The address's id is a number at the stand-in; it went out and came back as one.
    EXPECT_EQ(beansNamed("xgshdz")[0]["addressId"], 1003);
    EXPECT_EQ(screen->exchangeInfoDict()["userCurAddr"]["addressId"], 1003);
    // A tap on the address row of a virtual gift, or without a mall login, does nothing.
    ROZavuHDUserAuthentication().setIsAuthenticate(false);
    open(placeGift(), info);
    screen->didSelectRow(*screen->orderConfirmTableView(), ui::IndexPath{1, 0});
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->topViewController(), screen);
}

TEST_F(OrderPlace, SmsAnswerAfterAnAddressChangeIsReadAsTheSmsAnswer) {
    signedIn();
    struct Case {
        const char* name;
        std::optional<std::string> retCode;
        int alert;
    } cases[] = {{"success", std::nullopt, 0}, {"failure", std::string("1001"), 106}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The SMS answer is held until the pre-check has been read (released below).
        server_->mall().setOverride("fsdxqrm", placeOverride(c.retCode, "短信发送失败", 60s));
        PJson info = placeInfo();
        info["needWriteAddr"] = 1;
        open(placeGift(), info);
        screen->buttonPressed(52);
        screen->setUserCurAddr(PJson::parse(R"({"addressId": "A1002", "userMobile": "13800138000", "districtCode": "310115"})"));
        // The pre-check answers first and is read as the pre-check.
        ASSERT_TRUE(pump([&] { return screen->exchangeInfoDict()["userCurAddr"].is_object() &&
                                      screen->exchangeInfoDict().contains("sessionKey") &&
                                      screen->busiCode() == "zjdh" && loadingShown == loadingClosed; }));
        ASSERT_TRUE(pump([&] {
            server_->releaseDelayed();
            return screen->userAuthentication()->outstandingCount() == 0;
        }));
        settleScreen();
        EXPECT_EQ(alertTag(), c.alert);
        if (c.alert) {
            EXPECT_EQ(alertText(), "短信发送失败");
        }
        EXPECT_EQ(screen->busiCode(), c.retCode ? "zjdh" : "");
        dismissAlerts();
    }
}

// Every answer whose alert would close the confirmation (106 and 1500) that arrives while
// another screen lies on the confirmation is kept: it neither pops that screen nor closes the
// confirmation under it, and the busy indicator is gone; when the confirmation is on top again
// the alert shows and its button closes the confirmation. On top it shows at once.
TEST_F(OrderPlace, LateClosingAnswerUnderAnotherScreenWaitsUntilTheConfirmationIsOnTop) {
    signedIn();
    struct Request {
        const char* interface;
        const char* retCode;
        int tag;
        std::function<void(OrderPlace&)> send;
    } requests[] = {
        {"fsdxqrm", "1001", ROZavuHDOrderConfirmVC::kClosingAlertTag,
         [](OrderPlace& t) { t.screen->buttonPressed(52); }},
        {"xgshdz", "1001", ROZavuHDOrderConfirmVC::kClosingAlertTag,
         [](OrderPlace& t) { t.handBackAnAddress(); }},
        {"zjdh", "1001", ROZavuHDOrderConfirmVC::kClosingAlertTag,
         [](OrderPlace& t) { t.handBackAnAddress(); }},
        {"zjdh", "1619", mall::frame::kMallTimeOutAlertTag,
         [](OrderPlace& t) { t.handBackAnAddress(); }},
        {"ddqr", "1001", ROZavuHDOrderConfirmVC::kClosingAlertTag,
         [](OrderPlace& t) { t.screen->buttonPressed(53); }},
        {"cxshdz", "1619", mall::frame::kMallTimeOutAlertTag,
         [](OrderPlace& t) { t.screen->setIsManagerAddress(true); }},
    };
    // The screen on top when the answer comes; "" for none.
    const char* overs[] = {"ROZavuHDAddAddressVC", "ROZavuHDMyAddressVC",
                           "ROZavuHDOrdersSuccessTipsVC", ""};
    for (const auto& r : requests) {
        for (const char* over : overs) {
            SCOPED_TRACE(std::string(r.interface) + " " + r.retCode + " under '" + over + "'");
            server_->mall().clearOverrides();
            open();
            typeCode("8000");
            const int shown = loadingShown, closed = loadingClosed;
            // The other screen comes first, its own requests answered; the confirmation's
            // request goes out under it.
            std::shared_ptr<ui::ViewController> top;
            if (*over) {
                top = shell::FeatureScreens::make(over);
                ASSERT_TRUE(top);
                navigation()->pushViewController(top, false);
                ui::testing::finishAnimations();
                if (auto list = std::dynamic_pointer_cast<mall::orders::ROZavuHDMyAddressVC>(top))
                    settle(list);
            }
            server_->mall().setOverride(r.interface,
                                        placeOverride(std::string(r.retCode), "失败", 0ms));
            r.send(*this);
            settleScreen();
            if (top) {
                EXPECT_FALSE(ui::testing::topAlert()) << alertText();
                EXPECT_EQ(navigation()->topViewController(), top);
                EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
                // The other screen leaves (animated, as its back button does): the kept alert
                // shows over the confirmation.
                navigation()->popViewController(true);
                ui::testing::finishAnimations();
                EXPECT_EQ(navigation()->topViewController(), screen);
            }
            EXPECT_EQ(alertTag(), r.tag);
            EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
            ui::testing::answerAlert(0);
            ui::testing::finishAnimations();
            EXPECT_FALSE(ui::testing::topAlert()) << alertText();
            EXPECT_NE(navigation()->topViewController(), screen);
            dismissAlerts();
        }
    }
}

// The add form's address change fails while the form is still on top: nothing shows there; the
// form closes and the failure shows on the confirmation, whose button closes it. A confirmation
// that never comes on top again (the mall goes back to its home) never shows the kept alert.
TEST_F(OrderPlace, FailedChangeFromTheAddFormShowsWhenTheFormCloses) {
    signedIn();
    for (const bool backHome : {false, true}) {
        SCOPED_TRACE(backHome ? "the mall back to its home" : "the form closes");
        server_->mall().clearOverrides();
        PJson info = placeInfo();
        info["needWriteAddr"] = 1;
        open(placeGift(), info);
        screen->didSelectRow(*screen->orderConfirmTableView(), ui::IndexPath{1, 0});
        ui::testing::finishAnimations();
        auto form = std::dynamic_pointer_cast<mall::orders::ROZavuHDAddAddressVC>(
            navigation()->topViewController());
        ASSERT_TRUE(form);
        server_->mall().setOverride("xgshdz",
                                    placeOverride(std::string("1001"), "设置默认地址失败", 0ms));
        handBackAnAddress();
        settleScreen();
        EXPECT_EQ(names(), std::vector<std::string>{"xgshdz"});
        EXPECT_FALSE(ui::testing::topAlert()) << alertText();
        EXPECT_EQ(navigation()->topViewController(), form);
        if (backHome) {
            navigation()->popToRootViewController(true);
            ui::testing::finishAnimations();
            EXPECT_FALSE(ui::testing::topAlert()) << alertText();
            continue;
        }
        form->backToPreviousView();
        ui::testing::finishAnimations();
        ASSERT_EQ(navigation()->topViewController(), screen);
        EXPECT_EQ(alertTag(), ROZavuHDOrderConfirmVC::kClosingAlertTag);
        EXPECT_EQ(alertText(), "设置默认地址失败");
        ui::testing::answerAlert(0);
        ui::testing::finishAnimations();
        EXPECT_FALSE(ui::testing::topAlert()) << alertText();
        EXPECT_NE(navigation()->topViewController(), screen);
    }
}

// Closing the busy cover ends the requests it waited for: their failure answers come to
// nothing, also after the user has opened another screen. The SMS code request, sent without
// the cover, is still read.
TEST_F(OrderPlace, ClosingTheBusyCoverEndsItsRequests) {
    signedIn();
    struct Case {
        const char* interface;
        const char* retCode;
        std::function<void(OrderPlace&)> send;
        bool leaves;  // the user opens the add form after closing the cover
    } cases[] = {
        {"cxshdz", "1619", [](OrderPlace& t) { t.screen->setIsManagerAddress(true); }, false},
        {"cxshdz", "1619", [](OrderPlace& t) { t.screen->setIsManagerAddress(true); }, true},
        {"xgshdz", "1001", [](OrderPlace& t) { t.handBackAnAddress(); }, false},
        {"zjdh", "1001", [](OrderPlace& t) { t.handBackAnAddress(); }, true},
        {"ddqr", "1001", [](OrderPlace& t) { t.screen->buttonPressed(53); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interface) + (c.leaves ? " then the add form" : ""));
        server_->mall().clearOverrides();
        open();
        typeCode("8000");
        // The failure answer is held until it is released below.
        server_->mall().setOverride(c.interface,
                                    placeOverride(std::string(c.retCode), "失败", 60s));
        const int shown = loadingShown, closed = loadingClosed;
        c.send(*this);
        ASSERT_TRUE(pump([&] { return !beansNamed(c.interface).empty(); }));
        EXPECT_EQ(loadingShown - shown, 1);
        screen->buttonPressed(52);
        core::NotificationCenter::defaultCenter().post("cancel_notification");
        EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
        std::shared_ptr<ui::ViewController> form;
        if (c.leaves) {
            form = shell::FeatureScreens::make("ROZavuHDAddAddressVC");
            navigation()->pushViewController(form, false);
        }
        ASSERT_TRUE(pump([&] {
            server_->releaseDelayed();
            return screen->userAuthentication()->outstandingCount() == 0;
        }));
        ui::testing::finishAnimations();
        EXPECT_FALSE(ui::testing::topAlert()) << alertText();
        EXPECT_EQ(navigation()->topViewController(), c.leaves ? form : screen);
        EXPECT_EQ(screen->busiCode(), "");  // the SMS answer was read
        EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
    }
}

// The answers that fail, each with its alert: a time-out, a refused address list, an unknown
// user, no answer at all, and a login-bound request without any login.
TEST_F(OrderPlace, FailureRowsAndTheirAlerts) {
    struct Case {
        const char* name;
        const char* interface;
        standin::MallOverride answer;
        int tag;
    } cases[] = {
        {"zjdh 1619", "zjdh", placeOverride(std::string("1619"), "", 0ms), 1500},
        {"cxshdz 1619", "cxshdz", placeOverride(std::string("1619"), "", 0ms), 1500},
        {"cxshdz refused", "cxshdz", placeOverride(std::string("1001"), "地址查询失败", 0ms), 102},
        {"cxshdz not logged in", "cxshdz",
         [] {
             standin::MallOverride o;
             o.isLogin = "no";
             return o;
         }(),
         101},
        {"cxshdz no answer", "cxshdz",
         [] {
             standin::MallOverride o;
             o.closeConnection = true;
             return o;
         }(),
         2023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signedIn();
        server_->mall().clearOverrides();
        server_->mall().setOverride(c.interface, c.answer);
        open();
        const int shown = loadingShown, closed = loadingClosed;
        if (std::string(c.interface) == "zjdh")
            screen->setUserCurAddr(PJson::parse(
                R"({"addressId": "A1002", "userMobile": "13800138000", "districtCode": "310115"})"));
        else
            screen->setIsManagerAddress(true);
        settleScreen();
        EXPECT_EQ(alertTag(), c.tag) << alertText() << " " << [&] {
            std::string n;
            for (const auto& b : beans()) n += b.value("busicode", "") + " ";
            return n;
        }();
        EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
        if (c.tag == 101) {
            EXPECT_FALSE(ROZavuHDUserAuthentication().getIsAuthenticate());
        }
        if (c.tag == 1500) {
            ui::testing::answerAlert(0);
            ui::testing::finishAnimations();
            EXPECT_NE(navigation()->topViewController(), screen);
        }
        dismissAlerts();
    }
    // Without any login a login-bound request is not sent: `toLoginViewController` prompts.
    server_->mall().clearOverrides();
    open();
    ROZavuHDUserAuthentication().rozavuSetNoAuthentication();
    ROZavuHDUserAuthentication().setIsLoginOK(false);
    const int shown = loadingShown, closed = loadingClosed;
    screen->setIsManagerAddress(true);
    EXPECT_EQ(alertTag(), ROZavuHDOrderConfirmVC::kLoginAlertTag);
    EXPECT_EQ(alertText(), "您还未登录，请先登录后再查看！");
    EXPECT_EQ(loadingShown - shown, loadingClosed - closed);
    EXPECT_TRUE(beansNamed("cxshdz").empty());
    dismissAlerts();
}

// A typed quantity counts whole: the total shows it, the points check weighs it and the order
// carries it. Only a quantity whose total would not fit an integer is refused as a wrong input.
TEST_F(OrderPlace, TypedQuantityCountsWholeInTheTotalAndTheOrder) {
    signedIn();
    PJson dear = placeGift();
    dear["hCurValue"] = "9000000000000";
    PJson virtualGift = placeGift();
    virtualGift["deliverType"] = 2;
    const std::string pasted(30, '9');
    struct Case {
        const char* name;
        PJson gift;
        std::string typed;
        const char* amount;
        const char* alert;  // "" for none
        const char* total;  // 200 a gift (or 9000000000000), fee 10
    } cases[] = {
        {"1", placeGift(), "1", "1", "", "210"},
        {"5", placeGift(), "5", "5", "", "1010"},
        {"999", placeGift(), "999", "999", "", "199810"},
        {"1000", placeGift(), "1000", "1000", "", "200010"},
        {"14 digits", placeGift(), "10000000000000", "10000000000000", "", "2000000000000010"},
        {"30-digit paste", placeGift(), pasted, "1", "输入错误！", "210"},
        {"30-digit paste, virtual gift", virtualGift, pasted, "5", "非实物类礼品不能超过5件",
         "1010"},
        {"dear gift, 1000", dear, "1000", "1000", "", "9000000000000010"},
        {"dear gift, product beyond", dear, "1000000000", "1", "输入错误！", "9000000000010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.gift);
        typeQuantity(c.typed);
        EXPECT_EQ(screen->amount(), c.amount);
        EXPECT_EQ(byTagAs<ui::TextField>(3)->text(), c.amount);
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(total(), c.total);
        dismissAlerts();
        // The points check weighs the same total: one point short is refused, the total itself
        // passes and the order carries the quantity shown.
        typeCode("8000");
        const long long needed = std::stoll(c.total);
        ROZavuHDUserAuthentication().setUserValue(std::to_string(needed - 1));
        screen->buttonPressed(53);
        EXPECT_EQ(alertTag(), ROZavuHDOrderConfirmVC::kPointsAlertTag);
        dismissAlerts();
        ROZavuHDUserAuthentication().setUserValue(std::to_string(needed));
        screen->buttonPressed(53);
        EXPECT_FALSE(ui::testing::topAlert()) << alertText();
        EXPECT_EQ(screen->requestBeanDict().value("busicode", ""), "ddqr");
        EXPECT_EQ(screen->requestBeanDict().value("amount", PJson()), c.amount);
        settleScreen();
        dismissAlerts();
    }
}

// The success page's two flags: "0" only for the empty text itself.
TEST_F(OrderPlace, SuccessFlagsFollowTheEmptyTextOnly) {
    signedIn();
    struct Case {
        const char* name;
        PJson userCurAddr;  // null: absent
        std::optional<std::string> successRemind;
        const char* second;
        const char* remind;
    } cases[] = {{"address record", placeInfo()["userCurAddr"], std::string("<p>x</p>"), "1", "1"},
                 {"empty address, empty remind", PJson(""), std::string(""), "0", "0"},
                 {"absent address", PJson(), std::nullopt, "1", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PJson info = placeInfo();
        info.erase("userCurAddr");
        if (!c.userCurAddr.is_null()) info["userCurAddr"] = c.userCurAddr;
        open(placeGift(), info);
        PJson retInfo{{"ordSeq", "D1"}, {"userScore", "100"}};
        if (c.successRemind) retInfo["successRemind"] = *c.successRemind;
        submitAnsweredWith(retInfo);
        auto page = std::dynamic_pointer_cast<mall::orders::ROZavuHDOrdersSuccessTipsVC>(
            navigation()->topViewController());
        ASSERT_TRUE(page) << alertText();
        EXPECT_EQ(page->orderSuccessDict().value("ishasremindSecond", ""), c.second);
        EXPECT_EQ(page->orderSuccessDict().value("hasSuccessRemind", ""), c.remind);
        server_->mall().clearOverrides();
    }
}

// A placed order's answer without a sound order number is refused: the closing alert with the
// standard text, and no success page with an empty number.
TEST_F(OrderPlace, PlacedOrderWithoutItsNumberIsRefused) {
    signedIn();
    const struct {
        const char* name;
        PJson retInfo;
    } cases[] = {{"no record", PJson()},
                 {"no number", PJson{{"userScore", "100"}}},
                 {"an empty number", PJson{{"ordSeq", ""}}},
                 {"a number as the number", PJson{{"ordSeq", 123456789}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(placeGift(), placeInfo());
        submitAnsweredWith(c.retInfo);
        EXPECT_FALSE(std::dynamic_pointer_cast<mall::orders::ROZavuHDOrdersSuccessTipsVC>(
            navigation()->topViewController()));
        EXPECT_EQ(alertTag(), ROZavuHDOrderConfirmVC::kClosingAlertTag);
        EXPECT_EQ(alertText(),
                  "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。");
        dismissAlerts();
        server_->mall().clearOverrides();
    }
}

TEST_F(OrderPlace, DeliveryCodes) {
    signedIn();
    open();
    struct Case {
        const char* text;
        const char* code;
    } cases[] = {{"周六日及公共假期", "02"}, {"不限时间", "03"}, {"周一至周五", "01"}};
    for (const auto& c : cases) {
        screen->showDeliverTimeLabel();
        ASSERT_TRUE(screen->deliverPopover()->isPopoverVisible());
        auto list = std::dynamic_pointer_cast<mall::frame::ROZavuHDSelectTableViewController>(
            screen->deliverPopover()->contentViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->selectStr(), "配送方式");
        EXPECT_EQ(list->selectArray(), screen->tableSelectOptions());
        list->tableView()->layoutIfNeeded();
        auto row = ui::testing::findByText(c.text, list->view());
        ASSERT_TRUE(row);
        ASSERT_TRUE(ui::testing::tap(row));
        ui::testing::finishAnimations();
        EXPECT_EQ(screen->deliverTimeCode(), c.code);
        EXPECT_EQ(screen->deliverTimeString(), c.text);
        EXPECT_EQ(byTagAs<ui::Button>(10)->currentTitle(), c.text);
        EXPECT_FALSE(screen->deliverPopover()->isPopoverVisible());
    }
}

TEST_F(OrderPlace, SmsFieldKeyboardOffset) {
    signedIn();
    open();
    const double msg = screen->msgHeight();
    struct Case {
        ui::Rect table;
        double offset;
        bool moves;
    } cases[] = {{{0, 0, 742, 606}, 0, true}, {{0, 0, 742, 606}, 40, true}, {{0, 0, 742, 2000}, 0, false}};
    for (const auto& c : cases) {
        const auto frame = screen->keyboardFrame(c.table, c.offset, 31);
        ASSERT_EQ(frame.has_value(), c.moves);
        if (!frame) continue;
        const double d = c.table.size.height - 396 - msg - 200 - 31 + c.offset;
        EXPECT_EQ(*frame, ui::Rect(0, d - 66, 742, c.table.size.height));
    }
    // Editing moves the screen's view; the end of editing lays it out again and keeps the code.
    const ui::Rect before = screen->view()->frame();
    auto field = byTagAs<ui::TextField>(5);
    ASSERT_EQ(field, screen->verificationCodeTextField());
    screen->textFieldDidBeginEditing(*field);
    EXPECT_NE(screen->view()->frame(), before);
    field->setText("12");
    screen->textFieldDidEndEditing(*field);
    ui::testing::finishAnimations();
    EXPECT_EQ(screen->view()->frame(), before);
    EXPECT_EQ(screen->verificationCode(), "12");
    EXPECT_FALSE(byTag(123)->isHidden());
    // Typing is accepted only before character 4 (code) and 3 (quantity).
    EXPECT_TRUE(screen->shouldChangeCharactersInRange(*field, {3, 0}, "1"));
    EXPECT_FALSE(screen->shouldChangeCharactersInRange(*field, {4, 0}, "1"));
    auto quantity = byTagAs<ui::TextField>(3);
    EXPECT_TRUE(screen->shouldChangeCharactersInRange(*quantity, {2, 0}, "1"));
    EXPECT_FALSE(screen->shouldChangeCharactersInRange(*quantity, {3, 0}, "1"));
}

TEST_F(OrderPlace, CountdownHoldsTheScreenUntilItStops) {
    signedIn();
    open();
    screen->buttonPressed(52);
    auto button = byTagAs<ui::Button>(52);
    auto label = byTagAs<ui::Label>(11);
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(pump([&] { return label->text() == "(59秒再次获取)" && !label->isHidden(); }, 60s));
    settleScreen();
    // The screen leaves; the countdown keeps it until it stops, then lets it go.
    std::weak_ptr<ROZavuHDOrderConfirmVC> weak = screen;
    navigation()->popToRootViewController(false);
    ui::testing::finishAnimations();
    screen.reset();
    ASSERT_FALSE(weak.expired());
    {
        auto held = weak.lock();
        for (int n = held->timerCount(); n > 0; --n) held->verificationCodeButtonTimerFired();
        EXPECT_EQ(held->timerCount(), 100);
        EXPECT_FALSE(held->timerRunning());
    }
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "获取短信码");
    EXPECT_TRUE(weak.expired());
}

TEST_F(OrderPlace, LoginHandOverClosesTheScreenAndTellsTheGift) {
    signedIn();
    open();
    int told = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "rozavuorderBack", nullptr, [&](const core::Notification&) { ++told; });
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    screen->enterCertain(core::Value(
        core::Dictionary{{"isAuthenticate", "Authenticate"}, {"userPhoneNumber", kPlaceNumber}}));
    ui::testing::finishAnimations();
    EXPECT_EQ(told, 1);
    EXPECT_NE(navigation()->topViewController(), screen);
    EXPECT_TRUE(ROZavuHDUserAuthentication().getIsLoginOK());  // the hand-over was taken
}

TEST_F(OrderPlace, NoAnswerReachesAScreenThatClosedItself) {
    signedIn();
    server_->mall().setOverride("fsdxqrm", placeOverride("1001", "", 400ms));
    server_->mall().setOverride("xgshdz", placeOverride("1001", "修改失败", 0ms));
    open();
    screen->buttonPressed(52);
    screen->setUserCurAddr(PJson::parse(R"({"addressId": "A1002"})"));
    ASSERT_TRUE(pump([&] { return alertTag() == 106; }));
    EXPECT_EQ(alertText(), "修改失败");
    ui::testing::answerAlert(0);
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), screen);
    EXPECT_EQ(screen->userAuthentication()->outstandingCount(), 0u);
    // The SMS answer comes and goes: nothing shows.
    pump([] { return false; }, 800ms);
    EXPECT_FALSE(ui::testing::topAlert());
    EXPECT_EQ(loadingShown, loadingClosed);
}

}  // namespace
}  // namespace mallframetest
