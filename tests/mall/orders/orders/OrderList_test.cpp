// My orders against the stand-in mall server: the ranges of the three tabs, a late answer of
// an earlier tab, the footer text, the rows (measured points line, pictures), the login prompt
// of a row tap, the shared card-secret state handed to every detail, the retry button and the
// stand-in's order store.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/orders/OrdersScreens.h"
#include "mall/orders/orders/ROZavuHDOrderInfoVC.h"
#include "mall/orders/orders/ROZavuHDOrderListVC.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "standin/MallOrderResponders.h"

#include <limits>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::orders;
using Json = nlohmann::json;

// Runs the order list screen against a server whose "ddcx" answer each test sets beforehand. A
// test serves rows, opens the list or presses a tab, waits in settle() for the outstanding
// requests, then reads the rows, footer, alerts or the last request sent. An answer stays set
// until another replaces it, so it has to be changed before the press that should receive it. The
// rows come from the store member, while the card-send state is shared by the fixture, the list
// and the details it opens.
class OrderList : public MallFrameFixture {
  protected:
    // The screens are registered before any test makes one by name. The session is written through
    // a local authentication object, yet the list's own object reads it afterwards, so a row tap
    // opens a detail instead of the login prompt.
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::orders::registerScreens();
        showMall();
        ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserProvince("11");
        // The store takes the same clock that serveDays() reads later, which puts one demo order
        // within 90 days, two within 180 and three within 360, whatever day the tests run.
        store.withDemoOrders(standin::MallOrderStore::Clock::now());
    }
    // Lets go of the fixture's reference to the screen before the base fixture takes down what the
    // screen was running on.
    void TearDown() override {
        list.reset();
        MallFrameFixture::TearDown();
    }
    // The server answers "ddcx" with these rows (as if the session were confirmed).
    void serveRows(const Json& rows) {
        // The rows go under "retInfo" in a successful, logged-in answer. An empty array is
        // therefore a success without orders, not a failure.
        standin::MallOverride o;
        o.body = Json{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", rows}}.dump();
        server_->mall().setOverride("ddcx", o);
    }
    // The answer is fixed here and does not follow the range the list asks for, so a test has to
    // pair the two itself or mismatch them on purpose. The dump and parse turn the store's
    // key-ordered JSON into the plain kind that serveRows() takes.
    void serveDays(int days) {
        serveRows(Json::parse(store.listWithin(days, standin::MallOrderStore::Clock::now()).dump()));
    }
    // The first request goes out during this call, so the answer must be set before it. The
    // card-send state is handed over before the push, so the screen has it when it appears.
    void open() {
        list = std::dynamic_pointer_cast<ROZavuHDOrderListVC>(
            shell::FeatureScreens::make("ROZavuHDOrderListVC"));
        ASSERT_TRUE(list);
        list->setCardSendState(state);
        navigation()->pushViewController(list, true);
        ui::testing::finishAnimations();
        settle();
    }
    // Waits on the list's own requests only; a detail page has its own authentication object and
    // needs its own wait.
    void settle() {
        ASSERT_TRUE(pump([&] { return list->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // Reads the request as the list built it, not as the server saw it, so it can be checked right
    // after a press, before the answer arrives.
    Json lastBean() const { return Json::parse(list->userAuthentication()->request()->paramdata); }
    // Asks the list for the cell directly, so a row can be examined whether or not it is on
    // screen.
    std::shared_ptr<ui::TableViewCell> row(int r) {
        return list->cellForRow(*list->tableView(), ui::IndexPath{0, r});
    }
    static std::string textOf(const std::shared_ptr<ui::TableViewCell>& cell, int tag) {
        auto l = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(tag));
        return l ? l->text() : "<none>";
    }
    // Keeps the list's own row order, so a comparison checks the sorting as well as the content.
    std::vector<std::string> seqs() const {
        std::vector<std::string> out;
        for (const auto& r : list->orderListArray()) out.push_back(orderText(*r, "ordSeq"));
        return out;
    }

    standin::MallOrderStore store;
    // Held here as well as by the list, so that a test can compare what a detail received with the
    // original.
    std::shared_ptr<mall::frame::MallCardSendState> state =
        std::make_shared<mall::frame::MallCardSendState>();
    std::shared_ptr<ROZavuHDOrderListVC> list;
};

TEST_F(OrderList, OpensOnTheHalfYearAndEachTabAsksItsRange) {
    serveDays(180);
    open();
    EXPECT_EQ(list->titleLabel()->text(), "我的订单");
    EXPECT_EQ(lastBean()["busicode"], "ddcx");
    EXPECT_EQ(lastBean()["timePrior"], "180");
    EXPECT_EQ(list->paramId(), 3);
    EXPECT_FALSE(list->headerButton2()->isEnabled());
    EXPECT_FALSE(list->headerView()->isHidden());
    EXPECT_EQ(seqs(), (std::vector<std::string>{"D202611130001", "D202608150002"}));
    EXPECT_EQ(list->tableView()->numberOfRows(0), 2);

    // The tabs are pressed in the order quarter, year, half-year. The list opens on the half-year,
    // so each press changes the range, and the last one returns to the opening tab, whose button
    // must then be disabled again.
    const struct {
        void (ROZavuHDOrderListVC::*press)();
        int days;
        const char* prior;
        size_t rows;
    } tabs[] = {{&ROZavuHDOrderListVC::headerButton1Pressed, 90, "90", 1},
                {&ROZavuHDOrderListVC::headerButton3Pressed, 360, "360", 3},
                {&ROZavuHDOrderListVC::headerButton2Pressed, 180, "180", 2}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.prior);
        serveDays(t.days);
        ((*list).*t.press)();
        // The rows go at once; the new ones come with the answer.
        EXPECT_TRUE(list->orderListArray().empty());
        // Checked before settle(), because the press itself builds the request.
        EXPECT_EQ(lastBean()["timePrior"], t.prior);
        settle();
        EXPECT_EQ(list->orderListArray().size(), t.rows);
        // The footer text is for an empty list; with rows present it stays blank.
        EXPECT_EQ(list->footer()->infoLabel()->text(), "");
    }
    // The pressed tab is the disabled one.
    EXPECT_FALSE(list->headerButton2()->isEnabled());
    EXPECT_TRUE(list->headerButton1()->isEnabled());
}

TEST_F(OrderList, AnEarlierTabsLateAnswerIsDropped) {
    serveDays(180);
    open();
    // Two tab presses before any answer: only the second one's answer fills the rows.
    standin::MallOverride slow;
    // The delay lets the quarter's answer overtake this one. The year's three orders also differ
    // in number from the single one expected, so rows taken from the wrong answer can be told
    // apart.
    slow.delay = std::chrono::milliseconds(400);
    slow.body = Json{{"isSuccess", "1"},
                     {"isLogin", "ok"},
                     {"retInfo", Json::parse(store.listWithin(360, standin::MallOrderStore::Clock::now()).dump())}}
                    .dump();
    server_->mall().setOverride("ddcx", slow);
    list->headerButton3Pressed();
    // Replaces the slow answer between the two presses, so the second request gets its single row
    // without delay.
    serveDays(90);
    list->headerButton1Pressed();
    settle();
    EXPECT_EQ(lastBean()["timePrior"], "90");
    EXPECT_EQ(seqs(), (std::vector<std::string>{"D202611130001"}));
    // Dropping the late answer is silent: it must not be reported to the user as a failure.
    EXPECT_FALSE(ui::testing::topAlert());
}

TEST_F(OrderList, EmptyFooterAndTheRetryButton) {
    serveRows(Json::array());
    open();
    EXPECT_TRUE(list->orderListArray().empty());
    EXPECT_FALSE(list->footer()->infoLabel()->isHidden());
    // An empty success shows the footer text and no retry button; that button is kept for the
    // failures below.
    EXPECT_EQ(list->footer()->infoLabel()->text(), "您还没有订购任何礼品");
    EXPECT_TRUE(list->reloadButton()->isHidden());

    // A refused answer offers the retry; the retry asks the current tab with empty rows.
    serveDays(360);
    // Fills the list with three orders first, so the refusal that follows meets a list that had
    // rows.
    list->headerButton3Pressed();
    settle();
    standin::MallOverride refused;
    refused.retCode = "2001";
    refused.msg = "系统繁忙";
    server_->mall().setOverride("ddcx", refused);
    list->headerButton1Pressed();
    settle();
    ASSERT_TRUE(list->lastAlert());
    EXPECT_EQ(list->lastAlert()->tag(), 1001);
    // The alert is answered before the retry button is tapped, so it does not stand in front of
    // it.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_FALSE(list->reloadButton()->isHidden());
    EXPECT_EQ(list->reloadButton()->frame(), ui::Rect(321, 260, 100, 40));
    serveDays(90);
    ASSERT_TRUE(ui::testing::tap(list->reloadButton()));
    // The button hides at the tap, not when the answer comes, and the check after settle() shows
    // that a success leaves it hidden.
    EXPECT_TRUE(list->reloadButton()->isHidden());
    // The refused press had already moved the current range from 360 to 90, so the retry asks for
    // 90 and not for the last range that succeeded.
    EXPECT_EQ(lastBean()["timePrior"], "90");
    settle();
    EXPECT_EQ(seqs(), (std::vector<std::string>{"D202611130001"}));
    EXPECT_TRUE(list->reloadButton()->isHidden());

    // A request without answer: alert 2025 and the retry button.
    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    server_->mall().setOverride("ddcx", hangUp);
    list->headerButton2Pressed();
    settle();
    ASSERT_TRUE(list->lastAlert());
    // The tag tells a connection closed without an answer (2025) from a refusal by the server
    // (1001 above). Both bring back the retry button.
    EXPECT_EQ(list->lastAlert()->tag(), 2025);
    EXPECT_FALSE(list->reloadButton()->isHidden());
    ASSERT_TRUE(ui::testing::answerAlert(0));
}

TEST_F(OrderList, RowsShowTheMeasuredPointsLineAndUpToThreePictures) {
    serveDays(360);
    open();
    ASSERT_EQ(list->orderListArray().size(), 3u);
    auto five = row(0);  // five pictures: the first three from the right
    EXPECT_EQ(textOf(five, 1), "D202611130001");
    EXPECT_EQ(textOf(five, 4), "5");
    EXPECT_EQ(textOf(five, 3), "1200");
    const auto& metrics = ui::TextMetrics::current();
    // The expected widths come from the same text metrics the platform uses, so the frames below
    // hold whatever font the test machine has.
    const double w1 = metrics.measure("1200", ui::Font::systemFont(16), 100).width;
    const double w2 = metrics.measure("20", ui::Font::systemFont(16), 100).width;
    // The four labels stand edge to edge, each starting where the one before ends: 110, then past
    // the points, past a fixed 90, past the second amount. With w1 = 40 and w2 = 20 the left edges
    // would be 110, 150, 240 and 260.
    EXPECT_EQ(five->contentView()->viewWithTag(3)->frame(), ui::Rect(110, 65, w1, 21));
    EXPECT_EQ(five->contentView()->viewWithTag(333)->frame(), ui::Rect(110 + w1, 65, 90, 21));
    EXPECT_EQ(five->contentView()->viewWithTag(33)->frame(), ui::Rect(200 + w1, 65, w2, 21));
    EXPECT_EQ(five->contentView()->viewWithTag(334)->frame(),
              ui::Rect(200 + w1 + w2, 65, 10, 21));
    // Picks the order pictures out of the cell by type and by their 100 by 100 size, and returns
    // their left edges in the order they were added.
    auto pictureXs = [](const std::shared_ptr<ui::TableViewCell>& cell) {
        std::vector<double> xs;
        for (const auto& v : cell->contentView()->subviews())
            if (v->frame().size == ui::Size(100, 100) && std::dynamic_pointer_cast<ui::ImageView>(v))
                xs.push_back(v->frame().x());
        return xs;
    };
    // Each picture stands 110 left of the one before, its width of 100 and a gap of 10. The fourth
    // and fifth pictures get no view.
    EXPECT_EQ(pictureXs(five), (std::vector<double>{590, 480, 370}));
    EXPECT_TRUE(pictureXs(row(2)).empty());  // an order without pictures
    EXPECT_EQ(list->heightForRow(*list->tableView(), {0, 0}), 150);

    // Picture addresses: every ".jpg" given the size ending, below "/pic/ware/"; a path that
    // would leave that folder is not asked for.
    const std::string host = [] {
        // Removes trailing slashes from the configured address, since the expected addresses add
        // "/pic/ware/" with a slash of its own.
        std::string h = core::Config::shared().string(core::Config::kMallWebURL);
        while (!h.empty() && h.back() == '/') h.pop_back();
        return h;
    }();
    // The size ending goes before the extension and the subfolder is kept: "a/b.jpg" becomes
    // "a/b_110.jpg".
    EXPECT_EQ(orderPictureURL("a/b.jpg"), host + "/pic/ware/a/b_110.jpg");
    EXPECT_EQ(orderPictureURL("ware01.jpg"), host + "/pic/ware/ware01_110.jpg");
    // A refused name gives an empty address. That covers a ".." step, an empty step as in
    // "a//b.jpg", and an empty name.
    EXPECT_EQ(orderPictureURL("../secret.jpg"), "");
    EXPECT_EQ(orderPictureURL("a//b.jpg"), "");
    EXPECT_EQ(orderPictureURL(""), "");
}

TEST_F(OrderList, ARowOpensItsDetailWithTheSharedStateOrPromptsTheLogin) {
    serveDays(180);
    standin::MallOverride detailAnswer;
    // Opening a detail asks "ddxq", so its answer is set before any row is tapped. No sub-orders
    // are needed, because only what the list hands over is checked.
    detailAnswer.body = R"({"isSuccess":"1","isLogin":"ok","retInfo":{"subOrdInfoBeans":[]}})";
    server_->mall().setOverride("ddxq", detailAnswer);
    open();
    // Keeps the popped details alive to the end of the test, so several pages hold the shared
    // state at the same time.
    std::vector<std::shared_ptr<ROZavuHDOrderInfoVC>> details;
    // Row 0 is opened twice, to show that a reopened order gets the same state as the first time.
    for (int r : {0, 1, 0}) {
        list->didSelectRow(*list->tableView(), ui::IndexPath{0, r});
        ui::testing::finishAnimations();
        auto detail = std::dynamic_pointer_cast<ROZavuHDOrderInfoVC>(navigation()->topViewController());
        ASSERT_TRUE(detail);
        // Compares the pointers, not the content: the detail works on the list's own record and
        // not on a copy.
        EXPECT_EQ(detail->orderInfo(), list->orderListArray()[size_t(r)]);  // the very row
        EXPECT_EQ(detail->count(), state->tempCount);
        EXPECT_EQ(detail->buttonArray(), state->buttonArray);
        EXPECT_EQ(detail->textLabel(), state->textLabel);
        EXPECT_EQ(detail->dingshiText(), state->dingshiText);
        details.push_back(detail);
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
    // Without a confirmed session the row only prompts the login.
    list->userAuthentication()->rozavuSetNoAuthentication();
    list->didSelectRow(*list->tableView(), ui::IndexPath{0, 0});
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->topViewController(), list);
    ASSERT_TRUE(list->lastAlert());
    EXPECT_EQ(list->lastAlert()->tag(), 51);
    EXPECT_EQ(list->lastAlert()->message(), "您还未登录，请先登录后再查看！");
    ASSERT_TRUE(ui::testing::answerAlert(0));
}

TEST_F(OrderList, ALoginFromTheListAsksTheCurrentRangeAgain) {
    serveDays(180);
    open();
    // Serves the year's rows although the list will ask for 180 days. Three rows afterwards prove
    // that the login caused a new request, while the range sent shows that the tab did not change.
    serveDays(360);
    list->enterCertain(core::Value::dictionary(
        {{"isAuthenticate", "Authenticate"}, {"userPhoneNumber", "13800138000"}, {"token", "T"}}));
    EXPECT_TRUE(list->orderListArray().empty());
    EXPECT_EQ(lastBean()["timePrior"], "180");
    settle();
    EXPECT_EQ(list->orderListArray().size(), 3u);
    // An answer of a lost login: the session is forgotten and the prompt offered.
    standin::MallOverride lost;
    // The answer reports success and a lost login together; the login decides, so the prompt
    // appears and the stored session is cleared.
    lost.body = R"({"isSuccess":"1","isLogin":"no"})";
    server_->mall().setOverride("ddcx", lost);
    list->headerButton1Pressed();
    settle();
    ASSERT_TRUE(list->lastAlert());
    EXPECT_EQ(list->lastAlert()->tag(), 51);
    EXPECT_FALSE(list->userAuthentication()->getIsAuthenticate());
    ASSERT_TRUE(ui::testing::answerAlert(0));
}

TEST_F(OrderList, EveryControlOfTheListAndTheDetail) {
    serveDays(180);
    open();
    list->tableView()->visibleCells();
    standin::MallOverride refused;
    refused.retCode = "2001";
    // One control and its steps: before() sets the answer or state it needs, find() looks it up
    // after that, and check() runs after the tap. The entries depend on their order. The half-year
    // tab comes after the others because its button is disabled while its range is current, the
    // row uses the single order left by the retry, and "back" comes last because it leaves the
    // list.
    struct Control {
        const char* what;
        std::function<ui::ViewPtr()> find;
        std::function<void()> before;
        std::function<void()> check;
    } controls[] = {
        {"三个月内", [&] { return ui::ViewPtr(list->headerButton1()); }, [&] { serveDays(90); },
         [&] { settle(); EXPECT_EQ(lastBean()["timePrior"], "90"); EXPECT_EQ(list->orderListArray().size(), 1u); }},
        {"一年内", [&] { return ui::ViewPtr(list->headerButton3()); }, [&] { serveDays(360); },
         [&] { settle(); EXPECT_EQ(lastBean()["timePrior"], "360"); EXPECT_EQ(list->orderListArray().size(), 3u); }},
        {"半年内", [&] { return ui::ViewPtr(list->headerButton2()); }, [&] { serveDays(180); },
         [&] { settle(); EXPECT_EQ(lastBean()["timePrior"], "180"); }},
        {"再试试", [&] { return ui::ViewPtr(list->reloadButton()); },
         [&] {
             // The retry button appears only after a failure, so a refusal is caused and its alert
             // answered first. The good answer is set last, ready for the tap under test.
             server_->mall().setOverride("ddcx", refused);
             list->headerButton1Pressed();
             settle();
             ASSERT_TRUE(ui::testing::answerAlert(0));
             serveDays(90);
         },
         [&] { EXPECT_TRUE(list->reloadButton()->isHidden()); settle(); EXPECT_EQ(list->orderListArray().size(), 1u); }},
        {"a row", [&] { return ui::ViewPtr(list->tableView()->visibleCells().at(0)); },
         [&] {
             // After the retry the list holds just D202611130001, so the detail of that order is
             // served for the row tapped.
             standin::MallOverride detail;
             detail.body = nlohmann::json{{"isSuccess", "1"}, {"isLogin", "ok"},
                                          {"retInfo", nlohmann::json::parse(store.detail("D202611130001")->dump())}}.dump();
             server_->mall().setOverride("ddxq", detail);
         },
         [&] {
             ui::testing::finishAnimations();
             auto page = std::dynamic_pointer_cast<ROZavuHDOrderInfoVC>(navigation()->topViewController());
             ASSERT_TRUE(page);
             // The detail sends its request through its own authentication object, which settle()
             // does not watch.
             ASSERT_TRUE(pump([&] { return page->userAuthentication()->outstandingCount() == 0; }));
             ui::testing::finishAnimations();
             for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
                 turn(o);
                 EXPECT_TRUE(ui::testing::layoutMismatches(*page, o).empty());
             }
             // The detail's controls: a resend button asks for confirmation, the back
             // button returns to the list.
             page->groupOrderInfoView()->visibleCells();
             // Tapping the resend button must raise the confirmation alert, which is then answered
             // so that the back button can be tapped.
             auto resend = ui::testing::findByTag(cardSendTag(2, 1));
             ASSERT_TRUE(resend);
             ASSERT_TRUE(ui::testing::tap(resend));
             ASSERT_TRUE(page->lastAlert());
             EXPECT_EQ(page->lastAlert()->tag(), 4012);
             ASSERT_TRUE(ui::testing::answerAlert(0));
             ASSERT_TRUE(ui::testing::tap(page->backButton()));
             ui::testing::finishAnimations();
             EXPECT_EQ(navigation()->topViewController(), list);
         }},
        {"back", [&] { return ui::ViewPtr(list->backButton()); }, [] {},
         [&] { ui::testing::finishAnimations(); EXPECT_NE(navigation()->topViewController(), list); }},
    };
    // The loop ends in landscape, so the controls below are tapped in that orientation.
    for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
        turn(o);
        EXPECT_TRUE(ui::testing::layoutMismatches(*list, o).empty());
    }
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_TRUE(ui::testing::tap(c.find())) << ui::testing::dump();
        c.check();
    }
}

// The order record's counts, points and fees of any shape are read by the mall's number
// reader: NaN, infinite, huge or of the wrong kind they read as 0 and as no text (UBSan runs
// this suite and stops at an undefined conversion).
TEST(OrderRecordValues, NumbersOfAnyShapeReadSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The expected integer drops a fraction (3.9 gives 3), reads the leading digits of a string
    // ("3件" gives 3), and is 0 for what does not fit: 18446744073709551615 is above the largest
    // signed 64-bit value. The expected text is a finite number as printed or a string unchanged;
    // booleans, arrays, objects and null have none.
    struct Case {
        Json value;
        long long integer;
        const char* text;
    } cases[] = {
        {3, 3, "3"},
        {"3", 3, "3"},
        {"3件", 3, "3件"},
        {3.9, 3, "3.9"},
        {nan, 0, ""},
        {inf, 0, ""},
        {-inf, 0, ""},
        {1e300, 0, "1e+300"},
        {-1e300, 0, "-1e+300"},
        {18446744073709551615ULL, 0, "18446744073709551615"},
        {"1e300", 0, "1e300"},
        {"abc", 0, "abc"},
        {true, 0, ""},
        {Json::array({3}), 0, ""},
        {Json::object(), 0, ""},
        {nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        // JSON has no form for NaN or the infinities, so their traces read "null", the same as the
        // trace of the real null case.
        SCOPED_TRACE(c.value.dump());
        const Json record{{"packageNum", c.value}};
        EXPECT_EQ(orderInteger(record, "packageNum"), c.integer);
        EXPECT_EQ(orderText(record, "packageNum"), c.text);
    }
    // A record that is not an object, and one that lacks the key, both read as 0.
    EXPECT_EQ(orderInteger(Json::array(), "packageNum"), 0);
    EXPECT_EQ(orderInteger(Json::object(), "packageNum"), 0);
}

TEST(OrderStore, RangesDetailsResendsAndAddedOrders) {
    using Clock = standin::MallOrderStore::Clock;
    // One moment is used for the whole test, so an order cannot cross the edge of a range between
    // two calls.
    const auto now = Clock::now();
    standin::MallOrderStore store;
    store.withDemoOrders(now);
    auto seqsOf = [](const nlohmann::ordered_json& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r["ordSeq"].get<std::string>());
        return out;
    };
    // The ranges nest and list the newest order first: each longer range adds its older orders at
    // the end.
    EXPECT_EQ(seqsOf(store.listWithin(90, now)), (std::vector<std::string>{"D202611130001"}));
    EXPECT_EQ(store.listWithin(180, now).size(), 2u);
    EXPECT_EQ(seqsOf(store.listWithin(360, now)),
              (std::vector<std::string>{"D202611130001", "D202608150002", "D202602160003"}));
    EXPECT_EQ(store.listWithin(360, now)[0]["pictureList"].size(), 5u);
    EXPECT_TRUE(store.listWithin(360, now)[2]["pictureList"].empty());
    ASSERT_TRUE(store.detail("D202608150002"));
    EXPECT_FALSE(store.detail("nope"));
    EXPECT_TRUE(store.resend("D202608150002"));
    EXPECT_FALSE(store.resend("nope"));
    // Counts the one accepted resend of this order; the unknown number was refused.
    EXPECT_EQ(store.resends("D202608150002"), 1);
    // A newly placed order lists first and replaces one of the same number.
    store.add({{"ordSeq", "N1"}, {"pictureList", nlohmann::ordered_json::array()}},
              {{"subOrdInfoBeans", nlohmann::ordered_json::array()}}, now);
    // The second N1 has another sum and no pictures. If it were added beside the first, the 90-day
    // range would hold three rows, not N1 and D202611130001.
    store.add({{"ordSeq", "N1"}, {"orderSumPoint", "9"}},
              {{"subOrdInfoBeans", nlohmann::ordered_json::array()}}, now);
    const auto rows = store.listWithin(90, now);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["ordSeq"], "N1");
    EXPECT_EQ(rows[0]["orderSumPoint"], "9");
    // Neither N1 row gave a time, so this one was written by add() from the moment passed to it.
    EXPECT_EQ(rows[0]["ordOprTime"], standin::MallOrderStore::timeText(now));
}

}  // namespace
}  // namespace mallframetest
