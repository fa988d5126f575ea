// The web pages headless against the stand-in in this process: the special zone's paging,
// taps and statistics, the page's status check, back behaviour and bridge (recording
// engine), the guide's messages and links, the FAQ's close button, the authorisation page's
// redirects, and one table that taps every control of these screens.
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "content/ContentScreens.h"
#include "content/web/FAQ_iPadViewController.h"
#include "content/web/LoginSinaViewController.h"
#include "content/web/ServiceChannelGuideViewController.h"
#include "content/web/SpecialZoneCell.h"
#include "content/web/SpecialZoneDetailViewController.h"
#include "content/web/SpecialZoneViewController.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/Testing.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "shell/FeatureScreens.h"
#include "tests/DataFlow/RequestRoadFixture.h"
#include "tests/shell/FakeScreens.h"
#include "tests/shell/KitChecks.h"
#include "tests/support/EnginePreparerProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using content::FAQ_iPadViewController;
using content::LoginSinaViewController;
using content::ServiceChannelGuideViewController;
using content::SpecialZoneDetailViewController;
using content::SpecialZoneViewController;
using dataflow::CommonClass;
using dataflow::DataStruct;
using ui::WebViewRecordingEngine;

// Gives the recording engine behind a web view. The view and the engine found for it are both
// dereferenced without a check, so the screen must have made its web view by then; the test that
// holds the engine back waits for the view first.
WebViewRecordingEngine& engineOf(const std::shared_ptr<ui::WebView>& view) {
    return *WebViewRecordingEngine::of(*view);
}

// Lets the engine start the asked load (on a later turn) and finishes it.
void finishLoad(WebViewRecordingEngine& engine) {
    EXPECT_TRUE(
        core::RunLoop::main().runUntil([&] { return engine.isLoading(); }, std::chrono::seconds(60)));
    engine.finishLoad();
}

// Runs what the main loop was handed so far (a web view's call that acts after it has
// returned posts its work): a task posted now runs after all of them.
void runPostedTasks() {
    // The flag is only a marker in the queue. Work that an earlier task posts while it runs lands
    // behind the marker, so a chain of two posted steps needs a second call.
    bool reached = false;
    core::RunLoop::main().post([&reached] { reached = true; });
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return reached; }, std::chrono::seconds(60)));
}

class WebScreens : public dataflow::testing::RequestRoad {
  protected:
    void SetUp() override {
        RequestRoad::SetUp();
        ui::Application::shared().reset();
        core::SystemHooks::resetForTesting();
        CommonClass::getLocCommonDict().set("LocProvince", "11");
        CommonClass::getLocCommonDict().set("LocCity", "1101");
        // This number comes back literally in the bridge's answer to function 3, where a signed-in
        // user has state 0. The guest test removes it to get state 1.
        CommonClass::setLogOnNumber("13800138000");
        CommonClass::ShellHooks hooks;
        // The hook only counts. It captures this, so TearDown has to replace the hooks before the
        // fixture is destroyed; otherwise a screen opened later would call into a dead object.
        hooks.showLoadingFrame = [this](const std::string&) { ++loadingShown_; };
        hooks.closeLoadingFrame = [] {};
        CommonClass::setShellHooks(hooks);
        // Pages shown over a plain parent in the key window.
        parent_ = std::make_shared<ui::ViewController>();
        parent_->view()->setFrame({0, 0, 1024, 768});
        ui::Application::shared().keyWindow()->addSubview(parent_->view());
    }
    void TearDown() override {
        CommonClass::setShellHooks({});
        parent_.reset();
        RequestRoad::TearDown();
        ui::Application::shared().reset();
        core::SystemHooks::resetForTesting();
    }
    // Every request a case asked for has ended, its callback run: the count rises as the
    // screen asks (before its worker starts), so it cannot read 0 before an asked page came.
    // The cases read it before asserting that no further page was asked.
    static bool settled() {
        return core::RunLoop::main().runUntil([] { return dataflow::RequestData::inFlight() == 0; },
                                              std::chrono::seconds(60));
    }
    std::shared_ptr<SpecialZoneViewController> shownList() {
        auto list = std::make_shared<SpecialZoneViewController>();
        list->enterFromFather(parent_);
        // Its first page has come (or its failure's alert).
        EXPECT_TRUE(core::RunLoop::main().runUntil(
            [&] { return !list->listdata().empty() || ui::testing::topAlert(); },
            std::chrono::seconds(60)));
        EXPECT_TRUE(settled());
        return list;
    }
    // The next page is asked for when the table wants its last cell, so fetching that cell from
    // the data source stands for scrolling to the end. With 10 entries this is row 9. The cell
    // itself is dropped, and the table needs at least one row.
    static void showLastRow(const std::shared_ptr<SpecialZoneViewController>& list) {
        auto table = list->tableview();
        const int last = table->numberOfRows(0) - 1;
        table->dataSource()->cellForRow(*table, {0, last});
    }
    // Reads the page numbers from the received requests of code 91, in the order recorded. The
    // number starts 6 characters after the opening tag, which is that tag's length. With the
    // opening tag at 0 and the page 12, the closing tag is at 8, and 8 - 0 - 6 gives 2 characters.
    // A request without the tag is passed over.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : receivedWithCode("91")) {
            const auto at = r.body.find("<PAGE>");
            if (at != std::string::npos)
                out.push_back(r.body.substr(at + 6, r.body.find("</PAGE>") - at - 6));
        }
        return out;
    }
    std::string pageURL(const std::string& path) const {
        return "http://localhost:" + std::to_string(server().httpPort()) + path;
    }
    // The address is set before the page enters its parent, because by the time entering returns
    // the web view has already been asked to load it. The load is still open then, and finishLoad
    // completes it.
    std::shared_ptr<SpecialZoneDetailViewController> openedPage(const std::string& url) {
        auto page = std::make_shared<SpecialZoneDetailViewController>();
        page->setUrlString_(url);
        page->enterFromFather(parent_);
        return page;
    }
    // Both links count, the parent controller and the superview. A page that has lost either one
    // is taken as closed.
    static bool shown(const std::shared_ptr<ui::ViewController>& page) {
        return page->parentViewController() != nullptr && page->view()->superview() != nullptr;
    }

    std::shared_ptr<ui::ViewController> parent_;
    // Counts how often the busy frame was asked for. Closing does not lower it, so it tells which
    // steps showed the frame and not whether one is up.
    int loadingShown_ = 0;
};

TEST_F(WebScreens, RegisteredByClassName) {
    // Cleared before, so only this registration can supply the screens, and cleared again at the
    // end, so it does not carry over into other tests. The zone's detail page is not among the
    // names; the list opens that one as its own child.
    shell::FeatureScreens::reset();
    content::registerScreens();
    for (const char* name : {"SpecialZoneViewController", "ServiceChannelGuideViewController",
                             "FAQ_iPadViewController", "LoginSinaViewController"}) {
        SCOPED_TRACE(name);
        auto screen = shell::FeatureScreens::make(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->className(), name);
    }
    shell::FeatureScreens::reset();
}

TEST_F(WebScreens, SpecialZonePagesUntilTheTotalOneRequestAtATime) {
    auto list = shownList();
    ASSERT_EQ(list->listdata().size(), 10u);
    EXPECT_EQ(list->totalListCount(), 23);
    EXPECT_FALSE(list->tableview()->isHidden());
    EXPECT_EQ(loadingShown_, 1);
    auto cell = std::dynamic_pointer_cast<content::SpecialZoneCell>(
        list->tableview()->dataSource()->cellForRow(*list->tableview(), {0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->label()->text(), "手机阅读");

    showLastRow(list);
    showLastRow(list);  // still on its way: asked once
    ASSERT_TRUE(settled());
    EXPECT_EQ(list->listdata().size(), 20u);
    showLastRow(list);
    ASSERT_TRUE(settled());
    EXPECT_EQ(list->listdata().size(), 23u);
    showLastRow(list);  // all held: no fourth page
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    // Later pages go without the busy frame.
    EXPECT_EQ(loadingShown_, 1);
}

TEST_F(WebScreens, SpecialZoneExactlyOnePageAsksNoSecondAndEmptyShowsTheNotice) {
    auto list = shownList();
    core::Array ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(core::Value::dictionary({{"Name", "第" + std::to_string(i) + "项"}}));
    auto full = std::make_shared<DataStruct>();
    full->setArrayReturnData(
        core::Value::dictionary({{"TotalCount", "10"}, {"List", core::Value(ten)}}));
    list->receivePersonalListData(full);
    showLastRow(list);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));

    auto empty = std::make_shared<SpecialZoneViewController>();
    // Asking for the view loads it without a parent. A request started by this has to end before
    // the hand-made answer goes in, or its entries could arrive afterwards and cover the empty
    // state.
    empty->view();
    ASSERT_TRUE(settled());
    auto none = std::make_shared<DataStruct>();
    none->setArrayReturnData(core::Value::dictionary({{"TotalCount", "0"}}));
    empty->receivePersonalListData(none);
    ASSERT_NE(empty->noneView(), nullptr);
    EXPECT_NE(ui::testing::findByText(SpecialZoneViewController::kNoDataText, empty->noneView()),
              nullptr);
}

// A refused page must leave the 10 entries and the number of the next page as they were. The mark
// for a running request has to be cleared too, or the second try would be held back as a
// duplicate. The recorded pages 1, 2, 2 show that page 2 is asked again and not skipped.
TEST_F(WebScreens, SpecialZoneFailedPageKeepsTheEntriesAndIsAskedAgain) {
    auto list = shownList();
    standin::Override refusal;
    refusal.rspCode = 1;
    server().setOverride("91", refusal);
    showLastRow(list);
    ASSERT_TRUE(settled());
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    ui::testing::answerAlert(0);
    EXPECT_EQ(list->listdata().size(), 10u);
    server().clearOverrides();
    showLastRow(list);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(list->listdata().size(), 20u);
}

TEST_F(WebScreens, SpecialZoneTapOpensThePageAndReportsTheTap) {
    auto list = shownList();
    // A tap has two effects: the entry's page opens as a child, and a report with code 102 goes to
    // the server. The page and the stored tap details are there when openEntry returns, but the
    // report travels in the background, so its body is read only after settled.
    list->openEntry(0);
    ASSERT_EQ(list->childViewControllers().size(), 1u);
    auto page = std::dynamic_pointer_cast<SpecialZoneDetailViewController>(
        list->childViewControllers().front());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel_()->text(), "手机阅读");
    EXPECT_EQ(page->urlString_(), pageURL("/pages/zone.html?item=Z01"));
    const auto& loads = engineOf(page->mainWebView_()).loads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].url, page->urlString_());
    EXPECT_EQ(CommonClass::getLocCommonDict().get("staticalTapInfo"),
              core::Value::dictionary(
                  {{"staticalType", "2"}, {"staticalCode", "Z01"}, {"staticalName", "手机阅读"}}));
    ASSERT_TRUE(settled());
    const auto taps = receivedWithCode("102");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NE(taps[0].body.find("<CODE>Z01</CODE>"), std::string::npos);
    EXPECT_NE(taps[0].body.find("<TYPE>2</TYPE>"), std::string::npos);
}

TEST_F(WebScreens, SpecialZoneEntryWithoutAWebAddressOpensAnEmptyPage) {
    auto list = shownList();
    const int before = loadingShown_;
    list->openEntry(2);  // "手机视频" has no page address
    auto page = std::dynamic_pointer_cast<SpecialZoneDetailViewController>(
        list->childViewControllers().front());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel_()->text(), "手机视频");
    EXPECT_TRUE(engineOf(page->mainWebView_()).loads().empty());
    EXPECT_EQ(loadingShown_, before);
    // Nor is an address of another kind loaded.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tel:10086"}) {
        // These addresses skip the list and go straight into the page, so it is the page itself
        // that has to refuse them.
        auto other = openedPage(url);
        EXPECT_TRUE(engineOf(other->mainWebView_()).loads().empty()) << url;
    }
}

TEST_F(WebScreens, SpecialZoneErrorStatusMakesBackClose) {
    struct Case {
        std::string path;
        bool backWalksHistory;
    };
    // Both pages get a history of two addresses, and only the status differs. With zone.html back
    // walks to the first address and the page stays, so the right button has to close it. With 404
    // uiwebviewIndex_ becomes 1, and back closes the page although canGoBack is true.
    for (const Case& c : {Case{"/pages/zone.html", true}, Case{"/status/404", false}}) {
        SCOPED_TRACE(c.path);
        auto page = openedPage(pageURL(c.path));
        auto& engine = engineOf(page->mainWebView_());
        // The page's status check reached the stand-in and, for an error status, its answer
        // turned the back button into a close (a success changes nothing).
        ASSERT_TRUE(core::RunLoop::main().runUntil(
            [&] {
                const auto received = server().received();
                const bool asked =
                    std::any_of(received.begin(), received.end(), [&](const auto& r) {
                        return r.method == "GET" && r.path == c.path;
                    });
                return asked && page->uiwebviewIndex_() == (c.backWalksHistory ? 0 : 1);
            },
            std::chrono::seconds(60)));
        finishLoad(engine);
        // Without this second address there would be no history to walk, and back would close the
        // page in both cases.
        engine.navigate(pageURL("/pages/guide-hours.html"));
        runPostedTasks();
        ASSERT_TRUE(page->mainWebView_()->canGoBack());
        page->goBack();
        EXPECT_EQ(shown(page), c.backWalksHistory);
        if (c.backWalksHistory) {
            page->rightButtonClick();
            EXPECT_FALSE(shown(page));
        }
    }
}

TEST_F(WebScreens, SpecialZoneBridgeAnswersOperatorPagesOnly) {
    auto page = openedPage(pageURL("/pages/zone.html?item=Z01"));
    auto& engine = engineOf(page->mainWebView_());
    finishLoad(engine);
    const auto& scripts = engine.scripts();
    // Finishing the load runs three scripts, the viewport change first and the start message last.
    // The first is compared by its beginning only: rfind with position 0 can match nowhere else
    // than at the start.
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0].rfind("document.getElementsByName(\"viewport\")[0].content = "
                               "\"width=700.000000, ",
                               0),
              0u);
    EXPECT_EQ(scripts[2], R"(mobileInvoke('{"CODE":0,"BUSINESSNAME":"initJS","OSTYPE":"ios"}');)");

    // The payload is {"CODE":3,"PAGE":"zone"}. Cut at its colons, the second field is 3,"PAGE",
    // whose first character selects function 3. navigate gives false because the page runs a
    // script in place of following the address.
    const std::string ask = "mobilefunc:%7B%22CODE%22%3A3%2C%22PAGE%22%3A%22zone%22%7D";
    EXPECT_FALSE(engine.navigate(ask, ui::WebNavigationType::Other));
    EXPECT_EQ(
        engine.scripts().back(),
        R"(mobileInvoke('{"RESULT":"ok","CODE":3,"USERPHONENUM":"13800138000","USERLOGINSTATE":"0"}');)");
    EXPECT_FALSE(engine.navigate("mobilefunc:%7B%22CODE%22%3A4%2C%22P%22%3A1%7D"));
    EXPECT_EQ(engine.scripts().back(), "mobileInvoke('{\"RESULT\":\"ok\",\"CODE\":4,\"TOKEN\":\"" +
                                           CommonClass::getToken() + "\"}');");
    // "7" and payloads with fewer fields are followed and not answered.
    const std::size_t answered = engine.scripts().size();
    EXPECT_TRUE(engine.navigate("mobilefunc:%7B%22CODE%22%3A7%2C%22P%22%3A1%7D"));
    engine.failLoad();
    EXPECT_TRUE(engine.navigate("mobilefunc:%7B%22CODE%22%3A1%7D"));
    engine.failLoad();
    EXPECT_EQ(engine.scripts().size(), answered);

    // A page of another host gets nothing, not even for function 6.
    auto foreign =
        openedPage("http://127.0.0.1:" + std::to_string(server().httpPort()) + "/pages/zone.html");
    auto& other = engineOf(foreign->mainWebView_());
    finishLoad(other);
    // Counted after the load has finished, so scripts that loading itself runs are not taken for
    // answers. The server is the same one as before; only the host name in the address differs.
    const std::size_t before = other.scripts().size();
    EXPECT_TRUE(other.navigate(ask, ui::WebNavigationType::Other));
    other.failLoad();
    EXPECT_TRUE(other.navigate("mobilefunc:%7B%22CODE%22%3A6%2C%22P%22%3A1%7D"));
    // Closing is posted and not done inside navigate, so the loop has to turn before the check.
    // Without that the page would still be shown even if a close were waiting.
    runPostedTasks();
    EXPECT_EQ(other.scripts().size(), before);
    EXPECT_TRUE(shown(foreign));

    // Function 6 from the operator's page closes it (after the navigation's call).
    EXPECT_TRUE(engine.navigate("mobilefunc:%7B%22CODE%22%3A6%2C%22P%22%3A1%7D"));
    runPostedTasks();
    EXPECT_FALSE(shown(page));
}

TEST_F(WebScreens, SpecialZoneBridgeTellsAGuestItsState) {
    CommonClass::setLogOnNumber(std::nullopt);
    auto page = openedPage(pageURL("/pages/zone.html"));
    auto& engine = engineOf(page->mainWebView_());
    finishLoad(engine);
    EXPECT_FALSE(engine.navigate("mobilefunc:%7B%22CODE%22%3A3%2C%22P%22%3A1%7D"));
    EXPECT_NE(engine.scripts().back().find(R"("USERLOGINSTATE":"1"})"), std::string::npos);
}

// The side panel the bridge's sign-out reaches, installed for one test.
class SignOutPanel : public shell::ShellServices {
  public:
    SignOutPanel() = default;
    std::shared_ptr<shell::SidePanel> sidePanel() override { return panel; }
    std::shared_ptr<shelltest::FakeSidePanel> panel = std::make_shared<shelltest::FakeSidePanel>();
};

// Function 5 from an operator's page runs the side panel's sign-out once the web view's call
// has returned, and lets the navigation through unanswered; another host's page cannot.
TEST_F(WebScreens, SpecialZoneBridgeFunctionFiveSignsOut) {
    auto services = std::make_shared<SignOutPanel>();
    shell::ShellServices::install(services);
    // The guard takes the services out on every way out of the test, also when an ASSERT returns
    // early, so later tests do not find this panel installed.
    struct Uninstall {
        ~Uninstall() { shell::ShellServices::install(nullptr); }
    } uninstall;
    const std::string signOut = "mobilefunc:%7B%22CODE%22%3A5%2C%22P%22%3A1%7D";
    const auto pause = [] { runPostedTasks(); };

    // The foreign page goes first, while the count is still 0, so a sign-out caused by it could
    // not be mistaken for the permitted one.
    auto foreign =
        openedPage("http://127.0.0.1:" + std::to_string(server().httpPort()) + "/pages/zone.html");
    auto& other = engineOf(foreign->mainWebView_());
    finishLoad(other);
    EXPECT_TRUE(other.navigate(signOut, ui::WebNavigationType::LinkClicked));
    other.failLoad();
    pause();
    EXPECT_EQ(services->panel->switchUsers, 0);

    auto page = openedPage(pageURL("/pages/zone.html"));
    auto& engine = engineOf(page->mainWebView_());
    finishLoad(engine);
    const std::size_t scripts = engine.scripts().size();
    EXPECT_TRUE(engine.navigate(signOut, ui::WebNavigationType::LinkClicked));
    EXPECT_EQ(services->panel->switchUsers, 0) << "not inside the web view's call";
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return services->panel->switchUsers == 1; },
                                               std::chrono::seconds(5)));
    engine.failLoad();
    pause();
    // Failing the followed load and emptying the queue must not sign out a second time. The script
    // count then shows that function 5 got no answer.
    EXPECT_EQ(services->panel->switchUsers, 1);
    EXPECT_EQ(engine.scripts().size(), scripts);
}

TEST_F(WebScreens, GuideMessagesAndLinks) {
    auto guide = std::make_shared<ServiceChannelGuideViewController>();
    guide->enterFromFather(parent_);
    auto& engine = engineOf(guide->mainWebView_());
    ASSERT_EQ(engine.loads().size(), 1u);
    EXPECT_EQ(engine.loads()[0].url,
              core::Config::shared().string(core::Config::kDispatchPlainURL) +
                  "/comsMobile/pages/busSvcInfo.jsp");
    EXPECT_TRUE(guide->indicator_()->isAnimating());
    // The page stops at its ends rather than springing back.
    EXPECT_FALSE(guide->mainWebView_()->bounces());
    finishLoad(engine);
    EXPECT_FALSE(guide->indicator_()->isAnimating());
    EXPECT_EQ(engine.scripts().back(),
              R"(mobileInvoke('{"CODE":0,"BUSINESSNAME":"initJS","OSTYPE":"ios"}');)");
    EXPECT_TRUE(guide->rightButton_()->isHidden());

    // {"CODE":0,"TITLE":"营业厅服务指南"}: title and hall button; the message itself is
    // followed and fails.
    EXPECT_TRUE(engine.navigate(
        "mobilefunc:%7B%22CODE%22%3A0%2C%22TITLE%22%3A%22%E8%90%A5%E4%B8%9A%E5%8E%85%E6%9C%8D%E5%"
        "8A%A1%E6%8C%87%E5%8D%97%22%7D",
        ui::WebNavigationType::Other));
    engine.failLoad();
    EXPECT_EQ(guide->titleLabel_()->text(), "营业厅服务指南");
    EXPECT_FALSE(guide->rightButton_()->isHidden());

    struct Case {
        const char* url;
        bool followed;
        const char* opened;
    };
    // navigate without a type acts as a tapped link here; untapped, the guide's rule would follow
    // all of these. An opened value of nullptr means that nothing goes to the system. The address
    // with encoded quotation marks is cut before the first of them, so what is opened ends in sms.
    const Case cases[] = {
        {"https://www.example-operator.cn/service/", false,
         "https://www.example-operator.cn/service/"},
        {"mailto:kefu@example-operator.cn", false, "mailto:kefu@example-operator.cn"},
        {"http://wap.example-operator.cn/svc", false, "http://wap.example-operator.cn/svc"},
        {"http://www.example-operator.cn/sms%E2%80%9C10086%E2%80%9D", false,
         "http://www.example-operator.cn/sms"},
        {"http://localhost:8080/pages/guide-hours.html", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        core::SystemHooks::clearOpenedURLs();
        EXPECT_EQ(engine.navigate(c.url), c.followed);
        const auto opened = core::SystemHooks::openedURLs();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.opened);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // An https link the system cannot open stays in the guide.
    core::SystemHooks::setOpenURLHandler([](const std::string&) { return false; });
    EXPECT_TRUE(engine.navigate("https://www.example-operator.cn/other"));

    // Back walks the web history first, hiding the hall button and restoring the title.
    guide->goBack();
    EXPECT_TRUE(shown(guide));
    EXPECT_TRUE(guide->rightButton_()->isHidden());
    EXPECT_EQ(guide->titleLabel_()->text(), ServiceChannelGuideViewController::kTitle);
    while (guide->mainWebView_()->canGoBack()) guide->goBack();
    guide->goBack();
    EXPECT_FALSE(shown(guide));
}

TEST_F(WebScreens, FaqCannotBeClosedDuringItsFirstLoad) {
    auto faq = FAQ_iPadViewController::initWithDefaultNib();
    faq->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    parent_->presentModal(faq, false);
    ASSERT_EQ(parent_->presentedViewController(), faq);
    auto& engine = engineOf(faq->FAQ_webView_());
    ASSERT_EQ(engine.loads().size(), 1u);
    EXPECT_EQ(faq->FAQRequest_(), core::Config::shared().string(core::Config::kDispatchPlainURL) +
                                      "/comsMobile/pages/busFaqInfo/busFaqInfo_list.jsp");
    auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicator>(
        faq->view()->viewWithTag(FAQ_iPadViewController::kIndicatorTag));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(faq->closeBtn()->isEnabled());
    // The button is disabled, so this tap must do nothing. finishAnimations completes any
    // dismissal it might have started, so the check below cannot pass merely because a sheet was
    // still on its way out.
    ui::testing::tap(faq->closeBtn());
    ui::testing::finishAnimations();
    EXPECT_EQ(parent_->presentedViewController(), faq);

    finishLoad(engine);
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_TRUE(faq->closeBtn()->isEnabled());
    // Links are followed in place.
    EXPECT_TRUE(engine.navigate("http://www.example-operator.cn/faq2"));
    EXPECT_TRUE(engine.navigate("https://localhost/x"));
    ASSERT_TRUE(ui::testing::tap(faq->closeBtn()));
    ui::testing::finishAnimations();
    EXPECT_EQ(parent_->presentedViewController(), nullptr);
}

// The guide and the FAQ open while the web engine still loads: each shows its busy state at
// once and makes its page's view, which loads the page, only once the engine is ready; a page
// closed before that makes none.
TEST_F(WebScreens, GuideAndFaqMakeTheirPageOnceTheEngineIsReady) {
    using PagePtr = std::shared_ptr<ui::ViewController>;
    // A row tells how to open a screen and how to reach its parts, which have different names in
    // the two classes. closable reads whether the screen can be closed now, and
    // closableWhileWaiting is what it must give before the engine is ready: the guide can be left
    // at any time, the FAQ only after its first load.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::ViewController>(const PagePtr&)> open;
        std::function<std::shared_ptr<ui::WebView>(const PagePtr&)> webView;
        std::function<std::shared_ptr<ui::ActivityIndicator>(const PagePtr&)> indicator;
        std::function<bool(const PagePtr&)> closable;
        bool closableWhileWaiting;
        const char* path;
    };
    const auto guideOf = [](const PagePtr& page) {
        return std::dynamic_pointer_cast<ServiceChannelGuideViewController>(page);
    };
    const auto faqOf = [](const PagePtr& page) {
        return std::dynamic_pointer_cast<FAQ_iPadViewController>(page);
    };
    const Case cases[] = {
        {"guide",
         [&](const PagePtr& parent) {
             auto guide = std::make_shared<ServiceChannelGuideViewController>();
             guide->enterFromFather(parent);
             return guide;
         },
         [&](const PagePtr& p) { return guideOf(p)->mainWebView_(); },
         [&](const PagePtr& p) { return guideOf(p)->indicator_(); },
         [](const PagePtr&) { return true; }, true, ServiceChannelGuideViewController::kGuidePath},
        {"FAQ",
         [&](const PagePtr& parent) {
             auto faq = FAQ_iPadViewController::initWithDefaultNib();
             faq->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
             parent->presentModal(faq, false);
             return faq;
         },
         [&](const PagePtr& p) { return faqOf(p)->FAQ_webView_(); },
         [&](const PagePtr& p) {
             return std::dynamic_pointer_cast<ui::ActivityIndicator>(
                 p->view()->viewWithTag(FAQ_iPadViewController::kIndicatorTag));
         },
         [&](const PagePtr& p) { return faqOf(p)->closeBtn()->isEnabled(); }, false,
         FAQ_iPadViewController::kFaqPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe has to be in place before the page opens, as it holds the engine back and
        // counts the preparation. Each row gets a new one, so the second screen has to wait just
        // like the first.
        testsupport::EnginePreparerProbe probe;
        auto page = c.open(parent_);
        EXPECT_EQ(probe.runs(), 1);  // the engine loads as the page opens
        EXPECT_EQ(c.webView(page), nullptr);
        auto indicator = c.indicator(page);
        ASSERT_NE(indicator, nullptr);
        EXPECT_TRUE(indicator->isAnimating());
        EXPECT_EQ(c.closable(page), c.closableWhileWaiting);
        probe.reportReady();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return c.webView(page) != nullptr; },
                                                   std::chrono::seconds(60)));
        auto web = c.webView(page);
        EXPECT_NE(web->superview(), nullptr);
        // The indicator stays in front of the page made after it (or of the page's container).
        ui::ViewPtr pageSide = web;
        // The web view may sit inside a container, so its own place says nothing. The climb goes
        // up until the parent is the indicator's parent; then the places among the siblings can be
        // compared, and a later one is in front. If they have no parent in common the climb ends
        // at null, which the assertion catches.
        while (pageSide && pageSide->superview() != indicator->superview())
            pageSide = pageSide->superview();
        ASSERT_NE(pageSide, nullptr);
        const auto& siblings = indicator->superview()->subviews();
        EXPECT_GT(std::find(siblings.begin(), siblings.end(), indicator) - siblings.begin(),
                  std::find(siblings.begin(), siblings.end(), pageSide) - siblings.begin());
        auto& engine = engineOf(web);
        ASSERT_EQ(engine.loads().size(), 1u);
        EXPECT_EQ(engine.loads()[0].url,
                  core::Config::shared().string(core::Config::kDispatchPlainURL) + c.path);
        // A ready engine is not yet a loaded page, so the indicator has to run on until the load
        // itself ends.
        EXPECT_TRUE(indicator->isAnimating());
        finishLoad(engine);
        EXPECT_FALSE(indicator->isAnimating());
        EXPECT_TRUE(c.closable(page));
    }
    // A page gone before the engine was ready makes no view for nobody.
    testsupport::EnginePreparerProbe probe;
    // The inner block gives up the page's only local owner while the engine is still held back. If
    // the waiting callback kept the page alive, expired would be false after the block.
    std::weak_ptr<ui::ViewController> gone;
    {
        auto guide = std::make_shared<ServiceChannelGuideViewController>();
        guide->view();
        gone = guide;
    }
    EXPECT_TRUE(gone.expired());
    // Queued after the gone page's: once it has run, so has the page's.
    int made = 0;
    ui::WebView::whenEngineReady([&] { ++made; });
    probe.reportReady();
    EXPECT_TRUE(
        core::RunLoop::main().runUntil([&] { return made == 1; }, std::chrono::seconds(60)));
}

class RecordingKitDelegate : public ui::MicroblogKitDelegate {
  public:
    void didLogIn(ui::MicroblogKit&) override { ++logins; }
    void logInDidFail(ui::MicroblogKit&, const ui::ShareError&) override { ++failures; }
    int logins = 0, failures = 0;
};

TEST_F(WebScreens, AuthorisationPageRedirects) {
    ui::ShareServiceStandin::shared().reset();
    auto kitDelegate = std::make_shared<RecordingKitDelegate>();
    auto kit =
        ui::MicroblogKit::create("3712094856", "secret", "http://127.0.0.1/cb/", kitDelegate);
    const core::Value params = core::Value::dictionary({{"client_id", "3712094856"},
                                                        {"response_type", "code"},
                                                        {"redirect_uri", "http://127.0.0.1/cb/"},
                                                        {"display", "mobile"}});
    // The delegate, the parameters and the return address are all set before the page is
    // presented, because the load address is built from them and the load is already asked for
    // when presentModal returns.
    auto open = [&] {
        auto page = std::make_shared<LoginSinaViewController>();
        page->setDelegate(kit);
        page->setValueForKey("authParams", params);
        page->setValueForKey("appRedirectURI", core::Value("http://127.0.0.1/cb/"));
        page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        parent_->presentModal(page, false);
        return page;
    };
    auto page = open();
    auto& engine = engineOf(page->webView());
    ASSERT_EQ(engine.loads().size(), 1u);
    EXPECT_EQ(engine.loads()[0].url,
              ui::MicroblogKit::authorizeURL() +
                  "?forcelogin=true&client_id=3712094856&response_type=code&redirect_uri=http%3A%"
                  "2F%2F127.0.0.1%2Fcb%2F&display=mobile");
    EXPECT_TRUE(page->indicatorView()->isAnimating());
    finishLoad(engine);
    EXPECT_FALSE(page->indicatorView()->isAnimating());

    // Pages of the authorisation site are followed; an answer without code or error is not.
    EXPECT_TRUE(engine.navigate("https://127.0.0.1/2/oauth2/login?x=1"));
    EXPECT_FALSE(engine.navigate("http://127.0.0.1/cb/?state=1"));
    // An error (also with a code) keeps the page open.
    EXPECT_FALSE(engine.navigate("http://127.0.0.1/cb/?code=abc&error_code=21330&error=denied"));
    // The result of the wait is not used; if no notice comes within 5 seconds, the count below
    // fails. The page has to stay up, since the navigation with the code goes through this same
    // engine.
    core::RunLoop::main().runUntil([&] { return kitDelegate->failures > 0; },
                                   std::chrono::seconds(5));
    EXPECT_EQ(kitDelegate->failures, 1);
    EXPECT_EQ(parent_->presentedViewController(), page);
    // A code goes to the kit and the page closes.
    EXPECT_FALSE(engine.navigate("http://127.0.0.1/cb/?code=SZCODE1"));
    core::RunLoop::main().runUntil([&] { return kitDelegate->logins > 0; },
                                   std::chrono::seconds(5));
    ui::testing::finishAnimations();
    EXPECT_EQ(kitDelegate->logins, 1);
    EXPECT_EQ(parent_->presentedViewController(), nullptr);
    // The login notice and the closed page do not show which code was used, so the recorded calls
    // are searched for a token exchange that carries SZCODE1, the value from the address.
    bool exchanged = false;
    for (const auto& call : ui::ShareServiceStandin::shared().calls())
        exchanged = exchanged || (call.call == "token" && call.params["code"] == "SZCODE1");
    EXPECT_TRUE(exchanged);
    ui::ShareServiceStandin::shared().reset();
}

// Every visible control under `screen`'s view is sized and inside its parent.
void expectControlsSizedAndInside(ui::ViewController& screen) {
    // Guards against a check that passes because it looked at nothing, for example when every
    // control is hidden.
    int checked = 0;
    for (const auto& v : ui::testing::findAll(
             [](const ui::View& view) {
                 return dynamic_cast<const ui::Control*>(&view) != nullptr &&
                        ui::testing::isVisible(view);
             },
             screen.view())) {
        SCOPED_TRACE(ui::testing::describe(*v));
        ++checked;
        // A frame is in its parent's coordinates, so it is compared with the parent's bounds,
        // including their origin, which need not be 0. In a parent 1024 wide, a control at 980
        // with a width of 60 ends at 1040 and fails. Only the direct parent is looked at.
        const ui::Rect f = v->frame();
        EXPECT_GT(f.width(), 0);
        EXPECT_GT(f.height(), 0);
        if (auto parent = v->superview()) {
            const ui::Rect b = parent->bounds();
            EXPECT_GE(f.x(), b.x());
            EXPECT_GE(f.y(), b.y());
            EXPECT_LE(f.x() + f.width(), b.x() + b.width());
            EXPECT_LE(f.y() + f.height(), b.y() + b.height());
        }
    }
    EXPECT_GT(checked, 0) << screen.className();
}

TEST_F(WebScreens, FramesFollowTheLayoutTablesInEveryOrientation) {
    auto list = shownList();
    list->showNodata();
    shelltest::expectLayoutFollowsRotation(*list);
    list->openEntry(0);
    shelltest::expectLayoutFollowsRotation(*list->childViewControllers().front());
    auto guide = std::make_shared<ServiceChannelGuideViewController>();
    guide->enterFromFather(parent_);
    shelltest::expectLayoutFollowsRotation(*guide);
    auto faq = FAQ_iPadViewController::initWithDefaultNib();
    // The FAQ, like the authorisation page below, is put into the window by hand and not
    // presented, so all five screens can be there for the loop over the orientations.
    ui::Application::shared().keyWindow()->addSubview(faq->view());
    shelltest::expectLayoutFollowsRotation(*faq);
    auto sina = std::make_shared<LoginSinaViewController>();
    ui::Application::shared().keyWindow()->addSubview(sina->view());
    shelltest::expectLayoutFollowsRotation(*sina);
    for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        for (ui::ViewController* screen : {static_cast<ui::ViewController*>(list.get()),
                                           list->childViewControllers().front().get(),
                                           static_cast<ui::ViewController*>(guide.get()),
                                           static_cast<ui::ViewController*>(faq.get()),
                                           static_cast<ui::ViewController*>(sina.get())}) {
            // The layout is applied directly, so each screen is measured in this orientation
            // whether or not the rotation reached it.
            screen->applyLayout(o);
            expectControlsSizedAndInside(*screen);
        }
    }
    ASSERT_TRUE(settled());
}

TEST_F(WebScreens, EveryControlTable) {
    struct Row {
        const char* control;
        std::function<void()> tapAndCheck;
    };
    auto list = shownList();
    // The rows run in order and build on each other through list and page: the first opens the
    // page that the second closes, the third needs the list still open, and the fourth closes it.
    // These rows cannot be moved or left out on their own.
    std::shared_ptr<SpecialZoneDetailViewController> page;
    std::shared_ptr<ServiceChannelGuideViewController> guide;
    std::shared_ptr<LoginSinaViewController> sina;
    const std::vector<Row> rows = {
        {"special zone: an entry opens its page",
         [&] {
             auto table = list->tableview();
             table->tableDelegate()->didSelectRow(*table, {0, 1});
             ASSERT_EQ(list->childViewControllers().size(), 1u);
             page = std::dynamic_pointer_cast<SpecialZoneDetailViewController>(
                 list->childViewControllers().front());
             ASSERT_NE(page, nullptr);
             EXPECT_EQ(page->titleLabel_()->text(), "手机音乐");
         }},
        {"special zone page: close button closes",
         [&] {
             ASSERT_TRUE(ui::testing::tap(page->rightButton_()));
             EXPECT_FALSE(shown(page));
         }},
        {"special zone page: back button closes a page without history",
         [&] {
             list->openEntry(0);
             page = std::dynamic_pointer_cast<SpecialZoneDetailViewController>(
                 list->childViewControllers().back());
             // The page's load was never finished, so there is no history to walk and back closes
             // it at once.
             ASSERT_TRUE(ui::testing::tap(page->goBackBtn()));
             EXPECT_FALSE(shown(page));
         }},
        {"special zone: back button closes the list",
         [&] {
             ASSERT_TRUE(ui::testing::tap(list->goBackBtn()));
             EXPECT_FALSE(shown(list));
         }},
        {"guide: back button closes",
         [&] {
             guide = std::make_shared<ServiceChannelGuideViewController>();
             guide->enterFromFather(parent_);
             ASSERT_TRUE(ui::testing::tap(guide->goBackBtn()));
             EXPECT_FALSE(shown(guide));
         }},
        {"guide: hall button (shown by the page) asks the side panel",
         [&] {
             guide = std::make_shared<ServiceChannelGuideViewController>();
             guide->enterFromFather(parent_);
             // The payload {"CODE":0,"T":"x"} is a function 0 message, which brings up the hall
             // button. It works without the guide's first load having finished.
             engineOf(guide->mainWebView_())
                 .navigate("mobilefunc:%7B%22CODE%22%3A0%2C%22T%22%3A%22x%22%7D",
                           ui::WebNavigationType::Other);
             ASSERT_FALSE(guide->rightButton_()->isHidden());
             // Without a running client there is no side panel: nothing happens.
             EXPECT_TRUE(ui::testing::tap(guide->rightButton_()));
             EXPECT_TRUE(shown(guide));
         }},
        {"FAQ: close button dismisses the sheet once loaded",
         [&] {
             auto faq = FAQ_iPadViewController::initWithDefaultNib();
             parent_->presentModal(faq, false);
             finishLoad(engineOf(faq->FAQ_webView_()));
             ASSERT_TRUE(ui::testing::tap(faq->closeBtn()));
             ui::testing::finishAnimations();
             EXPECT_EQ(parent_->presentedViewController(), nullptr);
         }},
        {"authorisation page: close removes it in the settings",
         [&] {
             // shareType decides how the page takes itself away. With settings it removes its own
             // view, so it is added here as a plain subview; with the value in the next row it
             // dismisses itself, so there it is presented. Each row must show the page in the way
             // that fits its value.
             CommonClass::getLocCommonDict().set("shareType", "settings");
             sina = std::make_shared<LoginSinaViewController>();
             parent_->view()->addSubview(sina->view());
             ASSERT_TRUE(ui::testing::tap(sina->closeBtn()));
             EXPECT_EQ(sina->view()->superview(), nullptr);
         }},
        {"authorisation page: close dismisses the sheet elsewhere",
         [&] {
             CommonClass::getLocCommonDict().set("shareType", "more");
             sina = std::make_shared<LoginSinaViewController>();
             parent_->presentModal(sina, false);
             ASSERT_TRUE(ui::testing::tap(sina->closeBtn()));
             ui::testing::finishAnimations();
             EXPECT_EQ(parent_->presentedViewController(), nullptr);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        row.tapAndCheck();
        // An ASSERT inside a row's function returns from that function only. This check then stops
        // the table, as a later row could otherwise use a page that the failed row never set.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    ASSERT_TRUE(settled());
}

}  // namespace
