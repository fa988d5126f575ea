// The home page's banner carousel: slots and tags of an advert list, the timer's advance and
// the wrap-around jumps, dragging, and what a tapped advert opens and counts.
#include "MainPageFakes.h"
#include "ShellFixture.h"

#include "platform/ui/WebViewRecordingEngine.h"
#include "shell/FeatureScreens.h"

namespace shelltest {
namespace {

using shell::MainPageViewController;

// Feeds advert lists to a home page and reads the outcome back from its scroll view, page control
// and timer. A request sender set in the fixture replaces real requests: it logs the codes and
// keeps the callback of request 97, through which a test hands in its answer. A province change
// has to come first, since that makes the page send 97. Positions are measured in slots, the x
// offset divided by the scroll view's width W, which the fixture reads once the view is loaded.
core::Value advert(const std::string& code, const std::string& type = "1",
                   const std::string& visit = "2", const std::string& url = "2001") {
    return core::Value::dictionary({{"AdCode", code},
                                    {"AdName", "广告" + code},
                                    {"AdType", type},
                                    {"AdVisitType", visit},
                                    {"AdURL", url},
                                    {"IMGUrl", ""}});
}

std::shared_ptr<DataStruct> adverts(core::Array list) {
    return answer(0, core::Value::dictionary({{"ADList", core::Value(std::move(list))}}));
}

class Banner : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The factory stores the page it makes in detail, so a null detail after a tap means that
        // nothing was opened.
        shell::FeatureScreens::registerFactory("DetailPresentViewController", [this] {
            detail = std::make_shared<FakeDetailPage>();
            return detail;
        });
        page = std::make_shared<MainPageViewController>(std::make_shared<FakeHost>());
        // Callbacks are pointers to members and hold no page, so answer97 has to name the page it
        // calls them on.
        page->setRequestSender([this](int code, MainPageViewController::Callback cb) {
            sent.push_back(code);
            if (code == 97) last97 = cb;
        });
        // Loading the view comes before reading W; the slot arithmetic below divides by that
        // width.
        page->view();
        W = page->scrollView_()->frame().size.width;
    }
    // The registered factory captures this fixture, so the registry is reset before the fixture
    // goes away.
    void TearDown() override {
        page.reset();
        detail.reset();
        shell::FeatureScreens::reset();
        ShellFixture::TearDown();
    }
    // Shows a province's advert list as its answer would.
    void show(core::Array list) {
        page->passValue("北京");
        answer97(adverts(std::move(list)));
    }
    void answer97(std::shared_ptr<DataStruct> result) {
        // A failed ASSERT leaves just this helper, but it keeps a null member pointer from being
        // called.
        ASSERT_NE(last97, nullptr);
        ((*page).*last97)(std::move(result));
    }
    std::vector<int> tags() const {
        std::vector<int> out;
        for (const auto& b : ui::testing::findAllOf<ui::Button>(page->scrollView_()))
            out.push_back(b->tag());
        return out;
    }
    // Same traversal as tags(), so entry i of both lists describes the same button.
    std::vector<double> buttonSlots() const {
        std::vector<double> out;
        for (const auto& b : ui::testing::findAllOf<ui::Button>(page->scrollView_()))
            out.push_back(b->frame().origin.x / W);
        return out;
    }
    int dot() const { return page->pageControl_()->currentPage(); }
    double slot() const { return page->scrollView_()->contentOffset().x / W; }
    void toSlot(double s) { page->scrollView_()->setContentOffset(ui::Point(s * W, 0)); }

    std::shared_ptr<MainPageViewController> page;
    std::shared_ptr<FakeDetailPage> detail;
    MainPageViewController::Callback last97 = nullptr;
    double W = 0;
};

TEST_F(Banner, SlotsAndTagsOfAnAdvertList) {
    // Buttons come in the order adverts, copy of the first, copy of the last. With n = 3 the
    // adverts fill slots 1 to 3, the copy of advert 0 sits in slot 4 and that of advert 2 in slot
    // 0. With n = 1 both copies show the one advert, hence three tags of 0.
    struct Case {
        int n;
        std::vector<int> tags;
        std::vector<double> slots;
    } cases[] = {{3, {0, 1, 2, 0, 2}, {1, 2, 3, 4, 0}}, {1, {0, 0, 0}, {1, 2, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        core::Array list;
        for (int i = 0; i < c.n; ++i) list.push_back(advert("A" + std::to_string(i)));
        page->passValue("全国");  // so that the next province is a change
        show(list);
        EXPECT_EQ(page->pageControl_()->numberOfPages(), c.n);
        // Two slots more than adverts, for the copies at both ends: 3 adverts make a content 5
        // widths wide.
        EXPECT_EQ(page->scrollView_()->contentSize().width, (c.n + 2) * W);
        EXPECT_EQ(tags(), c.tags);
        EXPECT_EQ(buttonSlots(), c.slots);
        EXPECT_EQ(ui::testing::findAllOf<ui::ImageView>(page->scrollView_()).size(),
                  size_t(c.n + 2));
    }
}

TEST_F(Banner, AdvertWithoutCodeHasNoButtonAndEmptyListKeepsTheDefaults) {
    core::Array list{advert("A0"), advert(""), advert("A2")};
    show(list);
    // Tags stay list positions: the blank advert leaves a gap at 1 instead of moving A2 down. The
    // second 0 and 2 are the copies at the ends.
    EXPECT_EQ(tags(), (std::vector<int>{0, 2, 0, 2}));

    page->passValue("广东");
    answer97(adverts(core::Array()));
    // The default pictures follow the same layout: 4 dots, and 4 + 2 = 6 slots with the copies.
    EXPECT_EQ(page->pageControl_()->numberOfPages(), 4);
    EXPECT_EQ(page->scrollView_()->contentSize().width, 6 * W);
    EXPECT_TRUE(tags().empty());

    // A failed answer leaves the default pictures without an alert.
    page->passValue("上海");
    answer97(answer(-1, core::Value::dictionary(), "尊敬的用户，您好"));
    EXPECT_EQ(page->pageControl_()->numberOfPages(), 4);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

TEST_F(Banner, TimerAdvancesAndWrapsAround) {
    show({advert("A0"), advert("A1"), advert("A2")});
    // The ticks below are fired by hand, so the test doesn't wait out the interval.
    ASSERT_TRUE(page->adTimer_() && page->adTimer_()->isValid());
    EXPECT_EQ(page->adTimer_()->interval(), std::chrono::milliseconds(5000));
    EXPECT_TRUE(page->adTimer_()->repeats());
    // Slot 0 holds the copy of the last advert, so the banner starts at slot 1, and dot = slot - 1
    // for the adverts themselves.
    EXPECT_EQ(slot(), 1);
    EXPECT_EQ(dot(), 0);
    // From the first advert: a jump to slot 1, then on to slot 2.
    page->adTimer_()->fire();
    EXPECT_EQ(slot(), 2);
    EXPECT_EQ(dot(), 1);
    page->adTimer_()->fire();
    EXPECT_EQ(slot(), 3);
    EXPECT_EQ(dot(), 2);
    // After the last advert: the copy of the first in slot n + 1, showing dot 0 ...
    page->adTimer_()->fire();
    EXPECT_EQ(slot(), 4);
    EXPECT_EQ(dot(), 0);
    // ... and the next tick jumps to slot 1 and scrolls to slot 2.
    page->adTimer_()->fire();
    EXPECT_EQ(slot(), 2);
    EXPECT_EQ(dot(), 1);
}

TEST_F(Banner, DecelerationJumpsToTheSamePicture) {
    show({advert("A0"), advert("A1"), advert("A2")});
    // With three adverts, slot 0 is the copy of the last and jumps to slot 3; slot 4 is the copy
    // of the first and jumps to slot 1. Slot 2 is no copy and stays where it is.
    struct Case {
        double from, to;
        int dot;
    } cases[] = {{0, 3, 2}, {4, 1, 0}, {2, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        toSlot(c.from);
        page->scrollViewDidEndDecelerating(*page->scrollView_());
        EXPECT_EQ(slot(), c.to);
        EXPECT_EQ(dot(), c.dot);
    }
}

TEST_F(Banner, DraggingPausesTheTimerButTheGridDoesNot) {
    show({advert("A0"), advert("A1")});
    auto timer = page->adTimer_();
    // The page gets drag calls for the tile grid too and must tell the two scroll views apart by
    // the sender.
    page->scrollViewWillBeginDragging(*page->backgroundView());
    EXPECT_TRUE(timer->isValid());

    page->scrollViewWillBeginDragging(*page->scrollView_());
    EXPECT_FALSE(timer->isValid());
    page->scrollViewDidEndDragging(*page->scrollView_(), true);
    ASSERT_TRUE(page->adTimer_());
    EXPECT_TRUE(page->adTimer_()->isValid());
    // The stopped timer is replaced, not restarted. The local pointer keeps the old one alive, so
    // the new one can't share its address.
    EXPECT_NE(page->adTimer_(), timer);
}

TEST_F(Banner, TapsOpenByTypeAndCountOnlyWhatOpens) {
    CommonClass::getLocCommonDict().remove("staticalTapInfo");
    show({advert("P1", "1"), advert("N2", "2"), advert("X3", "3"),
          advert("W4", "1", "1", "https://localhost/ad/winter.html"),
          advert("J5", "2", "1", "javascript:alert(1)")});
    // Visit "2" opens by type: "1" asks for code 36, "2" for 35, and "3" opens nothing. Visit "1"
    // opens the address with code 0, whatever the type, but the javascript: address of J5 is
    // turned down.
    struct Case {
        int tag;
        const char* adCode;
        int code;  // -1: nothing opened
        bool counted;
    } cases[] = {{0, "P1", 36, true},
                 {1, "N2", 35, true},
                 {2, "X3", -1, false},
                 {3, "W4", 0, true},
                 {4, "J5", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        detail.reset();
        // Drops the 97 sent by show and whatever the previous case sent, so the check for 102 sees
        // this tap alone.
        sent.clear();
        CommonClass::getLocCommonDict().remove("staticalTapInfo");
        // The copies at the ends repeat tags 0 and 4, so the tag isn't enough. The x test picks
        // the original in slot tag + 1: for tag 0 that is slot 1, not the copy in slot 6.
        for (const auto& b : ui::testing::findAllOf<ui::Button>(page->scrollView_()))
            if (b->tag() == c.tag && b->frame().origin.x == (c.tag + 1) * W)
                b->sendActions(ui::TouchUpInside);
        // The selected index is updated even when the tap opens nothing.
        EXPECT_EQ(page->selectCount_(), c.tag);
        if (c.code < 0) {
            EXPECT_EQ(detail, nullptr);
        } else {
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->codes, std::vector<int>{c.code});
            EXPECT_EQ(detail->superViewController(), page);
            EXPECT_TRUE(detail->view()->isDescendantOf(*page->view()));
            EXPECT_EQ(detail->properties["mainTitle_"].toString(), "广告" + std::string(c.adCode));
            EXPECT_TRUE(detail->properties["onlineDate_"].isNull());
        }
        const core::Value tap = CommonClass::getLocCommonDict().get("staticalTapInfo");
        // The stored record and request 102 go together: an advert that opens leaves both, one
        // that doesn't leaves neither.
        EXPECT_EQ(!tap.isNull(), c.counted);
        EXPECT_EQ(sent == std::vector<int>{102}, c.counted);
        if (c.counted) {
            EXPECT_EQ(tap["staticalType"].toString(), "1");
            EXPECT_EQ(tap["staticalCode"].toString(), c.adCode);
            EXPECT_EQ(detail->properties["bussinessDirCode_"].toString(), c.adCode);
        }
    }
}

TEST_F(Banner, WebAdvertFillsTheDetailPageWithThePage) {
    show({advert("W4", "1", "1", "https://localhost/ad/winter.html")});
    page->singleTapAction(0);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->field_->text(), "优惠活动");
    EXPECT_TRUE(detail->date_->isHidden());
    EXPECT_TRUE(detail->middle_->isHidden());
    // From the middle picture's top to the background's bottom, x and width kept.
    EXPECT_EQ(detail->web_->frame(), ui::Rect(20, 120, 660, 570));
    EXPECT_TRUE(detail->web_->scalesPageToFit());
    auto* engine = ui::WebViewRecordingEngine::of(*detail->web_);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->loads().size(), 1u);
    EXPECT_EQ(engine->loads()[0].url, "https://localhost/ad/winter.html");
}

}  // namespace
}  // namespace shelltest
