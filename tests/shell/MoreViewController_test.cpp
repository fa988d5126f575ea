// The "more" section: its entries, the login each needs, the unread badge, the store, update
// and share entries, the About page and the new-version guide.
#include "MoreSectionFixture.h"
#include "KitChecks.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toast.h"
#include "shell/more/AboutUsViewController.h"
#include "shell/login/ChangePasswordViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/more/MoreViewController.h"
#include "shell/widgets/SheetFrame.h"
#include "shell/start/ScrollingViewController.h"
#include "shell/more/SettingViewController.h"
#include "shell/widgets/MoreViewCell.h"

#include <map>
#include <optional>
#include <string>

namespace shelltest {
namespace {

// Shows a MoreViewController in the launched client and drives it by selecting table rows, as a
// user would. The effects are read from where they land: the recording side panel for login
// requests, the presented controller for sheets, the top alert, the opened addresses and the
// recorded process exits. Sign-in state and the update offer live in the shared session
// dictionary, so tests write them there before selecting a row. Alerts are answered and sheets
// dismissed before the next selection, so that what is found afterwards belongs to that selection.
class MorePage : public MoreSectionFixture {
  protected:
    // The base SetUp has to come first: it launches the client and waits for the home page, whose
    // root view show() needs.
    void SetUp() override {
        MoreSectionFixture::SetUp();
        show(more);
    }
    ui::TableView& table() { return *more->moreTableView(); }
    // A cell of another class, or none, gives an empty title, so a wrong row shows up as a text
    // mismatch and not as a null access.
    std::string titleAt(int section, int row) {
        auto cell = std::dynamic_pointer_cast<shell::MoreViewCell>(
            table().cellForRow(ui::IndexPath{section, row}));
        return cell ? cell->titleLabel()->text() : "";
    }
    // Built with the fixture object, before SetUp launches the client, so constructing the
    // controller must not depend on a running client.
    std::shared_ptr<shell::MoreViewController> more = std::make_shared<shell::MoreViewController>();
};

TEST_F(MorePage, ListsTwelveEntriesInFourGroups) {
    const std::vector<std::vector<std::string>> expected = {
        {"修改密码", "设置"},
        {"给我评分", "意见反馈", "分享本应用"},
        {"关于随身服务站", "常见问题", "新版介绍", "检测新版本"},
        {"客服支持", "消息中心", "服务渠道指南"}};
    ASSERT_EQ(table().numberOfSections(), 4);
    for (int s = 0; s < 4; ++s) {
        // Asserted and not just expected, because the loop below indexes the expected titles by
        // the table's own row count.
        ASSERT_EQ(table().numberOfRows(s), int(expected[size_t(s)].size()));
        for (int r = 0; r < table().numberOfRows(s); ++r)
            EXPECT_EQ(titleAt(s, r), expected[size_t(s)][size_t(r)]);
    }
}

TEST_F(MorePage, BadgeShowsTheUnreadCount) {
    struct Case {
        int count;
        const char* text;  // null: no badge
    };
    // The cases sit on the edges: 0 gives no badge at all, 99 is the last count written out and
    // 100 is the first shortened to "99+".
    for (const Case& c : {Case{0, nullptr}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"}}) {
        SCOPED_TRACE(c.count);
        // The first argument is the badge's horizontal position, read back below as its frame's x
        // of 125.
        auto badge = shell::MoreViewController::leavingRecognisers(125, c.count);
        if (!c.text) {
            EXPECT_EQ(badge, nullptr);
            continue;
        }
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->frame().x(), 125);
        auto label = ui::testing::findFirst<ui::Label>(badge);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
    }
    // The message-centre row counts the store's unread entries each time the page shows.
    dataflow::MessageStore::addEntries(
        "guest",
        {core::Value::dictionary({{"PushKind", "checkPush"}, {"ReadStaus", "0"}, {"PushId", "a"}}),
         core::Value::dictionary({{"PushKind", "checkPush"}, {"ReadStaus", "0"}, {"PushId", "b"}})},
        true);
    // SetUp showed the page before these entries existed, so it has to appear again for the row to
    // count them. Nobody is signed in, and the two unread guest entries give "2".
    more->viewWillAppear(false);
    auto cell = table().cellForRow(ui::IndexPath{3, 1});
    ASSERT_NE(cell, nullptr);
    auto badge = cell->contentView()->viewWithTag(shell::MoreViewController::kBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(ui::testing::textOf(*ui::testing::findFirst<ui::Label>(badge)), "2");
}

TEST_F(MorePage, EntriesThatNeedALoginSendOthersToTheLoginPage) {
    struct Case {
        const char* who;  // "guest", "sms" or "service"
        // Section and row packed as section * 10 + row: 31 selects section 3, row 1, and 1 selects
        // section 0, row 1.
        int row;          // 0 password change, 1 settings, 31 message centre
        // Otherwise the value the side panel must receive through setSecondGridCount.
        int loginItem;    // 0: the entry opens
    };
    // The settings accept either kind of sign-in. The password change and the message centre need
    // the service password, so an SMS sign-in is sent to the login page just like a guest.
    const Case cases[] = {{"guest", 0, 1},  {"sms", 0, 1},  {"service", 0, 0},
                          {"guest", 1, 2},  {"sms", 1, 0},  {"service", 1, 0},
                          {"guest", 31, 3}, {"sms", 31, 3}, {"service", 31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.row));
        // Each case starts from a guest. Without clearing both the number and the login type, the
        // guest case after a "service" one would still count as signed in and open its entry.
        CommonClass::setLogOnNumber(std::nullopt);
        CommonClass::getLocCommonDict().remove("loginType");
        if (std::string(c.who) != "guest")
            signIn("13800138000", std::string(c.who) == "sms" ? "2" : "1");
        // Reset for each case, since values left by an earlier login request could otherwise
        // satisfy the checks below.
        panel->loginCalls.clear();
        panel->secondGridCount = 0;
        panel->loginGridCount = 0;
        select(table(), c.row / 10, c.row % 10);
        if (c.loginItem) {
            EXPECT_EQ(panel->loginCalls, std::vector<int>{-1});
            EXPECT_EQ(panel->loginGridCount, 6);
            EXPECT_EQ(panel->secondGridCount, c.loginItem);
            EXPECT_EQ(more->presentedViewController(), nullptr);
            continue;
        }
        EXPECT_TRUE(panel->loginCalls.empty());
        if (c.row == 31) {
            // The message centre opens over the page as a full page.
            ASSERT_EQ(more->childViewControllers().size(), 1u);
            // The message centre is a child controller and not a modal one, so it is taken off by
            // hand, view first and then controller, where the other entries use dismissModal.
            more->childViewControllers().front()->view()->removeFromSuperview();
            more->childViewControllers().front()->removeFromParentViewController();
            continue;
        }
        auto page = more->presentedViewController();
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->className(),
                     c.row == 0 ? "ChangePasswordViewController" : "SettingViewController");
        // Placed at the landscape frame of its kind.
        EXPECT_EQ(page->modalSheetView()->frame(),
                  c.row == 0 ? shell::kFormSheet.landscape
                             : shell::MoreViewController::kSettingsLandscape);
        // The next case may expect no presented controller, so the sheet must be gone before the
        // loop goes on.
        more->dismissModal(false);
        ASSERT_TRUE(ui::testing::finishAnimations());
    }
}

TEST_F(MorePage, UpdateCheckReadsTheClientStartAnswerOnly) {
    // No update offered: a toast, nothing sent.
    const size_t sentBefore = sent.size();
    // The session holds no B002-2 value yet, which is the case without an offer.
    select(table(), 2, 3);
    auto toasts = ui::Toast::visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(ui::testing::findByText("尊敬的用户，当前版本为最新，感谢您的关注", toasts[0]),
              nullptr);
    EXPECT_EQ(sent.size(), sentBefore);

    auto& session = CommonClass::getLocCommonDict();
    // B002-2 set to "1" makes the offer, B002-4 carries its text and B002-3 the address. An "@" in
    // the text becomes a line break and a space, so "新版本@修复问题" is shown as "新版本\n 修复问题".
    session.set("B002-2", "1");
    session.set("B002-4", "新版本@修复问题");
    session.set("B002-3", "https://localhost/vetcclient/");
    select(table(), 2, 3);
    auto alert = ui::testing::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "新版本\n 修复问题");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "忽略");
    // Ignoring the offer only closes the alert, so the row has to be selected again to get a
    // second one for the other button.
    ui::testing::answerAlert(0);
    EXPECT_TRUE(exits.empty());
    // The list of opened addresses is compared as a whole below, so it must start empty.
    core::SystemHooks::clearOpenedURLs();
    select(table(), 2, 3);
    ui::testing::answerAlert(1);  // "立即升级": the address, then the end of the process
    EXPECT_EQ(core::SystemHooks::openedURLs(),
              std::vector<std::string>{"https://localhost/vetcclient/"});
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(MorePage, UpdateAddressOtherThanTheWebIsNotOpened) {
    auto& session = CommonClass::getLocCommonDict();
    session.set("B002-2", "1");
    // Only the address differs in kind from the accepted one above: its scheme is "file" and not a
    // web scheme.
    session.set("B002-3", "file:///etc/passwd");
    core::SystemHooks::clearOpenedURLs();
    select(table(), 2, 3);
    ui::testing::answerAlert(1);
    EXPECT_TRUE(core::SystemHooks::openedURLs().empty());
    // Refusing the address does not cancel the upgrade choice: the process still ends with code 0.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(MorePage, RatingOpensTheStoreReviewPage) {
    core::SystemHooks::clearOpenedURLs();
    select(table(), 1, 0);
    ASSERT_EQ(core::SystemHooks::openedURLs().size(), 1u);
    const std::string url = core::SystemHooks::openedURLs()[0];
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // test.
    EXPECT_EQ(url.rfind("itms-apps://", 0), 0u) << url;
    EXPECT_NE(
        url.find("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id="),
        std::string::npos)
        << url;
}

TEST_F(MorePage, SharingPreparesTheSessionForTheSharePanel) {
    auto share = std::make_shared<FakeSharePanel>();
    // Must be set before the row is selected. The test keeps its own pointer to the same panel, so
    // it can read the codes the panel was given.
    shell::ShellScreens::shared().sharePanel = [share] { return share; };
    select(table(), 1, 2);
    EXPECT_EQ(CommonClass::getLocCommonDict().string("shareType"), "more");
    const std::string content = CommonClass::getLocCommonDict().string("shareContent");
    EXPECT_EQ(content.rfind("我正在使用#澜川通信随身服务站#", 0), 0u);
    // Only the path is checked here, as the server part in front of it depends on the
    // configuration.
    EXPECT_NE(content.find("/vetcclient/"), std::string::npos);
    EXPECT_EQ(share->codes, std::vector<int>{-1});
}

TEST_F(MorePage, HotlineAndAboutPage) {
    select(table(), 3, 0);
    auto alert = ui::testing::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，如需帮助，请拨打40517");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
    // Answered before going on, because the About page's button raises an alert with the same
    // message and one left standing would pass for it.
    ui::testing::answerAlert(0);

    select(table(), 2, 0);
    auto about = presented<shell::AboutUsViewController>(more);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->titleLabel()->text(), "关于随身服务站");
    EXPECT_EQ(about->versionLabel()->text(),
              "For iOS_HD V" + CommonClass::getAppVersion() + "_Beta");
    EXPECT_EQ(about->callBtn()->titleFor(ui::StateNormal), "客服热线 40517");
    ASSERT_TRUE(ui::testing::tap(about->callBtn()));
    alert = ui::testing::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，如需帮助，请拨打40517");
    ui::testing::answerAlert(0);
    expectLayoutFollowsRotation(*about);
    ASSERT_TRUE(ui::testing::tap(about->closeBtn()));
    // Closing is animated, so it is run to its end before the presented controller is read.
    ASSERT_TRUE(ui::testing::finishAnimations());
    EXPECT_EQ(more->presentedViewController(), nullptr);
}

TEST_F(MorePage, PortraitPlacesTheSheetsAtTheirPortraitFrame) {
    // Turned before the sheet is opened, so the portrait frame checked here is the one chosen at
    // presentation and not one reached by a later turn.
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    signIn();
    select(table(), 0, 1);
    auto page = more->presentedViewController();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->modalSheetView()->frame(), shell::MoreViewController::kSettingsPortrait);
    EXPECT_EQ(more->backgroundView()->frame(), ui::Rect(15, 15, 742, 930));
    more->dismissModal(false);
    expectLayoutFollowsRotation(*more);
}

// The list and its tint reach to 10 points above the page area's foot in either orientation,
// in a page built in portrait and in one turned there and back.
TEST_F(MorePage, ListFillsThePageAreaInEitherOrientation) {
    using O = ui::InterfaceOrientation;
    // The list's foot must lie at the area's height less 10. In portrait the area is 930 high, so
    // the foot is at 920; with a list height of 920, as checked at the end, the list starts at 0.
    const auto fillsTheArea = [](shell::MoreViewController& page) {
        const ui::Rect list = page.moreTableView()->frame();
        const ui::Rect area = page.backgroundView()->frame();
        EXPECT_EQ(list.y() + list.height(), area.height() - 10)
            << "list " << list.height() << " in an area of " << area.height();
    };
    // The order alternates portrait and landscape, so each step after the first changes the shape
    // of the page area and forces a new layout.
    for (O o : {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        fillsTheArea(*more);
    }
    ASSERT_TRUE(ui::testing::rotate(O::Portrait));
    // This page has never been turned, so its frames come from building it in portrait and not
    // from a rotation handler.
    auto built = std::make_shared<shell::MoreViewController>();
    show(built);
    fillsTheArea(*built);
    EXPECT_EQ(built->moreTableView()->frame().height(), 920);
}

// A sheet opened in one orientation and turned to the other stands exactly where one opened in
// that orientation stands: on whole points, its border picture unblurred.
TEST_F(MorePage, SheetsTurnedWithTheScreenStandWhereTheyOpenInThatOrientation) {
    signIn();
    const auto landscape = ui::InterfaceOrientation::LandscapeLeft;
    const auto portrait = ui::InterfaceOrientation::Portrait;
    // Already standing in the wanted orientation counts as success, so rotate() is asked only for
    // a real change.
    auto turnTo = [](ui::InterfaceOrientation o) {
        return ui::Application::shared().statusBarOrientation() == o || ui::testing::rotate(o);
    };
    struct Entry {
        const char* name;
        int section, row;
    };
    for (const Entry& e :
         {Entry{"settings", 0, 1}, Entry{"feedback", 1, 1}, Entry{"about", 2, 0}}) {
        SCOPED_TRACE(e.name);
        // Filled by the first loop with the frame each sheet opens at, true for portrait and false
        // for landscape; the second loop compares turned sheets with it.
        std::map<bool, ui::Rect> opened;  // by portrait
        for (auto o : {landscape, portrait}) {
            ASSERT_TRUE(turnTo(o));
            select(table(), e.section, e.row);
            auto page = more->presentedViewController();
            ASSERT_NE(page, nullptr);
            opened[ui::isPortrait(o)] = page->modalSheetView()->frame();
            more->dismissModal(false);
        }
        // If both frames were equal, the comparisons below would also pass for a sheet that
        // ignores rotation.
        EXPECT_NE(opened[true], opened[false]);
        for (auto from : {landscape, portrait}) {
            ASSERT_TRUE(turnTo(from));
            select(table(), e.section, e.row);
            auto page = more->presentedViewController();
            ASSERT_NE(page, nullptr);
            // The same sheet is turned away and back: opened in landscape it goes to portrait and
            // then to landscape again, so an error that builds up over turns is seen as well.
            for (auto to : {from == landscape ? portrait : landscape, from}) {
                ASSERT_TRUE(turnTo(to));
                EXPECT_EQ(page->modalSheetView()->frame(), opened[ui::isPortrait(to)])
                    << "turned to " << (ui::isPortrait(to) ? "portrait" : "landscape");
            }
            more->dismissModal(false);
        }
        ASSERT_TRUE(turnTo(landscape));
    }
    ASSERT_TRUE(ui::testing::finishAnimations());
}

TEST_F(MorePage, NewVersionGuideLocksLandscapeUntilLeft) {
    select(table(), 2, 2);
    // The page drops its own pointer when the guide is left, so this local one keeps the guide
    // alive for the superview check after jumpOut().
    auto guide = more->showPage_();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(delegate->initStatusType(), 1);
    // The guide lies on the navigation controller's view and not inside the page, and leaving it
    // must take it off there.
    EXPECT_EQ(guide->view()->superview(), delegate->navController()->view());
    guide->jumpOut();
    EXPECT_EQ(more->showPage_(), nullptr);
    EXPECT_EQ(guide->view()->superview(), nullptr);
    EXPECT_EQ(delegate->initStatusType(), 0);
}

// The guide shows in landscape only; once left, the window turns as the user holds the device:
// as when the guide opened, or as the device was turned while the guide was shown.
TEST_F(MorePage, LeftGuideLeavesTheWindowAsTheDeviceIsHeld) {
    using O = ui::InterfaceOrientation;
    struct Case {
        O opened;
        // Empty when the device is not moved while the guide is up; the window must then return to
        // the orientation the guide was opened in.
        std::optional<O> turnedWhileShown;
        O after;
    };
    auto& app = ui::Application::shared();
    for (const Case& c : {Case{O::Portrait, std::nullopt, O::Portrait},
                          Case{O::LandscapeRight, std::nullopt, O::LandscapeRight},
                          Case{O::Portrait, O::LandscapeLeft, O::LandscapeLeft},
                          Case{O::LandscapeRight, O::Portrait, O::Portrait}}) {
        SCOPED_TRACE(std::to_string(int(c.opened)) + " then " +
                     std::to_string(int(c.turnedWhileShown.value_or(O::Unknown))));
        // Each case leaves the window in its final orientation: the third ends in LandscapeLeft,
        // so the fourth has to be turned to LandscapeRight before the guide opens.
        if (app.statusBarOrientation() != c.opened) {
            ASSERT_TRUE(ui::testing::rotate(c.opened));
        }
        select(table(), 2, 2);
        auto guide = more->showPage_();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(ui::isLandscape(app.statusBarOrientation()));
        if (c.turnedWhileShown) {
            // The result is not asserted, since the window has to stay in landscape here. Turning
            // to Portrait changes only how the device is held, and that shows in the window once
            // the guide is left.
            ui::testing::rotate(*c.turnedWhileShown);
            EXPECT_TRUE(ui::isLandscape(app.statusBarOrientation()));
        }
        guide->jumpOut();
        // Read directly after jumpOut(), so the window must have turned by the time that call
        // returns.
        EXPECT_EQ(app.statusBarOrientation(), c.after);
        EXPECT_EQ(delegate->initStatusType(), 0);
    }
}

TEST_F(MorePage, FeedbackSheetTakesItsOwnLandscapeFrame) {
    // No sign-in comes first: feedback opens for a guest, unlike the settings and the password
    // change.
    select(table(), 1, 1);  // "意见反馈"
    auto page = more->presentedViewController();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->modalSheetView()->frame(), ui::Rect(245, 128, 532, 532));
    more->dismissModal(false);
}

}  // namespace
}  // namespace shelltest
