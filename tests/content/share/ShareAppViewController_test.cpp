// The share panel headless over a launched client (a guest): its openings through the
// application delegate, the code-101 request, the counter, the closing paths and the rows.
#include "content/ContentScreens.h"
#include "content/share/ShareAppViewController.h"
#include "platform/core/NotificationCenter.h"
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
        delegate->goShareAppView(code);
        return std::dynamic_pointer_cast<ShareAppViewController>(panel_);
    }
    void TearDown() override {
        pump(
            [] {
                return dataflow::RequestData::inFlight() == 0 &&
                       net::HttpClient::shared().runningCount() == 0;
            },
            std::chrono::milliseconds(10000));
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
        {49, [this] { refuse101(); }, 1, "分享的文字", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        server->clearReceived();
        if (c.serve) c.serve();
        auto panel = open(c.code);
        ASSERT_TRUE(panel);
        panel->didSelectIndex(1);
        pump([&] { return !panel->isHiddenShareSinaWindow(); }, std::chrono::milliseconds(10000));
        // Tapping the microblog row again in the same opening asks nothing more.
        panel->didSelectIndex(1);
        pump([&] { return !panel->isHiddenShareSinaWindow(); });
        EXPECT_EQ(count101(), c.requests);
        EXPECT_EQ(panel->sinaShareText()->text(), c.text);
        EXPECT_EQ(panel->sharedImgUrl(), c.picUrl);
        EXPECT_FALSE(panel->isHiddenShareSinaWindow());
        EXPECT_TRUE(panel->isHiddenShareTypeWindow());
        EXPECT_FALSE(CommonClass::getLocCommonDict().contains("shareFuncCode"));
        panel->closeWindow();
        // Reopening asks again, once.
        if (c.requests) {
            server->clearReceived();
            open(c.code);
            panel->didSelectIndex(1);
            pump([&] { return !panel->isHiddenShareSinaWindow(); });
            EXPECT_EQ(count101(), 1);
            panel->closeWindow();
        }
    }
}

TEST_F(SharePanel, CounterAroundZeroAndTwenty) {
    auto panel = open(0);
    panel->didSelectIndex(1);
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
    panel->didSelectIndex(1);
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
    // Microblog 2 posts and closes the panel.
    delegate->setShareType("TencentWeibo");
    ASSERT_TRUE(ui::testing::tap(panel->shareBtn()));
    EXPECT_FALSE(panel->view()->superview());

    for (int row : {0, 1}) {
        open(0);
        panel->didSelectIndex(row);
        EXPECT_FALSE(panel->isHiddenShareSinaWindow()) << row;
        panel->closeWindow();
    }
    EXPECT_EQ(delegate->shareType(), "Xinlang");
    for (int row : {2, 3}) {
        open(0);
        panel->didSelectIndex(row);
        EXPECT_EQ(delegate->shareType(), "Weixin");
    }
    open(0);
    panel->didSelectIndex(5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:?cc=&bcc=&subject=&body=%E6%88%91", 0), 0u) << opened[0];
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
}

}  // namespace
}  // namespace sharetest
