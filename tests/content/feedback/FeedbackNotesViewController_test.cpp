// The feedback history headless against the stand-in: pages, pulls, failures, the empty state
// and the rows' cells.
#include "FeedbackFixture.h"

#include "content/feedback/FeedbackNoteRows.h"
#include "content/feedback/FeedbackNotesViewController.h"
#include "content/feedback/SampleCell.h"
#include "standin/TableFamily.h"

namespace feedbacktest {
namespace {

using content::FeedbackNotesViewController;
using Json = nlohmann::ordered_json;

// Exercises the history's paging by calling its pull handlers or dragging the table, then waiting
// until no request is in flight. The PAGE values recorded by the server show what was asked, and
// contentArray shows what became of the answers. One message can give two rows, its text and its
// reply, so the length of the first page is counted in rows. Overrides on the server replace or
// refuse the answers of code 96 until they are changed or cleared.
class FeedbackHistory : public FeedbackFixture {
  protected:
    // Places the history inside the root view and asks for the first page itself. It returns
    // before the answer, so the busy panel can still be seen.
    std::shared_ptr<FeedbackNotesViewController> open() {
        auto notes = FeedbackNotesViewController::initWithDefaultNib();
        notes->view()->setFrame(ui::Rect(245, 152, 532, 532));
        root()->view()->addSubview(notes->view());
        root()->addChildViewController(notes);
        notes->FeedbackRequest();
        return notes;
    }
    // Waits for every request in flight, not just those of code 96.
    bool settled() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }
    // Lists the PAGE values in the order the server recorded the requests, repeats included.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : received("96")) pages.push_back(element(r.body, "PAGE"));
        return pages;
    }
    // An answer of code 96 with `count` messages named by `prefix`, every second one replied.
    void answerFirstPage(const std::string& prefix, int count) {
        // Odd indexes get a reply: a count of 5 gives replies at 1 and 3, so seven rows in all.
        Json items = Json::array();
        for (int i = 0; i < count; ++i)
            items.push_back({{"CLCNT", prefix + std::to_string(i)},
                             {"CLTM", "2026-12-01 10:00"},
                             {"SVCNT", i % 2 ? "已回复" + prefix + std::to_string(i) : ""},
                             {"SVTM", "2026-12-02 10:00"},
                             {"SVTL", "澜川客服"},
                             {"URLAD", ""}});
        standin::Override o;
        o.body = standin::xmlFromJson(
            {{"TOTAL", std::to_string(count)}, {"UNREAD", "0"}, {"ITEM", items}});
        server->setOverride("96", o);
    }
    // Before a first page has loaded there is no contentArray, and the result is empty.
    static std::vector<std::string> contents(const FeedbackNotesViewController& notes) {
        std::vector<std::string> out;
        if (notes.contentArray())
            for (const auto& row : *notes.contentArray()) out.push_back(row["content"].toString());
        return out;
    }
};

TEST_F(FeedbackHistory, PagesUpThenTwoPullDownsReplaceOnlyTheFirstPage) {
    signIn("13800138000");
    auto notes = open();
    EXPECT_EQ(notes->loadingView()->superview(), notes->view());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(notes->contentArray());
    EXPECT_EQ(notes->loadingView()->superview(), nullptr);
    // Kept as the border between the rows a pull-down replaces and the rows it must leave alone.
    const int firstPage = notes->firstPageCount_();
    EXPECT_GT(firstPage, 10);  // ten messages and their replies
    EXPECT_EQ(notes->tableView()->numberOfRows(0), firstPage);
    notes->reloadTableViewDataSource();
    EXPECT_EQ(notes->loadingView()->superview(), nullptr);  // later pages: no busy panel
    ASSERT_TRUE(settled());
    notes->reloadTableViewDataSource();
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(notes->currPage_(), 3);
    const auto afterThree = contents(*notes);
    // Everything behind the first page, kept as the reference for both pull-downs below.
    const std::vector<std::string> laterPages(afterThree.begin() + firstPage, afterThree.end());
    EXPECT_EQ(notes->footReloading(), false);
    // The footer sits under the last row, or at the bottom of the visible area when the rows do
    // not fill it.
    EXPECT_EQ(notes->refreshFootView()->frame().origin.y,
              std::max(notes->tableView()->bounds().size.height,
                       notes->tableView()->contentSize().height));

    // Two pull-downs whose first pages differ in length: no row twice, later pages kept.
    for (int count : {2, 5}) {
        // The second pass checks that the stored length follows the latest first page. It has to
        // remove the three rows of the first pass, not the number of rows loaded at the start.
        SCOPED_TRACE(count);
        answerFirstPage("新" + std::to_string(count) + "-", count);
        notes->reloadHeadView();
        EXPECT_TRUE(notes->headReloading());
        ASSERT_TRUE(settled());
        EXPECT_FALSE(notes->headReloading());
        auto now = contents(*notes);
        // Messages plus replies, with integer division: 2 + 1 = 3 rows, then 5 + 2 = 7.
        const int expectedFirst = count + count / 2;
        EXPECT_EQ(notes->firstPageCount_(), expectedFirst);
        // Has to hold before the iterators below step past the first page, hence ASSERT.
        ASSERT_EQ(now.size(), laterPages.size() + size_t(expectedFirst));
        EXPECT_EQ(now.front(), "新" + std::to_string(count) + "-0");
        EXPECT_EQ(std::vector<std::string>(now.begin() + expectedFirst, now.end()), laterPages);
        // A pull-down asks for page 1 but leaves the position alone, so the next pull-up would go
        // on after page 3.
        EXPECT_EQ(notes->currPage_(), 3);
    }
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "1", "1"}));
}

TEST_F(FeedbackHistory, FailedPullUpAsksForTheSamePageAgain) {
    signIn("13800138000");
    auto notes = open();
    ASSERT_TRUE(settled());
    const size_t rows = notes->contentArray()->size();
    refuse("96", "7296");
    notes->reloadTableViewDataSource();
    ASSERT_TRUE(settled());
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    ui::testing::answerAlert(0);
    // The failed page does not count: the position is still 1, so the next pull-up asks for page 2
    // again.
    EXPECT_EQ(notes->currPage_(), 1);
    EXPECT_FALSE(notes->footReloading());
    EXPECT_EQ(notes->contentArray()->size(), rows);
    server->clearOverrides();
    notes->reloadTableViewDataSource();
    ASSERT_TRUE(settled());
    // Had the failure moved the position on, the last entry would be 3 and the rows of page 2
    // would be lost.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_GT(notes->contentArray()->size(), rows);
    // A failed pull-down only ends the header's loading.
    refuse("96", "7296");
    notes->reloadHeadView();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(notes->headReloading());
    // The failed pull-up raised an alert, the failed pull-down stays silent.
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

TEST_F(FeedbackHistory, FailedFirstPageIsLoadedByAPullDown) {
    signIn("13800138000");
    refuse("96", "7296");
    auto notes = open();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(waitForAlert());
    ui::testing::answerAlert(0);
    // After a failed first page the array is absent, not empty. That is how the pull-up below
    // knows it has nothing to add to.
    EXPECT_FALSE(notes->contentArray());
    notes->reloadTableViewDataSource();  // nothing to add to: nothing asked
    EXPECT_FALSE(notes->footReloading());
    EXPECT_EQ(received("96").size(), 1u);
    server->clearOverrides();
    notes->reloadHeadView();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(notes->contentArray());
    // Only one page is loaded, so all rows belong to it. The pull-down has filled in the count the
    // failed opening never set.
    EXPECT_EQ(int(notes->contentArray()->size()), notes->firstPageCount_());
    EXPECT_GT(notes->tableView()->numberOfRows(0), 0);
}

TEST_F(FeedbackHistory, NoMessageAtAllShowsTheEmptyState) {
    signIn("13912345678");
    auto notes = open();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(notes->emptyView());
    EXPECT_NE(ui::testing::findByText("尊敬的用户，您暂未提交过任何反馈意见！", notes->emptyView()),
              nullptr);
    // Fills the view below its top 57 points: 57 + 475 = 532, the height given in open().
    EXPECT_EQ(notes->emptyView()->frame(), ui::Rect(0, 57, 532, 475));
    EXPECT_EQ(notes->tableView()->superview(), nullptr);
    // The position becomes -1 when there are no messages, which keeps this state apart from a
    // loaded first page.
    EXPECT_EQ(notes->currPage_(), -1);
}

TEST_F(FeedbackHistory, DraggingTheListPullsDownAndUp) {
    signIn("13800138000");
    auto notes = open();
    ASSERT_TRUE(settled());
    auto table = notes->tableView();
    // Down from the top: page 1 again.
    ui::testing::drag(table, ui::Point(0, 260));
    // The ASSERT protects the state check below, which reads through this pointer.
    ASSERT_TRUE(notes->refreshHeaderView());
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
    // Back to Normal shows that the finished request also ended the header's loading, not only
    // that page 1 was asked.
    EXPECT_EQ(notes->refreshHeaderView()->state(), ui::PullRefreshView::State::Normal);
    // Up past the end: page 2.
    table->setContentOffset(table->maxContentOffset());
    // A negative distance moves the finger up. The table was put at its end first, so the whole
    // drag goes past the last row.
    ui::testing::drag(table, ui::Point(0, -260));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(notes->refreshFootView()->state(), ui::PullRefreshView::State::Normal);
}

TEST_F(FeedbackHistory, CellsLayTheirRowsOutByKind) {
    signIn("13800138000");
    auto notes = open();
    ASSERT_TRUE(settled());
    const auto& rows = *notes->contentArray();
    // Builds a cell from a row directly, so the layout is checked without the table creating or
    // reusing cells.
    auto cellOf = [&](size_t index) {
        auto cell = std::make_shared<content::SampleCell>();
        cell->setRow(rows[index]);
        return cell;
    };
    // The demo history: a replied message, then a message with a picture and its reply.
    ASSERT_EQ(rows[0]["from"].toString(), "user");
    ASSERT_EQ(rows[1]["from"].toString(), "lanchuan");
    ASSERT_TRUE(content::FeedbackNoteRows::hasPicture(rows[2]));
    // The text's height is taken from the code's own measure, so the frames are checked relative
    // to it and do not depend on the font's exact size.
    const double h0 = content::FeedbackNoteRows::textHeight(rows[0]);
    auto plain = cellOf(0);
    EXPECT_EQ(plain->containerView()->frame(), ui::Rect(150, 20, 312, h0 + 76));
    // The user's portrait stands on the right, starting where the container ends: 150 + 312 = 462.
    EXPECT_EQ(plain->portraitImgView()->frame(), ui::Rect(462, 23, 40, 40));
    EXPECT_EQ(plain->portraitImgView()->image()->name(), "userPortrait.png");
    EXPECT_EQ(plain->backgroundImgView()->frame(), ui::Rect(150, 20, 312, h0 + 120));
    EXPECT_EQ(plain->titleLabel()->text(), "意见反馈：");
    EXPECT_EQ(plain->contentText()->frame(), ui::Rect(12, 35, 280, h0 + 50));
    EXPECT_EQ(plain->timeLabel()->frame(), ui::Rect(15, 35 + h0 + 50 + 10, 200, 15));
    EXPECT_TRUE(plain->imagepic()->isHidden());

    const double h1 = content::FeedbackNoteRows::textHeight(rows[1]);
    auto reply = cellOf(1);
    EXPECT_EQ(reply->containerView()->frame(), ui::Rect(87, 20, 312, h1 + 76));
    // A reply is mirrored, with the portrait on the left from 30 to 70 and the container starting
    // at 87.
    EXPECT_EQ(reply->portraitImgView()->frame(), ui::Rect(30, 23, 40, 40));
    EXPECT_EQ(reply->portraitImgView()->image()->name(), "lanchuanPortrait.png");
    EXPECT_EQ(reply->backgroundImgView()->frame(), ui::Rect(82, 20, 312, h1 + 120));
    EXPECT_EQ(reply->titleLabel()->text(), "客服回复：");
    // Wider than the 200 of a user's row, because a reply's time is followed by the name of who
    // answered.
    EXPECT_EQ(reply->timeLabel()->frame().size.width, 250);
    EXPECT_EQ(reply->timeLabel()->text(),
              rows[1]["time"].toString() + "  " + rows[1]["SVFlagContent"].toString());

    const double h2 = content::FeedbackNoteRows::textHeight(rows[2]);
    auto picture = cellOf(2);
    EXPECT_EQ(picture->containerView()->frame(), ui::Rect(265, 20, 176, h2 + 76));
    // Beside a picture the text is 176 wide instead of 280, so the same words may need more lines.
    EXPECT_EQ(picture->contentText()->frame(), ui::Rect(9, 35, 176, h2 + 50));
    EXPECT_EQ(picture->titleLabel()->frame(), ui::Rect(12, 15, 100, 20));
    EXPECT_FALSE(picture->imagepic()->isHidden());
    EXPECT_EQ(picture->imagepic()->frame(), ui::Rect(160, 35, 95, 70));
    // The picture comes from the stand-in's own address.
    EXPECT_EQ(rows[2]["picURL"].toString(),
              "http://localhost:" + std::to_string(server->httpPort()) + "/pictures/banner.png");
    // A default picture is shown until the download ends, so a non-null image is not enough: its
    // name has to differ as well.
    EXPECT_TRUE(pump(
        [&] {
            auto image = picture->imagepic()->image();
            return image && image->name() != "feedback_defaultPic.png";
        },
        60s));
    // The extra 160 fits the frames above: a background starts at 20 and is h + 120 high, which
    // leaves 20 points free below it.
    EXPECT_DOUBLE_EQ(notes->heightForRow(*notes->tableView(), {0, 2}), h2 + 160);
}

}  // namespace
}  // namespace feedbacktest
