// The order detail against the stand-in mall server: the consignee rule and the sections, the
// measured summary line, resend eligibility, the resend counter and countdown in the home's
// shared state (kept across leaving and reopening), the limit of three, rows kept apart by
// their keys, sub-order taps, the answers' alerts and every control of the page.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/orders/ROZavuHDOrderInfoVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "standin/MallOrderResponders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::orders;
using Json = nlohmann::json;

// Stands in for the gift page that a sub-order tap opens. It keeps the record it is handed, so a
// test can read what the order page passed on, and it ignores the interface name.
class FakeGift : public mall::frame::ROZavuHDBaseViewController,
                 public mall::frame::MallGiftDetailInput {
  public:
    const char* className() const override { return "ROZavuHDGiftDetialVC"; }
    void setGiftInfoDict(const core::Value& r) override { record = r; }
    void setInterfaceName(const std::string&) override {}
    core::Value record;
};

class OrderInfo : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::orders::registerScreens();
        // The factory stores each gift page it builds in `gift`, so a null `gift` proves that no
        // tap has opened one; SubOrderTaps relies on this.
        shell::FeatureScreens::registerFactory("ROZavuHDGiftDetialVC", [this] {
            gift = std::make_shared<FakeGift>();
            return gift;
        });
        showMall();
        // The session values outlive this local object: the page reads them through its own
        // authentication object. The province "11" comes back in SubOrderTaps as the gift record's
        // "mobileProvince".
        ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserProvince("11");
        store.withDemoOrders(standin::MallOrderStore::Clock::now());
    }
    void TearDown() override {
        // The pages go first, while the navigation and server of the base fixture are still up.
        page.reset();
        gift.reset();
        MallFrameFixture::TearDown();
    }
    // The server answers "ddxq" with `detail` (as if the session were confirmed).
    void serveDetail(const Json& detail) {
        // The override has to be in place before the page is pushed, because the page asks for its
        // detail once it is shown.
        standin::MallOverride o;
        o.body = Json{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", detail}}.dump();
        server_->mall().setOverride("ddxq", o);
    }
    // Opens the detail of the demo order `seq` (its list row) with the shared state.
    void open(const std::string& seq) {
        // Each list row is built once and then handed out again as the same pointer. What a page
        // writes into it, such as "isXianShi", is therefore visible to the test and still there on
        // reopening. Dumping and parsing turns the store's value into this file's Json type.
        if (!rows.count(seq)) {
            for (const auto& r : store.listWithin(360, standin::MallOrderStore::Clock::now()))
                if (r["ordSeq"] == seq) rows[seq] = std::make_shared<Json>(Json::parse(r.dump()));
        }
        // An ASSERT in a helper only leaves the helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(rows.count(seq));
        serveDetail(Json::parse(store.detail(seq)->dump()));
        page = std::make_shared<ROZavuHDOrderInfoVC>();
        // The record and the four shared maps are set before the push, so the page already has
        // them when it builds its rows. Passing the same maps to every page is what lets counts
        // and countdowns carry over from one page to the next.
        page->setOrderInfo(rows[seq]);
        page->setCount(state->tempCount);
        page->setTextLabel(state->textLabel);
        page->setDingshiText(state->dingshiText);
        page->setButtonArray(state->buttonArray);
        navigation()->pushViewController(page, true);
        ui::testing::finishAnimations();
        settle();
    }
    // Waits until the page has no request outstanding, then finishes animations, so that alerts
    // and rows set off by an answer are there to check.
    void settle() {
        ASSERT_TRUE(pump([&] { return page->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // Pops the page before dropping the fixture's pointer. `state` and `rows` stay untouched, so a
    // later open() sees what this page left behind.
    void leave() {
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
        page.reset();
    }
    ui::TableView& table() { return *page->groupOrderInfoView(); }
    // Asks the page directly for the cell instead of taking the one on screen. Building a cell has
    // effects: it puts the row's countdown label and button into the shared maps, so the entries
    // belong to the cell built last.
    std::shared_ptr<ui::TableViewCell> cell(int s, int r) {
        return page->cellForRow(table(), ui::IndexPath{s, r});
    }
    static std::string textOf(const std::shared_ptr<ui::TableViewCell>& c, int tag) {
        auto l = std::dynamic_pointer_cast<ui::Label>(c->contentView()->viewWithTag(tag));
        return l ? l->text() : "<none>";
    }
    // Presses the resend button of (s, r) in a freshly built cell and confirms.
    void resend(int s, int r) {
        auto c = cell(s, r);
        auto button = std::dynamic_pointer_cast<ui::Button>(
            c->contentView()->viewWithTag(cardSendTag(s, r)));
        ASSERT_TRUE(button);
        button->sendActions(ui::TouchUpInside);
        ASSERT_TRUE(page->lastAlert());
        EXPECT_EQ(page->lastAlert()->tag(), 4012);
        EXPECT_EQ(page->lastAlert()->message(), "确定发送卡密？");
        // Button 1 confirms, and only then does the page go on to send or refuse. After settle(),
        // lastAlert() may thus be a newer alert than the question checked above.
        ASSERT_TRUE(ui::testing::answerAlert(1));
        settle();
    }
    std::string seconds(const std::string& key) const {
        const auto* v = state->dingshiText->find(key);
        return v ? v->asString() : "<none>";
    }
    std::string count(const std::string& key) const {
        const auto* v = state->tempCount->find(key);
        return v ? v->asString() : "<none>";
    }
    // One tick of every running countdown.
    void tick(const std::vector<std::shared_ptr<core::Timer>>& timers) {
        // Timers are fired by hand, so sixty seconds pass at once. Finished timers stay in the
        // page's list, and the validity check keeps them from counting again.
        for (const auto& t : timers)
            if (t->isValid()) t->fire();
    }

    // Supplies the list rows and the detail bodies that serveDetail() hands to the server. Resends
    // reaching the server do not change this copy.
    standin::MallOrderStore store;
    std::map<std::string, MallOrderRecord> rows;
    // Plays the part of the home's state: it belongs to the fixture, not to a page, so it survives
    // leave().
    std::shared_ptr<mall::frame::MallCardSendState> state =
        std::make_shared<mall::frame::MallCardSendState>();
    std::shared_ptr<ROZavuHDOrderInfoVC> page;
    std::shared_ptr<FakeGift> gift;
};

TEST_F(OrderInfo, ConsigneeRuleSectionsAndRows) {
    // First order: the first group has an empty name, the second a name; three packages.
    open("D202611130001");
    EXPECT_EQ(page->titleLabel()->text(), "订单详情");
    // "NO" goes with a consignee section being present; the second order below has none and gets
    // "YES".
    EXPECT_EQ((*rows["D202611130001"])["isXianShi"], "NO");  // written into the list's row
    EXPECT_EQ(page->delivInfo()["CusName"], "张明");
    EXPECT_EQ(table().numberOfSections(), 2 + 3);
    EXPECT_EQ(textOf(cell(1, 0), 5), "张明");
    EXPECT_EQ(textOf(cell(1, 0), 6), "13800138000");
    EXPECT_EQ(textOf(cell(1, 0), 7), "北京市海淀区学院路1号");
    // Summary and consignee have one row each. A package has a totals row followed by its
    // sub-orders: the first holds three, hence 4, the others one each, hence 2.
    const std::vector<int> rowsPerSection{1, 1, 4, 2, 2};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(table().numberOfRows(s), rowsPerSection[size_t(s)]) << s;
    EXPECT_EQ(page->heightForRow(table(), {0, 0}), 90);
    EXPECT_EQ(page->heightForRow(table(), {1, 0}), 60);
    EXPECT_EQ(page->heightForRow(table(), {2, 0}), 31);
    EXPECT_EQ(page->heightForRow(table(), {2, 3}), 120);
    EXPECT_EQ(page->heightForHeader(table(), 0), 0);
    EXPECT_EQ(page->heightForHeader(table(), 3), 40);
    EXPECT_EQ(page->heightForFooter(table(), 2), 1);
    auto headerTitle = [&](int s) {
        const auto header = page->viewForHeader(table(), s);
        for (const auto& v : header->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && !l->text().empty()) return l->text();
        return std::string();
    };
    EXPECT_EQ(headerTitle(1), "收货人信息");
    EXPECT_EQ(headerTitle(2), "包裹1");
    EXPECT_EQ(headerTitle(4), "包裹3");
    EXPECT_EQ(textOf(cell(2, 0), 21), "900");
    EXPECT_EQ(textOf(cell(2, 1), 32), "充电宝 1号");
    EXPECT_EQ(textOf(cell(2, 1), 39), "S0001-1");
    EXPECT_EQ(textOf(cell(2, 1), 35), "已发货");

    // The summary's points line stands after the measured texts.
    auto summary = cell(0, 0);
    // The expected widths are measured with the label's font instead of written as numbers. The
    // pieces join without gaps: the middle text starts at 110 + w1, is 90 wide, and so ends at 200
    // + w1, where the second number begins.
    const auto& m = ui::TextMetrics::current();
    const double w1 = m.measure("1200", ui::Font::systemFont(16), 100).width;
    const double w2 = m.measure("20", ui::Font::systemFont(16), 100).width;
    EXPECT_EQ(summary->contentView()->viewWithTag(333)->frame(), ui::Rect(110 + w1, 45, 90, 21));
    EXPECT_EQ(summary->contentView()->viewWithTag(33)->frame(), ui::Rect(200 + w1, 45, w2, 21));
    EXPECT_EQ(summary->contentView()->viewWithTag(334)->frame(), ui::Rect(200 + w1 + w2, 45, 10, 21));
    EXPECT_EQ(textOf(summary, 4), "共5件");
    leave();

    // Second order: no group names a consignee: summary and packages only.
    open("D202608150002");
    EXPECT_EQ((*rows["D202608150002"])["isXianShi"], "YES");
    // Without the consignee section the packages move up by one: the first package is section 1
    // here but section 2 in the first order. Row positions in the other tests depend on this.
    EXPECT_EQ(table().numberOfSections(), 2);
    EXPECT_EQ(headerTitle(1), "包裹1");
    EXPECT_EQ(textOf(cell(1, 1), 32), "陶瓷餐具 6号");
}

TEST_F(OrderInfo, ResendEligibilityByItemTypeAndStatus) {
    // Type and status must both qualify. "12" with "待发货" fails on the status, "13" with "已完结" on
    // the type, and the last case shows that the status is compared exactly, since one trailing
    // space is enough to refuse it.
    const struct {
        const char *type, *status;
        bool shown;
    } cases[] = {{"12", "已发货", true},    {"15", "分拣、包装", true}, {"12", "已完结", true},
                 {"12", "待发货", false},   {"13", "已完结", false},    {"", "已发货", false},
                 {"15", "已发货 ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.status);
        EXPECT_EQ(ROZavuHDOrderInfoVC::canResend(
                      Json{{"ItemType", c.type}, {"SuborderStatus", c.status}}),
                  c.shown);
    }
    open("D202611130001");
    // Rows: (2,1) 12 已发货, (2,2) 15 分拣、包装, (2,3) 12 待发货, (3,1) 13 已完结.
    for (auto [s, r, shown] : {std::tuple{2, 1, true}, {2, 2, true}, {2, 3, false}, {3, 1, false}}) {
        auto c = cell(s, r);
        auto button = c->contentView()->viewWithTag(cardSendTag(s, r));
        // The button exists in rows that may not resend too; it is merely hidden there.
        ASSERT_TRUE(button);
        EXPECT_EQ(!button->isHidden(), shown) << s << "," << r;
        // The envelope stands at x 280, or right of a status text that reaches it, level with
        // the button.
        auto status = std::dynamic_pointer_cast<ui::Label>(c->contentView()->viewWithTag(35));
        ASSERT_TRUE(status);
        const double statusEnd =
            210 + ui::TextMetrics::current().measure(status->text(), ui::Font::systemFont(14), 400).width;
        EXPECT_GE(button->frame().minX(), statusEnd) << s << "," << r;
        EXPECT_GE(button->frame().minX(), 280);
        // The envelope is found by its frame, which equals the button's. Counting the visible ones
        // catches an icon left showing over a hidden button as well as one drawn twice.
        size_t icons = 0;
        for (const auto& v : c->contentView()->subviews())
            if (std::dynamic_pointer_cast<ui::ImageView>(v) && v->frame() == button->frame() &&
                !v->isHidden())
                ++icons;
        EXPECT_EQ(icons, shown ? 1u : 0u) << s << "," << r;
    }
}

TEST_F(OrderInfo, AResendCountsDownSixtySecondsAndSurvivesLeaving) {
    open("D202611130001");
    const std::string key = page->keyFor(2, 1);
    auto shown = cell(2, 1);  // the row's cell on screen
    resend(2, 1);
    EXPECT_EQ(count(key), "1");
    ASSERT_EQ(page->timers().size(), 1u);
    // A copy of the pointers, needed because the page is dropped below while its timer must go on
    // being fired.
    auto timers = page->timers();
    // Fetched after the resend, which built a new cell and so replaced the map entries.
    auto label = (*state->textLabel)[key];
    auto button = (*state->buttonArray)[key];
    EXPECT_EQ(server_->mall().lastParamdata().find("\"ordSeq\":\"D202611130001\"") != std::string::npos, true);

    tick(timers);
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(label->text(), "59");
    for (int i = 0; i < 10; ++i) tick(timers);
    EXPECT_EQ(label->text(), "49");
    EXPECT_EQ(seconds(key), "49");

    // Leaving and reopening: the countdown goes on in the new page's row, driven by the old
    // page's timer.
    leave();
    tick(timers);
    EXPECT_EQ(label->text(), "48");
    open("D202611130001");
    // Building the row again moves the existing label into the new cell, while the button is made
    // anew. The timer must therefore look the button up in the shared map to show the right one at
    // the end.
    auto again = cell(2, 1);
    EXPECT_EQ((*state->textLabel)[key], label);
    EXPECT_EQ(label->superview(), again->contentView());
    EXPECT_FALSE(label->isHidden());
    auto newButton = (*state->buttonArray)[key];
    EXPECT_NE(newButton, button);
    EXPECT_TRUE(newButton->isHidden());  // under the running number
    // Ticks so far are 1 + 10 + 1 = 12; these 46 make 58, which leaves 60 - 58 = 2.
    for (int i = 0; i < 46; ++i) tick(timers);
    EXPECT_EQ(label->text(), "2");
    tick(timers);
    EXPECT_EQ(label->text(), "1");
    tick(timers);  // the 60th tick
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(newButton->isHidden());
    // The stored seconds go back to 60, ready for another resend, while the count of resends
    // stays.
    EXPECT_EQ(seconds(key), "60");
    EXPECT_FALSE(timers[0]->isValid());
    EXPECT_EQ(count(key), "1");
}

TEST_F(OrderInfo, TheFourthResendIsRefusedBeforeSending) {
    open("D202608150002");
    const std::string key = page->keyFor(1, 1);
    for (int i = 1; i <= 3; ++i) {
        resend(1, 1);
        EXPECT_EQ(count(key), std::to_string(i));
        // Runs each countdown to its end, so the button is available again before the next resend.
        for (int t = 0; t < 60; ++t) tick(page->timers());
    }
    const int before = store.resends("D202608150002");  // the test's own store: unchanged
    // The mall's requests are posts; the page's pictures (gets) may still come in meanwhile.
    auto posts = [&] {
        const auto all = server_->received();
        return std::count_if(all.begin(), all.end(),
                             [](const standin::HttpRequest& r) { return r.method == "POST"; });
    };
    const auto sent = posts();
    // The question is still asked and confirmed; the refusal comes after it, in place of the
    // request.
    resend(1, 1);
    ASSERT_TRUE(page->lastAlert());
    EXPECT_EQ(page->lastAlert()->tag(), 4013);
    EXPECT_EQ(page->lastAlert()->message(), "您已经发送三次，请稍候登录后再发");
    EXPECT_EQ(posts(), sent);  // nothing sent
    EXPECT_EQ(count(key), "3");
    EXPECT_EQ(page->timers().size(), 3u);
    EXPECT_EQ(store.resends("D202608150002"), before);
    ASSERT_TRUE(ui::testing::answerAlert(0));
    // The limit holds after reopening the order.
    leave();
    open("D202608150002");
    resend(1, 1);
    EXPECT_EQ(page->lastAlert()->message(), "您已经发送三次，请稍候登录后再发");
    ASSERT_TRUE(ui::testing::answerAlert(0));
}

TEST_F(OrderInfo, RowsAreKeptApartAndAFailedResendCountsNothing) {
    // Section 1 row 12 and section 11 row 2 of one order have keys of their own.
    EXPECT_NE(MallCardSendKey("A1", 1, 12), MallCardSendKey("A1", 11, 2));
    EXPECT_NE(MallCardSendKey("A", 11, 2), MallCardSendKey("A1", 1, 2));
    EXPECT_EQ(cardSendSection(cardSendTag(11, 2)), 11);
    EXPECT_EQ(cardSendRow(cardSendTag(1, 12)), 12);

    open("D202611130001");
    standin::MallOverride refused;
    refused.retCode = "2101";
    refused.msg = "订单不存在";
    server_->mall().setOverride("fskmjk", refused);
    resend(2, 1);
    ASSERT_TRUE(page->lastAlert());
    EXPECT_EQ(page->lastAlert()->tag(), 1001);
    EXPECT_EQ(count(page->keyFor(2, 1)), "0");
    EXPECT_TRUE(page->timers().empty());
    ASSERT_TRUE(ui::testing::answerAlert(0));
    // Comes second because code 1619 ends the session, which the first refusal leaves alone.
    standin::MallOverride timedOut;
    timedOut.retCode = "1619";
    server_->mall().setOverride("fskmjk", timedOut);
    resend(2, 1);
    EXPECT_EQ(page->lastAlert()->tag(), 1500);
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_FALSE(page->userAuthentication()->getIsAuthenticate());  // the session ended
}

TEST_F(OrderInfo, SubOrderTaps) {
    open("D202611130001");
    // "wareType" 1: the notice, nothing opened.
    page->didSelectRow(table(), ui::IndexPath{3, 1});
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->topViewController(), page);
    ASSERT_TRUE(page->lastAlert());
    EXPECT_EQ(page->lastAlert()->tag(), 4013);
    EXPECT_EQ(page->lastAlert()->message(), "您好，此类礼品不支持在客户端查看");
    ASSERT_TRUE(ui::testing::answerAlert(0));
    // Totals rows and the summary open nothing.
    page->didSelectRow(table(), ui::IndexPath{2, 0});
    page->didSelectRow(table(), ui::IndexPath{0, 0});
    ui::testing::finishAnimations();
    EXPECT_FALSE(gift);
    // Any other sub-order opens its gift, named by "ItemName".
    page->didSelectRow(table(), ui::IndexPath{2, 2});
    ui::testing::finishAnimations();
    ASSERT_TRUE(gift);
    EXPECT_EQ(navigation()->topViewController(), gift);
    EXPECT_EQ(gift->record["wareId"].asString(), "W0002");
    EXPECT_EQ(gift->record["wareName"].asString(), "蓝牙耳机 2号");
    EXPECT_EQ(gift->record["mobileProvince"].asString(), "11");
}

// The page is opened here with a record holding only the order number and without the shared maps,
// since no rows are built from these answers.
TEST_F(OrderInfo, DetailAnswersAlerts) {
    const struct {
        const char* body;
        int tag;
        bool sessionAfter;
    } cases[] = {
        {R"({"isSuccess":"0","retCode":"1619","msg":"超时"})", 1500, false},
        {R"({"isSuccess":"0","retCode":"2001","msg":"系统繁忙"})", 1001, true},
        {R"({"isSuccess":"1","isLogin":"no"})", 51, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The session is confirmed anew in every round, because the first and third answers end
        // it.
        ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        standin::MallOverride o;
        o.body = c.body;
        server_->mall().setOverride("ddxq", o);
        page = std::make_shared<ROZavuHDOrderInfoVC>();
        page->setOrderInfo(std::make_shared<Json>(Json{{"ordSeq", "D202611130001"}}));
        navigation()->pushViewController(page, false);
        ui::testing::finishAnimations();
        settle();
        ASSERT_TRUE(page->lastAlert());
        EXPECT_EQ(page->lastAlert()->tag(), c.tag);
        ASSERT_TRUE(ui::testing::answerAlert(0));
        EXPECT_EQ(page->userAuthentication()->getIsAuthenticate(), c.sessionAfter);
        // Every loading display that was opened has been closed again, also when the answer is an
        // error.
        EXPECT_EQ(loadingShown, loadingClosed);
        leave();
    }
}

}  // namespace
}  // namespace mallframetest
