// The share panel headless over a launched client (a guest): its openings through the
// application delegate, the code-101 request, the counter, the closing paths and the rows.
#include "content/ContentScreens.h"
#include "content/share/ShareAppViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Composer.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/Toast.h"
#include "shell/ShellScreensRegistry.h"
#include "platform/ui/Testing.h"
#include "DataFlow/RequestData.h"
#include "platform/net/HttpClient.h"
#include "standin/Server.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ShellStandIn.h"
#include "tests/support/StandInConfig.h"

#include <gtest/gtest.h>

namespace sharetest {
namespace {

using content::ShareAppViewController;
using dataflow::CommonClass;
using shelltest::answer;

class SharePanel : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        ui::ShareServiceStandin::shared().reset();
        // The running client's screenshot of the opening screen.
        CommonClass::setScreenshotHook([] {
            return ui::Image::filled({1024, 768}, ui::Color::rgb255(40, 90, 160));
        });
        ui::ChatKit::resetForTesting();
        shell::registerShellScreens();
        content::registerWebScreens();
        content::registerShareScreens();
        // The panel the share topic registers; the delegate keeps this one instance.
        panel_ = shell::ShellScreens::shared().sharePanel();
        shell::ShellScreens::shared().sharePanel = [this] { return panel_; };
        cancels = core::NotificationCenter::defaultCenter().addObserver(
            "CancelShare", nullptr, [this](const core::Notification&) { ++cancelShare; });
    }
    std::shared_ptr<ShareAppViewController> open(int code, const std::string& type = "other") {
        auto& session = CommonClass::getLocCommonDict();
        session.set("shareType", type);
        session.set("shareContent", "分享的文字");
        CommonClass::goShareView(code);
        return std::dynamic_pointer_cast<ShareAppViewController>(panel_);
    }
    void TearDown() override {
        // The client's end drains the business requests' workers; a picture or upload still on
        // its way calls back into no screen (the screens have gone), and the next case has a
        // stand-in of its own.
        ShellFixture::TearDown();
        server->stop();
    }
    int count101() const {
        int n = 0;
        for (const auto& r : server->received()) n += r.header("Code") == "101";
        return n;
    }
    void answer101(const std::string& desc, const std::string& url, const std::string& pic) {
        standin::Override o;
        o.body = "<ROOT>\n<SHARE_DESC>" + desc + "</SHARE_DESC>\n<PIC_PATH>" + pic +
                 "</PIC_PATH>\n<SHARE_URL>" + url + "</SHARE_URL>\n</ROOT>\n";
        server->setOverride("101", o);
    }
    void refuse101() {
        standin::Override o;
        o.rspCode = 1;
        server->setOverride("101", o);
    }

    // Lets the kits' answers already due arrive.
    void settle() {
        pump([] { return false; }, std::chrono::milliseconds(300));
    }
    // The texts of the toasts shown now.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& t : ui::Toast::visibleToasts()) out.push_back(t->text());
        return out;
    }
    bool waitForToast(const std::string& text) {
        return pump([&] {
            const auto all = toasts();
            return std::find(all.begin(), all.end(), text) != all.end();
        });
    }
    static std::vector<ui::ShareServiceStandin::Call> callsOf(const std::string& service) {
        std::vector<ui::ShareServiceStandin::Call> out;
        for (const auto& c : ui::ShareServiceStandin::shared().calls())
            if (c.service == service) out.push_back(c);
        return out;
    }

    // The section container, which presents the panel's authorisation page.
    ui::ViewController::Ptr sectionContainer() const {
        return delegate->appRootViewContoller()->detailViewController()->controller();
    }

    std::unique_ptr<testsupport::StandIn> server;

    std::shared_ptr<shell::SharePanel> panel_;
    core::ObserverToken cancels;
    int cancelShare = 0;
};

TEST_F(SharePanel, OpensOverTheNavigationViewWithTheTargetList) {
    auto panel = open(0);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->view()->superview());
    EXPECT_FALSE(panel->isHiddenShareTypeWindow());
    EXPECT_TRUE(panel->isHiddenShareSinaWindow());
    EXPECT_EQ(panel->numberOfRows(*panel->tableView_(), 0), 6);
}

// Openings as a table: share code → request sent, compose text after the answer.
TEST_F(SharePanel, OpeningsAskCode101AtMostOnce) {
    struct Case {
        int code;
        std::function<void()> serve;
        int requests;
        std::string text;
        std::string picUrl;
    };
    const std::vector<Case> cases = {
        {0, nullptr, 0, "分享的文字", ""},
        {3, nullptr, 0, "分享的文字", ""},
        {5, [this] { answer101("说明", "http://x/y", "http://127.0.0.1:1/p.png"); }, 1,
         "说明 http://x/y", "http://127.0.0.1:1/p.png"},
        {50, [this] { answer101("", "", "http://127.0.0.1:1/q.png"); }, 1, "分享的文字",
         "http://127.0.0.1:1/q.png"},
        {1101, [this] { refuse101(); }, 1, "分享的文字", ""},
        // The stand-in's own variants: picture only (49), refusal (2701).
        {49, [this] { server->clearOverrides(); }, 1, "分享的文字", "pictures/banner.png"},
        {2701, nullptr, 1, "分享的文字", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        server->clearReceived();
        if (c.serve) c.serve();
        auto panel = open(c.code);
        ASSERT_TRUE(panel);
        panel->didSelectIndex(0);
        // The microblog page shows once the answer (if one was asked) has been taken in: a
        // loaded machine may take long for it, and a second tap before it would show the page
        // without it.
        ASSERT_TRUE(pump([&] { return !panel->isHiddenShareSinaWindow(); }));
        // Tapping the microblog row again in the same opening asks nothing more.
        panel->didSelectIndex(0);
        settle();
        EXPECT_EQ(count101(), c.requests);
        EXPECT_EQ(panel->sinaShareText()->text(), c.text);
        if (c.picUrl.rfind("http", 0) == 0 || c.picUrl.empty()) {
            EXPECT_EQ(panel->sharedImgUrl(), c.picUrl);
        } else {
            // Under the stand-in's own address.
            EXPECT_EQ(panel->sharedImgUrl().rfind("http://localhost:", 0), 0u)
                << panel->sharedImgUrl();
            EXPECT_NE(panel->sharedImgUrl().find(c.picUrl), std::string::npos);
        }
        EXPECT_FALSE(panel->isHiddenShareSinaWindow());
        EXPECT_TRUE(panel->isHiddenShareTypeWindow());
        EXPECT_FALSE(CommonClass::getLocCommonDict().contains("shareFuncCode"));
        panel->closeWindow();
        // Reopening asks again, once.
        if (c.requests) {
            server->clearReceived();
            open(c.code);
            panel->didSelectIndex(0);
            pump([&] { return !panel->isHiddenShareSinaWindow(); });
            settle();
            EXPECT_EQ(count101(), 1);
            panel->closeWindow();
        }
    }
}

TEST_F(SharePanel, CounterAroundZeroAndTwenty) {
    auto panel = open(0);
    panel->goShareView();
    const auto red = ui::Color::rgb255(255, 0, 0), orange = ui::Color::rgb255(255, 165, 0);
    struct Case {
        std::string text;
        int count;
        std::optional<ui::Color> colour;
    };
    // "😀" is two UTF-16 units.
    const std::vector<Case> cases = {
        {std::string(120, 'a'), 20, std::nullopt}, {std::string(121, 'a'), 19, orange},
        {std::string(140, 'a'), 0, orange},        {std::string(139, 'a') + "😀", -1, red},
        {std::string(138, 'a') + "😀", 0, orange},
    };
    for (const auto& c : cases) {
        panel->sinaShareText()->setText(c.text);
        panel->updateCounter();
        EXPECT_EQ(panel->characterCount(), c.count) << c.text.size();
        EXPECT_EQ(panel->totalCountLabel()->text(), std::to_string(c.count));
        if (c.colour) {
            EXPECT_EQ(panel->totalCountLabel()->textColor(), *c.colour);
        }
    }
    // Over-long text is refused and the panel stays.
    panel->sinaShareText()->setText(std::string(141, 'a'));
    panel->updateCounter();
    ui::testing::tap(panel->shareBtn());
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "尊敬的用户，消息文字不可以超过140个字。");
    EXPECT_TRUE(panel->view()->superview());
    // Return sends instead of inserting.
    ui::testing::topAlert()->dismissWithClickedButtonIndex(0, false);
    delegate->setShareType("TencentWeibo");
    panel->sinaShareText()->setText("短");
    panel->updateCounter();
    EXPECT_FALSE(panel->shouldChangeTextInRange(*panel->sinaShareText(), {}, "\n"));
    EXPECT_FALSE(panel->view()->superview());
}

// Every control: tag or title → effect.
TEST_F(SharePanel, EveryControlActs) {
    std::vector<std::string> opened;
    ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto panel = open(0);
    ASSERT_TRUE(ui::testing::tap(panel->closeBtn()));
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_EQ(cancelShare, 1);

    open(0);
    panel->goShareView();
    ASSERT_TRUE(ui::testing::tap(panel->closeShareSinaBtn()));
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_EQ(cancelShare, 2);

    // Microblog 1 without a token refuses to send and keeps the panel.
    open(0);
    panel->goShareView();
    delegate->setShareType("Xinlang");
    ASSERT_TRUE(ui::testing::tap(panel->shareBtn()));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "尊敬的用户，微博已经登出，请返回再次登录，谢谢！");
    EXPECT_TRUE(panel->view()->superview());
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(callsOf("microblog1").empty());

    // Row → effect.
    struct Row {
        int row;
        std::string shareType;
        std::function<bool()> effect;
    };
    const std::vector<Row> rows = {
        {0, "TencentWeibo", [&] { return !panel->isHiddenShareSinaWindow(); }},
        {1, "Xinlang", [&] { return panel->isCustomLogin(); }},  // its authorisation page
        {2, "Weixin", [&] { return !panel->view()->superview() && panel->scene() == 1; }},
        {3, "Weixin", [&] { return !panel->view()->superview() && panel->scene() == 0; }},
        {4, "Weixin",
         [&] {
             auto section = shell::ShellServices::shared().currentSection();
             for (const auto& child : section->childViewControllers())
                 if (std::string(child->className()) == "TwoDimensionCodeScannerViewController")
                     return !panel->view()->superview();
             return false;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        open(0);
        panel->didSelectIndex(r.row);
        EXPECT_TRUE(pump(r.effect));
        EXPECT_EQ(delegate->shareType(), r.shareType);
        if (panel->view()->superview()) panel->closeWindow();
    }
    // Mail without a usable composer: the system opener.
    core::Config::shared().set(ui::MailComposeViewController::kCanSendKey, core::Value(false));
    open(0);
    panel->didSelectIndex(5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:?cc=&bcc=&subject=&body=%E6%88%91", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("%2Fvetcclient%2F"), std::string::npos) << opened[0];
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(SharePanel, HiddenPanelIgnoresCancelNotification) {
    auto panel = open(0);
    open(0);
    ASSERT_TRUE(ui::testing::tap(panel->closeBtn()));
    EXPECT_EQ(cancelShare, 1);
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_EQ(cancelShare, 1);
    // A busy panel's cancel closes it once.
    standin::Override slow;
    slow.delay = std::chrono::milliseconds(3000);
    server->setOverride("101", slow);
    open(5);
    panel->didSelectIndex(1);
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_EQ(cancelShare, 2);
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(SharePanel, OpenTheDoorOnlyForAShownPanelOutsideBinding) {
    auto panel = open(0, "settings");
    core::NotificationCenter::defaultCenter().post("OpenTheDoor");
    EXPECT_FALSE(panel->isCustomLogin());
    panel->closeWindow();
    core::NotificationCenter::defaultCenter().post("OpenTheDoor");
    EXPECT_FALSE(panel->isCustomLogin());
    open(0);
    core::NotificationCenter::defaultCenter().post(
        "OpenTheDoor", nullptr,
        core::Value::dictionary(
            {{"params", core::Value::dictionary()}, {"appRedirectURI", "http://127.0.0.1/back"}}));
    EXPECT_TRUE(panel->isCustomLogin());
}

// "OpenTheDoor" presents the authorisation page from the section container, where the client's
// form sheets stand: for the panel's orientation from system version 6, before that for the
// root controller's.
TEST_F(SharePanel, AuthorisationSheetFromTheSectionContainer) {
    const ui::Rect portrait{118, 266, 532, 532}, landscape{245, 152, 532, 532};
    const struct {
        const char* systemVersion;
        const char* panelOrientation;
        ui::Rect sheet;
    } cases[] = {
        {"6.1", "UP OR DOWN", portrait},
        {"6.1", "LEFT OR RIGHT", landscape},
        // The client stands in landscape: before 6 the panel's own orientation is not asked.
        {"5.1", "UP OR DOWN", landscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.systemVersion) + " " + c.panelOrientation);
        core::Config::shared().set(core::Config::kSystemVersion, c.systemVersion);
        auto panel = open(0);
        panel->setOriention(c.panelOrientation);
        core::NotificationCenter::defaultCenter().post(
            "OpenTheDoor", nullptr,
            core::Value::dictionary({{"params", core::Value::dictionary()},
                                     {"appRedirectURI", "http://127.0.0.1/back"}}));
        auto page = sectionContainer()->presentedViewController();
        ASSERT_TRUE(page);
        EXPECT_STREQ(page->className(), "LoginSinaViewController");
        EXPECT_FALSE(delegate->appRootViewContoller()->presentedViewController());
        ASSERT_TRUE(page->modalSheetView());
        EXPECT_EQ(page->modalSheetView()->frame(), c.sheet);
        sectionContainer()->dismissModal(false);
        ASSERT_TRUE(ui::testing::finishAnimations());
        panel->closeWindow();
    }
}

// The mail composer's sheet keeps the composer's own place from system version 6; before
// that it takes the authorisation page's.
TEST_F(SharePanel, MailSheetPlaceFollowsTheSystemVersion) {
    const struct {
        const char* systemVersion;
        bool formSheetPlace;
    } cases[] = {{"6.1", false}, {"5.1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemVersion);
        core::Config::shared().set(core::Config::kSystemVersion, c.systemVersion);
        auto panel = open(0);
        panel->didSelectIndex(5);
        auto root = delegate->appRootViewContoller();
        auto composer = root->presentedViewController();
        ASSERT_TRUE(composer);
        ASSERT_TRUE(composer->modalSheetView());
        EXPECT_EQ(composer->modalSheetView()->frame() == ui::Rect(245, 152, 532, 532),
                  c.formSheetPlace)
            << composer->modalSheetView()->frame();
        root->dismissModal(false);
        ASSERT_TRUE(ui::testing::finishAnimations());
    }
}

TEST_F(SharePanel, OrientationTable) {
    auto panel = open(0);
    panel->setOriention("UP OR DOWN");
    EXPECT_EQ(panel->myDirection_(), 1);
    EXPECT_EQ(panel->shareAppFrame(), ui::Rect(119, 250, 490, 400));
    EXPECT_EQ(panel->shareSinaFrame(), ui::Rect(131, 242, 475, 412));
    EXPECT_EQ(panel->closeBtn()->frame(), ui::Rect(590, 230, 43, 43));
    panel->setOriention("sideways");
    EXPECT_EQ(panel->myDirection_(), 1);
    panel->setOriention("LEFT OR RIGHT");
    EXPECT_EQ(panel->myDirection_(), 4);
    EXPECT_EQ(panel->view()->frame(), ui::Rect(0, 0, 1024, 768));
    EXPECT_EQ(panel->shareAppFrame(), ui::Rect(265, 225, 490, 400));
    EXPECT_EQ(panel->closeBtn()->frame(), ui::Rect(736, 210, 43, 43));
    EXPECT_EQ(ui::testing::layoutMismatches(*panel, ui::InterfaceOrientation::LandscapeLeft),
              std::vector<std::string>{});
    panel->setOriention("UP OR DOWN");
    EXPECT_EQ(ui::testing::layoutMismatches(*panel, ui::InterfaceOrientation::Portrait),
              std::vector<std::string>{});
}

// Microblog 1: the row signs in through the authorisation page, the token record is stored
// in its sealed form, and the post's result is a toast.
TEST_F(SharePanel, MicroblogOneSignsInStoresTheTokenAndPosts) {
    auto panel = open(0);
    panel->didSelectIndex(1);
    ASSERT_TRUE(panel->isCustomLogin());
    EXPECT_TRUE(panel->isHiddenShareSinaWindow());
    auto kit = delegate->weiboInit();
    kit->receiveAuthorizationCode("code-1");
    ASSERT_TRUE(pump([&] { return !panel->isHiddenShareSinaWindow(); }));
    // The authorisation page closes itself when its page hands the code over; here the
    // code came straight to the kit.
    sectionContainer()->dismissModal(false);
    EXPECT_FALSE(panel->isCustomLogin());
    const core::Value stored = core::UserDefaults::standard().objectForKey("SinaWeiboAuthData");
    EXPECT_TRUE(stored["ExpirationDateKey"].isDate());
    EXPECT_FALSE(stored["UserIDKey"].toString().empty());
    EXPECT_NE(stored["AccessTokenKey"].toString(), kit->accessToken());
    // The same record is what a fresh kit takes back.
    auto other = ui::MicroblogKit::create("k", "s", "http://127.0.0.1/r/", {});
    ASSERT_TRUE(other->loadStoredAuth());
    EXPECT_EQ(other->accessToken(), kit->accessToken());

    // A bound account keeps its token: the next opening goes straight to the compose panel.
    CommonClass::settingValued(core::Value("1"), 7);
    panel->sinaShareText()->setText("分享一下");
    panel->updateCounter();
    ASSERT_TRUE(ui::testing::tap(panel->shareBtn()));
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_TRUE(waitForToast("分享成功"));
    const auto calls = callsOf("microblog1");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().call, "statuses/upload.json");
    EXPECT_EQ(calls.back().params["status"].toString(), "分享一下");

    // A token expired at send is refused and the compose panel stays.
    open(0);
    panel->didSelectIndex(1);
    ASSERT_TRUE(pump([&] { return !panel->isHiddenShareSinaWindow(); }));
    kit->setExpirationDate(std::chrono::system_clock::now() - std::chrono::seconds(1));
    ASSERT_TRUE(ui::testing::tap(panel->shareBtn()));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "尊敬的用户，微博已经登出，请返回再次登录，谢谢！");
    EXPECT_FALSE(panel->isHiddenShareSinaWindow());
    // Signing out removes the stored record.
    kit->logOut();
    EXPECT_TRUE(pump(
        [] { return core::UserDefaults::standard().objectForKey("SinaWeiboAuthData").isNull(); }));
}

TEST_F(SharePanel, MicroblogOneFailedSignInAndUnboundToken) {
    auto panel = open(0);
    panel->didSelectIndex(1);
    auto kit = delegate->weiboInit();
    ui::ShareServiceStandin::shared().setLoginOutcome(ui::ShareServiceStandin::Outcome::Fail);
    kit->receiveAuthorizationCode("code-2");
    EXPECT_TRUE(waitForToast("新浪微博登录失败"));
    EXPECT_TRUE(panel->isHiddenShareSinaWindow());
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("SinaWeiboAuthData").isNull());
    panel->closeWindow();
    // A valid token without a bound account (setting 7 "0") is dropped before signing in.
    kit->setAccessToken("t");
    kit->setUserID("9");
    kit->setExpirationDate(std::chrono::system_clock::now() + std::chrono::hours(1));
    open(0);
    panel->didSelectIndex(1);
    EXPECT_TRUE(kit->accessToken().empty());
    EXPECT_TRUE(panel->isCustomLogin());
}

// Results of microblog 1's requests by the ending of their address.
TEST_F(SharePanel, MicroblogOneResultsByAddressEnding) {
    auto panel = open(0);
    struct Case {
        std::string path;
        bool ok;
        std::string toast;  // "" none
    };
    const std::vector<Case> cases = {
        {"users/show.json", true, "绑定成功"},
        {"users/show.json", false, "绑定失败"},
        {"statuses/user_timeline.json", true, ""},
        {"statuses/update.json", false, ""},
        {"statuses/upload.json", true, "分享成功"},
        {"statuses/upload.json", false, "分享失败"},
        {"statuses/upload_url_text.json", true, "分享成功"},
        {"statuses/upload_url_text.json", false, "分享失败"},
    };
    int succeeded = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "succeedLogin", nullptr, [&](const core::Notification&) { ++succeeded; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.ok ? " ok" : " failed"));
        for (const auto& t : ui::Toast::visibleToasts()) t->dismiss();
        ui::MicroblogRequest request("https://127.0.0.1/2/" + c.path, "POST", core::Value());
        if (c.ok) {
            panel->requestDidFinish(request, core::Value::dictionary({{"screen_name", "某人"}}));
        } else {
            panel->requestDidFail(request, {1, "x"});
        }
        if (c.toast.empty()) {
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        }
    }
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(CommonClass::settingsForType(8).toString(), "某人");
    EXPECT_EQ(CommonClass::settingsForType(7).toString(), "1");
}

// Binding from the settings page: "OpenTheDoor" is left to the settings page and the sign-in
// fetches the account instead of showing the compose panel.
TEST_F(SharePanel, BindingFetchesTheAccount) {
    auto panel = open(0, "settings");
    core::NotificationCenter::defaultCenter().post("OpenTheDoor");
    EXPECT_FALSE(panel->isCustomLogin());
    auto kit = delegate->weiboInit();
    kit->receiveAuthorizationCode("code-3");
    EXPECT_TRUE(waitForToast("绑定成功"));
    EXPECT_TRUE(panel->isHiddenShareSinaWindow());
    const auto show = callsOf("microblog1").back();
    EXPECT_EQ(show.call, "users/show.json");
    // The account is asked for with the token the sign-in gave and its user id.
    EXPECT_FALSE(kit->accessToken().empty());
    EXPECT_EQ(show.params["access_token"].toString(), kit->accessToken());
    EXPECT_EQ(show.params["uid"].toString(), kit->userID());
    EXPECT_EQ(CommonClass::settingsForType(7).toString(), "1");
    EXPECT_EQ(CommonClass::settingsForType(8).toString(),
              ui::ShareServiceStandin::shared().screenName());
}

// Microblog 2 posts a picture address or the default picture; its result is a toast.
TEST_F(SharePanel, MicroblogTwoPostsAndToastsItsResult) {
    struct Case {
        std::function<void()> serve;
        int code;
        ui::ShareServiceStandin::Outcome outcome;
        std::string call, toast;
    };
    const std::vector<Case> cases = {
        {[this] { answer101("说明", "http://x/y", "http://127.0.0.1:1/p.png"); }, 5,
         ui::ShareServiceStandin::Outcome::Succeed, "t/add_pic_url", "分享成功"},
        {nullptr, 0, ui::ShareServiceStandin::Outcome::Succeed, "t/add_pic", "分享成功"},
        {nullptr, 0, ui::ShareServiceStandin::Outcome::Fail, "t/add_pic", "分享失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call + " " + c.toast);
        for (const auto& t : ui::Toast::visibleToasts()) t->dismiss();
        if (c.serve) c.serve();
        ui::ShareServiceStandin::shared().setPostOutcome(c.outcome);
        auto panel = open(c.code);
        panel->didSelectIndex(0);
        ASSERT_TRUE(pump([&] { return !panel->isHiddenShareSinaWindow(); }));
        int covers = 0;
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            "CancelLogin", nullptr, [&](const core::Notification&) { ++covers; });
        ASSERT_TRUE(ui::testing::tap(panel->shareBtn()));
        EXPECT_FALSE(panel->view()->superview());
        EXPECT_EQ(covers, 1);
        EXPECT_TRUE(waitForToast(c.toast));
        const auto calls = callsOf("microblog2");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().call, c.call);
        EXPECT_EQ(calls.back().params["format"].toString(), "json");
        EXPECT_EQ(calls.back().params["content"].toString(), panel->sinaShareText()->text());
        // Closed by the post: a later cancel reaches nothing.
        core::NotificationCenter::defaultCenter().post("cancel_notification");
        EXPECT_EQ(cancelShare, 0);
    }
}

// The chat service: not installed, then both scenes with the message and its thumbnail, and
// the chat application's answer through the client's return address.
TEST_F(SharePanel, ChatServiceScenesAndAnswers) {
    auto& standin = ui::ShareServiceStandin::shared();
    standin.setChatInstalled(false);
    auto panel = open(0);
    panel->didSelectIndex(3);
    EXPECT_TRUE(waitForToast("您未安装微信"));
    EXPECT_TRUE(panel->view()->superview());
    EXPECT_TRUE(callsOf("chat").empty());
    panel->closeWindow();

    standin.setChatInstalled(true);
    struct Case {
        int row, scene, errCode;
        std::string shareType, toast;
    };
    const std::vector<Case> cases = {
        {2, 1, 0, "other", "分享成功"},
        {3, 0, -2, "more", "分享失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        for (const auto& t : ui::Toast::visibleToasts()) t->dismiss();
        standin.setChatErrorCode(c.errCode);
        const int before = cancelShare;
        open(0, c.shareType);
        panel->didSelectIndex(c.row);
        EXPECT_EQ(delegate->shareType(), "Weixin");
        EXPECT_TRUE(waitForToast(c.toast));
        EXPECT_FALSE(panel->view()->superview());
        EXPECT_EQ(cancelShare, before + 1);
        const auto sent = callsOf("chat").back().params;
        EXPECT_EQ(sent["scene"].asInteger(), c.scene);
        EXPECT_EQ(sent["title"].toString(), "澜川通信随身服务站HD");
        EXPECT_EQ(sent["description"].toString(),
                  c.shareType == "more" ? CommonClass::defaultShareText() : "分享的文字");
        EXPECT_EQ(sent["webpageUrl"].toString(), CommonClass::clientDownloadPage());
    }
    EXPECT_EQ(ShareAppViewController::thumbnailSize(), ui::Size(60, 80));
}

// Mail with a usable composer: body, attachment, and the result's toast.
TEST_F(SharePanel, MailComposerCarriesTheShareAndToastsItsResult) {
    core::Config::shared().set(ui::ComposeViewController::kOutboxKey,
                               core::Value((dir_.path() / "outbox").string()));
    auto panel = open(0);
    panel->didSelectIndex(5);
    EXPECT_FALSE(panel->view()->superview());
    auto root = delegate->appRootViewContoller();
    auto composer =
        std::dynamic_pointer_cast<ui::MailComposeViewController>(root->presentedViewController());
    ASSERT_TRUE(composer);
    composer->send();
    EXPECT_TRUE(waitForToast("邮件发送成功"));
    EXPECT_TRUE(pump([&] { return !root->presentedViewController(); }));
    const auto outbox = ui::ComposeViewController::outbox();
    ASSERT_EQ(outbox.size(), 1u);
    const auto mail = core::Plist::readFile(outbox[0]);
    ASSERT_TRUE(mail);
    EXPECT_EQ((*mail)["body"].toString(), "分享的文字");
    EXPECT_TRUE((*mail)["isHTML"].asBool());
    // The default picture as PNG, when there is one.
    if (ShareAppViewController::defaultPicture()) {
        ASSERT_EQ((*mail)["attachments"].size(), 1u);
        EXPECT_EQ((*mail)["attachments"][std::size_t{0}]["fileName"].toString(),
                  "sina_showPic.png");
        EXPECT_EQ((*mail)["attachments"][std::size_t{0}]["mimeType"].toString(), "");
    }
}

// Two openings, then "取消": one "CancelShare"; a later cancel reaches nothing.
TEST_F(SharePanel, TwoOpeningsThenCancelCloseOnce) {
    auto panel = open(0);
    open(0);
    panel->goShareView();
    ASSERT_TRUE(ui::testing::tap(panel->closeShareSinaBtn()));
    EXPECT_EQ(cancelShare, 1);
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    core::NotificationCenter::defaultCenter().post("OpenTheDoor");
    EXPECT_EQ(cancelShare, 1);
    EXPECT_FALSE(panel->isCustomLogin());
}

// The QR row with a search result page open leaves only the QR page.
TEST_F(SharePanel, QrRowRemovesTheSearchResultPage) {
    auto section = shell::ShellServices::shared().currentSection();
    ASSERT_TRUE(section);
    auto container = section->view()->superview();
    ASSERT_TRUE(container);
    auto search = ui::View::make();
    search->setTag(ShareAppViewController::kSearchDetailTag);
    container->addSubview(search);
    auto panel = open(0);
    panel->didSelectIndex(4);
    EXPECT_FALSE(search->superview());
    EXPECT_FALSE(container->viewWithTag(ShareAppViewController::kSearchDetailTag));
    ASSERT_FALSE(section->childViewControllers().empty());
    EXPECT_STREQ(section->childViewControllers().back()->className(),
                 "TwoDimensionCodeScannerViewController");
    EXPECT_FALSE(panel->view()->superview());
}

}  // namespace
}  // namespace sharetest
