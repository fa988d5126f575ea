// The home page's tiles and province: grid positions, the province tiles from the province
// list, province changes, the unread badge and the functions that need a login first.
#include "MainPageFakes.h"
#include "KitChecks.h"
#include "ShellFixture.h"

#include "DataFlow/MessageStore.h"

#include <thread>

namespace shelltest {
namespace {

using shell::MainPageViewController;

// Drives the home page by changing its province and then checks tile frames, host calls and the
// session dictionary. Requests are captured as pairs of code and callback: 97 brings adverts, 98
// the province list. A test either answers 98 itself or caches a list under ProvinceCodeList
// first, in which case the page lays out its tiles at once. A list consists of entries that pair a
// province code with business codes, and those codes decide which of the optional tiles appear.
// Pending login targets live in the host, and the page asks it to continue them.
core::Value entry(const char* province, std::initializer_list<const char*> codes) {
    core::Value list = core::Value::array();
    for (const char* c : codes) list.push(core::Value::dictionary({{"BusCode", c}}));
    return core::Value::dictionary({{"ProCode", province}, {"CodeList", list}});
}

ui::Point origin(const ui::ViewPtr& v) {
    return v->frame().origin;
}

class HomePage : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        page = std::make_shared<MainPageViewController>(host);
        // Nothing is answered by itself: a request stays in flight until the test calls its
        // callback.
        page->setRequestSender([this](int code, MainPageViewController::Callback cb) {
            requests.push_back({code, cb});
        });
        page->view();
        // Tests start in landscape, so the tile positions they expect are landscape ones until
        // they rotate the page.
        page->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0);
        auto& center = core::NotificationCenter::defaultCenter();
        // Listening to both names shows which running requests the page gives up, and in which
        // order.
        for (const char* name : {"cancel_notification_97", "cancel_notification_98"})
            cancelTokens.push_back(center.addObserver(
                name, nullptr, [this](const core::Notification& n) { cancels.push_back(n.name); }));
    }
    void TearDown() override {
        // The observers write into this fixture, so they are dropped before the page is torn down.
        cancelTokens.clear();
        page.reset();
        ShellFixture::TearDown();
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& r : requests) out.push_back(r.first);
        return out;
    }
    // Answers the latest request of `code`.
    void answerLast(int code, std::shared_ptr<DataStruct> result) {
        // Searched from the back because codes repeat: after two province changes there are two
        // requests 98, and the newer one is meant.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->first == code) return ((*page).*(it->second))(std::move(result));
        FAIL() << "no request " << code;
    }
    // Shows province `name` with the province list cached in the session (no request).
    void showProvince(const std::string& name, core::Value list) {
        // The list has to be in the session before passValue, which looks for it there and sends
        // request 98 if it is missing.
        CommonClass::getLocCommonDict().set("ProvinceCodeList", std::move(list));
        page->passValue(name);
    }

    // Created with the fixture object, so it already exists when SetUp hands it to the page.
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<MainPageViewController> page;
    std::vector<std::pair<int, MainPageViewController::Callback>> requests;
    std::vector<std::string> cancels;
    std::vector<core::ObserverToken> cancelTokens;
};

TEST_F(HomePage, GridPositionsPerOrientation) {
    // Positions in a row are 149 apart: 13 is at x = 300 and 15 at 300 + 2 * 149 = 598. The
    // orientations part at 16, which starts a second page at x = 742 in landscape and a fourth row
    // at y = 353 in portrait.
    struct Case {
        int n;
        bool landscape;
        double x, y;
    } cases[] = {{12, true, 151, 233},  {13, false, 300, 233}, {15, true, 598, 233},
                 {16, true, 742, 15},   {17, true, 891, 15},   {16, false, 5, 353},
                 {17, false, 154, 353}, {18, false, 303, 353}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        SCOPED_TRACE(c.landscape);
        EXPECT_EQ(MainPageViewController::iconOrigin(c.n, c.landscape), ui::Point(c.x, c.y));
    }
}

TEST_F(HomePage, NoMatchingProvinceEntryOffersNothing) {
    // Shanghai is 31 and the list has an entry for 44 alone, so neither the province itself nor a
    // nationwide entry contributes a code.
    showProvince("上海", core::Value::array({entry("44", {"81", "103"})}));
    EXPECT_EQ(page->provinceID(), "31");
    // An empty array is stored, not a missing value.
    EXPECT_EQ(CommonClass::getLocCommonDict().get("PersonFlag"), core::Value::array());
    for (const auto& tile : {page->realRegisterBtView(), page->specialBusinessBtView(),
                             page->detailBtView(), page->lotteryBtView()})
        EXPECT_TRUE(tile->isHidden());
    // With no optional tile the closing tiles take positions 12 and 13, mobile info first. Once
    // optional tiles show, SMS comes first, as the next tests expect.
    EXPECT_EQ(origin(page->mobileInfoBtView()), ui::Point(151, 233));
    EXPECT_EQ(origin(page->smsBtView()), ui::Point(300, 233));
    // Position 13 still fits the first landscape page, which ends at 15, so there is nothing to
    // scroll to.
    EXPECT_FALSE(page->backgroundView()->isScrollEnabled());
    EXPECT_TRUE(page->gridPageControl_()->isHidden());
    // Province tiles come from the cached list: only the adverts are asked for.
    EXPECT_EQ(codes(), std::vector<int>{97});
}

TEST_F(HomePage, AllFourProvinceTilesMoveTheClosingTilesOn) {
    // The province's own entry and the nationwide one, 9999, both count. Their codes are joined in
    // that order: three from 11, then two from 9999.
    showProvince("北京", core::Value::array(
                             {entry("11", {"63", "81", "2801"}), entry("9999", {"91", "103"})}));
    EXPECT_EQ(CommonClass::getLocCommonDict().get("PersonFlag"),
              core::Value::array({"63", "81", "2801", "91", "103"}));
    // The four optional tiles take positions 12 to 15 in a fixed order, detail, real name, special
    // business, lottery, which fills the first landscape page.
    EXPECT_EQ(origin(page->detailBtView()), ui::Point(151, 233));
    EXPECT_EQ(origin(page->realRegisterBtView()), ui::Point(300, 233));
    EXPECT_EQ(origin(page->specialBusinessBtView()), ui::Point(449, 233));
    EXPECT_EQ(origin(page->lotteryBtView()), ui::Point(598, 233));
    // The last position in use: 15 for the lottery tile plus the two closing tiles.
    EXPECT_EQ(page->newGridCount_(), 17);
    // Landscape: both closing tiles on the grid's second page, which scrolls.
    EXPECT_EQ(origin(page->smsBtView()), ui::Point(742, 15));
    EXPECT_EQ(origin(page->mobileInfoBtView()), ui::Point(891, 15));
    EXPECT_TRUE(page->backgroundView()->isScrollEnabled());
    EXPECT_FALSE(page->gridPageControl_()->isHidden());
    // The detail tile brings the query menu its tab 15; the call with 0 further down takes it away
    // again.
    EXPECT_EQ(host->calls, std::vector<std::string>{"setUpListView 15"});

    // Portrait: a fourth row on the first page; no dots, no scrolling.
    page->backgroundView()->setContentOffset(ui::Point(742, 0));
    page->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_EQ(origin(page->smsBtView()), ui::Point(5, 353));
    EXPECT_EQ(origin(page->mobileInfoBtView()), ui::Point(154, 353));
    EXPECT_EQ(page->backgroundView()->contentOffset(), ui::Point(0, 0));
    EXPECT_FALSE(page->backgroundView()->isScrollEnabled());
    EXPECT_TRUE(page->gridPageControl_()->isHidden());
    // The grid has grown to 600 high, which leaves room for the fourth row at y = 353.
    EXPECT_EQ(page->backgroundView()->frame(), ui::Rect(15, 300, 742, 600));

    // Back to a province without tiles: everything is reset, the query menu loses tab 15.
    page->passValue("上海");
    EXPECT_TRUE(page->detailBtView()->isHidden());
    EXPECT_EQ(page->newGridCount_(), 15);
    EXPECT_EQ(host->calls.back(), "setUpListView 0");
}

TEST_F(HomePage, NationwideCountsOnlyTheFirstNationwideEntry) {
    // The page starts with no province, so the nationwide one is a change too.
    showProvince("全国", core::Value::array(
                             {entry("9999", {"63"}), entry("11", {"81"}), entry("9999", {"103"})}));
    EXPECT_EQ(page->provinceID(), "9999");
    // Code 63 of the first 9999 entry is stored once, although the shown province is itself the
    // nationwide one. The entry for 11 and the second 9999 entry are passed over, so the lottery
    // tile of 103 stays hidden.
    EXPECT_EQ(CommonClass::getLocCommonDict().get("PersonFlag"), core::Value::array({"63"}));
    EXPECT_FALSE(page->detailBtView()->isHidden());
    EXPECT_TRUE(page->lotteryBtView()->isHidden());
    EXPECT_TRUE(page->realRegisterBtView()->isHidden());
    // 12 positions in use: the closing tiles follow at 13 and 14 on the first page.
    EXPECT_EQ(origin(page->smsBtView()), ui::Point(300, 233));
    EXPECT_EQ(origin(page->mobileInfoBtView()), ui::Point(449, 233));
}

TEST_F(HomePage, ProvinceChangesStoreTheIdAndRequestOnce) {
    page->passValue("广东");
    EXPECT_EQ(page->provinceID(), "44");
    // Kept in the common dictionary, not in the session one that holds the province list.
    EXPECT_EQ(CommonClass::getCommonDict().string("lastProvinceId"), "44");
    // With no list in the session, one change sends two requests: the adverts, then the province
    // list.
    EXPECT_EQ(codes(), (std::vector<int>{97, 98}));
    // The same province again sends nothing; an unknown name changes nothing.
    page->passValue("广东");
    page->passValue("火星");
    EXPECT_EQ(codes(), (std::vector<int>{97, 98}));
    // A change while both requests are in flight cancels them first.
    page->passValue("北京");
    EXPECT_EQ(cancels,
              (std::vector<std::string>{"cancel_notification_97", "cancel_notification_98"}));
    EXPECT_EQ(codes(), (std::vector<int>{97, 98, 97, 98}));

    // The first answer of the province list is kept for every later change.
    answerLast(98, answer(0, core::Value::dictionary(
                                 {{"ProvinceList", core::Value::array({entry("11", {"103"})})}})));
    EXPECT_FALSE(page->lotteryBtView()->isHidden());
    page->passValue("上海");
    // The last change adds a 97 and no 98, because the list now comes from the session.
    EXPECT_EQ(codes(), (std::vector<int>{97, 98, 97, 98, 97}));
    // The kept list has no entry for 31, so the tile shown for Beijing has to go.
    EXPECT_TRUE(page->lotteryBtView()->isHidden());
}

TEST_F(HomePage, FailedProvinceListLeavesTheTilesResetWithoutAlert) {
    page->passValue("北京");
    answerLast(98, answer(-1, core::Value::dictionary(), "尊敬的用户，您的请求暂时无法受理"));
    EXPECT_TRUE(page->lotteryBtView()->isHidden());
    // The count stays at its reset value of 11, whereas a list that was read but had no match
    // ended at 15 above.
    EXPECT_EQ(page->newGridCount_(), 11);
    // A failure is not cached, so a later province change asks for the list again.
    EXPECT_FALSE(CommonClass::getLocCommonDict().contains("ProvinceCodeList"));
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

TEST_F(HomePage, BadgeCountsUnreadNotices) {
    // The values sit on the edges: 0 hides the badge, 99 is the last number written out, and 100
    // turns into "99+".
    for (int n : {0, 1, 99, 100}) {
        SCOPED_TRACE(n);
        // The guest list is replaced in each round, so n is the full count and not added to the
        // round before.
        dataflow::MessageStore::update([n](core::Dictionary& store) {
            core::Value list = core::Value::array();
            for (int i = 0; i < n; ++i)
                list.push(core::Value::dictionary({{"PushKind", "checkPush"},
                                                   {"ReadStaus", "0"},
                                                   {"PushType", "2"},
                                                   {"PushId", std::to_string(i)}}));
            store.set(dataflow::MessageStore::kGuestList, list);
            return true;
        });
        page->refreshLeftNumber();
        // Checked for all four values: the badge hidden at 0 must come back at 1.
        EXPECT_EQ(page->leftNumberView()->isHidden(), n == 0);
        if (n > 0) {
            EXPECT_EQ(page->leftNumberView()->titleFor(ui::StateNormal),
                      n == 100 ? "99+" : std::to_string(n));
        }
    }
}

// A signed-in number's login notice stored on a worker after the badge was counted (as a
// first login stores its messages) shows on the badge without another count being asked for;
// so does the notice being read.
TEST_F(HomePage, BadgeFollowsTheStoreWhenAWorkerWritesIt) {
    // The number decides which list is counted: the notice below is stored under this number, not
    // in the guest list.
    CommonClass::setLogOnNumber(std::string("13800138000"));
    page->refreshLeftNumber();
    // The badge must start hidden, or the later wait could succeed without the worker's write
    // having any effect.
    ASSERT_TRUE(page->leftNumberView()->isHidden());
    // Both versions share their PushId and differ in ReadStaus alone: "0" counts as unread, "1" as
    // read.
    const auto notice = [](const char* read) {
        return core::Value::dictionary({{"PushKind", "loginPush"},
                                        {"ReadStaus", read},
                                        {"PushType", "2"},
                                        {"PushId", "LP02"}});
    };
    std::thread worker([&] {
        dataflow::MessageStore::addEntries("13800138000", {notice("0")}, true);
    });
    // The write is finished before pumping starts, so what pump waits for is the page's own
    // reaction to the store.
    worker.join();
    EXPECT_TRUE(pump([&] {
        return !page->leftNumberView()->isHidden() &&
               page->leftNumberView()->titleFor(ui::StateNormal) == "1";
    }));

    // This replaces the number's list with the same notice marked as read; the count falls from 1
    // to 0 and the badge hides.
    dataflow::MessageStore::update([&](core::Dictionary& store) {
        store.set("13800138000", core::Value::array({notice("1")}));
        return true;
    });
    EXPECT_TRUE(pump([&] { return page->leftNumberView()->isHidden(); }));
}

TEST_F(HomePage, FunctionsThatNeedALoginRecordWhereToGoOn) {
    // A blocked function leaves its target in the host, section and item, and then asks for the
    // login. The bill leaves 2, 8, and signed in it opens query tab 8 directly, leaving 0, 0.
    // Section 1 holds the special zone as item 1, the lottery as 2 and the real name as 3. Card
    // recharge goes to tab 4 even for a guest, but leaves item 1 behind.
    struct Case {
        const char* name;
        bool signedIn;
        // With "2" being signed in isn't enough for the account and the special zone: both send
        // the user to the login again.
        const char* loginType;
        void (MainPageViewController::*action)();
        int section, item;
        std::vector<std::string> calls;
        // For a guest, the account and the real name switch the type from "1" to "2" before the
        // login opens; the bill and the lottery leave it at "1".
        const char* loginTypeAfter;
    } cases[] = {
        {"bill as guest",
         false,
         "1",
         &MainPageViewController::myBill,
         2,
         8,
         {"setLoginGridCount_ 2", "goLoginView -1"},
         "1"},
        {"bill signed in",
         true,
         "1",
         &MainPageViewController::myBill,
         0,
         0,
         {"guestPressed 2", "queryTab 8"},
         "1"},
        {"account after an SMS login",
         true,
         "2",
         &MainPageViewController::userInfo,
         2,
         12,
         {"setLoginGridCount_ 2", "goLoginView -1"},
         "2"},
        {"account as guest",
         false,
         "1",
         &MainPageViewController::userInfo,
         2,
         12,
         {"setLoginGridCount_ 2", "goLoginView -1"},
         "2"},
        {"roaming as guest",
         false,
         "1",
         &MainPageViewController::roamingPressed,
         0,
         0,
         {"guestPressed 2", "queryTab 1"},
         "1"},
        {"halls",
         false,
         "1",
         &MainPageViewController::bussinessHall,
         0,
         0,
         {"guestPressed 2", "queryTab 6"},
         "1"},
        {"lottery as guest",
         false,
         "1",
         &MainPageViewController::lotteryPressed,
         1,
         2,
         {"setLoginGridCount_ 1", "goLoginView -1"},
         "1"},
        {"special zone after an SMS login",
         true,
         "2",
         &MainPageViewController::SpecialZone,
         1,
         1,
         {"setLoginGridCount_ 1", "goLoginView -1"},
         "2"},
        {"real name as guest",
         false,
         "1",
         &MainPageViewController::realRegisterPressed,
         1,
         3,
         {"setLoginGridCount_ 1", "goLoginView -1"},
         "2"},
        {"card recharge as guest",
         false,
         "1",
         &MainPageViewController::payCard,
         0,
         1,
         {"tabPressed 4"},
         "1"},
        {"card recharge signed in",
         true,
         "1",
         &MainPageViewController::payCard,
         0,
         0,
         {"tabPressed 4", "showPayCardView"},
         "1"},
    };
    // The host is reset by assigning through the pointer, because the page holds this same object;
    // a new host in the fixture would go unnoticed by the page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *host = FakeHost();
        // An empty optional stands for a guest, so it also signs out the user of the previous
        // case.
        CommonClass::setLogOnNumber(c.signedIn ? std::optional<std::string>("13800138000")
                                               : std::nullopt);
        CommonClass::getLocCommonDict().set("loginType", c.loginType);
        ((*page).*(c.action))();
        // Compared as a whole list, so an extra call or a different order fails too: the target
        // must be recorded before the login opens.
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(host->gridCount, c.section);
        EXPECT_EQ(host->secondCount, c.item);
        EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), c.loginTypeAfter);
    }
}

TEST_F(HomePage, PendingLotteryOfAProvinceWithoutLotteryIsCleared) {
    // Section 1, item 2 is the lottery, which needs code 103. Beijing's entry has 81 alone, so the
    // page continues the target as not offered.
    host->gridCount = 1;
    host->secondCount = 2;
    showProvince("北京", core::Value::array({entry("11", {"81"})}));
    EXPECT_EQ(host->calls, std::vector<std::string>{"continue unoffered"});

    *host = FakeHost();
    host->gridCount = 1;
    host->secondCount = 2;
    // Another province is needed here, since passing Beijing again would change nothing and the
    // new list wouldn't be read.
    showProvince("广东", core::Value::array({entry("44", {"103"})}));
    EXPECT_EQ(host->calls, std::vector<std::string>{"continue offered"});
}

TEST_F(HomePage, ProvinceCheckAfterLogin) {
    page->passValue("北京");
    CommonClass::setLogOnNumber(std::string("13800138000"));
    // The user's province equals the shown one, so the check goes on to the pending function and
    // posts no change.
    CommonClass::getLocCommonDict().set("LocProvince", "11");
    host->gridCount = 1;
    host->secondCount = 1;
    // On the second grid page beforehand, so that the return to offset 0 can be seen.
    page->backgroundView()->setContentOffset(ui::Point(742, 0));
    page->provinceChangeRequest();
    EXPECT_EQ(page->backgroundView()->contentOffset(), ui::Point(0, 0));
    // Nothing is continued within the call itself; a timer does it, which is why the test pumps
    // afterwards.
    EXPECT_TRUE(host->calls.empty());
    // The pending function is re-entered a moment later.
    EXPECT_TRUE(pump([this] { return !host->calls.empty(); }));
    EXPECT_EQ(host->calls, std::vector<std::string>{"continue offered"});

    // Another province: the change goes to every observer, this page among them.
    std::string posted;
    // The token is held until the test ends, and the callback writes to a local string declared
    // before it.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "ProvinceChange", nullptr,
        [&posted](const core::Notification& n) { posted = n.userInfo.toString(); });
    CommonClass::getLocCommonDict().set("LocProvince", "44");
    page->provinceChangeRequest();
    // The notification carries the province's name, not the code 44 it was found by.
    EXPECT_EQ(posted, "广东");
    EXPECT_EQ(page->provinceID(), "44");
}

// The side panel's hold on the target as the panel keeps it: a login leaves the target to the
// page, and each continuation takes what is left. Records the targets continued.
class ContinuingHost : public FakeHost {
  public:
    // The getters read the panel's target, so the numbers inherited from FakeHost play no part in
    // this host.
    int loginGridCount_() const override { return target.target().section; }
    int loginSecondGridCount_() const override { return target.target().item; }
    bool continueHomeTarget(bool offered) override {
        // Empty once the target has been taken or if none was left to the page; false then tells
        // the page that nothing was pending.
        const auto taken = target.takeLeftToHome();
        if (!taken) return false;
        // An offered target is logged as section and item, such as "2 15"; one that isn't offered
        // is logged as "home".
        continued.push_back(offered ? std::to_string(taken->section) + " " +
                                          std::to_string(taken->item)
                                    : "home");
        return true;
    }
    shell::PendingLoginTarget target;
    std::vector<std::string> continued;
};

// A login in the province the page shows while its province list is still on its way: the
// province check continues the target when its timer fires, and so does the list when its
// answer comes. Whichever comes first continues the target; the other finds nothing pending
// and opens nothing.
TEST_F(HomePage, AfterALoginOnlyTheFirstOfTheTwoRoadsContinuesTheTarget) {
    struct Case {
        const char* name;
        int section, item;
        const char* code;  // the business code that offers the target
        bool listFirst;
    } cases[] = {
        {"itemised bill, list answered first", 2, 15, "63", true},
        {"itemised bill, timer first", 2, 15, "63", false},
        {"lottery, list answered first", 1, 2, "103", true},
        {"lottery, timer first", 1, 2, "103", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& session = CommonClass::getLocCommonDict();
        // A list cached by the previous case would keep the page from sending request 98, and
        // there would be no answer left to hold back.
        session.remove("ProvinceCodeList");
        // The previous case ended signed in, while this one has to begin before the login.
        CommonClass::setLogOnNumber(std::nullopt);
        auto panel = std::make_shared<ContinuingHost>();
        auto home = std::make_shared<MainPageViewController>(panel);
        std::vector<MainPageViewController::Callback> listRequests;
        // The callback for the list is held back so that the case can choose when the answer
        // arrives; the adverts are left unanswered.
        home->setRequestSender([&](int code, MainPageViewController::Callback cb) {
            if (code == 98) listRequests.push_back(cb);
        });
        home->view();
        home->passValue("北京");
        ASSERT_EQ(listRequests.size(), 1u);

        // The order of a login: the target is set, left to the home page, and then the province
        // check runs. Without leaveToHome the page would have nothing to take.
        panel->target.set({c.section, c.item});
        panel->target.leaveToHome();
        CommonClass::setLogOnNumber(std::string("13800138000"));
        // 11 is Beijing, the province shown, so the check starts the timer instead of posting a
        // province change.
        session.set("LocProvince", "11");
        home->provinceChangeRequest();
        // The wait below reads this timer, so it must exist before either branch runs.
        ASSERT_TRUE(home->enterTimer_());
        // The answer gives Beijing the one code that offers this case's target, so the list
        // continues it as offered.
        const auto answerList = [&] {
            ((*home).*listRequests[0])(
                answer(0, core::Value::dictionary(
                              {{"ProvinceList", core::Value::array({entry("11", {c.code})})}})));
        };
        const std::vector<std::string> target{std::to_string(c.section) + " " +
                                              std::to_string(c.item)};
        if (c.listFirst) {
            // The list continues the target within the call. The timer is still waited for,
            // because a second continuation could come from it.
            answerList();
            EXPECT_EQ(panel->continued, target);
            ASSERT_TRUE(pump([&] { return !home->enterTimer_()->isValid(); })) << "timer fired";
        } else {
            // A filled list of continued targets shows that the timer has fired, as the province
            // list is still unanswered at this point.
            ASSERT_TRUE(pump([&] { return !panel->continued.empty(); })) << "timer fired";
            answerList();
        }
        // Exactly one entry: a second continuation by the later of the two would make the list
        // longer and fail here.
        EXPECT_EQ(panel->continued, target);
        // The losing answer still has its other effect: the tile is shown even when the list
        // arrives after the timer.
        EXPECT_FALSE((c.section == 2 ? home->detailBtView() : home->lotteryBtView())->isHidden());
    }
}

TEST_F(HomePage, BannerGridAndFeedbackFollowTheRotation) {
    expectLayoutFollowsRotation(*page);
}

TEST_F(HomePage, FeedbackStaysInsideTheSectionAreaInBothOrientations) {
    // The section container: 704 high in landscape, 960 in portrait, with its background
    // inset by 15; the page is laid out at the container's frames for it.
    struct Case {
        ui::InterfaceOrientation o;
        ui::Rect pageFrame;
        double visibleHeight;
    };
    // The portrait frame is 1004 high while just 960 - 15 = 945 of it can be seen, so a button
    // placed against the frame's bottom edge would be cut off. In landscape the limit is 704 - 15
    // = 689.
    for (const auto& c : {Case{ui::InterfaceOrientation::Portrait, {0, 0, 768, 1004}, 960 - 15},
                          Case{ui::InterfaceOrientation::LandscapeLeft, {0, 0, 774, 704}, 704 - 15}}) {
        SCOPED_TRACE(ui::isPortrait(c.o) ? "portrait" : "landscape");
        // The frame is set before the rotation is dispatched, because the layout for the new
        // orientation works from it.
        page->view()->setFrame(c.pageFrame);
        ui::Application::shared().setStatusBarOrientation(c.o);
        page->dispatchWillAnimateRotation(c.o, 0);
        const ui::Rect f = page->feedBackBtn_()->frame();
        EXPECT_LE(f.maxY(), c.visibleHeight);
        // The right edge keeps the same inset of 15: 768 - 15 = 753 in portrait, 774 - 15 = 759 in
        // landscape.
        EXPECT_LE(f.maxX(), c.pageFrame.width() - 15);
        // An empty frame would meet both limits above, so the button must also have a width.
        EXPECT_GT(f.width(), 0);
    }
}

}  // namespace
}  // namespace shelltest
