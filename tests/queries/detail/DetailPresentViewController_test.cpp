// The generic detail page: the "movablemobile" links, the body's estimated height, the page
// by code against the stand-in with its layout, the links a tap opens, and ordering.
#include "tests/shell/KitChecks.h"
#include "queries/detail/DetailPresentViewController.h"

#include "platform/core/SystemHooks.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "tests/shell/LoginStandInFixture.h"

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using queries::DetailPresentViewController;

TEST(DetailPresentViewControllerLinks, MovableMobileValuesInOrder) {
    struct Case {
        const char* url;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"movablemobile:type%3Aact%2Cid%3A103", {"act", "103"}},
        {"movablemobile:a%3A1%2Cb%3A2%2Cc%3A3", {"1", "2", "3"}},
        {"movablemobile:plain", {"plain"}},
        {"movablemobile", {}},
        {"http://example.com/a:b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DetailPresentViewController::movableMobileValues(c.url), c.values);
    }
}

TEST(DetailPresentViewControllerLayout, BodyHeightBeforeLoading) {
    for (const auto& [width, height] : {std::pair{700.0, 35.0}, {702.0, 35.0}, {1500.0, 200.0}}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(DetailPresentViewController::estimatedBodyHeight(width), height);
    }
}

class DetailPresentViewControllerTest : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        opener = std::make_shared<ui::ViewController>();
        opener->view()->setFrame({0, 0, 774, 748});
        page = std::make_shared<DetailPresentViewController>();
        page->setSuperViewController(opener);
    }
    void TearDown() override {
        page.reset();
        opener.reset();
        LoginStandInFixture::TearDown();
    }
    void open(int code, const std::string& id, const std::string& title) {
        page->setBussinessDirCode_(id);
        page->setMainTitle_(title);
        page->requestDataByCode(code);
        ASSERT_TRUE(pump([&] { return page->receiveDic_().isDictionary(); }, 60s));
    }
    ui::WebViewRecordingEngine& engine() {
        return *ui::WebViewRecordingEngine::of(*page->textView());
    }
    std::shared_ptr<ui::ViewController> opener;
    std::shared_ptr<DetailPresentViewController> page;
};

TEST_F(DetailPresentViewControllerTest, RotationGivesThePageAndItsBackgroundsTheirTableFrames) {
    page->view();
    shelltest::expectLayoutFollowsRotation(*page);
}

TEST_F(DetailPresentViewControllerTest, ShowsTheDetailWithItsPictureAndBody) {
    // The picture is in the cache: 1000 x 400 gives a box of 500 x 200 at x 121.
    const auto png = ui::Image::placeholder({1000, 400})->encodePng();
    ASSERT_TRUE(png.has_value());
    const std::string picture =
        "http://localhost:" + std::to_string(server->httpPort()) + "/pictures/promo-1.png";
    ASSERT_TRUE(net::ImageCache::shared().store(picture, std::string(png->begin(), png->end())));
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    open(36, "M31001", "活动");
    EXPECT_EQ(page->view()->superview(), opener->view());
    EXPECT_EQ(page->textField()->text(), "活动");
    EXPECT_FALSE(page->midlePic_()->isHidden());
    // Read and decoded off the main thread, then laid out.
    ASSERT_TRUE(pump([&] { return page->midlePic_()->frame() == ui::Rect{121, 91, 500, 200}; }));
    ASSERT_TRUE(page->midlePic_()->image());
    EXPECT_EQ(page->midlePic_()->image()->size(), (ui::Size{1000, 400}));
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
    ASSERT_FALSE(engine().loads().empty());
    const std::string body = engine().loads().back().content;
    EXPECT_EQ(body.rfind("<html> \n<head> \n<style type=\"text/css\"> \nbody {font-family: "
                         "\"helvetica-bold\"; font-size: 16",
                         0),
              0u);
    EXPECT_NE(body.find("活动详情：M31001"), std::string::npos);

    // A title wider than one line moves the picture down.
    page->dataShowInView(page->receiveDic_(), std::string(60, 'W'), std::nullopt);
    EXPECT_EQ(page->textField()->frame(), (ui::Rect{40, 10, 662, 85}));
    EXPECT_EQ(page->midlePic_()->frame().y(), 126);
}

// The body takes its page's height once loaded: beside a picture the whole page (it was 1
// point high before), without one at least the page's height; the page scrolls over it and
// follows when the loaded page grows.
TEST_F(DetailPresentViewControllerTest, LoadedBodyTakesItsPagesHeight) {
    // The picture is in the cache, so that no download lays the page out again.
    const auto png = ui::Image::placeholder({1000, 400})->encodePng();
    ASSERT_TRUE(png.has_value());
    ASSERT_TRUE(net::ImageCache::shared().store(
        "http://localhost:" + std::to_string(server->httpPort()) + "/pictures/promo-1.png",
        std::string(png->begin(), png->end())));
    struct Case {
        const char* what;
        bool picture;
        double page;      // the body page's height
        double expected;  // the web view's height after the load
    };
    for (const Case& c :
         {Case{"picture", true, 480, 480}, Case{"picture, short body", true, 30, 30},
          Case{"no picture, long body", false, 900, 900}}) {
        SCOPED_TRACE(c.what);
        page = std::make_shared<DetailPresentViewController>();
        page->setSuperViewController(opener);
        open(36, "M31001", "活动");
        // The cached picture, read off the main thread, has laid the page out.
        ASSERT_TRUE(pump([&] { return page->midlePic_()->frame().height() == 200; }));
        core::Value dic = page->receiveDic_();
        if (!c.picture) dic.set("ProductImgName", "");
        page->dataShowInView(dic, "活动", std::nullopt);
        auto& web = *page->textView();
        ASSERT_TRUE(pump([&] { return web.isLoading(); }));
        engine().setPageSize({702, c.page});
        engine().finishLoad();
        EXPECT_EQ(web.frame().height(), c.expected);
        const double picture = c.picture ? page->midlePic_()->frame().height() : 0;
        EXPECT_EQ(page->backgroundView()->contentSize().height,
                  page->textField()->frame().height() + 15 + picture + c.expected + 30);
        engine().setPageSize({702, c.page + 100});
        EXPECT_EQ(web.frame().height(), c.expected + 100);
    }
}

TEST_F(DetailPresentViewControllerTest, TappedLinksOpenInTheSystemAndTheLotteryAsksForLogin) {
    open(36, "M31001", "活动");
    // A tapped web link opens in the system and the page stays.
    EXPECT_FALSE(engine().navigate("https://example.com/more"));
    const auto opened = core::SystemHooks::openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://example.com/more");
    // The lottery link of a guest leads to the login page; the detail's address opens too.
    engine().navigate("movablemobile:a%3A1%2Cid%3A103");
    EXPECT_TRUE(pageShown());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "2");
    EXPECT_TRUE(core::SystemHooks::openedURLs().back().ends_with("/pages/detail.html?item=m31001"))
        << core::SystemHooks::openedURLs().back();
}

TEST_F(DetailPresentViewControllerTest, ProductOrderedAfterConfirmation) {
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    CommonClass::getLocCommonDict().set("bussinessDirCode", "1002");
    open(70, "1002", "20元300M流量包");
    page->dealBusiness();
    auto confirm = ui::testing::topAlert();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), "尊敬的用户，您将办理20元300M流量包，确定吗？");
    ASSERT_TRUE(ui::testing::answerAlert(1));
    ASSERT_TRUE(pump(
        [] {
            auto a = ui::testing::topAlert();
            return a && a->tag() == DetailPresentViewController::kAcceptedTag;
        },
        60s));
    EXPECT_TRUE(received("2001"));
}

TEST_F(DetailPresentViewControllerTest, SmsPasswordUserLogsInAndTheOrderResumes) {
    CommonClass::setLogOnNumber("13800138000");
    CommonClass::getLocCommonDict().set("loginType", "2");
    open(70, "1002", "20元300M流量包");
    page->dealBusiness();
    EXPECT_TRUE(page->isReadyManage());
    EXPECT_TRUE(pageShown());
    // After the service-password login the side panel posts "MainPageBackToRoot": the page
    // stays open and asks for the confirmation half a second later.
    CommonClass::getLocCommonDict().set("loginType", "1");
    panel()->setLoginGridCount_(3);
    core::NotificationCenter::defaultCenter().post("MainPageBackToRoot");
    EXPECT_EQ(page->view()->superview(), opener->view());
    EXPECT_FALSE(page->isReadyManage());
    ASSERT_TRUE(pump(
        [] {
            auto a = ui::testing::topAlert();
            return a && a->tag() == DetailPresentViewController::kConfirmTag;
        },
        60s));
}

}  // namespace
