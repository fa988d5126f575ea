// The tariff page of a destination against the stand-in: the three tabs and their tables,
// the price texts, the travel tips, and the failures that remove the page.
#include "tests/places/PlacesFixture.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Testing.h"
#include "places/roaming/RoamingChargesViewController.h"
#include "places/roaming/RoamingCustomCell.h"

namespace placestest {
namespace {

using places::roaming::RoamingChargesViewController;
using places::roaming::RoamingCustomCell;

class TariffPage : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        // The page gets a parent of its own, so the tests can tell that it has been removed by its
        // missing superview. The parent's width of 500 is also the width expected of the tables.
        holder = std::make_shared<ui::View>(ui::Rect{0, 0, 500, 660});
        ui::Application::shared().keyWindow()->addSubview(holder);
        page = std::make_shared<RoamingChargesViewController>();
        holder->addSubview(page->view());
    }
    // Opens the page for a destination and waits for its answer.
    void open(const std::string& id, const std::string& name) {
        page->setProductId(id);
        page->setCountryName(name);
        page->RoamingChargesRequest();
        // The page hides itself while the request is out and is shown only by a successful answer.
        EXPECT_TRUE(page->view()->isHidden());
        // The flag falls to 0 on a refusal too, so this helper also serves the failure test. A
        // fatal failure here ends only the helper, and the test that called it goes on.
        ASSERT_TRUE(pump([&] { return page->isLoading_() == 0; }, 60s));
    }
    // Collects the texts of the visible labels only, so the length of the result is also the
    // number of columns: five for voice, four for messages and two for traffic.
    std::vector<std::string> row(const std::shared_ptr<ui::TableView>& table, int r) {
        auto cell = std::dynamic_pointer_cast<RoamingCustomCell>(page->cellForRow(*table, {0, r}));
        std::vector<std::string> texts;
        for (int n = 1; n <= 5; ++n)
            if (!cell->pubLabel(n)->isHidden()) texts.push_back(cell->pubLabel(n)->text());
        return texts;
    }
    std::shared_ptr<ui::View> holder;
    std::shared_ptr<RoamingChargesViewController> page;
};

TEST_F(TariffPage, ShowsTheDestinationsTariffsByTab) {
    open("1001", "日本");
    EXPECT_FALSE(page->view()->isHidden());
    EXPECT_EQ(page->titleAbroadLabel()->text(), "日本");
    EXPECT_EQ(page->abroadLabel()->text(), "日本");
    EXPECT_EQ(page->countryCode()->text(), "+81");
    EXPECT_EQ(page->crownLabel()->text(), "东京");
    EXPECT_EQ(page->beforGoTextView_()->text(), "温馨提示：\n开通国际漫游后即可使用");
    EXPECT_FALSE(page->beforGoTextView_()->isHidden());
    EXPECT_TRUE(page->arrivalTextView_()->isHidden());

    struct Case {
        const std::shared_ptr<ui::Button>& tab;
        const std::shared_ptr<ui::TableView>& table;
        int rows;
        std::vector<std::string> first;
        // The traffic table starts 55 points higher because it carries its own head row, which
        // also makes its row count 3 for two operators. Its data rows begin at 110 + 55 = 165,
        // level with those of the other two tables.
        double top;
    } cases[] = {
        {page->voiceBtn(), page->voiceTableView_(), 2,
         {"NTT DOCOMO", "0.99", "0.99", "2.86", "0.39"}, 165},
        {page->messageBtn(), page->messageTableView_(), 2,
         {"NTT DOCOMO", "0.99", "2.86", "2.86"}, 165},
        {page->trafficBtn(), page->trafficTableView_(), 3, {"运营商", "数据流量 (元/KB)"}, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table->tag());
        ASSERT_TRUE(ui::testing::tap(c.tab));
        EXPECT_EQ(page->currentCount_(), c.tab->tag());
        EXPECT_TRUE(c.tab->isSelected());
        EXPECT_FALSE(c.table->isHidden());
        EXPECT_EQ(page->numberOfRows(*c.table, 0), c.rows);
        EXPECT_EQ(row(c.table, 0), c.first);
        EXPECT_EQ(c.table->frame(), ui::Rect(0, c.top, 500, c.rows * 55.0));
        // The area below follows the table's end with a gap of 10. All three tabs put it at the
        // same height: 165 + 110 + 10 = 285 and 110 + 165 + 10 = 285.
        EXPECT_EQ(page->bottomView()->frame().y(), c.top + c.rows * 55.0 + 10);
    }
    // The loop ended on the traffic tab, so these lines check the state that this tab leaves: the
    // others released and the separate head hidden.
    EXPECT_FALSE(page->voiceBtn()->isSelected());
    EXPECT_TRUE(page->topView()->isHidden());
    EXPECT_EQ(row(page->trafficTableView_(), 1), (std::vector<std::string>{"NTT DOCOMO", "0.29"}));

    // The after-arrival tips: their area keeps no margin under the text.
    ASSERT_TRUE(ui::testing::tap(page->arrivalBtn()));
    EXPECT_FALSE(page->arrivalTextView_()->isHidden());
    EXPECT_EQ(page->arrivalTextView_()->text(), "温馨提示：\n拨打当地号码直接拨号");
    EXPECT_EQ(page->bottomView()->frame().height(), 300);
    // The content height grows with the table: 300 for the tips, 3 rows of 55 and a fixed 325 make
    // 790.
    EXPECT_EQ(page->scrollView_()->contentSize().height, 300 + 3 * 55 + 325);

    ASSERT_TRUE(ui::testing::tap(page->backButton()));
    EXPECT_FALSE(page->view()->superview());
}

TEST_F(TariffPage, FreeAndUnopenedPricesAndTipLines) {
    standin::Override o;
    // A price of 0 is shown as free and -1 as not opened, while other values appear as they came.
    // In the tips each "#" becomes a line break.
    o.body =
        "<ROOT><CD>+81</CD><ZG>东京</ZG><CF>带好护照#开通漫游</CF><DD>落地开机</DD>"
        "<ITEM><YNM>KDDI</YNM><DL>0</DL><JT>-1</JT><MY>2.86</MY><QT>0</QT>"
        "<DLS>-1</DLS><QTS>0</QTS><MYS>0.5</MYS><SJ>-1</SJ></ITEM></ROOT>";
    server->setOverride("75", o);
    open("1001", "日本");
    EXPECT_EQ(page->beforGoTextView_()->text(), "温馨提示：\n带好护照\n开通漫游");
    EXPECT_EQ(row(page->voiceTableView_(), 0),
              (std::vector<std::string>{"KDDI", "免费", "未开通", "2.86", "免费"}));
    EXPECT_EQ(row(page->messageTableView_(), 0),
              (std::vector<std::string>{"KDDI", "未开通", "免费", "0.5"}));
    EXPECT_EQ(row(page->trafficTableView_(), 1), (std::vector<std::string>{"KDDI", "未开通"}));
}

TEST_F(TariffPage, EmptyListLeavesTheDataTableItsHeadRow) {
    // Handed in directly, without a request. The voice and message tables end up with no rows,
    // while the traffic table keeps the head row it supplies itself; empty tips still get their
    // heading.
    page->receiveRoamingChargesData(answer(
        0, core::Value::dictionary({{"RoamList", core::Value::array()}, {"Departure", ""}})));
    EXPECT_EQ(page->numberOfRows(*page->voiceTableView_(), 0), 0);
    EXPECT_EQ(page->numberOfRows(*page->messageTableView_(), 0), 0);
    EXPECT_EQ(page->numberOfRows(*page->trafficTableView_(), 0), 1);
    EXPECT_EQ(page->beforGoTextView_()->text(), "温馨提示：\n");
}

TEST_F(TariffPage, RefusalRemovesThePageAfterItsAlert) {
    open("9999", "无此地区");
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    // The tag marks this alert as the one whose answer removes the page. Until it is answered the
    // page stays in its parent, hidden.
    EXPECT_EQ(alert->tag(), RoamingChargesViewController::kFailureAlertTag);
    EXPECT_TRUE(page->view()->isHidden());
    ui::testing::answerAlert(0);
    EXPECT_FALSE(page->view()->superview());
}

TEST_F(TariffPage, ClosingTheBusyIndicatorRemovesThePage) {
    page->setProductId("1001");
    // Sent without the open() helper, which would wait for the answer: the notification has to
    // arrive while the request is still out.
    page->RoamingChargesRequest();
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_FALSE(page->view()->superview());
}

}  // namespace
}  // namespace placestest
