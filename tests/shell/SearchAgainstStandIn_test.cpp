// The search window against the stand-in server (code 80): history, local matches, server
// results with paging, the no-result rows and where they lead.
#include "MoreStandInFixture.h"
#include "KitChecks.h"

#include "shell/FeatureScreens.h"
#include "shell/search/SearchViewController.h"
#include "FakeScreens.h"

namespace shelltest {
namespace {

// Drives the search window, laid over the root controller's view, by typing into its field and
// submitting, then reads back its rows, its mode and the requests the server received. Most tests
// go through searchFor, which waits for the answers; a test that needs a particular reply sets an
// override for code 80 before searching. What the window shows depends on its mode, and in a
// result list section 0 holds local function matches while sections 1 to 3 hold the server's.
// Closing is recognised by the window's view having no superview any more.
class Search : public MoreStandInFixture {
  protected:
    void SetUp() override {
        MoreStandInFixture::SetUp();
        root()->view()->addSubview(search->view());
        search->focusInput();
    }
    // Submits the text and pumps the run loop until no request is in flight, which is also true at
    // once if nothing was sent. A failed ASSERT leaves only this helper, not the calling test.
    void searchFor(const std::string& text) {
        search->inputFild()->setText(text);
        search->searchAction();
        ASSERT_TRUE(pump([&] { return dataflow::RequestData::inFlight() == 0; }, 60s));
    }
    // Asks the controller's data source for the text of every row, section by section, and joins
    // them into one flat list. Section boundaries are lost, so tests that care about them call
    // numberOfRows themselves.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        auto& table = *search->resultListTableView();
        for (int s = 0; s < search->numberOfSections(table); ++s)
            for (int r = 0; r < search->numberOfRows(table, s); ++r)
                out.push_back(search->cellForRow(table, ui::IndexPath{s, r})->textLabel()->text());
        return out;
    }
    // The total is independent of the items given, so an answer can claim 9 results while carrying
    // 2 and so leave a further page to be fetched.
    static std::string answerWith(int total, const std::string& items) {
        return "<ROOT>\n<TOTAL_COUNT>" + std::to_string(total) + "</TOTAL_COUNT>\n<INFO_LIST>\n" +
               items + "</INFO_LIST>\n</ROOT>\n";
    }
    // The name is put in without escaping, so it must not contain XML special characters. Items of
    // type 0 land in section 1.
    static std::string item(const std::string& id, const std::string& name, int type) {
        return "<ITEM>\n<PRODUCT_ID>" + id + "</PRODUCT_ID>\n<PRODUCT_NAME>" + name +
               "</PRODUCT_NAME>\n<SECH_TYPE>" + std::to_string(type) + "</SECH_TYPE>\n</ITEM>\n";
    }
    // Built with the fixture object, before SetUp runs, so constructing the controller must not
    // rely on anything SetUp prepares. The shared pointer also keeps it readable after its view
    // has been taken down.
    std::shared_ptr<shell::SearchViewController> search =
        std::make_shared<shell::SearchViewController>();
};

TEST(SearchLocal, FunctionNamesMatchByContainingOrPrefixIgnoringCase) {
    auto keys = [](const std::string& t) {
        std::vector<std::string> out;
        for (const auto& m : shell::SearchViewController::insideSearchKeyWords(t))
            out.push_back(m["key"].toString());
        return out;
    };
    // Only membership is checked, so other functions may match too. Lower-case "wlan" has to find
    // an upper-case name, and "账单" stands at the end of "我的账单", so comparing beginnings alone
    // would miss it.
    const auto wlan = keys("wlan");
    EXPECT_NE(std::find(wlan.begin(), wlan.end(), "WLAN热点"), wlan.end());
    const auto bill = keys("账单");
    EXPECT_NE(std::find(bill.begin(), bill.end(), "我的账单"), bill.end());
    EXPECT_TRUE(keys("不存在的功能").empty());
}

TEST(SearchDisplay, LongTextsAreCutForShowingOnly) {
    EXPECT_EQ(shell::SearchViewController::displayForm("流量"), "流量");
    const std::string nineteen = "一二三四五六七八九十一二三四五六七八九";
    EXPECT_EQ(shell::SearchViewController::displayForm(nineteen), nineteen);
    // The input has 21 characters: the first 20 stay and "..." follows. The count goes by
    // characters, not bytes, since each of these takes three bytes in UTF-8.
    EXPECT_EQ(shell::SearchViewController::displayForm(nineteen + "十一"), nineteen + "十...");
}

TEST_F(Search, HistoryKeepsFiveDistinctTextsNewestFirst) {
    for (const char* t : {"a1", "a2", "a3", "a4", "a5", "a3", "a6"}) searchFor(t);
    const core::Value history = CommonClass::getCommonDict().get("searchKeyList");
    std::vector<std::string> texts;
    for (const auto& v : history.asArray()) texts.push_back(v.toString());
    // Five texts give a5 a4 a3 a2 a1. The repeated a3 keeps its place instead of moving to the
    // front, then a6 enters at the front and a1 drops off the end.
    EXPECT_EQ(texts, (std::vector<std::string>{"a6", "a5", "a4", "a3", "a2"}));
    // With an empty field the window shows the history and the clearing row.
    search->inputFild()->setText("");
    search->textFieldDidChange();
    EXPECT_EQ(search->mode(), shell::SearchViewController::Mode::History);
    auto shown = rows();
    // Five remembered texts plus the clearing row, which therefore has index 5. Selecting it
    // empties the history, and a single placeholder row takes the list's place.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.back(), "               清空搜索历史");
    search->resultListTableView()->userSelectRow(ui::IndexPath{0, 5});
    EXPECT_EQ(rows(), std::vector<std::string>{"                 无搜索历史"});
}

TEST_F(Search, ResultsShowLocalAndServerSections) {
    // The stand-in's titles holding "夜间": a business, an activity and a notice.
    searchFor("夜间");
    EXPECT_EQ(search->mode(), shell::SearchViewController::Mode::Results);
    auto& table = *search->resultListTableView();
    ASSERT_EQ(search->numberOfSections(table), 4);
    const int local = search->numberOfRows(table, 0);
    // The label adds the local matches to the server's three. The local number is read from the
    // table so that the test doesn't depend on how many built-in names contain the text.
    EXPECT_EQ(search->labelOnTop()->text(), "共搜到" + std::to_string(3 + local) + "条结果");
    EXPECT_EQ(search->numberOfRows(table, 1), 1);  // businesses
    EXPECT_EQ(search->numberOfRows(table, 2), 1);  // activities
    EXPECT_EQ(search->numberOfRows(table, 3), 1);  // notices
    EXPECT_FALSE(search->isHiddenResultWindow());
    // What the server was asked.
    const auto sent = receivedWithCode("80");
    // A single request shows that displaying a complete result list asks for no further page.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("夜间"), std::string::npos);
}

TEST_F(Search, NothingFoundOffersFiveFunctions) {
    standin::Override none;
    none.body = answerWith(0, "");
    server->setOverride("80", none);
    searchFor("不存在的内容");
    // These rows appear only because neither the server nor the local function names match; any
    // local match would show up in this list as well.
    EXPECT_EQ(rows(), (std::vector<std::string>{"优惠信息", "澜川公告", "充值交费", "套餐办理",
                                                "我的账单"}));
    // "套餐办理" leads to the business catalogue and closes the search.
    search->resultListTableView()->userSelectRow(ui::IndexPath{0, 3});
    EXPECT_EQ(panel->pressed, std::vector<int>{3});
    EXPECT_EQ(search->view()->superview(), nullptr);
}

TEST_F(Search, FailedFirstPageClosesWithTheServersMessage) {
    standin::Override refuse;
    // A refused first page leaves nothing to show, so the window goes away altogether and the
    // alert is all that remains. The alert is waited for separately because it may appear after
    // the request has ended.
    refuse.rspCode = 1;
    server->setOverride("80", refuse);
    searchFor("流量");
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(search->view()->superview(), nullptr);
}

TEST_F(Search, FailedLaterPageKeepsEarlierResults) {
    standin::Override first;
    // Two items out of a claimed nine leave seven outstanding, which is what makes the window want
    // a second page.
    first.body = answerWith(9, item("B1", "流量包一", 0) + item("B2", "流量包二", 0));
    server->setOverride("80", first);
    searchFor("流量");
    ASSERT_EQ(search->searchPage(), 1);
    standin::Override refuse;
    refuse.rspCode = 1;
    // Replaced only after the first answer has arrived, so that just the second request is
    // refused.
    server->setOverride("80", refuse);
    // Showing the last business row asks for the next page, which fails.
    auto searches = [&] { return receivedWithCode("80").size(); };
    // Laying out the table makes it build its visible cells, the last business row among them, and
    // that sets off the next request.
    search->resultListTableView()->layoutIfNeeded();
    // Both conditions are needed: before the second request starts nothing is in flight either, so
    // the count has to reach 2 as well.
    ASSERT_TRUE(
        pump([&] { return searches() == 2u && dataflow::RequestData::inFlight() == 0; }, 60s));
    // The page number doesn't advance on a failure, the two rows stay, and unlike on the first
    // page no alert is raised.
    EXPECT_EQ(search->searchPage(), 1);
    EXPECT_EQ(search->numberOfRows(*search->resultListTableView(), 1), 2);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    EXPECT_NE(search->view()->superview(), nullptr);
}

TEST_F(Search, PickingASuggestionFillsTheFieldWithoutSearching) {
    // Suggestions are drawn from this list. "wl" finds "Wlan" regardless of case, and the other
    // two entries don't contain it.
    CommonClass::getLocCommonDict().set("keyList", core::Value::array({"流量包", "Wlan", "话费"}));
    search->inputFild()->setText("wl");
    search->textFieldDidChange();
    EXPECT_EQ(rows(), std::vector<std::string>{"Wlan"});
    // Counts requests of every code, so a request of another kind would be noticed too.
    const size_t before = server->received().size();
    search->resultListTableView()->userSelectRow(ui::IndexPath{0, 0});
    EXPECT_EQ(search->inputFild()->text(), "Wlan");
    // A request sent by mistake would be in flight here, and this gives it up to a second to reach
    // the server before the counts are compared.
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 1000ms);
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(Search, OverlayFollowsTheRotationAndTheRotationNotice) {
    search->view();
    expectLayoutFollowsRotation(*search);
    // The notice names the orientation itself.
    core::NotificationCenter::defaultCenter().post("RotationHappen", nullptr,
                                                   core::Value("UP OR DOWN"));
    // The frame has to follow the text carried by the notice, here the portrait one. An empty list
    // of mismatches means that every checked part stands where the portrait layout puts it.
    EXPECT_EQ(search->view()->frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(ui::testing::layoutMismatches(*search, ui::InterfaceOrientation::Portrait),
              std::vector<std::string>{});
}

// The search button and its title "搜索" stand within the field's picture in both orientations
// (the title ran past the picture's right end before).
TEST_F(Search, SearchTitleStandsWithinTheField) {
    for (auto o : {ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        if (ui::Application::shared().statusBarOrientation() != o) {
            ASSERT_TRUE(ui::testing::rotate(o));
        }
        // The root controller tells the overlay of the turn.
        core::NotificationCenter::defaultCenter().post(
            "RotationHappen", nullptr,
            core::Value(ui::isPortrait(o) ? "UP OR DOWN" : "LEFT OR RIGHT"));
        // Confirms that the overlay has taken the notice before anything inside it is measured:
        // 768 wide upright, 1024 wide lying.
        EXPECT_EQ(search->view()->frame().width(), ui::isPortrait(o) ? 768 : 1024);
        search->view()->layoutIfNeeded();
        // All three rectangles are taken in window coordinates, as the views have different
        // parents and their own frames couldn't be compared.
        const ui::Rect field = search->backgroundImgView()->frameInWindow();
        const ui::Rect button = search->searchBtn()->frameInWindow();
        const ui::Rect title = search->searchBtn()->titleLabel()->frameInWindow();
        EXPECT_EQ(search->searchBtn()->currentTitle(), "搜索");
        EXPECT_GT(title.width(), 0);
        // The title is checked besides the button because a label can reach beyond the button that
        // holds it.
        for (const ui::Rect& r : {button, title}) {
            EXPECT_GE(r.x(), field.x()) << r << " in " << field;
            EXPECT_LE(r.maxX(), field.maxX()) << r << " in " << field;
            EXPECT_GE(r.y(), field.y()) << r << " in " << field;
            EXPECT_LE(r.maxY(), field.maxY()) << r << " in " << field;
        }
        // Typed text stops before the button.
        const ui::Rect text = search->inputFild()->textRectForBounds(search->inputFild()->bounds());
        // The text rectangle is in the field's own coordinates, so the field's window position is
        // added before comparing it with the button's left edge.
        EXPECT_LE(search->inputFild()->frameInWindow().x() + text.maxX(), button.x());
    }
}

TEST_F(Search, ResultPageOpensOverTheSectionContainerAsItsSuperController) {
    std::shared_ptr<RecordingDetailPage> detail;
    // The factory refers to this test's local variable, so it must be dropped by the reset at the
    // end, before that variable goes out of scope.
    shell::FeatureScreens::registerFactory("DetailPresentViewController", [&] {
        detail = std::make_shared<RecordingDetailPage>();
        return detail;
    });
    searchFor("流量");
    ASSERT_EQ(search->mode(), shell::SearchViewController::Mode::Results);
    search->resultListTableView()->userSelectRow(ui::IndexPath{1, 0});
    ASSERT_TRUE(detail);
    auto container = root()->detailViewController()->controller();
    // The container must be both the opener the page recorded and the parent of its view; being
    // shown in the right place alone is not enough.
    EXPECT_EQ(detail->openerAtRequest.lock(), container);
    EXPECT_EQ(detail->view()->superview(), container->view());
    EXPECT_EQ(detail->view()->tag(), shell::SearchViewController::kResultPageTag);
    EXPECT_EQ(detail->values["requestDataByCode"].asInteger(), 70);
    shell::FeatureScreens::reset();
}

TEST_F(Search, CoverStepsAsideWhileTheServerIsAsked) {
    // The least a cover can be: a plain page whose hidden state the test can watch.
    struct PlainCover : shell::Cover {
        ui::ViewController::Ptr controller() override { return page; }
        void enterNotice() override {}
        ui::ViewController::Ptr page = std::make_shared<ui::ViewController>();
    };
    auto cover = std::make_shared<PlainCover>();
    // Both hooks hand out objects the test already holds, so goSearchView works with the very
    // cover and search window inspected below.
    shell::ShellScreens::shared().cover = [cover] { return cover; };
    shell::ShellScreens::shared().searchOverlay = [this] { return search; };
    root()->goSearchView();
    ASSERT_FALSE(cover->page->view()->isHidden());
    search->inputFild()->setText("流量");
    // Called directly because searchFor would return only after the answer, when the hidden phase
    // is already over.
    search->searchAction();
    EXPECT_TRUE(cover->page->view()->isHidden());
    ASSERT_TRUE(pump([&] { return dataflow::RequestData::inFlight() == 0; }, 60s));
    // The cover may return slightly after the last request ends, hence a second, shorter wait.
    pump([&] { return !cover->page->view()->isHidden(); }, 2000ms);
    EXPECT_FALSE(cover->page->view()->isHidden());
}

TEST_F(Search, ClosedBusyFrameHidesTheWindowWhateverItShows) {
    // Suggestions on show, no search made: the closing applies all the same.
    CommonClass::getLocCommonDict().set("keyList", core::Value::array({"流量包"}));
    search->inputFild()->setText("流");
    search->textFieldDidChange();
    ASSERT_FALSE(search->isHiddenResultWindow());
    // The first notice hides the results but leaves the focus in the field, so typing can go on.
    // After bgSwipeUp the same notice must not bring the focus back.
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_TRUE(search->isHiddenResultWindow());
    EXPECT_TRUE(search->inputFild()->isFirstResponder());
    // A closed search does not take the keyboard.
    search->bgSwipeUp();
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_FALSE(search->inputFild()->isFirstResponder());
}

TEST_F(Search, ResetLeavesNoTextNorResultsForTheNextUser) {
    searchFor("流量");
    ASSERT_EQ(search->mode(), shell::SearchViewController::Mode::Results);
    search->resetSearch();
    EXPECT_EQ(search->inputFild()->text(), "");
    // This is the text of the last search. If it survived the reset, typing the same text again
    // would count as that search and bring its results back.
    EXPECT_EQ(search->searchOldBussiness(), "");
    // The same text typed again is not taken for the last search's results.
    search->inputFild()->setText("流量");
    search->textFieldDidChange();
    EXPECT_NE(search->mode(), shell::SearchViewController::Mode::Results);
}

}  // namespace
}  // namespace shelltest
