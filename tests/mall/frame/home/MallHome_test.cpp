// The mall home: the appear-time rule as a table, the request chain and its failures, the
// alert slot, and the menu's openers with their login gating and the shared card-send state.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/FrameScreens.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/home/ROZavuHDHelpDetailVC.h"
#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using Strings = std::vector<std::string>;

// Fixture for the home inside its real container. A test sets its server answers first, then calls
// openWith, because the appearance decides and sends the requests; reappear repeats the appearance
// on the same home, whose sent() list keeps growing.
class MallHome : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        registerHomeScreens();
        // The server confirms every handed-over login (its sign-in is not under test here).
        standin::MallOverride confirm;
        // Later tests read these values back: the score 1200 and the province 江苏 in the session,
        // and the province again in the search query.
        confirm.body =
            R"({"isSuccess":"1","isLogin":"ok","retInfo":{"userScore":"1200",)"
            R"("mobileProvince":"江苏","wareBrand":"1","userLevel":"1","userStatus":"0"}})";
        // A test that wants another login answer sets "hqyhxx" again before openWith, as the
        // time-out test does.
        server_->mall().setOverride("hqyhxx", confirm);
    }
    std::shared_ptr<ROZavuHDDetailViewController> home() {
        // Dereferences mall, so it may be called only between openWith and mall.reset(); the cast
        // gives null when the detail controller is of another class.
        return std::dynamic_pointer_cast<ROZavuHDDetailViewController>(
            mall->tmpDetailViewController());
    }
    // Shows the mall with `handover` kept by the home and waits until it is idle.
    void openWith(const core::Value& handover) {
        // A new container per call gives a new home with empty lists and an empty sent() record,
        // while the user session outlives it unless it is reset.
        mall = std::make_shared<DetailViewController>();
        mall->view();
        // A failed ASSERT in this helper leaves openWith only; the calling test goes on.
        ASSERT_TRUE(home());
        // Must come before beginAppearance, which compares the handed-over user with the session
        // to choose the requests.
        home()->toSetROZavuUserAuthentication(handover);
        ui::Application::shared().keyWindow()->addSubview(mall->view());
        mall->beginAppearance(true, false);
        mall->endAppearance(false);
        ui::testing::finishAnimations();
        settle();
    }
    void settle() {
        // The chain sends its next request when an answer arrives, so the wait is for the count of
        // outstanding requests to reach zero, not for a single answer.
        ASSERT_TRUE(pump([&] { return home()->user()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    void reappear() {
        // Drives the home alone, without the container, and keeps its loaded lists, which is what
        // the tests on repeated requests depend on.
        home()->beginAppearance(true, false);
        home()->endAppearance(false);
        settle();
    }
    static core::Value user(const char* phone) {
        // Only the phone varies; a guest is the empty dictionary, which has no "isAuthenticate"
        // text.
        return core::Value(core::Dictionary{
            {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", phone}, {"token", "T1"}});
    }
};

// A screen registered under one of the class names the menu opens, recording its inputs.
class FakeOrders : public ROZavuHDBaseViewController, public MallCardSendStateReceiver {
  public:
    FakeOrders() : ROZavuHDBaseViewController("FakeOrders") {}
    // Keeps the shared pointer itself, so that a test can check that two screens were given the
    // same object and not equal copies.
    void setCardSendState(const std::shared_ptr<MallCardSendState>& s) override { state = s; }
    std::shared_ptr<MallCardSendState> state;
};

// The user request "hqyhxx" is expected when a user is handed over who is not both the previous
// and a confirmed one; the two content lists follow it. The same confirmed phone asks nothing,
// even with the lists still empty, whereas a guest gets the lists without the user request.
TEST_F(MallHome, AppearTimeRuleDecidesTheRequests) {
    struct Case {
        const char* what;
        core::Value handover;
        // Before the appearance: the previous phone and whether the server confirmed it.
        const char* oldPhone;
        bool confirmed;
        Strings sent;
    } cases[] = {
        {"no hand-over", core::Value(core::Dictionary{}), "", false, {"sygg", "lptj"}},
        {"guest after a confirmed user",
         core::Value(core::Dictionary{}),
         "13900000001",
         true,
         {"sygg", "lptj"}},
        {"new user", user("13900000001"), "", false, {"hqyhxx", "sygg", "lptj"}},
        {"same phone confirmed", user("13900000001"), "13900000001", true, {}},
        {"same phone not confirmed",
         user("13900000001"),
         "13900000001",
         false,
         {"hqyhxx", "sygg", "lptj"}},
        {"other phone confirmed",
         user("13900000002"),
         "13900000001",
         true,
         {"hqyhxx", "sygg", "lptj"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The session's state is shared by its instances, so without the reset a row would start
        // with the phone and confirmation that the row before left behind.
        ROZavuHDUserAuthentication::resetForTesting();
        ROZavuHDUserAuthentication session;
        // An empty oldPhone stands for no previous user and leaves the reset state as it is. What
        // is set through this local object is what the home finds in its own user().
        if (*c.oldPhone) session.setOldUserPhone(c.oldPhone);
        session.setIsAuthenticate(c.confirmed);
        openWith(c.handover);
        // Compares the order as well as the names: the user comes before the advertisements, and
        // these before the gifts.
        EXPECT_EQ(home()->sent(), c.sent);
        EXPECT_FALSE(home()->busy());
        // The loading display has to appear exactly in the rows that send something; the row with
        // the same confirmed phone must not flash it.
        EXPECT_EQ(loadingShown > 0, !c.sent.empty());
        // With nothing sent the lists stay empty, so their content is checked in the other rows
        // only. Pictures and links are read by the same index, hence the equal sizes.
        if (!c.sent.empty()) {
            EXPECT_FALSE(home()->lptjGiftArray().empty());
            EXPECT_FALSE(home()->addressImages().empty());
            EXPECT_EQ(home()->addressImages().size(), home()->addressUrls().size());
        }
        // After the appearance the handed-over phone has become the previous one, ready for the
        // next comparison. Guest rows carry no such text and are skipped.
        if (c.handover["isAuthenticate"].isString()) {
            EXPECT_EQ(home()->user()->getOldUserPhone(), c.handover["userPhoneNumber"].asString());
        }
        // The view is taken out of the window before the container is released, and the counters
        // go back to zero, because the rows share one window and one fixture.
        mall->view()->removeFromSuperview();
        mall.reset();
        loadingShown = loadingClosed = 0;
    }
}

// Follows the answer set in SetUp into the session, then turns the same home into a guest's to
// show that the session changes while the content stays.
TEST_F(MallHome, ConfirmedUserRecordFillsTheSessionAndContentIsKept) {
    openWith(user("13900000003"));
    EXPECT_TRUE(home()->user()->getIsAuthenticate());
    EXPECT_EQ(home()->user()->getUserValue(), "1200");
    EXPECT_EQ(home()->user()->getUserProvince(), "江苏");
    // Content is loaded once: a guest's next appearance asks nothing.
    home()->toSetROZavuUserAuthentication(core::Value(core::Dictionary{}));
    // sent() still lists the three requests of the opening, so this appearance added none,
    // although a guest opening a new home would ask for both lists.
    reappear();
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx", "sygg", "lptj"}));
    // The guest's hand-over withdraws the confirmation even though no request was made.
    EXPECT_FALSE(home()->user()->getIsAuthenticate());
}

TEST_F(MallHome, SessionTimeOutStopsTheChainWithItsOwnAlert) {
    standin::MallOverride timeout;
    // Replaces the confirming answer of SetUp with a refusal whose code the home treats apart from
    // other refusals.
    timeout.retCode = "1619";
    server_->mall().setOverride("hqyhxx", timeout);
    openWith(user("13900000004"));
    // Neither content list is asked after the time-out: the chain ends at its first link. The
    // alert takes the slot with its own tag, by which its answer can be told from that of other
    // alerts.
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx"}));
    ASSERT_TRUE(home()->userInfoAlertView());
    EXPECT_EQ(home()->userInfoAlertView()->tag(), ROZavuHDDetailViewController::kTimeoutAlertTag);
    // A chain that breaks off has to clear the busy state too, not only one that runs to its end.
    EXPECT_FALSE(home()->busy());
}

TEST_F(MallHome, EmptyAdvertisementsAreAskedAgainAndASecondRefusalIsDropped) {
    standin::MallOverride empty;
    // A successful answer with nothing in it: the chain goes on to "lptj", but the list stays
    // empty and so counts as not loaded at the next appearance.
    empty.body = R"({"isSuccess":"1","retInfo":{"adFileNames":[],"adUrls":[]}})";
    server_->mall().setOverride("sygg", empty);
    standin::MallOverride refused;
    refused.retCode = "9999";
    refused.msg = "第一条";
    server_->mall().setOverride("lptj", refused);
    openWith(core::Value(core::Dictionary{}));
    // The refusal comes from the last link, so both names are in the list although neither brought
    // any content.
    EXPECT_EQ(home()->sent(), (Strings{"sygg", "lptj"}));
    auto first = home()->userInfoAlertView();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Next appearance: both lists are still empty; the refusal comes again while the slot's
    // alert is still shown, so it is dropped.
    reappear();
    EXPECT_EQ(home()->sent(), (Strings{"sygg", "lptj", "sygg", "lptj"}));
    // Compares the pointers: the slot still holds the first alert object, not a new one with the
    // same text.
    EXPECT_EQ(home()->userInfoAlertView(), first);
}

// The home reads its answers as every mall screen does: a refused "sygg" builds no panel, a
// non-2xx answer is an answer without "retCode" whatever its body, a JSON null is "".
TEST_F(MallHome, AnswersReadByTheSharedReaderAndTextHelper) {
    // Each row gives one answer to "sygg" and says whether the advertisement panel is built and
    // which text the alert slot shows.
    struct Case {
        const char* what;
        standin::MallOverride sygg;
        bool panel;
        const char* alert;  // "" for none
    } cases[] = {
        {"refused",
         [] {
             // The lambdas are called on the spot, since a row of the table needs a finished
             // override object.
             standin::MallOverride o;
             o.retCode = "1001";
             o.msg = "广告暂停";
             return o;
         }(),
         false, "广告暂停"},
        {"status 500 with a successful body",
         [] {
             standin::MallOverride o;
             o.httpStatus = 500;
             // The body alone would build a panel; the status must win, so the general failure
             // text is expected.
             o.body = R"({"isSuccess":"1","retInfo":{"adFileNames":["ad1.jpg"],"adUrls":[""]}})";
             return o;
         }(),
         false, "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。"},
        {"null names and links",
         [] {
             standin::MallOverride o;
             // The first record has neither name nor link, the second a name without a link. The
             // panel is still built, and no alert is shown.
             o.body = R"({"isSuccess":"1","retInfo":[{"adFileNames":null,"adUrls":null},)"
                      R"({"adFileNames":"ad1.jpg","adUrls":null}]})";
             return o;
         }(),
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->mall().setOverride("sygg", c.sygg);
        openWith(core::Value(core::Dictionary{}));
        // The pointer is turned into a bool so that it can be compared with the expected flag; no
        // panel means a null pointer.
        EXPECT_EQ(bool(home()->addressScrollView()), c.panel);
        const auto alert = home()->userInfoAlertView();
        EXPECT_EQ(alert ? alert->message() : std::string(), c.alert);
        // A null that was converted to text by dumping the JSON would show up here as the word
        // null inside a picture address.
        for (const auto& a : home()->addressImages())
            EXPECT_EQ(a.find("null"), std::string::npos) << a;
        for (const auto& u : home()->addressUrls()) EXPECT_EQ(u, "");
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        // The remaining alerts are answered first, so that the next row's alert cannot be mistaken
        // for this one's.
        mall->view()->removeFromSuperview();
        mall.reset();
    }
    // A tile's null picture and null general price are "" too, not "null": the tile is
    // shown (its id and name are sound) with the general price struck through as "".
    standin::MallOverride gifts;
    // The three brand prices are 10 and the missing general price reads as 0, so the tile takes
    // the reduced form, with 原积分: as the caption of an empty old price.
    gifts.body =
        R"({"isSuccess":"1","retInfo":[{"wareId":37,"wareName":"礼品","mainPicFile":null,)"
        R"("hCurValue":"10","qCurValue":"10","rCurValue":"10","wareIntegralValue":null}]})";
    server_->mall().setOverride("lptj", gifts);
    // Drops the last row's "sygg" answer and with it the login answer of SetUp, which the guest
    // opened below does not ask for. The gift answer has to be set after this call.
    server_->mall().clearOverrides();
    server_->mall().setOverride("lptj", gifts);
    openWith(core::Value(core::Dictionary{}));
    EXPECT_TRUE(ui::testing::findByText("礼品", home()->view()));
    EXPECT_TRUE(ui::testing::findByText("原积分:", home()->view()));
    EXPECT_FALSE(ui::testing::findByText("null", home()->view()));
}

// A login taken over on another mall screen makes the home ask its recommended gifts again at
// its next appearance, once.
TEST_F(MallHome, LoginTakenOverElsewhereRefreshesTheRecommendedGifts) {
    openWith(user("13900000001"));
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx", "sygg", "lptj"}));
    // Temporary objects are enough, because they write to the state shared with the home's own
    // user(). This plays the other screen: it records the login, and the next line confirms it.
    ROZavuHDUserAuthentication().rozavuSetUserPhoneNumberByLogin(user("13900000001"));
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    reappear();
    // Only "lptj" is added: the phone is the same and confirmed, so the user is not asked again,
    // and the advertisements are already loaded.
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx", "sygg", "lptj", "lptj"}));
    EXPECT_FALSE(home()->busy());
    reappear();
    // The mark left by the login is used up by the first appearance, so the count stays at four.
    EXPECT_EQ(home()->sent().size(), 4u);
}

TEST_F(MallHome, TransportFailureUsesItsOwnAlertOutsideTheSlot) {
    standin::MallOverride hangUp;
    // The connection is closed without an answer, unlike the status 500 case, where an answer
    // arrives and its alert goes into the slot.
    hangUp.closeConnection = true;
    server_->mall().setOverride("sygg", hangUp);
    openWith(core::Value(core::Dictionary{}));
    // The chain stops at the failed link, so the gifts are not asked for.
    EXPECT_EQ(home()->sent(), (Strings{"sygg"}));
    // The text is the same as for a bad status; what differs is where the alert is kept, so the
    // slot must stay empty while lastAlert() has it.
    EXPECT_FALSE(home()->userInfoAlertView());
    ASSERT_TRUE(home()->lastAlert());
    EXPECT_EQ(home()->lastAlert()->message(),
              "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。");
    EXPECT_FALSE(home()->busy());
}

TEST_F(MallHome, MenuRowsForAGuestAndAConfirmedUser) {
    auto orders = std::make_shared<std::vector<std::shared_ptr<FakeOrders>>>();
    // The factory holds its own reference to the vector, so the vector lives as long as the
    // registration does.
    shell::FeatureScreens::registerFactory("ROZavuHDOrderListVC", [orders] {
        orders->push_back(std::make_shared<FakeOrders>());
        return orders->back();
    });
    // Row 2 is left out because it opens the category overlay instead of a screen. The message is
    // what a guest is shown, so it stays "" for rows open to everybody.
    struct Row {
        int row;
        bool needsLogin;
        const char* message;
    } rows[] = {
        {0, false, ""},
        {1, true, "您好，访问我能兑换的礼品，请先登录！"},
        {3, false, ""},
        {4, false, ""},
        {5, true, "您好，访问本地礼品，请先登录！"},
        {6, true, "您好，访问我的订单，请先登录！"},
        {7, true, "您好，访问我的地址，请先登录！"},
        {8, true, "您好，访问我的收藏，请先登录！"},
        {9, false, ""},
    };
    // The guest goes first; the confirmed user then gets a new home, so its card-send state
    // belongs to that second home alone.
    for (bool confirmed : {false, true}) {
        if (confirmed)
            openWith(user("13900000005"));
        else
            openWith(core::Value(core::Dictionary{}));
        ASSERT_EQ(home()->user()->getIsAuthenticate(), confirmed);
        for (const auto& r : rows) {
            // The title comes from the menu itself, and a placeholder has to carry the same one.
            const std::string title =
                ROZavuHDDetailViewController::menuArray()[size_t(r.row)]["menuName"].asString();
            SCOPED_TRACE(title + (confirmed ? " confirmed" : " guest"));
            ui::TableView& table = *home()->menuTable();
            // Goes through the table's selection call, as a tap on the row would, and not straight
            // to the opener.
            home()->didSelectRow(table, ui::IndexPath{0, r.row});
            ui::testing::finishAnimations();
            if (r.needsLogin && !confirmed) {
                ASSERT_TRUE(home()->lastAlert());
                EXPECT_EQ(home()->lastAlert()->tag(), ROZavuHDDetailViewController::kLoginAlertTag);
                EXPECT_EQ(home()->lastAlert()->message(), r.message);
                // The alert replaces the opening: nothing may have been pushed behind it.
                EXPECT_EQ(navigation()->topViewController(), home());
                // Closes the login alert, so that the next row starts from the bare home.
                ui::testing::answerAlert(0);
                continue;
            }
            auto top = navigation()->topViewController();
            ASSERT_NE(top, home());
            // Rows whose class has no registered screen open a placeholder. For the others it is
            // enough that some screen other than the home is on top.
            if (auto placeholder = std::dynamic_pointer_cast<ROZavuHDPlaceholderVC>(top)) {
                EXPECT_EQ(placeholder->title(), title);
            }
            // Back to the home, since the next row checks the top controller again.
            navigation()->popToRootViewController(false);
            ui::testing::finishAnimations();
        }
    }
    // The confirmed user opens the orders a second time: the very same state again.
    home()->selectMenuRow(6);
    // One from the confirmed pass of the loop and one from just now; the guest's tap on row 6
    // built none.
    ASSERT_EQ(orders->size(), 2u);
    // Two null pointers would also compare equal, so the first is checked for being set.
    EXPECT_TRUE(orders->front()->state);
    EXPECT_EQ(orders->front()->state, home()->cardSendState());
    EXPECT_EQ(orders->back()->state, home()->cardSendState());
}

// The open answer is a table row of its own below its question. It therefore adds one to its
// section's row count and moves the later questions of that section down by one.
TEST_F(MallHome, HelpCentreOpensOneAnswerAtATime) {
    openWith(core::Value(core::Dictionary{}));
    home()->selectMenuRow(9);
    ui::testing::finishAnimations();
    auto help = std::dynamic_pointer_cast<ROZavuHDHelpDetailVC>(navigation()->topViewController());
    ASSERT_TRUE(help) << navigation()->topViewController()->className();
    ui::TableView& table = *help->helpInfoTableView();
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 742, 586));
    // Counts for all four sections together, so that an answer left open in another section is
    // noticed.
    auto rows = [&] {
        return std::vector<int>{help->numberOfRows(table, 0), help->numberOfRows(table, 1),
                                help->numberOfRows(table, 2), help->numberOfRows(table, 3)};
    };
    // The row is the one shown in the table at that moment, while openAnswer() gives the
    // question's own index; the two differ below an open answer.
    auto tap = [&](int section, int row) {
        help->didSelectRow(table, ui::IndexPath{section, row});
        ui::testing::finishAnimations();
    };
    using Open = std::optional<std::pair<int, int>>;
    EXPECT_EQ(rows(), (std::vector<int>{15, 3, 3, 1}));
    tap(0, 1);  // question 2 opens below itself
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(0, 1)));
    EXPECT_EQ(rows(), (std::vector<int>{16, 3, 3, 1}));
    tap(0, 2);  // its answer row: nothing
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(0, 1)));
    tap(0, 5);  // row 5 is question 5: only its answer stays open
    // The open answer of question index 1 takes row 2, so row 5 stands for index 5 - 1 = 4.
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(0, 4)));
    // Still 16: one answer closed and another opened in the same section.
    EXPECT_EQ(rows(), (std::vector<int>{16, 3, 3, 1}));
    tap(2, 0);  // another section: the first answer closes
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(2, 0)));
    // The first section is back to 15, and the third goes from 3 to 4.
    EXPECT_EQ(rows(), (std::vector<int>{15, 3, 4, 1}));
    tap(3, 0);  // the notice: nothing
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(2, 0)));
    tap(2, 0);  // the open question again: closed
    EXPECT_FALSE(help->openAnswer());
    EXPECT_EQ(rows(), (std::vector<int>{15, 3, 3, 1}));
    // Heights: the wrapped text (680 points, character wrap) plus 20; the long answer of
    // question 3 is much taller than its question.
    tap(0, 2);
    const auto& metrics = ui::TextMetrics::current();
    // Index 2 is question 3. Nothing was open before the tap, so the question is row 2 and its
    // answer row 3.
    const std::string& answer = ROZavuHDHelpDetailVC::section(0)[2].answer;
    // Measured here with the font, width and wrapping that the screen has to use; a change of any
    // of these in the screen must be made here as well.
    const double expected =
        metrics.measure(answer, ui::Font::systemFont(14), 680, ui::LineBreakMode::CharacterWrap)
            .height +
        20;
    EXPECT_DOUBLE_EQ(help->heightForRow(table, ui::IndexPath{0, 3}), expected);
    EXPECT_GT(expected, 3 * help->heightForRow(table, ui::IndexPath{0, 2}));
    // The cell is built to the same height as the table reserves, or the text would be cut or
    // leave a gap.
    EXPECT_DOUBLE_EQ(help->cellForRow(table, ui::IndexPath{0, 3})->frame().height(), expected);
    // Asked about a turn, the help centre agrees to upright portrait only.
    EXPECT_TRUE(help->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    // Upside-down portrait is refused as well, although it is a portrait orientation.
    for (auto o : {ui::InterfaceOrientation::PortraitUpsideDown,
                   ui::InterfaceOrientation::LandscapeLeft,
                   ui::InterfaceOrientation::LandscapeRight})
        EXPECT_FALSE(help->shouldAutorotateToInterfaceOrientation(o));
    // Rotation records the size and the list follows it, so that its end stays inside the
    // pane (a list loaded in portrait would otherwise run 209 points past the landscape pane).
    turn(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(help->size(), ui::Size(742, 903));
    // The list ends 64 points above the recorded height: 903 - 64 = 839.
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 742, 839));
    turn(ui::InterfaceOrientation::LandscapeLeft);
    // Turning back must give the very frame the list had when it was first shown in landscape.
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 742, 586));
    EXPECT_LE(table.frame().maxY(), help->detailView()->bounds().height());
}

TEST_F(MallHome, AdvertisementPagerPageControlAndLinks) {
    standin::MallOverride ads;
    // Three links for the three cases of the opener: http, another scheme and none. All three
    // records make a page, whatever their link.
    ads.body =
        R"({"isSuccess":"1","retInfo":[{"adFileNames":"a.jpg","adUrls":"http://h/a"},)"
        R"({"adFileNames":"b.jpg","adUrls":"ftp://h/b"},{"adFileNames":"c.jpg","adUrls":""}]})";
    server_->mall().setOverride("sygg", ads);
    openWith(core::Value(core::Dictionary{}));
    auto pager = home()->addressScrollView();
    ASSERT_TRUE(pager);
    EXPECT_EQ(home()->pageControl()->numberOfPages(), 3);
    // The page control follows the pager from any offset: the page more than half in view.
    for (auto [x, page] : std::vector<std::pair<double, int>>{
             {0, 0}, {229, 0}, {459, 0}, {460, 1}, {700, 1}, {920, 2}, {1200, 2}, {-50, 0}}) {
        // Pages are 460 points wide: 459 still expects page 0 and 460 page 1, 700 stays on 1, and
        // 1200 on 2. Pulling back before the start, at -50, must not give a negative page.
        pager->setContentOffset(ui::Point(x, 0));
        EXPECT_EQ(home()->pageControl()->currentPage(), page) << x;
    }
    // Any other scroll view of the home recomputes it from the pager.
    pager->setContentOffset(ui::Point(920, 0));
    // Set wrong on purpose: the pager stands at 920, so the scroll of the gift grid has to bring
    // back 920 / 460 = 2.
    home()->pageControl()->setCurrentPage(0);
    home()->lptjScrollView()->setContentOffset(ui::Point(0, 10));
    EXPECT_EQ(home()->pageControl()->currentPage(), 2);
    // The page control turns the pager at once.
    home()->pageControl()->setCurrentPage(1);
    // Page 1 times the width of 460 is the offset expected, without waiting for an animation.
    home()->changePage();
    EXPECT_EQ(pager->contentOffset().x, 460);
    // Only an http or https link opens the advertisement page.
    home()->addressButtonPressed(1);
    // Index 1 has the ftp link and index 2 the empty one; after both calls the home must still be
    // on top.
    home()->addressButtonPressed(2);
    EXPECT_EQ(navigation()->topViewController(), home());
    home()->addressButtonPressed(0);
    ui::testing::finishAnimations();
    auto page =
        std::dynamic_pointer_cast<ROZavuHDAdvertisementVC>(navigation()->topViewController());
    ASSERT_TRUE(page);
}

// Screens the home opens, recording what they were given.
class FakeGiftList : public ROZavuHDBaseViewController, public MallGiftListInput {
  public:
    FakeGiftList() : ROZavuHDBaseViewController("FakeGiftList") {}
    void setSmallWareListInDict(const core::Value& q) override { query = q; }
    core::Value query;
};
// Takes the place of the gift detail and keeps both inputs for the test to read.
class FakeGiftDetail : public ROZavuHDBaseViewController, public MallGiftDetailInput {
  public:
    FakeGiftDetail() : ROZavuHDBaseViewController("FakeGiftDetail") {}
    void setGiftInfoDict(const core::Value& g) override { gift = g; }
    void setInterfaceName(const std::string& list) override { listName = list; }
    core::Value gift;
    // Starts with a text the home does not send, so that an empty name handed over can be told
    // from a setter that was not called.
    std::string listName = "unset";
};

// Builds a successful answer of n gifts that cost 1000 for every brand, except gift 1, whose first
// brand price is 800. That one tile takes the two-line form.
std::string recommendedGifts(int n) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"wareId", "W" + std::to_string(i)},
                        {"wareName", "礼品" + std::to_string(i)},
                        {"mainPicFile", "w.jpg"},
                        {"wareIntegralValue", "1000"},
                        {"hCurValue", i == 1 ? "800" : "1000"},
                        {"qCurValue", "1000"},
                        {"rCurValue", "1000"}});
    return nlohmann::json{{"isSuccess", "1"}, {"retInfo", list}}.dump();
}

TEST_F(MallHome, GiftTilesStandThreeARowAndShowTheirPrices) {
    // The counts cover a single tile, a full row, a row just begun and a third row.
    for (int n : {1, 3, 4, 7}) {
        SCOPED_TRACE(n);
        standin::MallOverride gifts;
        gifts.body = recommendedGifts(n);
        server_->mall().setOverride("lptj", gifts);
        openWith(core::Value(core::Dictionary{}));
        auto grid = home()->lptjScrollView();
        // The grid must hang on the detail pane itself, since its frame is given in that pane's
        // coordinates.
        ASSERT_EQ(grid->superview(), home()->detailView());
        EXPECT_EQ(grid->frame(), ui::Rect(260, 285, 460, 450));
        // Rounds up to whole rows: 4 gifts give 6 / 3 = 2 rows and 420 points, 7 give 3 rows and
        // 630.
        EXPECT_EQ(grid->contentSize(), ui::Size(460, ((n + 2) / 3) * 210.0));
        // The tiles are the grid's only subviews, so a tile can be found by its index.
        ASSERT_EQ(int(grid->subviews().size()), n);
        for (int i = 0; i < n; ++i) {
            const auto& tile = grid->subviews()[size_t(i)];
            EXPECT_EQ(tile->tag(), ROZavuHDDetailViewController::kTileTag);
            // Tile 5, for example, is in column 2 of row 1, at 320 and 195. The rows stand 195
            // apart, although the content height counts 210 for each.
            EXPECT_EQ(tile->frame(), ui::Rect((i % 3) * 160.0, (i / 3) * 195.0, 140, 195)) << i;
            // The button's tag carries the gift's index, which the press handler gets back from
            // it.
            EXPECT_TRUE(tile->viewWithTag(ROZavuHDDetailViewController::kTileButtonTag + i));
        }
    }
    // Tile 0 has one blue line at y 170; tile 1 the old price crossed out and the current one.
    const auto& tiles = home()->lptjScrollView()->subviews();
    // Lists the labels in subview order with their y position, so the comparison fixes the texts,
    // their lines and their order at once.
    auto labelsOf = [](const ui::ViewPtr& tile) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& v : tile->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v))
                out.emplace_back(l->text(), l->frame().y());
        return out;
    };
    using Lines = std::vector<std::pair<std::string, double>>;
    // These tiles are from the last pass with 7 gifts; the home has not been built again since.
    EXPECT_EQ(labelsOf(tiles[0]), (Lines{{"礼品0", 140}, {"积分:", 170}, {"1000", 170}}));
    // Gift 1 has 800 against 1000: the old price moves up to 155 and the current one takes the
    // line at 170.
    EXPECT_EQ(labelsOf(tiles[1]), (Lines{{"礼品1", 140},
                                         {"原积分:", 155},
                                         {"1000", 155},
                                         {"现积分:", 170},
                                         {"800", 170}}));
    // The caption and value of a line are centred as a pair, 10 points apart.
    for (const auto& v : tiles[0]->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->frame().y() == 170) {
            // Tiles are 140 wide, so a centred pair must not stick out on either side.
            EXPECT_GE(l->frame().x(), 0);
            EXPECT_LE(l->frame().maxX(), 140);
        }
    // Turned upright, the grid grows to its portrait height and the menu panel takes its
    // portrait picture.
    turn(ui::InterfaceOrientation::Portrait);
    // Position and width stay; only the height goes from 450 to 700.
    EXPECT_EQ(home()->lptjScrollView()->frame(), ui::Rect(260, 285, 460, 700));
    auto holder = home()->detailView()->viewWithTag(ROZavuHDDetailViewController::kMenuHolderTag);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->frame(), ui::Rect(-10, -10, 250, 1010));
    auto menuPicture = std::dynamic_pointer_cast<ui::ImageView>(
        holder->viewWithTag(ROZavuHDDetailViewController::kMenuPictureTag));
    ASSERT_TRUE(menuPicture);
    EXPECT_EQ(menuPicture->image(), ui::Image::named("rozavu_HD_select_port.png"));
    turn(ui::InterfaceOrientation::LandscapeLeft);
    // The picture has to change back as well, not only on the first turn.
    EXPECT_EQ(menuPicture->image(), ui::Image::named("rozavu_HD_select_land.png"));
    // A tile opens its gift's detail with the record as received.
    auto details = std::make_shared<std::vector<std::shared_ptr<FakeGiftDetail>>>();
    shell::FeatureScreens::registerFactory("ROZavuHDGiftDetialVC", [details] {
        details->push_back(std::make_shared<FakeGiftDetail>());
        return details->back();
    });
    // The tag minus its base gives index 5, so the record of the sixth gift is handed over.
    home()->imageViewPress(ROZavuHDDetailViewController::kTileButtonTag + 5);
    ASSERT_EQ(details->size(), 1u);
    EXPECT_EQ(details->back()->gift["wareId"].asString(), "W5");
    // The home passes an explicit empty list name, not the "unset" the fake starts with.
    EXPECT_EQ(details->back()->listName, "");
}

TEST_F(MallHome, CategoryRowsFromTheCategoryAnswer) {
    // One category with children on both lower levels and one without any, parsed directly, so no
    // screen has to be shown.
    const auto rows = ROZavuHDDetailViewController::categoryRowsFrom(nlohmann::json::parse(R"([
        {"bigKindId":"1","bigKindName":"数码","middleKindDTOs":[
            {"middleKindId":"11","middleKindCode":"C11","middleKindName":"配件","smallKindDTOs":[
                {"smallKindId":"111","smallKindCode":"C111","smallKindName":"耳机"}]}]},
        {"bigKindId":"2","bigKindName":"家居"}])"));
    ASSERT_EQ(rows.size(), 2u);
    const auto& big = rows[0];
    EXPECT_EQ(big["KindName"], "数码");
    EXPECT_EQ(big["KindId"], "1");
    // The source has no code for a big kind, and the row does not get an invented one.
    EXPECT_FALSE(big.contains("KindCode"));
    // The first level's own keys are renamed, not copied, whereas the source list of its children
    // stays in the row under its old name.
    EXPECT_FALSE(big.contains("bigKindName"));
    EXPECT_FALSE(big.contains("bigKindId"));
    EXPECT_EQ(big["KindLevel"], "0");
    EXPECT_EQ(big["FLAG"], "1");
    EXPECT_TRUE(big.contains("middleKindDTOs"));
    const auto& middle = big["Objects"][0];
    // Comparing the whole object also shows what must be absent: the smallest kind has neither
    // "FLAG" nor "Objects". The levels are numbered 0, 2 and 4.
    EXPECT_EQ(middle, nlohmann::json::parse(R"({"KindId":"11","KindCode":"C11","KindName":"配件",
        "KindLevel":"2","FLAG":"1","Objects":[{"KindId":"111","KindCode":"C111",
        "KindName":"耳机","KindLevel":"4"}],"smallKindDTOs":[{"smallKindId":"111",
        "smallKindCode":"C111","smallKindName":"耳机"}]})"));
    // Without children the list is empty but present, so it can be read without asking for the key
    // first.
    EXPECT_EQ(rows[1]["Objects"], nlohmann::json::array());
    // An answer that is not a list gives no rows instead of an exception.
    EXPECT_TRUE(ROZavuHDDetailViewController::categoryRowsFrom(nlohmann::json("x")).empty());
}

TEST_F(MallHome, CategoryOverlayOpensLevelByLevelAndCloses) {
    auto lists = std::make_shared<std::vector<std::shared_ptr<FakeGiftList>>>();
    shell::FeatureScreens::registerFactory("ROZavuHDGiftListVC", [lists] {
        lists->push_back(std::make_shared<FakeGiftList>());
        return lists->back();
    });
    openWith(core::Value(core::Dictionary{}));
    auto h = home();
    // The overlay's own flag followed by the three panels from left to right.
    auto shown = [&] {
        return std::vector<bool>{h->categoriesShown(), !h->categoryPanel(0)->isHidden(),
                                 !h->categoryPanel(1)->isHidden(),
                                 !h->categoryPanel(2)->isHidden()};
    };
    using Shown = std::vector<bool>;
    EXPECT_EQ(shown(), (Shown{false, false, false, false}));
    // The overlay belongs to the navigation controller's view and not to the home's pane, so it
    // has to be closed by the home before another screen is shown.
    EXPECT_EQ(h->categoryView()->superview(), navigation()->view());
    h->selectMenuRow(2);
    // The first panel is filled from an answer, so its checks have to wait for it.
    settle();
    EXPECT_EQ(h->sent().back(), "lpdzxlcqjk");
    EXPECT_EQ(shown(), (Shown{true, true, false, false}));
    // Transitions are recorded on the panel in order; the last one is the opening, and closing
    // later adds a "push" from the right.
    const auto& opened = h->categoryPanel(0)->recordedTransitions().back();
    EXPECT_EQ(opened.type, "moveIn");
    EXPECT_EQ(opened.subtype, "fromLeft");
    EXPECT_EQ(opened.key, "fade");
    EXPECT_EQ(opened.duration, 0.5);
    EXPECT_EQ(opened.timingFunction, "easeInEaseOut");
    ASSERT_FALSE(h->categoryRows(0).empty());
    // The table shows exactly the rows kept by the home, one for one.
    EXPECT_EQ(h->categoryTable(0)->numberOfRows(0), int(h->categoryRows(0).size()));
    // Row 2 again while open: nothing is sent.
    const size_t sentBefore = h->sent().size();
    h->selectMenuRow(2);
    EXPECT_EQ(h->sent().size(), sentBefore);
    // Level by level.
    h->didSelectRow(*h->categoryTable(0), ui::IndexPath{0, 0});
    EXPECT_EQ(shown(), (Shown{true, true, true, false}));
    EXPECT_EQ(h->categoryRows(1).size(), h->categoryRows(0)[0]["Objects"].size());
    // The lower levels come from the "Objects" of the chosen row, so no request has to be waited
    // for here.
    h->didSelectRow(*h->categoryTable(1), ui::IndexPath{0, 0});
    EXPECT_EQ(shown(), (Shown{true, true, true, true}));
    // Another first-level row hides the third panel.
    h->didSelectRow(*h->categoryTable(0), ui::IndexPath{0, 1});
    // The third panel showed children of the earlier choice, which no longer belong to the new
    // second level.
    EXPECT_EQ(shown(), (Shown{true, true, true, false}));
    h->didSelectRow(*h->categoryTable(1), ui::IndexPath{0, 1});
    // A copy, taken before the tap that closes the overlay, so the comparison does not depend on
    // what the home keeps afterwards.
    const auto kind = h->categoryRows(2).at(0);
    h->didSelectRow(*h->categoryTable(2), ui::IndexPath{0, 0});
    ui::testing::finishAnimations();
    // Choosing a third-level row closes the whole overlay before the list is looked at.
    EXPECT_EQ(shown(), (Shown{false, false, false, false}));
    EXPECT_EQ(h->categoryPanel(0)->recordedTransitions().back().type, "push");
    EXPECT_EQ(h->categoryPanel(0)->recordedTransitions().back().subtype, "fromRight");
    ASSERT_EQ(lists->size(), 1u);
    // The chosen row's neutral "Kind" keys go into the query under "smallKind" names, next to the
    // fixed sorting.
    const auto& q = lists->back()->query;
    EXPECT_EQ(q["interfaceName"].asString(), "lpxlcxlpjk");
    EXPECT_EQ(q["smallKindId"].asString(), kind["KindId"].get<std::string>());
    EXPECT_EQ(q["smallKindCode"].asString(), kind["KindCode"].get<std::string>());
    EXPECT_EQ(q["smallKindName"].asString(), kind["KindName"].get<std::string>());
    EXPECT_EQ(q["sortWay"].asString(), "DESC");
    EXPECT_EQ(q["sortColumn"].asString(), "SALE_AMOUNT");
    navigation()->popToRootViewController(false);
    ui::testing::finishAnimations();
    // Reopened: the first level is asked again; any other menu row closes the overlay, also
    // when it only asks for a login.
    h->selectMenuRow(2);
    settle();
    EXPECT_EQ(h->sent().back(), "lpdzxlcqjk");
    // Nobody is logged in, so this row brings the login alert; the overlay must be gone all the
    // same.
    h->selectMenuRow(6);
    EXPECT_EQ(shown(), (Shown{false, false, false, false}));
    ui::testing::answerAlert(0);
    // A first-level row without children leaves the second level empty.
    standin::MallOverride childless;
    // Set before the overlay is opened again, as the categories are asked for at each opening.
    childless.body = R"({"isSuccess":"1","retInfo":[{"bigKindId":"9","bigKindName":"空"}]})";
    server_->mall().setOverride("lpdzxlcqjk", childless);
    h->selectMenuRow(2);
    settle();
    h->didSelectRow(*h->categoryTable(0), ui::IndexPath{0, 0});
    EXPECT_TRUE(h->categoryRows(1).empty());
    h->closeView();
    EXPECT_EQ(shown(), (Shown{false, false, false, false}));
}

// A demo category that holds nothing (a big kind without middle kinds, a middle kind without
// small kinds) shows the category list's no-gifts text in its panel, not an empty panel; a
// category with rows shows them alone.
TEST_F(MallHome, EmptyCategoryShowsTheNoGiftsText) {
    openWith(core::Value(core::Dictionary{}));
    auto h = home();
    h->selectMenuRow(2);
    settle();
    // Looks rows up by name, so the test does not depend on their order. A missing name is
    // reported, and row 0 is returned so that the test can go on.
    auto rowNamed = [&](int level, const std::string& name) {
        const auto& rows = h->categoryRows(level);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].value("KindName", "") == name) return int(i);
        ADD_FAILURE() << "no category " << name;
        return 0;
    };
    // The text stands in the panel, shown, and nothing between them is hidden.
    auto emptyTextShown = [&](int level) {
        const auto& panel = h->categoryPanel(level);
        auto v = ui::testing::findByText(ROZavuHDDetailViewController::kEmptyCategoryText, panel,
                                         false);
        // Climbs from the text to the panel and includes the panel itself in the check. If the
        // text is not found, the loop does not run and the answer is false.
        for (ui::ViewPtr at = v; at; at = at->superview()) {
            if (at->isHidden() || at->alpha() < 0.01) return false;
            if (at == panel) return true;
        }
        return false;
    };
    h->didSelectRow(*h->categoryTable(0), ui::IndexPath{0, rowNamed(0, "限时特惠")});
    settle();
    EXPECT_TRUE(h->categoryRows(1).empty());
    EXPECT_TRUE(emptyTextShown(1));

    // From an empty category to one with rows: the text of the earlier choice has to go when the
    // rows come.
    h->didSelectRow(*h->categoryTable(0), ui::IndexPath{0, rowNamed(0, "生活家居")});
    settle();
    ASSERT_FALSE(h->categoryRows(1).empty());
    EXPECT_FALSE(emptyTextShown(1));
    // The same two steps one level down, this time first with a middle kind that holds no small
    // kinds.
    h->didSelectRow(*h->categoryTable(1), ui::IndexPath{0, rowNamed(1, "收纳")});
    settle();
    EXPECT_TRUE(h->categoryRows(2).empty());
    EXPECT_TRUE(emptyTextShown(2));
    h->didSelectRow(*h->categoryTable(1), ui::IndexPath{0, rowNamed(1, "家纺")});
    settle();
    ASSERT_FALSE(h->categoryRows(2).empty());
    EXPECT_FALSE(emptyTextShown(2));
    // The text must not be counted as a row of its own.
    EXPECT_EQ(h->categoryTable(2)->numberOfRows(0), int(h->categoryRows(2).size()));
    h->closeView();
}

TEST_F(MallHome, SearchBoxOpensTheSearchResults) {
    auto lists = std::make_shared<std::vector<std::shared_ptr<FakeGiftList>>>();
    shell::FeatureScreens::registerFactory("ROZavuHDGiftListVC", [lists] {
        lists->push_back(std::make_shared<FakeGiftList>());
        return lists->back();
    });
    // The guest searches with an empty field and the confirmed user with a word, so an empty
    // search has to open the list too.
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        if (confirmed)
            openWith(user("13900000007"));
        else
            openWith(core::Value(core::Dictionary{}));
        auto field = home()->searchField();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->tag(), ROZavuHDDetailViewController::kSearchFieldTag);
        EXPECT_EQ(home()->searchBox()->frame(), ui::Rect(260, 215, 460, 60));
        EXPECT_EQ(field->placeholder(), "请输入商品名称");
        field->setText(confirmed ? "耳机" : "");
        home()->toSearch();
        ASSERT_FALSE(lists->empty());
        // The vector keeps the screens of both passes, so the newest is the one to read.
        const auto& q = lists->back()->query;
        EXPECT_EQ(q["wareName"].asString(), confirmed ? "耳机" : "");
        EXPECT_EQ(q["interfaceName"].asString(), "lpssjk");
        EXPECT_EQ(q["smallKindName"].asString(), "搜索礼品");
        // The province comes from the confirmed user's record; a guest has none.
        EXPECT_EQ(q["mobileProvince"].asString(), confirmed ? "江苏" : "");
        // Stays empty for the confirmed user too, although the user record carries a brand of "1".
        EXPECT_EQ(q["wareBrand"].asString(), "");
        EXPECT_EQ(q["valueLevel"].asString(), "");
        EXPECT_EQ(q["sortColumn"].asString(), "SALE_AMOUNT");
        EXPECT_EQ(q["sortWay"].asString(), "DESC");
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

// Every control of the home, tapped where a user taps it, and what it does.
TEST_F(MallHome, EveryControlTapped) {
    auto lists = std::make_shared<std::vector<std::shared_ptr<FakeGiftList>>>();
    shell::FeatureScreens::registerFactory("ROZavuHDGiftListVC", [lists] {
        lists->push_back(std::make_shared<FakeGiftList>());
        return lists->back();
    });
    standin::MallOverride gifts;
    // Four gifts, so that the tile with index 3, first in the second row, exists to be tapped.
    gifts.body = recommendedGifts(4);
    server_->mall().setOverride("lptj", gifts);
    openWith(core::Value(core::Dictionary{}));
    auto h = home();
    auto top = [&] { return navigation()->topViewController(); };
    auto back = [&] {
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    };
    auto byTag = [&](int tag) { return ui::testing::findByTag(tag, h->detailView()); };
    auto byText = [&](const char* t) { return ui::testing::findByText(t, h->detailView()); };
    // The first row of a category level, once its table has laid its rows out.
    auto kindRow = [&](int level) {
        // The cells are made when the table is laid out; before that there is no label to find.
        h->categoryTable(level)->layoutIfNeeded();
        return ui::testing::findByText(h->categoryRows(level).at(0)["KindName"].get<std::string>(),
                                       h->categoryTable(level));
    };
    // Both parts are functions because the rows build on one another: a category row exists only
    // after the menu row before it has opened the overlay, so a view is looked up when its turn
    // comes. The order of the table must therefore be kept.
    struct Control {
        const char* what;
        std::function<ui::ViewPtr()> find;
        std::function<void()> check;
    } controls[] = {
        {"search field", [&] { return ui::ViewPtr(h->searchField()); },
         [&] {
             EXPECT_TRUE(h->searchField()->isFirstResponder());
             // The background shows between the menu and the advertisements.
             auto background = byTag(ROZavuHDDetailViewController::kBackgroundButtonTag);
             const ui::Rect f = ui::testing::frameInWindow(*background);
             // Taps the background 245 points from its left edge, where no control covers it; this
             // has to take the focus away from the field.
             ui::testing::tapAt(ui::Point(f.x() + 245, f.y() + 100));
             EXPECT_FALSE(h->searchField()->isFirstResponder());
         }},
        {"search button", [&] { return byText("搜索"); },
         [&] {
             EXPECT_EQ(top(), lists->back());
             back();
         }},
        {"tile picture", [&] { return byTag(ROZavuHDDetailViewController::kTileButtonTag + 3); },
         [&] {
             auto p = std::dynamic_pointer_cast<ROZavuHDPlaceholderVC>(top());
             ASSERT_TRUE(p);
             // This test registers no screen for the gift detail, so a placeholder opens and tells
             // which class was asked for.
             EXPECT_EQ(p->forClass(), "ROZavuHDGiftDetialVC");
             EXPECT_EQ(p->title(), "礼品3");
             back();
         }},
        {"advertisement", [&] { return byTag(ROZavuHDDetailViewController::kAdvertButtonTag); },
         [&] {
             EXPECT_TRUE(std::dynamic_pointer_cast<ROZavuHDAdvertisementVC>(top()));
             back();
         }},
        {"menu row 礼品分类列表", [&] { return byText("礼品分类列表"); },
         [&] {
             settle();
             EXPECT_TRUE(h->categoriesShown());
         }},
        {"first level row",
         [&] { return kindRow(0); },
         [&] { EXPECT_FALSE(h->categoryPanel(1)->isHidden()); }},
        {"second level row",
         [&] { return kindRow(1); },
         [&] { EXPECT_FALSE(h->categoryPanel(2)->isHidden()); }},
        {"close area, right of the panels", [&] { return ui::ViewPtr(h->categoryCloseArea()); },
         [&] { EXPECT_FALSE(h->categoriesShown()); }},
        {"menu row 帮助中心", [&] { return byText("帮助中心"); },
         [&] {
             EXPECT_TRUE(std::dynamic_pointer_cast<ROZavuHDHelpDetailVC>(top()));
             back();
         }},
    };
    for (auto& c : controls) {
        SCOPED_TRACE(c.what);
        ui::ViewPtr view = c.find();
        ASSERT_TRUE(view);
        // Tapping the middle of this view, as is done for the others, would hit a panel, so it
        // gets a point of its own.
        if (view == h->categoryCloseArea()) {
            // The panels cover its middle; the strip right of the third panel shows it.
            const ui::Rect f = ui::testing::frameInWindow(*view);
            ui::testing::tapAt(ui::Point(f.x() + 462, f.y() + 300));
            ui::testing::finishAnimations();
            c.check();
            continue;
        }
        // The tap reports whether it reached the view; if something covers it, the description
        // helps to find out what.
        EXPECT_TRUE(ui::testing::tap(view)) << ui::testing::describe(*view);
        ui::testing::finishAnimations();
        c.check();
    }
    // Third level: the overlay closes and the small kind's list opens.
    h->selectMenuRow(2);
    settle();
    // An ASSERT, because the next level's row does not exist unless this tap has worked.
    ASSERT_TRUE(ui::testing::tap(kindRow(0)));
    ASSERT_TRUE(ui::testing::tap(kindRow(1)));
    ASSERT_TRUE(ui::testing::tap(kindRow(2)));
    ui::testing::finishAnimations();
    EXPECT_FALSE(h->categoriesShown());
    // The first list was opened by the search button; this one is the newest, so the last element
    // is compared.
    EXPECT_EQ(top(), lists->back());
    back();
    // The page control turns the pager.
    h->pageControl()->setCurrentPage(2);
    // Setting the page does not tell the home; the event does, as it would after a user's tap.
    // Page 2 then gives 2 * 460 = 920.
    h->pageControl()->sendActions(ui::ValueChanged);
    EXPECT_EQ(h->addressScrollView()->contentOffset().x, 920);
}

}  // namespace
}  // namespace mallframetest
