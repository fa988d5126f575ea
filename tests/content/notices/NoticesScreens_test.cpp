// The notices, the promotions and the common SMS instructions against the stand-in: paging,
// read marks and marking a notice read, the no-data panel, failed and cancelled pages, the
// promotions' cache miss, tile grid and tap lock, the SMS rows and the composer hand-over.
#include "NoticesFixture.h"

#include "content/notices/GMSViewController.h"
#include "content/notices/NewsViewController.h"
#include "content/notices/NoDataPanel.h"
#include "content/notices/PreferentialInfoViewController.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/Plist.h"
#include "platform/ui/Composer.h"
#include "queries/detail/DetailPresentViewController.h"
#include "shell/query/QueryViewController.h"
#include "shell/widgets/BusinessViewCell.h"
#include "shell/widgets/BussinessQueryCell.h"
#include "tests/shell/KitChecks.h"
#include "tests/support/EnginePreparerProbe.h"

#include <filesystem>
#include <optional>

namespace noticestest {
namespace {

using content::GMSViewController;
using content::NewsViewController;
using content::PreferentialInfoViewController;
using queries::DetailPresentViewController;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string productList(int total, int count, int first = 1) {
    std::string body = "<ROOT>\n<INFOLIST_FLG>1</INFOLIST_FLG>\n<TOTAL_COUNT>" +
                       std::to_string(total) + "</TOTAL_COUNT>\n";
    for (int i = first; i < first + count; ++i)
        body +=
            "<ITEM>\n<PRODUCT_ID>T" + std::to_string(i) + "</PRODUCT_ID>\n<PRODUCT_NAME>项目" +
            std::to_string(i) +
            "</PRODUCT_NAME>\n<PRODUCT_TAG>公告</PRODUCT_TAG>\n<PRODUCT_FLAG>0</PRODUCT_FLAG>\n"
            "<PRODUCT_IMGURL></PRODUCT_IMGURL>\n<ONLINE_DATE>2026-12-01</ONLINE_DATE>\n</ITEM>\n";
    return body + "</ROOT>\n";
}

// ---- Notices ----------------------------------------------------------------------------

class NoticesPage : public NoticesFixture {
  protected:
    std::shared_ptr<NewsViewController> open() {
        home()->news_Site();
        auto page = childOf<NewsViewController>(home());
        EXPECT_NE(page, nullptr);
        return page;
    }
    std::shared_ptr<shell::BusinessViewCell> cell(const std::shared_ptr<NewsViewController>& page,
                                                  int row) {
        return std::dynamic_pointer_cast<shell::BusinessViewCell>(
            page->cellForRow(*page->contentTableView(), {0, row}));
    }
};

// The engine's loading ahead, watched from before the client's start.
class NoticesEngine : public NoticesPage {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // this thread is the main thread
        probe.emplace();        // before the client's start
        NoticesPage::SetUp();
    }
    void TearDown() override {
        NoticesPage::TearDown();
        probe.reset();
    }
    std::optional<testsupport::EnginePreparerProbe> probe;
};

TEST_F(NoticesEngine, TheHomeLeavesTheWebEngineUnloadedAndTheNoticesLoadItAheadOnce) {
    ASSERT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s));
    EXPECT_EQ(probe->runs(), 0);  // the start and the home show no web page
    auto page = open();
    EXPECT_EQ(probe->runs(), 1);
    ASSERT_TRUE(pump([&] { return page->listArray().size() == 10; }, 60s));
    open();
    EXPECT_EQ(probe->runs(), 1);
}

TEST_F(NoticesPage, OpenedFromTheHomePageWithReadMarksAndMarkedReadWhenOpened) {
    seedStore({{"guest", core::Value::array({pushEntry("checkPush", "X9", "0"),
                                             pushEntry("checkPush", "P02", "0")})}});
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    auto page = open();
    ASSERT_TRUE(pump([&] { return page->listArray().size() == 10; }, 60s));
    EXPECT_EQ(page->titleLabel_()->text(), "澜川公告");
    ASSERT_EQ(sent("31"), 1u);
    EXPECT_TRUE(contains(bodies("31")[0], "<PAGE>1</PAGE>"));
    EXPECT_TRUE(contains(bodies("31")[0], "<LOC_PROVINCE>9999</LOC_PROVINCE>"));
    EXPECT_EQ(page->totalCount(), 30);

    // The pushed notice is unread: a dot and the labels moved right; the others read.
    auto unread = cell(page, 2);
    EXPECT_EQ(unread->productNameLabel()->text(), "本月流量半价，详情请查看活动");
    EXPECT_FALSE(unread->iconImgView()->isHidden());
    EXPECT_EQ(unread->iconImgView()->frame(), ui::Rect(10, 25, 16, 16));
    EXPECT_EQ(unread->productNameLabel()->frame(), ui::Rect(30, 10, 602, 30));
    EXPECT_EQ(unread->productIntroLabel()->frame(), ui::Rect(30, 40, 602, 20));
    auto read = cell(page, 0);
    EXPECT_TRUE(read->iconImgView()->isHidden());
    EXPECT_EQ(read->productNameLabel()->frame(), ui::Rect(10, 10, 602, 30));
    EXPECT_EQ(read->productIntroLabel()->text(), "2026-11-01");
    EXPECT_EQ(read->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The reused cell of the unread row shows the read row as read.
    EXPECT_TRUE(cell(page, 1)->iconImgView()->isHidden());

    // Showing the last row asks for the next page.
    cell(page, 9);
    ASSERT_TRUE(pump([&] { return page->listArray().size() == 20; }, 60s));
    ASSERT_EQ(sent("31"), 2u);
    EXPECT_TRUE(contains(bodies("31")[1], "<PAGE>2</PAGE>"));

    // Opening the unread notice marks it read in the list and in the store, lowers the
    // badge, recounts the home page and opens its detail page.
    page->didSelectRow(*page->contentTableView(), {0, 2});
    EXPECT_EQ(page->listArray()[2]["ReadStaus"].toString(), "1");
    ASSERT_TRUE(pump([] { return ui::Application::shared().applicationIconBadgeNumber() == 2; }));
    const auto guest = dataflow::MessageStore::list("guest");
    EXPECT_EQ(guest[0]["ReadStaus"].toString(), "0") << "another notice's entry stays";
    EXPECT_EQ(guest[1]["ReadStaus"].toString(), "1");
    // The home page recounts: one unread notice is left.
    EXPECT_EQ(home()->leftNumberView()->titleForState(ui::StateNormal),
              std::optional<std::string>("1"));
    auto detail = childOf<DetailPresentViewController>(page);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForCode("35"));
    EXPECT_TRUE(contains(bodies("35")[0], "<PRODUCT_ID>P02</PRODUCT_ID>"));
    settled();

    // Opening a notice already read touches neither the store nor the badge (its detail
    // comes from the answer cache now).
    ASSERT_TRUE(core::FileWriter::shared().flush());
    const auto written = std::filesystem::last_write_time(dataflow::MessageStore::filePath());
    detail->goBack();
    page->didSelectRow(*page->contentTableView(), {0, 2});
    auto again = childOf<DetailPresentViewController>(page);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, detail);
    settled();
    pump([] { return false; }, 300ms);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 2);
    ASSERT_TRUE(core::FileWriter::shared().flush());
    EXPECT_EQ(std::filesystem::last_write_time(dataflow::MessageStore::filePath()), written);
}

TEST_F(NoticesPage, SignedInNumbersEntriesDecideTheMarks) {
    CommonClass::setLogOnNumber("13800138000");
    seedStore({{"guest", core::Value::array({pushEntry("checkPush", "M31001", "0")})},
               {"13800138000", core::Value::array({pushEntry("loginPush", "M31002", "0")})}});
    auto page = open();
    ASSERT_TRUE(pump([&] { return page->listArray().size() == 10; }, 60s));
    EXPECT_EQ(page->listArray()[0]["ReadStaus"].toString(), "1");
    EXPECT_EQ(page->listArray()[1]["ReadStaus"].toString(), "0");
    page->didSelectRow(*page->contentTableView(), {0, 1});
    ASSERT_TRUE(pump([] {
        return dataflow::MessageStore::list("13800138000")[0]["ReadStaus"].toString() == "1";
    }));
    EXPECT_EQ(dataflow::MessageStore::list("guest")[0]["ReadStaus"].toString(), "0");
}

// Without a worker the opened notice's entry is still marked read.
TEST_F(NoticesPage, AReadMarkWithoutAWorkerIsStillWritten) {
    CommonClass::setLogOnNumber("13800138000");
    seedStore({{"13800138000", core::Value::array({pushEntry("loginPush", "M31002", "0")})}});
    auto page = open();
    ASSERT_TRUE(pump([&] { return page->listArray().size() == 10; }, 60s));
    ASSERT_EQ(page->listArray()[1]["ReadStaus"].toString(), "0");
    core::background::failNextRunsForTesting(1);
    page->didSelectRow(*page->contentTableView(), {0, 1});
    core::background::failNextRunsForTesting(0);
    EXPECT_TRUE(pump([] {
        return dataflow::MessageStore::list("13800138000")[0]["ReadStaus"].toString() == "1";
    }));
}

TEST_F(NoticesPage, ARefusedOrEmptyFirstPage) {
    // A refused first page shows the server's message and no panel.
    refuse("31");
    auto page = open();
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(page->noDataPanel(), nullptr);
    EXPECT_FALSE(page->isLoading());
    ui::testing::answerAlert(0);
    page->goBack();

    // An empty first page shows the no-data panel in place of the table.
    answerWith("31", productList(0, 0));
    auto empty = open();
    ASSERT_TRUE(pump([&] { return empty->noDataPanel() != nullptr; }, 60s));
    EXPECT_EQ(empty->noDataPanel()->frame(), ui::Rect(150, 60, 477, 673));
    EXPECT_TRUE(empty->contentTableView()->isHidden());
    EXPECT_NE(ui::testing::findByText(content::kNoDataText, empty->view()), nullptr);
}

TEST_F(NoticesPage, ARefusedLaterPageIsAskedAgainAndAnEmptyOneChangesNothing) {
    auto later = open();
    ASSERT_TRUE(pump([&] { return later->listArray().size() == 10; }, 60s));
    refuse("31");
    later->reloadMore();
    ASSERT_NE(waitForAlert(), nullptr);
    ui::testing::answerAlert(0);
    EXPECT_EQ(later->currPage_(), 1);
    answerWith("31", productList(30, 0));
    later->reloadMore();
    EXPECT_EQ(later->currPage_(), 2);
    ASSERT_TRUE(pump([&] { return !later->isLoading(); }, 60s));
    EXPECT_EQ(later->listArray().size(), 10u);
    EXPECT_EQ(later->noDataPanel(), nullptr);
    EXPECT_FALSE(later->contentTableView()->isHidden());
}

TEST_F(NoticesPage, LeavingWhileAPageLoadsCancelsItAndNothingCallsBack) {
    delay("31", 1500ms);
    int cancels = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [&](const core::Notification&) { ++cancels; });
    auto page = open();
    ASSERT_TRUE(page->isLoading());
    page->goBack();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(page->view()->superview(), nullptr);
    settled();
    pump([] { return false; }, 1800ms);
    EXPECT_TRUE(page->listArray().empty());
    EXPECT_EQ(page->noDataPanel(), nullptr);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    EXPECT_FALSE(page->isLoading());

    // Leaving with nothing loading posts nothing.
    page = open();
    ASSERT_TRUE(pump([&] { return !page->isLoading(); }, 60s));
    page->goBack();
    EXPECT_EQ(cancels, 1);
}

// ---- Promotions -------------------------------------------------------------------------

class PromotionsPage : public NoticesFixture {
  protected:
    std::shared_ptr<PreferentialInfoViewController> open() {
        home()->promotinPressed();
        auto page = childOf<PreferentialInfoViewController>(home());
        EXPECT_NE(page, nullptr);
        return page;
    }
};

TEST_F(PromotionsPage, CacheMissIsAskedFromTheServerAndTilesFillTwoPages) {
    auto page = open();
    EXPECT_EQ(page->titleLabel_()->text(), "优惠信息");
    ASSERT_TRUE(pump([&] { return page->alreadyCount() == 10; }, 60s));
    // The empty answer cache could not answer page 1: the server was asked once for it.
    EXPECT_EQ(sent("32"), 1u);
    EXPECT_EQ(page->cusionFlag_(), 0);
    EXPECT_EQ(page->currPage_(), 1);
    EXPECT_EQ(page->totalCount(), 30);

    const auto& tiles = page->tileButtons();
    ASSERT_EQ(tiles.size(), 10u);
    const double xs[] = {15, 255, 495};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[size_t(i)]->frame(), ui::Rect(xs[i % 3], 25 + (i / 3) * 225.0, 225, 200));
        EXPECT_EQ(tiles[size_t(i)]->tag(), i);
    }
    EXPECT_EQ(page->imageScrollView()->contentSize().height, 25 + 4 * 225.0 + 80);
    EXPECT_NE(ui::testing::findByText("积分换话费", page->imageScrollView()), nullptr);

    // Dragging past the end asks for page 2, whose first tile goes to the fifth row's
    // second column.
    ui::testing::drag(page->imageScrollView(), {0, -1400});
    ASSERT_TRUE(pump([&] { return page->alreadyCount() == 20; }, 60s));
    EXPECT_EQ(page->currPage_(), 2);
    EXPECT_EQ(tiles.size(), 20u);
    EXPECT_EQ(tiles[10]->frame(), ui::Rect(255, 925, 225, 200));
    EXPECT_EQ(tiles[12]->frame(), ui::Rect(15, 1150, 225, 200));
    EXPECT_EQ(page->infoArray_().size(), 20u);

    // A cache miss is asked again from the server at once, with the busy indicator.
    auto miss = answer(0);
    miss->setCusionMess(200);
    page->receivePreferentialInfoData(miss);
    EXPECT_TRUE(busyShown());
    EXPECT_EQ(page->cusionFlag_(), 0);
    EXPECT_TRUE(page->isLoading());
    settled();
}

TEST_F(PromotionsPage, AFailedPageStepsBackAndIsAskedAgain) {
    auto page = open();
    ASSERT_TRUE(pump([&] { return page->alreadyCount() == 10; }, 60s));
    refuse("32");
    page->requestAccountData();
    ASSERT_NE(waitForAlert(), nullptr);
    ui::testing::answerAlert(0);
    EXPECT_EQ(page->currPage_(), 1);
    EXPECT_FALSE(page->isLoading());
    server->clearOverrides();
    page->requestAccountData();
    ASSERT_TRUE(pump([&] { return page->alreadyCount() == 20; }, 60s));
    EXPECT_EQ(page->currPage_(), 2);
}

TEST_F(PromotionsPage, TwoTapsWithinTheLockOpenOneDetail) {
    auto page = open();
    ASSERT_TRUE(pump([&] { return page->alreadyCount() == 10; }, 60s));
    ui::testing::tap(page->tileButtons()[1]);
    ui::testing::tap(page->tileButtons()[2]);
    ASSERT_TRUE(waitForCode("36"));
    settled();
    EXPECT_EQ(sent("36"), 1u);
    EXPECT_TRUE(contains(bodies("36")[0], "<PRODUCT_ID>F32002</PRODUCT_ID>"));
    EXPECT_EQ(page->selectCount_(), 1);
    auto detail = childOf<DetailPresentViewController>(page);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->valueForKey("onlineDate_"), core::Value());

    // Half a second later the next tap opens again.
    pump([] { return false; }, 600ms);
    EXPECT_EQ(CommonClass::getLocCommonDict().string("tickCount"), "0");
    detail->goBack();
    page->singleTapAction(*page->tileButtons()[2]);
    ASSERT_TRUE(waitForCode("36", 2));
    ASSERT_EQ(sent("36"), 2u);
    EXPECT_TRUE(contains(bodies("36")[1], "<PRODUCT_ID>F32003</PRODUCT_ID>"));
}

// ---- Common SMS instructions ------------------------------------------------------------

class SmsPage : public NoticesFixture {
  protected:
    void SetUp() override {
        NoticesFixture::SetUp();
        page = ui::ViewController::make<GMSViewController>();
    }
    void showAndLoad() {
        show(page);
        ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    }
    // The row's cell as the table shows it.
    std::shared_ptr<shell::BussinessQueryCell> cell(int row) {
        page->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<shell::BussinessQueryCell>(
            page->tableView()->cellForRow({0, row}));
    }
    std::shared_ptr<GMSViewController> page;
};

TEST_F(SmsPage, PagesOnTheOuterScrollerWhileNoRequestRuns) {
    show(page);
    EXPECT_TRUE(page->view()->isHidden()) << "hidden until a page arrives";
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    EXPECT_FALSE(page->view()->isHidden());
    ASSERT_EQ(page->ServiceTypeArray_().size(), 10u);
    EXPECT_EQ(page->ServiceCodeArray_()[0], "CXHF");
    EXPECT_EQ(page->editCount_(), std::vector<std::string>(10, "0"));
    EXPECT_EQ(page->totalCount_(), 30);
    EXPECT_EQ(page->selectCount_(), -1);
    // Row 4's name takes two lines: 85 points; the table is as tall as its rows.
    const double height = 9 * 65 + 85;
    EXPECT_EQ(page->heightForRow(*page->tableView(), {0, 4}), 85);
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(5, 50, 511 - 15, height));
    EXPECT_EQ(page->GMSScrollView()->contentSize(), ui::Size(511, height + 50));

    // Two scrolls near the end while the page request runs ask once.
    page->GMSScrollView()->setContentOffset({0, height});
    page->GMSScrollView()->setContentOffset({0, height + 10});
    ASSERT_TRUE(pump([&] { return page->ServiceTypeArray_().size() == 20; }, 60s));
    ASSERT_EQ(sent("49"), 2u);
    EXPECT_TRUE(contains(bodies("49")[1], "<CUR_PAGE>2</CUR_PAGE>"));

    // Appearing again asks nothing once a page has arrived.
    page->viewWillAppear(false);
    pump([] { return false; }, 300ms);
    EXPECT_EQ(sent("49"), 2u);
}

// In the query section, in either orientation, the scroller takes the whole page height and no
// row lies under the section's share button (shown in the top bar while the section is
// shown): neither at rest nor scrolled to the list's end, where the last row shows whole.
TEST_F(SmsPage, RowsStayClearOfTheQuerySectionsShareButton) {
    // The tab asks a guest to log in first.
    CommonClass::setLogOnNumber("13800138000");
    CommonClass::getLocCommonDict().set("loginType", "1");
    auto menu = std::dynamic_pointer_cast<shell::QueryViewController>(
        root()->detailViewController()->sectionController(2));
    ASSERT_NE(menu, nullptr);
    root()->detailViewController()->switchView(2);
    menu->tabPressed(13);
    auto sms = std::dynamic_pointer_cast<GMSViewController>(menu->page(13));
    ASSERT_NE(sms, nullptr);
    ASSERT_TRUE(pump([&] { return sms->isFirstLoading() == 1; }, 60s));
    for (auto o : {ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        if (ui::Application::shared().statusBarOrientation() != o) {
            ASSERT_TRUE(ui::testing::rotate(o));
        }
        auto& scroller = *sms->GMSScrollView();
        EXPECT_EQ(scroller.frame(), ui::Rect(19, 0, 492, ui::isPortrait(o) ? 926 : 672));
        const ui::Rect share = menu->sharedBt_()->frameInWindow();
        const ui::Rect shown = scroller.frameInWindow();
        ASSERT_TRUE(menu->sharedBt_()->window() && !menu->sharedBt_()->isHidden());
        EXPECT_TRUE(shown.intersection(share).isEmpty()) << shown << " and " << share;
        const double end =
            std::max(0.0, scroller.contentSize().height + scroller.contentInset().bottom -
                              scroller.bounds().height());
        for (double offset : {0.0, end}) {
            SCOPED_TRACE(offset);
            scroller.setContentOffset({0, offset});
            sms->tableView()->layoutIfNeeded();
            const size_t rows = sms->ServiceTypeArray_().size();
            for (size_t row = 0; row < rows; ++row) {
                auto cell = sms->tableView()->cellForRow({0, int(row)});
                if (!cell) continue;
                // The part of the row the scroller shows.
                const ui::Rect seen = cell->frameInWindow().intersection(shown);
                if (seen.isEmpty()) continue;
                EXPECT_TRUE(seen.intersection(share).isEmpty())
                    << "row " << row << " " << seen << " under " << share;
            }
            if (offset == end) {
                auto last = sms->tableView()->cellForRow({0, int(rows) - 1});
                ASSERT_NE(last, nullptr);
                const ui::Rect r = last->frameInWindow();
                // Whole from top to foot (the list is 4 points wider than the scroller).
                EXPECT_GE(r.minY(), shown.minY()) << r << " in " << shown;
                EXPECT_LE(r.maxY(), shown.maxY()) << r << " in " << shown;
            }
        }
    }
}

TEST_F(SmsPage, CancelledAndFailedRequestsAreAskedAgain) {
    delay("49", 1500ms);
    show(page);
    ASSERT_TRUE(page->isLoading());
    ASSERT_TRUE(waitForCode("49"));
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_FALSE(page->isLoading());
    settled();
    EXPECT_EQ(page->isFirstLoading(), 0) << "the cancelled request called nothing back";
    server->clearOverrides();
    page->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    ASSERT_EQ(sent("49"), 2u);
    EXPECT_TRUE(contains(bodies("49")[1], "<CUR_PAGE>1</CUR_PAGE>"));

    // A failed later page steps back, so the next scroll asks for the same page.
    refuse("49");
    page->GMSScrollView()->setContentOffset({0, 800});
    ASSERT_NE(waitForAlert(), nullptr);
    ui::testing::answerAlert(0);
    EXPECT_EQ(page->currPage_(), 1);
    server->clearOverrides();
    page->GMSScrollView()->setContentOffset({0, 801});
    ASSERT_TRUE(pump([&] { return page->ServiceTypeArray_().size() == 20; }, 60s));
    EXPECT_TRUE(contains(bodies("49").back(), "<CUR_PAGE>2</CUR_PAGE>"));
}

// An entry dropped for a missing text still counts as received: the last page's end asks for
// no page past it (which the server refuses, alerting again on every scroll).
TEST_F(SmsPage, AnEntryWithoutItsTextAsksNoPagePastTheLast) {
    std::string only = "<ROOT>\n<TOTAL_COUNT>10</TOTAL_COUNT>\n";
    for (int i = 0; i < 10; ++i)
        only += "<ITEM>\n<PRODUCT_ID>指令" + std::to_string(i) + "</PRODUCT_ID>\n<SMS_CMD>" +
                (i == 6 ? std::string() : "CX" + std::to_string(i)) + "</SMS_CMD>\n</ITEM>\n";
    answerWith("49", only + "</ROOT>\n");
    showAndLoad();
    ASSERT_EQ(page->ServiceTypeArray_().size(), 9u);
    EXPECT_FALSE(page->hasMorePages());
    refuse("49");
    for (double y : {40.0, 60.0, 80.0}) {
        page->GMSScrollView()->setContentOffset({0, y});
        settled();
    }
    EXPECT_EQ(sent("49"), 1u);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

// A later page that comes back empty ends the paging however many the server counted.
TEST_F(SmsPage, AnEmptyLaterPageEndsThePaging) {
    showAndLoad();
    answerWith("49", "<ROOT>\n<TOTAL_COUNT>30</TOTAL_COUNT>\n</ROOT>\n");
    const double height = page->GMSScrollView()->contentSize().height;
    page->GMSScrollView()->setContentOffset({0, height});
    ASSERT_TRUE(waitForCode("49", 2));
    settled();
    EXPECT_EQ(page->ServiceTypeArray_().size(), 10u);
    EXPECT_FALSE(page->hasMorePages());
    page->GMSScrollView()->setContentOffset({0, height + 10});
    settled();
    EXPECT_EQ(sent("49"), 2u);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

// After every page the list is as tall as its rows and the content 50 points taller, in
// portrait as in landscape; a rotation gives portrait 50 and 100 points more.
TEST_F(SmsPage, EachPageTakesTheListFramesAndARotationItsOwn) {
    using O = ui::InterfaceOrientation;
    const double firstPage = 9 * 65 + 85;
    for (O o : {O::Portrait, O::LandscapeRight}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ui::testing::rotate(o);
        page = ui::ViewController::make<GMSViewController>();
        showAndLoad();
        EXPECT_EQ(page->tableView()->frame(), ui::Rect(5, 50, 496, firstPage));
        EXPECT_EQ(page->GMSScrollView()->contentSize(), ui::Size(511, firstPage + 50));
        page->dispatchWillAnimateRotation(o, 0);
        const bool portrait = ui::isPortrait(o);
        EXPECT_EQ(page->tableView()->frame(),
                  ui::Rect(5, 50, 496, firstPage + (portrait ? 50 : 0)));
        const double content = firstPage + (portrait ? 150 : 50);
        EXPECT_EQ(page->GMSScrollView()->contentSize(), ui::Size(511, content));
        // The next page, asked at 600 points before the content's end, takes the page frames
        // again.
        page->GMSScrollView()->setContentOffset({0, content - 599});
        ASSERT_TRUE(pump([&] { return page->ServiceTypeArray_().size() == 20; }, 60s));
        const double rows = page->tableView()->frame().height();
        EXPECT_GT(rows, firstPage + 10 * 65 - 1);
        EXPECT_EQ(page->GMSScrollView()->contentSize(), ui::Size(511, rows + 50));
        page->view()->removeFromSuperview();
        settled();
    }
}

TEST_F(SmsPage, RowsAreFilledEachTimeTheyAreShown) {
    showAndLoad();
    auto two = cell(4);
    EXPECT_EQ(two->labelTitleName()->text(), page->ServiceTypeArray_()[4]);
    EXPECT_EQ(two->labelTitleName()->numberOfLines(), 0);
    EXPECT_EQ(two->labelTitleDate()->frame().y(), 22 + 40);
    EXPECT_EQ(two->labelTitleDate()->frame().width(), 215);
    EXPECT_EQ(two->button()->tag(), 4);
    EXPECT_EQ(two->button()->frame(), ui::Rect(380, (85 - 33) / 2.0, 80, 33));
    EXPECT_TRUE(two->dLineLabel()->isHidden());
    EXPECT_EQ(two->detailView()->frame(), ui::Rect(0, 0, 460, 2));
    // Shown again after a reload (its cells reused), each row shows its own instruction.
    page->tableView()->reloadData();
    auto one = cell(0);
    EXPECT_EQ(one->labelTitleName()->text(), "查询话费");
    EXPECT_EQ(one->labelTitleName()->frame(), ui::Rect(10, 15, 350, 21));
    EXPECT_EQ(one->labelTitleDate()->frame(), ui::Rect(10, 35, 350, 21));
    EXPECT_EQ(one->button()->tag(), 0);
    EXPECT_EQ(one->button()->titleForState(ui::StateNormal), std::optional<std::string>("发送"));
    // Only the last row has the closing line.
    auto last = cell(9);
    EXPECT_NE(last->contentView()->viewWithTag(4901), nullptr);
    EXPECT_EQ(cell(3)->contentView()->viewWithTag(4901), nullptr);
}

TEST_F(SmsPage, SendingHandsTheRowsTextToTheComposer) {
    showAndLoad();
    auto row = cell(1);
    ASSERT_TRUE(ui::testing::tap(row->button()));
    auto composer = std::dynamic_pointer_cast<ui::MessageComposeViewController>(
        page->presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(page->selectCount_(), 1);
    EXPECT_EQ(page->cellBt_(), row->button());
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("发送", composer->view())));
    const auto outbox = ui::ComposeViewController::outbox();
    ASSERT_EQ(outbox.size(), 1u);
    const auto message = core::Plist::readFile(outbox[0]);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ((*message)["recipients"], core::Value::array({"40517"}));
    EXPECT_EQ((*message)["body"], core::Value("CXLL"));
    ui::testing::finishAnimations();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(row->button()->titleForState(ui::StateNormal), std::optional<std::string>("已发送"));
    EXPECT_FALSE(row->button()->isUserInteractionEnabled());
    EXPECT_EQ(page->editCount_()[1], "1");
    // Shown again, the row keeps its state; another row offers sending.
    EXPECT_EQ(cell(2)->button()->titleForState(ui::StateNormal),
              std::optional<std::string>("发送"));
    EXPECT_EQ(cell(1)->button()->titleForState(ui::StateNormal),
              std::optional<std::string>("已发送"));

    // Cancelling changes nothing.
    ASSERT_TRUE(ui::testing::tap(cell(3)->button()));
    composer = std::dynamic_pointer_cast<ui::MessageComposeViewController>(
        page->presentedViewController());
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("取消", composer->view())));
    ui::testing::finishAnimations();
    EXPECT_EQ(page->editCount_()[3], "0");
    EXPECT_EQ(ui::ComposeViewController::outbox().size(), 1u);
}

TEST_F(SmsPage, WithoutAComposerAnAlertSaysWhy) {
    showAndLoad();
    const struct {
        const char* systemVersion;
        bool canSend;
        const char* message;
    } cases[] = {
        {"6.1", false, GMSViewController::kCannotSendText},
        {"3.2", true, GMSViewController::kNoComposerText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        core::Config::shared().set(core::Config::kSystemVersion, c.systemVersion);
        core::Config::shared().set(ui::MessageComposeViewController::kCanSendKey, c.canSend);
        ASSERT_TRUE(ui::testing::tap(cell(0)->button()));
        auto alert = ui::testing::topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(page->presentedViewController(), nullptr);
        ui::testing::answerAlert(0);
    }
}

TEST_F(SmsPage, AnEmptyFirstPageShowsTheNoDataPanel) {
    answerWith("49", "<ROOT>\n<TOTAL_COUNT>0</TOTAL_COUNT>\n</ROOT>\n");
    showAndLoad();
    ASSERT_NE(page->noDataPanel(), nullptr);
    EXPECT_EQ(page->noDataPanel()->frame(), ui::Rect(0, 0, 477, 673));
    EXPECT_EQ(page->tableView()->superview(), nullptr);
}

}  // namespace
}  // namespace noticestest

namespace noticestest {
namespace {

// Every control the three screens make, tapped where the user taps it, with its effect.
class NoticesControls : public NoticesFixture {};

TEST_F(NoticesControls, EveryControlDoesWhatItSays) {
    struct Control {
        const char* name;
        std::function<void()> run;
    };
    std::shared_ptr<NewsViewController> news;
    std::shared_ptr<PreferentialInfoViewController> promotions;
    auto sms = ui::ViewController::make<GMSViewController>();
    const std::vector<Control> controls = {
        {"notices: a row opens its detail page",
         [&] {
             home()->news_Site();
             news = childOf<NewsViewController>(home());
             ASSERT_TRUE(pump([&] { return news->listArray().size() == 10; }, 60s));
             news->contentTableView()->layoutIfNeeded();
             ASSERT_TRUE(ui::testing::tap(news->contentTableView()->cellForRow({0, 1})));
             auto detail = childOf<DetailPresentViewController>(news);
             ASSERT_NE(detail, nullptr);
             settled();
             detail->goBack();
         }},
        {"notices: the back button closes the page",
         [&] {
             ASSERT_TRUE(ui::testing::tap(news->goBackBtn()));
             EXPECT_EQ(news->view()->superview(), nullptr);
             EXPECT_EQ(childOf<NewsViewController>(home()), nullptr);
         }},
        {"promotions: a tile opens its detail page",
         [&] {
             home()->promotinPressed();
             promotions = childOf<PreferentialInfoViewController>(home());
             ASSERT_TRUE(pump([&] { return promotions->alreadyCount() == 10; }, 60s));
             ASSERT_TRUE(ui::testing::tap(promotions->tileButtons()[4]));
             auto detail = childOf<DetailPresentViewController>(promotions);
             ASSERT_NE(detail, nullptr);
             ASSERT_TRUE(waitForCode("36"));
             EXPECT_NE(bodies("36").back().find("F32005"), std::string::npos);
             settled();
             detail->goBack();
         }},
        {"promotions: the back button closes the page",
         [&] {
             ASSERT_TRUE(ui::testing::tap(promotions->goBackBtn()));
             EXPECT_EQ(promotions->view()->superview(), nullptr);
         }},
        {"SMS instructions: a row's send control opens the composer",
         [&] {
             show(sms);
             ASSERT_TRUE(pump([&] { return sms->isFirstLoading() == 1; }, 60s));
             sms->tableView()->layoutIfNeeded();
             auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(
                 sms->tableView()->cellForRow({0, 2}));
             ASSERT_NE(cell, nullptr);
             ASSERT_TRUE(ui::testing::tap(cell->button()));
             auto composer = std::dynamic_pointer_cast<ui::MessageComposeViewController>(
                 sms->presentedViewController());
             ASSERT_NE(composer, nullptr);
             EXPECT_EQ(sms->selectCount_(), 2);
         }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

}  // namespace
}  // namespace noticestest

namespace noticestest {
namespace {

class NoticesLayout : public NoticesFixture {};

// Opened over the home page, in either orientation, the notices page hides the home page from
// its top: no strip of the banner (8 points down the home page) shows above the page's panel
// (15 points down), which keeps its place.
TEST_F(NoticesLayout, NoticesPageCoversTheHomeBannerFromItsTop) {
    for (auto o : {ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        if (ui::Application::shared().statusBarOrientation() != o) {
            ASSERT_TRUE(ui::testing::rotate(o));
        }
        home()->news_Site();
        auto news = childOf<NewsViewController>(home());
        ASSERT_NE(news, nullptr);
        const ui::Rect banner = home()->adView_()->frameInWindow();
        const ui::Rect page = news->view()->frameInWindow();
        EXPECT_LE(page.y(), banner.y()) << page << " over " << banner;
        EXPECT_TRUE(page.contains(banner)) << page << " over " << banner;
        EXPECT_EQ(news->view()->backgroundColor(), home()->view()->backgroundColor());
        EXPECT_EQ(news->view()->backgroundColor().a(), 1);
        EXPECT_EQ(news->backgroundImgView()->frame().y(), 15);
        EXPECT_GT(news->backgroundImgView()->frameInWindow().y(), banner.y());
        news->goBack();
        settled();
    }
}

TEST_F(NoticesLayout, FramesFollowTheRotationInEveryScreen) {
    home()->news_Site();
    auto news = childOf<NewsViewController>(home());
    ASSERT_NE(news, nullptr);
    shelltest::expectLayoutFollowsRotation(*news);
    home()->promotinPressed();
    auto promotions = childOf<PreferentialInfoViewController>(home());
    ASSERT_NE(promotions, nullptr);
    shelltest::expectLayoutFollowsRotation(*promotions);
    auto sms = ui::ViewController::make<GMSViewController>();
    show(sms);
    ASSERT_TRUE(pump([&] { return sms->isFirstLoading() == 1; }, 60s));
    shelltest::expectLayoutFollowsRotation(*sms);
    // The list inside the outer scroller is as tall as its rows (the turns end in landscape).
    EXPECT_EQ(sms->tableView()->frame().height(), 9 * 65 + 85);
    EXPECT_EQ(sms->GMSScrollView()->contentSize().height, 9 * 65 + 85 + 50);
    settled();
}

}  // namespace
}  // namespace noticestest
