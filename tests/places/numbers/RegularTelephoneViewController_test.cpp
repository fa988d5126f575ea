// The common-numbers page: paging against the stand-in until "TotalCount" entries are held,
// the rows, and a failed page that leaves the list free to ask again.
#include "tests/places/PlacesFixture.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Testing.h"
#include "places/numbers/RegularTelephoneViewController.h"
#include "shell/widgets/BussinessQueryCell.h"
#include "tests/shell/KitChecks.h"

namespace placestest {
namespace {

using places::numbers::RegularTelephoneViewController;

// Builds one row of the answer. An empty number goes in as it is, which is how the row test gets
// an entry that the page leaves unfilled.
core::Value entry(const char* number, const char* info) {
    return core::Value::dictionary({{"PhoneNumber", number}, {"PhoneInfo", info}});
}

// The total is text and is given apart from the rows, so an answer can announce more entries than
// it carries. The page compares the two to decide whether another page is due.
core::Value numbers(const char* total, std::vector<core::Value> rows) {
    core::Value list = core::Value::array();
    for (auto& r : rows) list.push(r);
    return core::Value::dictionary({{"TotalCount", total}, {"List", list}});
}

class CommonNumbersPage : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        page = std::make_shared<RegularTelephoneViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    // Asks the page for the cell directly, without waiting for the table to lay out. Building a
    // row has a side effect: the last row held requests the next page while entries are still
    // outstanding.
    std::shared_ptr<shell::BussinessQueryCell> cell(int row) {
        return std::dynamic_pointer_cast<shell::BussinessQueryCell>(
            page->cellForRow(*page->mainTabView_(), {0, row}));
    }
    std::shared_ptr<RegularTelephoneViewController> page;
};

TEST_F(CommonNumbersPage, PagesUntilTheServersCountIsHeld) {
    page->viewWillAppear(false);
    // The flag turns 1 when the first page has been taken in; after a failed page it stays 0.
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    EXPECT_EQ(page->receiveArray().size(), 20u);
    // 20 of 25 entries are held, so one more page, with the remaining 5, is due.
    EXPECT_EQ(page->receiveCount(), 25);
    EXPECT_FALSE(page->isLoading());

    // Building the last row asks for page 2, which completes the list.
    cell(19);
    // Read without running the loop: the requested page moves on as the request is made, before
    // its answer has arrived.
    EXPECT_EQ(page->requestPage(), "2");
    ASSERT_TRUE(pump([&] { return page->receiveArray().size() == 25; }, 60s));
    EXPECT_EQ(page->currentnPage(), 2);
    // Index 20 is the first entry of page 2, so this shows that the second page goes behind the
    // first 20 entries and does not replace them.
    EXPECT_EQ(page->receiveArray()[20]["PhoneNumber"].asString(), "12380");

    // Every entry is held: no further page, and a later visit asks nothing.
    cell(24);
    page->viewWillAppear(false);
    // A request that is not made gives no signal to wait for, so the loop runs its full 300 ms on
    // a condition that never holds. A stray request in that time would raise the count of "84"
    // above 2.
    core::RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sent("84"), 2u);
    EXPECT_EQ(page->requestPage(), "2");
}

TEST_F(CommonNumbersPage, RowsShowNumberAndDescriptionWithTheirLines) {
    // Hands the answer straight to the page, with no request behind it. The total of 3 counts the
    // entry without a number too, so the list is complete.
    page->receiveRegularTelephoneData(
        answer(0, numbers("3", {entry("110", "匪警"), entry("", "无号码"), entry("120", "急救")})));
    ASSERT_EQ(page->numberOfRows(*page->mainTabView_(), 0), 3);
    EXPECT_EQ(page->heightForRow(*page->mainTabView_(), {0, 0}), 65);
    auto first = cell(0);
    EXPECT_EQ(first->labelTitleName()->text(), "110");
    EXPECT_EQ(first->labelTitleName()->frame(), ui::Rect(10, 11, 400, 22));
    EXPECT_EQ(first->labelTitleDate()->text(), "匪警");
    EXPECT_EQ(first->labelTitleDate()->frame(), ui::Rect(10, 31, 400, 22));
    EXPECT_EQ(first->detailView()->frame(), ui::Rect(0, 63, 460, 2));
    EXPECT_TRUE(first->dLineLabel()->isHidden());
    // Recognises the line by its frame alone: an image view 460 wide and 2 high at the very top of
    // the cell. The first row has one and the last has none.
    auto topLine = [](const std::shared_ptr<shell::BussinessQueryCell>& c) {
        for (const auto& v : c->contentView()->subviews()) {
            auto image = std::dynamic_pointer_cast<ui::ImageView>(v);
            if (image && image->frame() == ui::Rect(0, 0, 460, 2)) return true;
        }
        return false;
    };
    EXPECT_TRUE(topLine(first));
    EXPECT_FALSE(topLine(cell(2)));
    // An entry without its number leaves the row unfilled.
    auto unfilled = cell(1);
    EXPECT_EQ(unfilled->labelTitleName()->text(), "");
    EXPECT_EQ(unfilled->labelTitleDate()->text(), "");
    // Three of three held: the last row asks for nothing.
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->requestPage(), "1");
}

TEST_F(CommonNumbersPage, FailedPageShowsTheAlertAndIsAskedForAgain) {
    // The refusal has to be in place before the page appears, because appearing sends the request.
    refuse("84", "6014");
    page->viewWillAppear(false);
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_FALSE(page->isLoading());
    // Still 0, as no page was taken in; the next visit therefore asks again.
    EXPECT_EQ(page->isFirstLoading(), 0);
    ui::testing::answerAlert(0);

    // Without this the second visit would be refused as well. The two requests counted below are
    // the refused one and its repetition.
    server->clearOverrides();
    page->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    EXPECT_EQ(sent("84"), 2u);
    EXPECT_EQ(page->receiveArray().size(), 20u);
}

TEST_F(CommonNumbersPage, RotationGivesThePageAndTheTableTheirTableFrames) {
    shelltest::expectLayoutFollowsRotation(*page);
    EXPECT_EQ(page->view()->frame(), ui::Rect(19, 0, 480, 700));
    // The table is 12 points wider than the page that holds it, 492 against 480.
    EXPECT_EQ(page->mainTabView_()->frame(), ui::Rect(0, 0, 492, 625));
}

TEST_F(CommonNumbersPage, NullAnswerFreesTheListLikeAFailedPage) {
    page->viewWillAppear(false);
    // Fatal on purpose: if the list were not loading here, finding it free after the null answer
    // would prove nothing.
    ASSERT_TRUE(page->isLoading());
    page->receiveRegularTelephoneData(nullptr);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->requestPage(), "1");
}

TEST_F(CommonNumbersPage, ClosingTheBusyIndicatorFreesTheList) {
    page->viewWillAppear(false);
    EXPECT_TRUE(page->isLoading());
    // The flag is read right after the post, without running the loop, so the page has to react
    // within the post itself.
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_FALSE(page->isLoading());
}

}  // namespace
}  // namespace placestest
