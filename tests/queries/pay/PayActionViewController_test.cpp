// The web payment page: the signed request of the payment site, and the page's road from the
// serial number to the loaded page, its failures and its closing, against the stand-in.
#include "queries/pay/PayActionViewController.h"

#include "platform/core/Codec.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "queries/pay/RechargePageRequest.h"
#include "standin/DispatchService.h"
#include "tests/shell/LoginStandInFixture.h"
#include "tests/support/TestFiles.h"

#include <thread>

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using queries::PayActionViewController;
using queries::RechargePageRequest;

TEST(RechargePageRequest, SignsTheRawValuesAndEncodesTheQuery) {
    const std::string suffix = "qodr#%&+lesvBXnol";
    struct Case {
        RechargePageRequest request;
        const char* query;  // without the signature
    };
    const Case cases[] = {
        {{"13800138000", "50.00", "427163058416370", "P800001"},
         "/payment/wuxian_center.jsp?mobile=13800138000&money=50.00&merc=427163058416370"
         "&sn=P800001&ha="},
        // A serial number holding query characters cannot add or change a key.
        {{"13800138000", "10.00", "427163058416370", "A&ha=0 #"},
         "/payment/wuxian_center.jsp?mobile=13800138000&money=10.00&merc=427163058416370"
         "&sn=A%26ha%3D0%20%23&ha="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.sn);
        const std::string ha = core::Codec::md5Hex(c.request.merc + c.request.sn +
                                                   c.request.mobile + c.request.money + suffix);
        EXPECT_EQ(c.request.signature(suffix), ha);
        EXPECT_EQ(c.request.url("https://pay.example", suffix),
                  std::string("https://pay.example") + c.query + ha);
    }
    // A fixed set of values gives a fixed digest.
    const RechargePageRequest fixed{"13800138000", "50.00", "427163058416370", "P800001"};
    EXPECT_EQ(fixed.signature(suffix),
              core::Codec::md5Hex("427163058416370P80000113800138000" "50.00" + suffix));
}

TEST(RechargePageRequest, SuffixComesFromTheConfiguration) {
    testsupport::TempDir dir;
    core::AppPaths::setHomeForTesting(dir.path());
    core::Config::shared().reload();
    core::Config::shared().set(core::Config::kPaymentSignSuffix, "other");
    core::Config::shared().set(core::Config::kPaymentURL, "https://pay.example:1");
    RechargePageRequest r{"1", "2.00", "3", "4"};
    EXPECT_EQ(r.configuredUrl(), r.url("https://pay.example:1", "other"));
    core::AppPaths::setHomeForTesting({});
}

class PayActionViewControllerTest : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        serviceLogin("13800138000", "123456");
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        server->clearReceived();

        host = std::make_shared<ui::ViewController>();
        host->view()->setFrame({0, 0, 800, 700});
        page = std::make_shared<PayActionViewController>();
        page->setMerc_(PayActionViewController::kMerchantNumber);
        page->view()->setFrame({0, 0, 800, 700});
        host->view()->addSubview(page->view());
    }
    void TearDown() override {
        page.reset();
        host.reset();
        LoginStandInFixture::TearDown();
    }
    // Hands a payment over from a thread of its own, as the recharge page does.
    void pay(const std::string& number, const std::string& money) {
        page->setMobailNumber_(number);
        page->setPayMoney_(money);
        std::thread([p = page] { p->requestPaySwiftNumber(); }).join();
    }
    ui::WebViewRecordingEngine& engine() {
        return *ui::WebViewRecordingEngine::of(*page->payWebView_());
    }
    bool pageLoaded(std::size_t count = 1) {
        return pump([&] { return engine().loads().size() >= count; }, 60s);
    }
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<PayActionViewController> page;
};

TEST_F(PayActionViewControllerTest, FetchesTheSerialNumberThenShowsTheSignedPage) {
    pay("13912345678", "50.00");
    ASSERT_TRUE(pageLoaded());
    // The serial number was asked for the number being recharged.
    bool asked = false;
    for (const auto& r : server->received())
        if (r.header("Code") == "4701" && r.body.find("13912345678") != std::string::npos)
            asked = true;
    EXPECT_TRUE(asked);
    EXPECT_EQ(page->commonFlag_(), 0);
    // The number's serial, counted on for each payment.
    const std::string serial = page->sn_();
    EXPECT_EQ(serial.rfind("P567801", 0), 0u);
    const auto& load = engine().loads().back();
    EXPECT_TRUE(load.html);
    const RechargePageRequest expected{"13912345678", "50.00",
                                       PayActionViewController::kMerchantNumber, serial};
    EXPECT_EQ(load.url, expected.configuredUrl());
    // The stand-in checked the signature.
    EXPECT_NE(load.content.find("请确认充值信息"), std::string::npos);
    EXPECT_FALSE(page->payWebView_()->isHidden());

    // The end of the load fits the page to the view's width and hides the busy frame.
    ASSERT_TRUE(pump([&] { return engine().isLoading(); }));
    engine().finishLoad();
    ASSERT_FALSE(engine().scripts().empty());
    EXPECT_NE(engine().scripts().back().find("width=710.000000, initial-scale=1.0"),
              std::string::npos);

    // Closing empties the web view and removes the page; the page serves the next payment.
    page->goBack();
    EXPECT_EQ(page->view()->superview(), nullptr);
    EXPECT_EQ(page->isFirst_(), 0);
    EXPECT_EQ(engine().loads().back().content, "");
    host->view()->addSubview(page->view());
    const std::size_t before = engine().loads().size();
    pay("13800138000", "10.00");
    ASSERT_TRUE(pageLoaded(before + 1));
    EXPECT_EQ(page->sn_().rfind("P800001", 0), 0u);
    EXPECT_NE(page->sn_(), serial);
    EXPECT_NE(engine().loads().back().url.find("money=10.00"), std::string::npos);
}

TEST_F(PayActionViewControllerTest, RefusedSerialNumberShowsTheServersTextAndNoPage) {
    pay("13700000000", "50.00");
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_TRUE(page->payWebView_()->isHidden());
    EXPECT_TRUE(engine().loads().empty());
}

TEST_F(PayActionViewControllerTest, FailedPageOffersRetryOrClose) {
    standin::DispatchOverride broken;
    broken.status = 500;
    server->dispatch().setOverride(RechargePageRequest::kPath, broken);
    pay("13912345678", "50.00");
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), PayActionViewController::kPageFailedTag);
    EXPECT_EQ(alert->message(), "对不起，流水号获取失败，确定后即重新获取");

    // "确定" asks for a new serial number and fetches the page again.
    server->dispatch().clearOverrides();
    server->clearReceived();
    ASSERT_TRUE(ui::testing::answerAlert(1));
    ASSERT_TRUE(pageLoaded());
    EXPECT_TRUE(received("4701"));

    // "取消" closes the page.
    server->dispatch().setOverride(RechargePageRequest::kPath, broken);
    pay("13912345678", "50.00");
    alert = nullptr;
    pump([&] {
        alert = ui::testing::topAlert();
        return alert && alert->tag() == PayActionViewController::kPageFailedTag;
    }, 15000ms);
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_EQ(page->view()->superview(), nullptr);
}

}  // namespace
