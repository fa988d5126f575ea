// The mall home: the appear-time rule as a table, the request chain and its failures, the
// alert slot, and the menu's openers with their login gating and the shared card-send state.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/FrameScreens.h"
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

class MallHome : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        registerHomeScreens();
        // The server confirms every handed-over login (its sign-in is not under test here).
        standin::MallOverride confirm;
        confirm.body =
            R"({"isSuccess":"1","isLogin":"ok","retInfo":{"userScore":"1200",)"
            R"("mobileProvince":"江苏","wareBrand":"1","userLevel":"1","userStatus":"0"}})";
        server_->mall().setOverride("hqyhxx", confirm);
    }
    std::shared_ptr<ROZavuHDDetailViewController> home() {
        return std::dynamic_pointer_cast<ROZavuHDDetailViewController>(
            mall->tmpDetailViewController());
    }
    // Shows the mall with `handover` kept by the home and waits until it is idle.
    void openWith(const core::Value& handover) {
        mall = std::make_shared<DetailViewController>();
        mall->view();
        ASSERT_TRUE(home());
        home()->toSetROZavuUserAuthentication(handover);
        ui::Application::shared().keyWindow()->addSubview(mall->view());
        mall->beginAppearance(true, false);
        mall->endAppearance(false);
        ui::testing::finishAnimations();
        settle();
    }
    void settle() {
        ASSERT_TRUE(pump([&] { return home()->user()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    void reappear() {
        home()->beginAppearance(true, false);
        home()->endAppearance(false);
        settle();
    }
    static core::Value user(const char* phone) {
        return core::Value(core::Dictionary{
            {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", phone}, {"token", "T1"}});
    }
};

// A screen registered under one of the class names the menu opens, recording its inputs.
class FakeOrders : public ROZavuHDBaseViewController, public MallCardSendStateReceiver {
  public:
    FakeOrders() : ROZavuHDBaseViewController("FakeOrders") {}
    void setCardSendState(const std::shared_ptr<MallCardSendState>& s) override { state = s; }
    std::shared_ptr<MallCardSendState> state;
};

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
        ROZavuHDUserAuthentication::resetForTesting();
        ROZavuHDUserAuthentication session;
        if (*c.oldPhone) session.setOldUserPhone(c.oldPhone);
        session.setIsAuthenticate(c.confirmed);
        openWith(c.handover);
        EXPECT_EQ(home()->sent(), c.sent);
        EXPECT_FALSE(home()->busy());
        EXPECT_EQ(loadingShown > 0, !c.sent.empty());
        if (!c.sent.empty()) {
            EXPECT_FALSE(home()->lptjGiftArray().empty());
            EXPECT_FALSE(home()->addressImages().empty());
            EXPECT_EQ(home()->addressImages().size(), home()->addressUrls().size());
        }
        if (c.handover["isAuthenticate"].isString()) {
            EXPECT_EQ(home()->user()->getOldUserPhone(), c.handover["userPhoneNumber"].asString());
        }
        mall->view()->removeFromSuperview();
        mall.reset();
        loadingShown = loadingClosed = 0;
    }
}

TEST_F(MallHome, ConfirmedUserRecordFillsTheSessionAndContentIsKept) {
    openWith(user("13900000003"));
    EXPECT_TRUE(home()->user()->getIsAuthenticate());
    EXPECT_EQ(home()->user()->getUserValue(), "1200");
    EXPECT_EQ(home()->user()->getUserProvince(), "江苏");
    // Content is loaded once: a guest's next appearance asks nothing.
    home()->toSetROZavuUserAuthentication(core::Value(core::Dictionary{}));
    reappear();
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx", "sygg", "lptj"}));
    EXPECT_FALSE(home()->user()->getIsAuthenticate());
}

TEST_F(MallHome, SessionTimeOutStopsTheChainWithItsOwnAlert) {
    standin::MallOverride timeout;
    timeout.retCode = "1619";
    server_->mall().setOverride("hqyhxx", timeout);
    openWith(user("13900000004"));
    EXPECT_EQ(home()->sent(), (Strings{"hqyhxx"}));
    ASSERT_TRUE(home()->userInfoAlertView());
    EXPECT_EQ(home()->userInfoAlertView()->tag(), ROZavuHDDetailViewController::kTimeoutAlertTag);
    EXPECT_FALSE(home()->busy());
}

TEST_F(MallHome, EmptyAdvertisementsAreAskedAgainAndASecondRefusalIsDropped) {
    standin::MallOverride empty;
    empty.body = R"({"isSuccess":"1","retInfo":{"adFileNames":[],"adUrls":[]}})";
    server_->mall().setOverride("sygg", empty);
    standin::MallOverride refused;
    refused.retCode = "9999";
    refused.msg = "第一条";
    server_->mall().setOverride("lptj", refused);
    openWith(core::Value(core::Dictionary{}));
    EXPECT_EQ(home()->sent(), (Strings{"sygg", "lptj"}));
    auto first = home()->userInfoAlertView();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Next appearance: both lists are still empty; the refusal comes again while the slot's
    // alert is still shown, so it is dropped.
    reappear();
    EXPECT_EQ(home()->sent(), (Strings{"sygg", "lptj", "sygg", "lptj"}));
    EXPECT_EQ(home()->userInfoAlertView(), first);
}

TEST_F(MallHome, TransportFailureUsesItsOwnAlertOutsideTheSlot) {
    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    server_->mall().setOverride("sygg", hangUp);
    openWith(core::Value(core::Dictionary{}));
    EXPECT_EQ(home()->sent(), (Strings{"sygg"}));
    EXPECT_FALSE(home()->userInfoAlertView());
    ASSERT_TRUE(home()->lastAlert());
    EXPECT_EQ(home()->lastAlert()->message(),
              "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。");
    EXPECT_FALSE(home()->busy());
}

TEST_F(MallHome, MenuRowsForAGuestAndAConfirmedUser) {
    auto orders = std::make_shared<std::vector<std::shared_ptr<FakeOrders>>>();
    shell::FeatureScreens::registerFactory("ROZavuHDOrderListVC", [orders] {
        orders->push_back(std::make_shared<FakeOrders>());
        return orders->back();
    });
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
    for (bool confirmed : {false, true}) {
        if (confirmed)
            openWith(user("13900000005"));
        else
            openWith(core::Value(core::Dictionary{}));
        ASSERT_EQ(home()->user()->getIsAuthenticate(), confirmed);
        for (const auto& r : rows) {
            const std::string title =
                ROZavuHDDetailViewController::menuArray()[size_t(r.row)]["menuName"].asString();
            SCOPED_TRACE(title + (confirmed ? " confirmed" : " guest"));
            ui::TableView& table = *home()->menuTable();
            home()->didSelectRow(table, ui::IndexPath{0, r.row});
            ui::testing::finishAnimations();
            if (r.needsLogin && !confirmed) {
                ASSERT_TRUE(home()->lastAlert());
                EXPECT_EQ(home()->lastAlert()->tag(), ROZavuHDDetailViewController::kLoginAlertTag);
                EXPECT_EQ(home()->lastAlert()->message(), r.message);
                EXPECT_EQ(navigation()->topViewController(), home());
                ui::testing::answerAlert(0);
                continue;
            }
            auto top = navigation()->topViewController();
            ASSERT_NE(top, home());
            if (auto placeholder = std::dynamic_pointer_cast<ROZavuHDPlaceholderVC>(top)) {
                EXPECT_EQ(placeholder->title(), title);
            }
            navigation()->popToRootViewController(false);
            ui::testing::finishAnimations();
        }
    }
    // The confirmed user opens the orders a second time: the very same state again.
    home()->selectMenuRow(6);
    ASSERT_EQ(orders->size(), 2u);
    EXPECT_TRUE(orders->front()->state);
    EXPECT_EQ(orders->front()->state, home()->cardSendState());
    EXPECT_EQ(orders->back()->state, home()->cardSendState());
}

TEST_F(MallHome, HelpCentreOpensOneAnswerAtATime) {
    openWith(core::Value(core::Dictionary{}));
    home()->selectMenuRow(9);
    ui::testing::finishAnimations();
    auto help = std::dynamic_pointer_cast<ROZavuHDHelpDetailVC>(navigation()->topViewController());
    ASSERT_TRUE(help) << navigation()->topViewController()->className();
    ui::TableView& table = *help->helpInfoTableView();
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 742, 586));
    auto rows = [&] {
        return std::vector<int>{help->numberOfRows(table, 0), help->numberOfRows(table, 1),
                                help->numberOfRows(table, 2), help->numberOfRows(table, 3)};
    };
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
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(0, 4)));
    EXPECT_EQ(rows(), (std::vector<int>{16, 3, 3, 1}));
    tap(2, 0);  // another section: the first answer closes
    EXPECT_EQ(help->openAnswer(), Open(std::make_pair(2, 0)));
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
    const std::string& answer = ROZavuHDHelpDetailVC::section(0)[2].answer;
    const double expected =
        metrics.measure(answer, ui::Font::systemFont(14), 680, ui::LineBreakMode::CharacterWrap)
            .height +
        20;
    EXPECT_DOUBLE_EQ(help->heightForRow(table, ui::IndexPath{0, 3}), expected);
    EXPECT_GT(expected, 3 * help->heightForRow(table, ui::IndexPath{0, 2}));
    EXPECT_DOUBLE_EQ(help->cellForRow(table, ui::IndexPath{0, 3})->frame().height(), expected);
    // Rotation records the size but leaves the table as it was laid out.
    turn(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(help->size(), ui::Size(742, 903));
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 742, 586));
}

TEST_F(MallHome, AdvertisementPagerPageControlAndLinks) {
    standin::MallOverride ads;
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
             {0, 0}, {229, 0}, {231, 1}, {460, 1}, {700, 2}, {920, 2}, {1200, 2}, {-50, 0}}) {
        pager->setContentOffset(ui::Point(x, 0));
        EXPECT_EQ(home()->pageControl()->currentPage(), page) << x;
    }
    // Only an http or https link opens the advertisement page.
    home()->addressButtonPressed(1);
    home()->addressButtonPressed(2);
    EXPECT_EQ(navigation()->topViewController(), home());
    home()->addressButtonPressed(0);
    ui::testing::finishAnimations();
    auto page =
        std::dynamic_pointer_cast<ROZavuHDAdvertisementVC>(navigation()->topViewController());
    ASSERT_TRUE(page);
}

}  // namespace
}  // namespace mallframetest
