// The mall's finding screens: the gift name check and its edit rule as tables, the search
// form's pick values and the query it opens the gift list with, the recommended-gifts strip's
// pages, jumps, dots, prices and copies, the brand grid's tiles and failures, the category
// tree opening and closing in place, and every control tapped once.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/FrameScreens.h"
#include "mall/frame/MallTextPattern.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/finding/ROZavuHDGiftBrandListVC.h"
#include "mall/frame/finding/ROZavuHDGiftCategoryVC.h"
#include "mall/frame/finding/ROZavuHDSearchGiftVC.h"
#include "mall/frame/home/MallGiftPrice.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using nlohmann::json;

// The gift list and the gift detail as the finding screens see them: they keep what they got.
class FakeFindingList : public ROZavuHDBaseViewController, public MallGiftListInput {
  public:
    FakeFindingList() : ROZavuHDBaseViewController("FakeFindingList") {}
    const char* className() const override { return "FakeFindingList"; }
    // Keeps only the last query, unchanged, so a test can read each key the finding screen has
    // filled in.
    void setSmallWareListInDict(const core::Value& q) override { query = q; }
    core::Value query;
};
class FakeFindingDetail : public ROZavuHDBaseViewController, public MallGiftDetailInput {
  public:
    FakeFindingDetail() : ROZavuHDBaseViewController("FakeFindingDetail") {}
    const char* className() const override { return "FakeFindingDetail"; }
    void setGiftInfoDict(const core::Value& r) override { record = r; }
    void setInterfaceName(const std::string& n) override { interfaceName = n; }
    core::Value record;
    // Starts with a marker, so that a setter that was never called can be told from one called
    // with an empty name.
    std::string interfaceName = "(none)";
};

// The four price arguments go in as text, in the order wareIntegralValue, hCurValue, qCurValue,
// rCurValue, which is also the order of the columns in the price table below. The id is made from
// the name, so gifts with different names differ in both.
json gift(const std::string& name, const std::string& w, const std::string& h, const std::string& q,
          const std::string& r) {
    return {{"wareId", "W-" + name},  {"wareName", name}, {"mainPicFile", "ware01.jpg"},
            {"wareIntegralValue", w}, {"hCurValue", h},   {"qCurValue", q},
            {"rCurValue", r}};
}
// Builds a successful answer with no retCode. All prices are 100, so none of these gifts counts as
// reduced and a tile shows one price.
std::string gifts(const std::vector<std::string>& names) {
    json list = json::array();
    for (const auto& n : names) list.push_back(gift(n, "100", "100", "100", "100"));
    return json{{"isSuccess", "1"}, {"retInfo", list}}.dump();
}

class Finding : public MallFrameFixture {
  protected:
    // The base set-up comes first, then the screens' names, then the two recording screens. Their
    // factories store what they make in `list` or `detail`, so a non-null pointer means that the
    // screen was opened; a test resets the pointer before it checks a second opening.
    void SetUp() override {
        MallFrameFixture::SetUp();
        registerHomeScreens();
        registerFindingScreens();
        shell::FeatureScreens::registerFactory("ROZavuHDGiftListVC", [this] {
            list = std::make_shared<FakeFindingList>();
            return list;
        });
        shell::FeatureScreens::registerFactory("ROZavuHDGiftDetialVC", [this] {
            detail = std::make_shared<FakeFindingDetail>();
            return detail;
        });
    }
    template <class S>
    std::shared_ptr<S> push(std::shared_ptr<S> screen, ROZavuHDUserAuthentication* (*session)(S&)) {
        if (!mall) showMall();
        navigation()->pushViewController(screen, false);
        ui::testing::finishAnimations();
        // The screen sends its request when it comes up, so the test goes on only once its session
        // has no request open. Animations are finished a second time because the answer itself may
        // start some, such as an alert.
        EXPECT_TRUE(pump([&] { return session(*screen)->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
        return screen;
    }
    // The plus sign turns the lambda into a plain function pointer. Without it template deduction
    // would fail on the `session` parameter, as it allows no conversion from a lambda. The brand
    // and category helpers do the same.
    std::shared_ptr<ROZavuHDSearchGiftVC> search() {
        return push(
            std::make_shared<ROZavuHDSearchGiftVC>(),
            +[](ROZavuHDSearchGiftVC& s) { return s.searchUser().get(); });
    }
    std::shared_ptr<ROZavuHDGiftBrandListVC> brands() {
        return push(
            std::make_shared<ROZavuHDGiftBrandListVC>(),
            +[](ROZavuHDGiftBrandListVC& s) { return s.userAuthentication().get(); });
    }
    std::shared_ptr<ROZavuHDGiftCategoryVC> categories() {
        return push(
            std::make_shared<ROZavuHDGiftCategoryVC>(),
            +[](ROZavuHDGiftCategoryVC& s) { return s.userAuthentication().get(); });
    }
    void overrideBody(const char* name, const std::string& body) {
        standin::MallOverride o;
        o.body = body;
        server_->mall().setOverride(name, o);
    }
    // Alerts can be stacked, for the home under the screen may raise its own, hence the loop. A
    // failed assertion leaves the function, so an alert that cannot be answered does not keep the
    // loop running.
    static void dismissAlerts() {
        while (ui::testing::topAlert()) ASSERT_TRUE(ui::testing::answerAlert(0));
        ui::testing::finishAnimations();
    }
    // The names on a strip page, left to right.
    static std::vector<std::string> pageNames(ROZavuHDSearchGiftVC& s, int page) {
        // The name label is told from the tile's other labels by its exact frame alone, so a
        // change of the tile layout has to be made here as well. `at` throws when the page does
        // not exist.
        std::vector<std::string> out;
        const auto& pages = s.myGiftPushScrollView()->subviews();
        for (const auto& tile : pages.at(size_t(page))->subviews())
            for (const auto& v : tile->subviews())
                if (auto l = std::dynamic_pointer_cast<ui::Label>(v);
                    l && l->frame() == ui::Rect(5, 185, 160, 30))
                    out.push_back(l->text());
        return out;
    }

    std::shared_ptr<FakeFindingList> list;
    std::shared_ptr<FakeFindingDetail> detail;
};

// ---- Gift name ----

TEST(FindingNameCheck, PatternOnCodePointsAndTrimmedBlanks) {
    // Twenty characters but sixty bytes in UTF-8, so the limit of 20 cannot be a count of bytes.
    // Blanks are trimmed before the count: two on each side give 24 characters and still pass.
    // Text that is not valid UTF-8 is refused outright.
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {"", true},
        {"    \t ", true},       // blanks only trim to ""
        {twenty, true},          // twenty CJK characters
        {twenty + "十", false},  // twenty-one
        {std::string(20, 'a'), true},
        {std::string(21, 'a'), false},
        {"  " + twenty + "  ", true},  // blanks around do not count
        {"充电宝#1", false},           // a character outside the set
        {"（礼品）(A)《书》+.:：，,-_", true},
        {"Ｘｂ１ Ωé", true},  // word characters of other scripts, full-width too
        {"礼品😀", false},
        {"\xff\xfe", false},  // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(mallGiftNameAcceptable(c.text), c.ok) << c.text;
    // In UTF-16 the emoji takes two units, a surrogate pair: 1 + 1 + 2 = 4.
    EXPECT_EQ(mallUtf16Length("礼品😀"), 4);
}

// Only the start of the range decides: 19 passes and 20 does not, whatever the length. Deleting at
// the end of a full text is a range at 19 with length 1, so a full field can still be shortened.
TEST(FindingNameCheck, EditsOnlyBeforeOffsetTwenty) {
    const struct {
        ui::TextRange range;
        bool ok;
    } cases[] = {
        {{0, 0}, true},   {{19, 0}, true}, {{20, 0}, false},
        {{25, 0}, false}, {{19, 1}, true},  // the delete key at offset 20 removes the character at
                                            // 19
        {{20, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mallGiftNameEditAllowed(c.range), c.ok)
            << c.range.location << "+" << c.range.length;
}

TEST_F(Finding, TypingChecksAndSearchWhileEditing) {
    auto s = search();
    auto field = s->searchName();
    ASSERT_TRUE(ui::testing::tap(field));
    // Fills the field to the limit. The next character would start at offset 20 and is refused,
    // which leaves 20. Deleting one makes room at offset 19, where the `#` goes in.
    ASSERT_TRUE(ui::testing::typeText("一二三四五六七八九十一二三四五六七八九十"));
    ui::testing::typeText("多");  // at offset 20: refused
    EXPECT_EQ(mallUtf16Length(field->text()), 20);
    EXPECT_TRUE(ui::testing::deleteBackward());  // removes the character at offset 19
    EXPECT_TRUE(ui::testing::typeText("#"));
    // No check has run yet: `isCheck` stays false while the text is being edited.
    EXPECT_FALSE(s->isCheck());
    // Searching while still editing checks the text now, without ending editing.
    s->toSearch();
    EXPECT_FALSE(s->xianshi()->isHidden());
    ASSERT_TRUE(ui::testing::topAlert());
    EXPECT_EQ(ui::testing::topAlert()->message(), "您输入非法字符，请重新输入!");
    EXPECT_FALSE(list);
    dismissAlerts();
    // Starting to edit hides the error; the return key ends editing and checks.
    ASSERT_TRUE(ui::testing::tap(field));
    EXPECT_TRUE(s->xianshi()->isHidden());
    ui::testing::deleteBackward();
    EXPECT_TRUE(ui::testing::pressReturn());
    EXPECT_TRUE(s->isCheck());
    EXPECT_TRUE(s->xianshi()->isHidden());
    // Starting to edit voids the earlier good result, so a new text cannot pass on the check of
    // the old one.
    ASSERT_TRUE(ui::testing::tap(field));
    EXPECT_FALSE(s->isCheck());
    ui::testing::typeText("#");
    s->backgroundclick();
    EXPECT_FALSE(s->xianshi()->isHidden());
    ASSERT_TRUE(ui::testing::tap(field));
    EXPECT_TRUE(s->xianshi()->isHidden());
}

TEST_F(Finding, PickValuesAndTheQuery) {
    for (const auto& [row, value] :
         std::vector<std::pair<std::string, std::string>>{{"  恒星通", "0"},
                                                          {"  四方行", "1"},
                                                          {"  律动空间", "2"},
                                                          {"  不限用户品牌", ""},
                                                          {"  其他", ""}})
        EXPECT_EQ(mallSearchBrandValue(row), value) << row;
    const char* ranges[] = {"  0~1000",     "  1000~2000",   "  2000~3000",    "  3000~5000",
                            "  5000~10000", "  10000~20000", "  20000~999999", "  不限分值范围"};
    // The level is the row's place counted from 1: the first range gives 1, the seventh 7. The
    // eighth row means no limit and gives an empty value.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mallSearchValueLevel(ranges[i]), i < 7 ? std::to_string(i + 1) : "") << ranges[i];
    EXPECT_EQ(mallSearchValueLevel("20000~999999"), "");  // the exact row text only

    auto s = search();
    // Untouched: both choices unlimited.
    s->toSearch();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->query["wareBrand"].asString(), "");
    EXPECT_EQ(list->query["valueLevel"].asString(), "");
    navigation()->popViewController(false);
    ui::testing::finishAnimations();

    // Brand "  四方行" and the range "  20000~999999", then the unlimited range again.
    s->selected1();
    ASSERT_TRUE(s->brandPopController() && s->brandPopController()->isPopoverVisible());
    s->selectName("  四方行");
    s->killPopoversOnSight();
    EXPECT_FALSE(s->brandPopController()->isPopoverVisible());
    s->selected2();
    s->selectName("  20000~999999");
    s->killPopoversOnSight();
    EXPECT_EQ(s->searchBrand()->text(), "  四方行");
    EXPECT_EQ(s->searchValue()->text(), "  20000~999999");
    s->searchName()->setText("  充电宝 ");
    // Cleared because the first search has already filled it; otherwise the assertion below would
    // pass without a new list.
    list.reset();
    s->toSearch();
    ASSERT_TRUE(list);
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"sortColumn", "SALE_AMOUNT"}, {"sortWay", "DESC"},
                    {"wareName", "  充电宝 "},     {"wareBrand", "1"},
                    {"valueLevel", "7"},           {"interfaceName", "lpssjk"},
                    {"smallKindName", "搜索礼品"}};
    // The name goes into the query with its blanks, although the check trims them. The chosen rows
    // appear as their values: the second brand as 1 and the seventh range as 7.
    for (const auto& e : expected) EXPECT_EQ(list->query[e.key].asString(), e.value) << e.key;
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    s->selected2();
    s->selectName("  不限分值范围");
    s->killPopoversOnSight();
    list.reset();
    s->toSearch();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->query["valueLevel"].asString(), "");
    EXPECT_EQ(s->searchName()->text(), "  充电宝 ");  // the form keeps its values
}

TEST_F(Finding, PickListShownAgainAfterRotation) {
    auto s = search();
    s->selected1();
    auto pop = s->brandPopController();
    ASSERT_TRUE(pop && pop->isPopoverVisible());
    turn(ui::InterfaceOrientation::Portrait);
    // The argument is the orientation left behind, not the new one. The check below uses the
    // popover taken before the turn, so that same object has to be visible again.
    s->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    ui::testing::finishAnimations();
    EXPECT_TRUE(pop->isPopoverVisible());
    // A tap outside closes it through the delegate.
    pop->tapOutside();
    EXPECT_FALSE(pop->isPopoverVisible());
}

// ---- Recommended-gifts strip ----

TEST(FindingPager, PagesJumpsAndDots) {
    // Gifts on each page, as indexes into the answer (entry mod n).
    const struct {
        // With n gifts there are n pages of three, plus a copy in front and one behind. Page p of
        // the real ones holds the entries from 3(p - 1) on, each taken mod n: for n = 4, page 2
        // has entries 3, 4, 5, hence gifts 3, 0, 1. Page 0 repeats the last page and page n + 1
        // the first.
        int n;
        std::vector<std::vector<int>> pages;  // leading copy, pages, trailing copy
    } cases[] = {
        {1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {2, {{1, 0, 1}, {0, 1, 0}, {1, 0, 1}, {0, 1, 0}}},
        {3, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
        {4, {{1, 2, 3}, {0, 1, 2}, {3, 0, 1}, {2, 3, 0}, {1, 2, 3}, {0, 1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        for (int p = 0; p <= c.n + 1; ++p) {
            std::vector<int> got;
            for (int e : mallPagerEntries(p, c.n)) got.push_back(e % c.n);
            EXPECT_EQ(got, c.pages[size_t(p)]) << "page " << p;
        }
        // Stops: on the leading copy to the last page, on the trailing copy to page 0.
        EXPECT_EQ(mallPagerStopJump(0, c.n), 560.0 * c.n);
        // For n = 4 the trailing copy lies at 560 * 5 = 2800 and jumps to 560. Stops on the first
        // and last real pages, 560 and 2240, give no jump.
        EXPECT_EQ(mallPagerStopJump(560.0 * (c.n + 1), c.n), 560.0);
        EXPECT_EQ(mallPagerStopJump(560, c.n), std::nullopt);
        EXPECT_EQ(mallPagerStopJump(560.0 * c.n, c.n), std::nullopt);
        EXPECT_EQ(mallPagerDot(560, c.n), 0);
        // 300 is more than half of 560, yet the dot stays on the last page: for n = 4, 2240 + 300
        // = 2540 still gives dot 3. The dot follows the page at the left edge and is not rounded
        // to the nearest one.
        EXPECT_EQ(mallPagerDot(560.0 * c.n + 300, c.n), c.n - 1);
        EXPECT_EQ(mallPagerDot(560.0 * (c.n + 1), c.n), 0);
        EXPECT_EQ(mallPagerDot(0, c.n), -1);
    }
}

TEST_F(Finding, StripPagesCopiesAndIndicator) {
    overrideBody("lptj", gifts({"a", "b", "c", "d"}));
    auto s = search();
    auto strip = s->myGiftPushScrollView();
    ASSERT_TRUE(strip);
    // Four gifts make four pages and two copies, six widths of 560. The strip starts at 560, on
    // the first real page, with the leading copy out of sight to its left.
    EXPECT_EQ(strip->contentSize(), ui::Size(560 * 6, 260));
    EXPECT_EQ(strip->contentOffset().x, 560);
    EXPECT_EQ(strip->frame(), ui::Rect(91, 320, 560, 290));
    EXPECT_EQ(pageNames(*s, 0), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(pageNames(*s, 2), (std::vector<std::string>{"d", "a", "b"}));
    EXPECT_EQ(pageNames(*s, 5), (std::vector<std::string>{"a", "b", "c"}));
    auto dots = s->pageControl();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->tag(), ROZavuHDSearchGiftVC::kPageControlTag);
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_EQ(dots->frame(), ui::Rect(221, 578, 300, 20));

    // Back from the first page onto the leading copy: the strip jumps to the fourth page.
    strip->setContentOffset(ui::Point(0, 0));
    // `mallPagerDot` gives -1 for offset 0, but the control still reads 0 until the jump has been
    // made.
    EXPECT_EQ(dots->currentPage(), 0);
    // The end of the scroll is reported by hand, because setting the offset causes no
    // deceleration. The jump is made here: 0 becomes 560 * 4 = 2240, the page with the same gifts
    // as the copy.
    s->scrollViewDidEndDecelerating(*strip);
    EXPECT_EQ(strip->contentOffset().x, 560 * 4);
    EXPECT_EQ(dots->currentPage(), 3);
    // On to the trailing copy: back to page 0.
    strip->setContentOffset(ui::Point(560 * 5, 0));
    EXPECT_EQ(dots->currentPage(), 0);
    s->scrollViewDidEndDecelerating(*strip);
    EXPECT_EQ(strip->contentOffset().x, 560);
    // A dot tapped: its page.
    dots->setCurrentPage(2);
    s->changePage();
    EXPECT_EQ(strip->contentOffset().x, 560 * 3);

    // A tile of the leading copy opens the gift of the page it copies (entry 9: gift b).
    auto copyButton = std::dynamic_pointer_cast<ui::Button>(
        strip->subviews().front()->viewWithTag(ROZavuHDSearchGiftVC::kTileButtonTag + 9));
    ASSERT_TRUE(copyButton);
    // The leading copy is scrolled out of view, so a tap may not reach the button. In that case
    // the handler is called with the button's tag, and the comma expression makes the result true.
    ASSERT_TRUE(ui::testing::tap(copyButton) || (s->imageViewPress(copyButton->tag()), true));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->record["wareName"].asString(), "b");
    EXPECT_EQ(detail->interfaceName, "(none)");  // no interface name is passed

    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    turn(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(strip->frame(), ui::Rect(91, 380, 560, 290));
    EXPECT_EQ(dots->frame(), ui::Rect(221, 650, 300, 20));
}

TEST_F(Finding, NothingRecommendedLeavesTheHeadingOnly) {
    // Three ways of having no gifts: code 0001 with an empty list, code 0001 with a gift in the
    // list, and an empty list with no code. The second shows that 0001 wins over the list's
    // contents.
    for (const std::string& body :
         {json{{"isSuccess", "1"}, {"retCode", "0001"}, {"retInfo", json::array()}}.dump(),
          json{{"isSuccess", "1"},
               {"retCode", "0001"},
               {"retInfo", json::parse(gifts({"a"}))["retInfo"]}}
              .dump(),
          json{{"isSuccess", "1"}, {"retInfo", json::array()}}.dump()}) {
        SCOPED_TRACE(body);
        overrideBody("lptj", body);
        auto s = search();
        // An answer without gifts leaves a strip that is there but has an empty frame and no
        // pages. After a failure, as the next test shows, there is no strip at all.
        ASSERT_TRUE(s->myGiftPushScrollView());
        EXPECT_EQ(s->myGiftPushScrollView()->frame(), ui::Rect());
        EXPECT_TRUE(s->myGiftPushScrollView()->subviews().empty());
        EXPECT_FALSE(s->pageControl());
        EXPECT_FALSE(ui::testing::topAlert());
        EXPECT_TRUE(ui::testing::findByText("         您可能喜欢的商品", s->view()));
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(Finding, RecommendationFailures) {
    // First an answer with an error code, then a connection that is closed with no answer. The
    // first gives the alert with kMallErrorAlertTag, the second the alert 2026 with its fixed
    // text.
    standin::MallOverride error;
    error.retCode = "1619";
    error.msg = "会话超时";
    server_->mall().setOverride("lptj", error);
    auto s = search();
    // (the mall home under it asks for the same recommendations and shows its own alert)
    ASSERT_TRUE(s->lastAlert());
    EXPECT_EQ(s->lastAlert()->tag(), kMallErrorAlertTag);  // no time-out here
    EXPECT_FALSE(s->myGiftPushScrollView());
    dismissAlerts();
    navigation()->popViewController(false);
    ui::testing::finishAnimations();

    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    server_->mall().setOverride("lptj", hangUp);
    s = search();
    ASSERT_TRUE(s->lastAlert());
    EXPECT_EQ(s->lastAlert()->tag(), 2026);
    EXPECT_EQ(s->lastAlert()->message(),
              "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。");
    EXPECT_FALSE(s->myGiftPushScrollView());
    dismissAlerts();
}

TEST_F(Finding, AnswerAfterTheScreenWentReachesNobody) {
    standin::MallOverride slow;
    slow.delay = std::chrono::milliseconds(300);
    server_->mall().setOverride("lptj", slow);
    showMall();
    // A weak pointer watches the screen without keeping it alive. It must have expired once the
    // screen is popped and the local pointer ends, so the open request may not hold the screen.
    std::weak_ptr<ROZavuHDSearchGiftVC> gone;
    {
        auto s = std::make_shared<ROZavuHDSearchGiftVC>();
        navigation()->pushViewController(s, false);
        ui::testing::finishAnimations();
        gone = s;
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
    EXPECT_TRUE(gone.expired());
    // The condition is never true, so this runs the loop for the full 600 ms, twice the delay of
    // the answer. An alert would have come up by then.
    pump([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_FALSE(ui::testing::topAlert());
}

TEST(FindingPrices, SpecialPriceRule) {
    core::RunLoop::main();
    // `shown` is the current price if the gift counts as reduced and the plain value if not.
    // Reduced does not mean lower: in the second row the current price is 1200 against a value of
    // 1000. Zero can also be the price shown, as in the fourth row, while the lone zero in the
    // third changes nothing.
    const struct {
        const char *w, *h, *q, *r;
        bool reduced;
        long long shown;
    } cases[] = {
        {"1000", "1000", "800", "800", true, 800},     {"1000", "1200", "1000", "1000", true, 1200},
        {"1000", "1000", "1000", "0", false, 1000},    {"500", "0", "0", "0", true, 0},
        {"1000", "1000", "1000", "1000", false, 1000},
    };
    for (const auto& c : cases) {
        const MallGiftPrice p = mallGiftPrice(gift("x", c.w, c.h, c.q, c.r));
        EXPECT_EQ(p.reduced, c.reduced) << c.w << c.h << c.q << c.r;
        EXPECT_EQ(p.reduced ? p.current : p.value, c.shown);
    }
}

TEST_F(Finding, TilePricesOnTheStrip) {
    json list = json::array(
        {gift("a", "1000", "1000", "800", "800"), gift("b", "1000", "1000", "1000", "0")});
    overrideBody("lptj", json{{"isSuccess", "1"}, {"retInfo", list}}.dump());
    auto s = search();
    // The price labels are found by their y of 215. Page index 1 is the first real page, after the
    // leading copy, so tiles 0 and 1 on it are gifts a and b.
    auto texts = [&](int page, int tile) {
        std::vector<std::string> out;
        auto t =
            s->myGiftPushScrollView()->subviews().at(size_t(page))->subviews().at(size_t(tile));
        for (const auto& v : t->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->frame().y() == 215)
                out.push_back(l->text());
        return out;
    };
    EXPECT_EQ(texts(1, 0), (std::vector<std::string>{"1000", "800"}));  // crossed out, red
    EXPECT_EQ(texts(1, 1), (std::vector<std::string>{"1000"}));
}

// ---- Brand grid ----

TEST(FindingBrands, TileFramesAndContentHeight) {
    // Four tiles go to a row, 168 apart both ways, which is the 158 of a tile and a gap of 10:
    // index 3 is at 40 + 3 * 168 = 544, and index 4 starts the second row at 40 + 168 = 208.
    EXPECT_EQ(mallBrandTileFrame(0), ui::Rect(40, 40, 158, 158));
    EXPECT_EQ(mallBrandTileFrame(3), ui::Rect(544, 40, 158, 158));
    EXPECT_EQ(mallBrandTileFrame(4), ui::Rect(40, 208, 158, 158));
    EXPECT_EQ(mallBrandTileFrame(7), ui::Rect(544, 208, 158, 158));
    // The height is 100 plus 168 for each row begun: 5 brands need two rows, 100 + 336 = 436, and
    // 9 need three, 604. With no brands the 100 remain.
    const std::pair<int, double> heights[] = {{0, 100}, {4, 268}, {5, 436}, {8, 436}, {9, 604}};
    for (auto [count, height] : heights) EXPECT_EQ(mallBrandContentHeight(count), height) << count;
}

TEST_F(Finding, BrandGridOpensTheBrandsGifts) {
    auto b = brands();
    EXPECT_EQ(b->titleLabel()->text(), "礼品品牌列表");
    ASSERT_TRUE(b->scrollView());
    const auto& tiles = b->scrollView()->subviews();
    const size_t count = b->giftBrandListArray().size();
    ASSERT_EQ(count, 7u);  // the demo brands
    size_t made = 0;
    for (const auto& t : tiles)
        if (t->viewWithTag(ROZavuHDGiftBrandListVC::kNameTag)) ++made;
    EXPECT_EQ(made, count);
    EXPECT_EQ(b->scrollView()->contentSize().height, 436);
    EXPECT_TRUE(b->noBrandLabel()->isHidden());
    EXPECT_TRUE(b->tempView()->isHidden());
    // The sixth tile (index 5).
    auto button = std::dynamic_pointer_cast<ui::Button>(tiles.at(5)->subviews().front());
    ASSERT_TRUE(button);
    ASSERT_TRUE(ui::testing::tap(button));
    ASSERT_TRUE(list);
    const auto& brand = b->giftBrandListArray()[5];
    EXPECT_EQ(list->query["interfaceName"].asString(), "lppplb");
    EXPECT_EQ(list->query["wareBrandId"].asString(), brand["wareBrandId"]);
    EXPECT_EQ(list->query["wareBrandName"].asString(), brand["wareBrandName"]);
    EXPECT_EQ(list->query["sortColumn"].asString(), "SALE_AMOUNT");
    EXPECT_EQ(list->query["sortWay"].asString(), "DESC");
}

TEST_F(Finding, BrandGridEmptyAndFailures) {
    // An empty answer is not a failure: the label says that there is nothing, no grid is made, and
    // `tempView`, which a failed request shows, stays hidden.
    overrideBody("lppptj", json{{"isSuccess", "1"}, {"retInfo", json::array()}}.dump());
    auto b = brands();
    EXPECT_FALSE(b->noBrandLabel()->isHidden());
    EXPECT_EQ(b->noBrandLabel()->text(), "系统暂无推荐品牌");
    EXPECT_TRUE(b->tempView()->isHidden());
    EXPECT_FALSE(b->scrollView());
    navigation()->popViewController(false);
    ui::testing::finishAnimations();

    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    server_->mall().setOverride("lppptj", hangUp);
    b = brands();
    ASSERT_TRUE(b->lastAlert());
    EXPECT_EQ(b->lastAlert()->tag(), 2015);
    EXPECT_FALSE(b->tempView()->isHidden());
    dismissAlerts();
    // The override is lifted before the reload so that the second request gets the seven demo
    // brands. `tempView` has to be hidden right after the tap, before the test waits for the
    // answer.
    server_->mall().clearOverrides();
    ASSERT_TRUE(ui::testing::tap(b->reloadButton()));
    EXPECT_TRUE(b->tempView()->isHidden());
    EXPECT_TRUE(pump([&] { return b->userAuthentication()->outstandingCount() == 0; }));
    EXPECT_EQ(b->giftBrandListArray().size(), 7u);
    EXPECT_TRUE(b->scrollView());
}

// ---- Category tree ----

TEST_F(Finding, CategoryTreeOpensAndClosesInPlace) {
    auto c = categories();
    // The rows are one flat list, with opened children placed directly after their parent, so the
    // names in order show the whole state of the tree.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& r : c->giftCategoryArray()) out.push_back(r->record["KindName"]);
        return out;
    };
    auto tap = [&](const std::string& name) {
        const auto& rows = c->giftCategoryArray();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->record["KindName"] == name)
                return c->giftCategoryTableView()->userSelectRow(ui::IndexPath{0, int(i)});
        FAIL() << name;
    };
    auto arrow = [&](int row) {
        // The cell is asked for anew, so the arrow reflects the present state of the row and not
        // what was last drawn.
        auto cell = c->cellForRow(*c->giftCategoryTableView(), ui::IndexPath{0, row});
        auto v = std::dynamic_pointer_cast<ui::ImageView>(
            cell->contentView()->viewWithTag(ROZavuHDGiftCategoryVC::kArrowTag));
        return v && v->image() ? v->image()->name() : std::string("(none)");
    };
    using V = std::vector<std::string>;
    // The screen's own title is "礼品分类列表"; the mall bar keeps "积分商城".
    EXPECT_EQ(c->title(), "礼品分类列表");
    EXPECT_EQ(c->titleLabel()->text(), "积分商城");
    EXPECT_EQ(names(), (V{"数码电子", "生活家居", "充值卡券", "限时特惠"}));
    EXPECT_EQ(arrow(0), "rozavu_arrow_down.png");
    tap("数码电子");
    EXPECT_EQ(names(), (V{"数码电子", "手机配件", "影音娱乐", "生活家居", "充值卡券", "限时特惠"}));
    EXPECT_EQ(arrow(0), "rozavu_arrow_up.png");
    tap("影音娱乐");
    tap("生活家居");
    EXPECT_EQ(names(), (V{"数码电子", "手机配件", "影音娱乐", "音箱", "相框", "生活家居",
                          "厨房用品", "家纺", "收纳", "充值卡券", "限时特惠"}));
    EXPECT_EQ(c->giftCategoryTableView()->numberOfRows(0), 11);
    // Closing a big kind removes its middle kinds and everything open under them.
    tap("数码电子");
    // Four rows go at once, the two middle kinds and the two small ones, which leaves 11 - 4 = 7.
    // The other big kind stays open.
    EXPECT_EQ(names(),
              (V{"数码电子", "生活家居", "厨房用品", "家纺", "收纳", "充值卡券", "限时特惠"}));
    EXPECT_EQ(arrow(0), "rozavu_arrow_down.png");
    tap("数码电子");  // reopened: its middle kinds closed
    EXPECT_EQ(names()[2], "影音娱乐");
    EXPECT_EQ(names()[3], "生活家居");
    EXPECT_EQ(arrow(2), "rozavu_arrow_down.png");
    // Kinds without children open to nothing, every time.
    for (int i = 0; i < 2; ++i) {
        // The last row, at before - 1, is 限时特惠. Its arrow points up after both rounds, so a kind
        // without children does not switch back to closed.
        const size_t before = names().size();
        tap("限时特惠");
        tap("收纳");
        EXPECT_EQ(names().size(), before);
        EXPECT_EQ(arrow(int(before) - 1), "rozavu_arrow_up.png");
    }
    // A small kind opens its gift list.
    tap("影音娱乐");
    tap("音箱");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->query["interfaceName"].asString(), "lpxlcxlpjk");
    EXPECT_EQ(list->query["smallKindName"].asString(), "音箱");
    EXPECT_EQ(list->query["smallKindId"].asString(), "10010201");
    EXPECT_EQ(list->query["smallKindCode"].asString(), "10010201");
    EXPECT_EQ(list->query["sortColumn"].asString(), "SALE_AMOUNT");
    EXPECT_EQ(list->query["sortWay"].asString(), "DESC");
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    // The bar's back button lies over nothing of the tree and leaves the screen.
    auto back = c->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(ui::testing::reach(back).reachable(), true);
    ASSERT_TRUE(ui::testing::tap(back));
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), c);
}

TEST_F(Finding, CategoryTreeFailureAndRetry) {
    standin::MallOverride error;
    error.retCode = "9999";
    server_->mall().setOverride("lpdzxlcqjk", error);
    auto c = categories();
    ASSERT_TRUE(c->lastAlert());
    EXPECT_EQ(c->lastAlert()->tag(), kMallErrorAlertTag);
    EXPECT_FALSE(c->tempView()->isHidden());
    dismissAlerts();
    server_->mall().clearOverrides();
    ASSERT_TRUE(ui::testing::tap(c->reloadButton()));
    EXPECT_TRUE(pump([&] { return c->userAuthentication()->outstandingCount() == 0; }));
    EXPECT_TRUE(c->tempView()->isHidden());
    EXPECT_EQ(c->giftCategoryArray().size(), 4u);
    // Reads the parameters of the session's request after the retry: the big kinds are asked for
    // as the children of parent 1.
    const json bean = json::parse(c->userAuthentication()->request()->paramdata);
    EXPECT_EQ(bean["kindParentId"], "1");

    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    // The hang-up now meets a screen that already has its rows, and comes through `reload` itself
    // instead of the button. Its alert has a tag of its own, 2016, apart from the one for an error
    // code.
    server_->mall().setOverride("lpdzxlcqjk", hangUp);
    c->reload();
    EXPECT_TRUE(pump([&] { return c->userAuthentication()->outstandingCount() == 0; }));
    ASSERT_TRUE(c->lastAlert());
    EXPECT_EQ(c->lastAlert()->tag(), 2016);
    dismissAlerts();
}

// ---- Openers and controls ----

TEST_F(Finding, HomeOpensTheFindingScreens) {
    showMall();
    auto home = std::dynamic_pointer_cast<ROZavuHDDetailViewController>(
        navigation()->viewControllers().front());
    ASSERT_TRUE(home);
    const struct {
        int menuRow;
        const char* screen;
    } cases[] = {{0, "ROZavuHDSearchGiftVC"}, {4, "ROZavuHDGiftBrandListVC"}};
    for (const auto& c : cases) {
        home->selectMenuRow(c.menuRow);
        ui::testing::finishAnimations();
        EXPECT_STREQ(navigation()->topViewController()->className(), c.screen);
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
    // "全部分类" in the first category panel's header.
    home->selectMenuRow(2);
    ui::testing::finishAnimations();
    auto tree = std::dynamic_pointer_cast<ui::Button>(
        home->categoryTable(0)->tableHeaderView()->viewWithTag(
            ROZavuHDDetailViewController::kCategoryTreeButtonTag));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->titleForState(ui::StateNormal).value_or(""), "全部分类");
    ASSERT_TRUE(ui::testing::tap(tree));
    ui::testing::finishAnimations();
    EXPECT_STREQ(navigation()->topViewController()->className(), "ROZavuHDGiftCategoryVC");
    EXPECT_FALSE(home->categoriesShown());
}

TEST_F(Finding, EveryControlTapped) {
    auto s = search();
    const struct {
        int tag;
        std::function<bool()> effect;
    } searchControls[] = {
        {7, [&] { return s->brandPopController() && s->brandPopController()->isPopoverVisible(); }},
        {10,
         [&] { return s->valuePopController() && s->valuePopController()->isPopoverVisible(); }},
        {11, [&] { return bool(list); }},
    };
    for (const auto& c : searchControls) {
        SCOPED_TRACE(c.tag);
        // A popover left open by the previous control could lie over the next one.
        for (auto& p : ui::Popover::visiblePopovers()) p->dismiss(false);
        ASSERT_TRUE(ui::testing::tap(s->detailView()->viewWithTag(c.tag)));
        ui::testing::finishAnimations();
        EXPECT_TRUE(c.effect());
        // Only the search button pushes a screen; the two pick fields stay on the form and need no
        // pop.
        if (navigation()->topViewController() != s) {
            navigation()->popViewController(false);
            ui::testing::finishAnimations();
        }
    }
    for (auto& p : ui::Popover::visiblePopovers()) p->dismiss(false);
    // The tap-catcher ends editing.
    ASSERT_TRUE(ui::testing::tap(s->searchName()));
    ASSERT_TRUE(ui::testing::tap(s->detailView()->viewWithTag(2)));
    EXPECT_FALSE(s->searchName()->isEditing());
    EXPECT_TRUE(s->isCheck());
    // A strip tile opens its gift.
    auto tile = s->myGiftPushScrollView()->subviews().at(1)->viewWithTag(
        ROZavuHDSearchGiftVC::kTileButtonTag + 0);
    ASSERT_TRUE(ui::testing::tap(tile));
    ui::testing::finishAnimations();
    EXPECT_TRUE(detail);
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    // The back button.
    ASSERT_TRUE(ui::testing::tap(s->backButton()));
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), s);
}

TEST_F(Finding, LayoutInBothOrientations) {
    showMall();
    for (const char* name :
         {"ROZavuHDSearchGiftVC", "ROZavuHDGiftBrandListVC", "ROZavuHDGiftCategoryVC"}) {
        SCOPED_TRACE(name);
        auto vc = shell::FeatureScreens::make(name);
        ASSERT_TRUE(vc);
        navigation()->pushViewController(vc, false);
        ui::testing::finishAnimations();
        // Parts such as the recommendations strip are made when their answer has come.
        pump([&] {
            return ui::testing::layoutMismatches(*vc, ui::InterfaceOrientation::LandscapeLeft)
                .empty();
        });
        for (auto o :
             {ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait}) {
            turn(o);
            for (const auto& m : ui::testing::layoutMismatches(*vc, o)) ADD_FAILURE() << m;
        }
        // The loop ends in portrait, so this brings the next screen back to a landscape start.
        turn(ui::InterfaceOrientation::LandscapeLeft);
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
}

}  // namespace
}  // namespace mallframetest
