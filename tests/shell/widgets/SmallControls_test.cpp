// The small shared controls: tab button layouts and highlight looks, the underlined button,
// the picture page control and the five-star rating view.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"
#include "shell/widgets/GrayPageControl.h"
#include "shell/widgets/RatingView.h"
#include "shell/widgets/UICustomTabButton.h"
#include "shell/widgets/UIUnderlinedButton.h"

namespace {

using shell::UICustomTabButton;
using widgettest::RecordingContext;

// Drives four small controls directly and compares frames, picture names, colours and recorded
// drawing calls with worked-out values. Controls that draw themselves are handed a
// RecordingContext, while the rating view sits in the key window and gets real taps. Pictures are
// written to the resource folder in SetUp and then recognised by file name; a missing image
// becomes an empty name here, so it can be compared like the others.
std::string nameOf(const ui::ImagePtr& image) {
    return image ? image->name() : "";
}

class SmallControlsTest : public widgettest::WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        picture("tab.png", {20, 30});
        picture("tab_on.png", {20, 30}, ui::Color::blue());
        picture("ico2nd_selected.png", {200, 60});
    }
};

TEST_F(SmallControlsTest, TabButtonLayouts) {
    // One row for each way of naming the button, with and without a picture. The 30-point picture
    // is centred in the 60-point height, so its y is 15. A missing picture has an empty frame at
    // mid-height, y 30, whose x is where the picture's right edge would be: 31 + 20 = 51 for the
    // query menu and 48 + 20 = 68 for the segment tab. The title then takes the full 200 points
    // and is centred.
    struct Case {
        const char* what;
        int btFrom;
        bool sectionBar;
        std::optional<std::string> picture;
        ui::Rect pictureFrame;
        ui::Rect titleFrame;
        ui::TextAlignment alignment;
        ui::Color titleColor;
    };
    const ui::Color grey{0.2, 0.2, 0.2, 1};
    const std::vector<Case> cases = {
        {"section bar", 0, true, "tab.png", {23, 15, 20, 30}, {55, 22, 50, 18},
         ui::TextAlignment::Left, ui::Color::white()},
        {"query menu", 0, false, "tab.png", {31, 15, 20, 30}, {59, 21, 160, 18},
         ui::TextAlignment::Left, grey},
        {"segment tab", 1, false, "tab.png", {48, 15, 20, 30}, {81, 22, 160, 16},
         ui::TextAlignment::Left, grey},
        {"query menu without picture", 0, false, std::nullopt, {51, 30, 0, 0}, {0, 21, 200, 18},
         ui::TextAlignment::Center, grey},
        {"segment tab without picture", 1, false, std::nullopt, {68, 30, 0, 0},
         {0, 22, 200, 16}, ui::TextAlignment::Center, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tab = std::make_shared<UICustomTabButton>(ui::Rect{0, 0, 200, 60});
        // Both families without a section bar go through initPicName, so this value alone
        // separates the query menu (0) from the segment tab (1).
        tab->setBtFrom(c.btFrom);
        if (c.sectionBar)
            tab->picName(c.picture, "tab_on.png", "查询");
        else
            tab->initPicName(c.picture, "tab_on.png", "查询");
        // Despite its name, titleView_ is the picture view; the text is in titleLabel_.
        EXPECT_EQ(tab->titleView_()->frame(), c.pictureFrame);
        EXPECT_EQ(tab->titleLabel_()->frame(), c.titleFrame);
        EXPECT_EQ(tab->titleLabel_()->text(), "查询");
        EXPECT_EQ(tab->titleLabel_()->font(), ui::Font::systemFont(18));
        EXPECT_EQ(tab->titleLabel_()->textAlignment(), c.alignment);
        EXPECT_EQ(tab->titleLabel_()->textColor(), c.titleColor);
        EXPECT_EQ(nameOf(tab->titleView_()->image()), c.picture.value_or(""));
        // The picture view first, then the label.
        ASSERT_GE(tab->subviews().size(), 2u);
        // Counted from the end, because the button may hold other subviews before these two. The
        // size check above keeps the subtraction from wrapping below zero.
        EXPECT_EQ(tab->subviews()[tab->subviews().size() - 2], tab->titleView_());
        EXPECT_EQ(tab->subviews().back(), tab->titleLabel_());
    }
}

TEST_F(SmallControlsTest, TabButtonHighlightLooks) {
    // Segment tabs switch picture and title colour.
    auto segment = std::make_shared<UICustomTabButton>(ui::Rect{0, 0, 200, 60});
    segment->setBtFrom(1);
    segment->initPicName("tab.png", "tab_on.png", "套餐");
    // The call returns the button itself, so it can be chained.
    EXPECT_EQ(segment->Hilighted(), segment);
    EXPECT_EQ(nameOf(segment->titleView_()->image()), "tab_on.png");
    EXPECT_EQ(segment->titleLabel_()->textColor(), ui::Color::rgb255(18, 131, 233));
    // A segment tab shows its highlight in the picture and title only; the background stays empty.
    EXPECT_EQ(segment->backgroundImageForState(ui::StateNormal), nullptr);
    segment->unHilighted();
    EXPECT_EQ(nameOf(segment->titleView_()->image()), "tab.png");
    EXPECT_EQ(segment->titleLabel_()->textColor(), (ui::Color{0.2, 0.2, 0.2, 1}));

    // Section-bar buttons switch their background, and keep it without a highlighted name.
    auto section = std::make_shared<UICustomTabButton>(ui::Rect{0, 0, 200, 60});
    section->picName("tab.png", "tab_on.png", "首页");
    section->Hilighted();
    EXPECT_EQ(nameOf(section->backgroundImageForState(ui::StateNormal)), "tab_on.png");
    section->unHilighted();
    EXPECT_EQ(section->backgroundImageForState(ui::StateNormal), nullptr);

    auto bare = std::make_shared<UICustomTabButton>(ui::Rect{0, 0, 200, 60});
    bare->picName("tab.png", std::nullopt, "更多");
    // A background set beforehand tells "left alone" from "cleared": without a highlighted name,
    // Hilighted must not touch it.
    bare->setBackgroundImage(ui::Image::named("tab.png"), ui::StateNormal);
    bare->Hilighted();
    EXPECT_EQ(nameOf(bare->backgroundImageForState(ui::StateNormal)), "tab.png");

    // The query menu's pair, whatever the family.
    auto query = std::make_shared<UICustomTabButton>(ui::Rect{0, 0, 200, 60});
    query->initPicName("tab.png", "tab_on.png", "我的账单");
    // This pair changes three things at once: the picture, the background and the title colour.
    // Its counterpart has to undo all three, or a deselected entry would keep part of the selected
    // look.
    EXPECT_EQ(query->queryHilighted(), query);
    EXPECT_EQ(nameOf(query->titleView_()->image()), "tab_on.png");
    EXPECT_EQ(nameOf(query->backgroundImageForState(ui::StateNormal)), "ico2nd_selected.png");
    EXPECT_EQ(query->titleLabel_()->textColor(), ui::Color::white());
    query->queryUnHilighted();
    EXPECT_EQ(nameOf(query->titleView_()->image()), "tab.png");
    EXPECT_EQ(query->backgroundImageForState(ui::StateNormal), nullptr);
    EXPECT_EQ(query->titleLabel_()->textColor(), (ui::Color{0.2, 0.2, 0.2, 1}));
}

TEST_F(SmallControlsTest, UnderlineRunsUnderTheTitleAlongTheBottom) {
    auto button = shell::UIUnderlinedButton::underlinedButton();
    button->setFrame({0, 0, 100, 30});
    button->setTitleColor(ui::Color::blue());
    button->titleLabel()->setFont(ui::Font::systemFont(15));
    struct Case {
        std::string title;
        double least, most;
    };
    // Two CJK characters take 30 points; a long title is cut to the button's width.
    for (const Case& c : {Case{"详情", 30, 30}, Case{"这是一个很长很长很长的按钮标题", 80, 100}}) {
        SCOPED_TRACE(c.title);
        button->setTitle(c.title);
        // drawRect is called by hand below, so the layout for the new title has to be brought up
        // to date first.
        button->layoutIfNeeded();
        ASSERT_TRUE(button->hasCustomDrawing());
        RecordingContext context;
        button->drawRect(context, button->bounds());
        ASSERT_EQ(context.lines.size(), 1u);
        // The line starts at x 22 for both titles and lies on the bottom edge, y 30; only its
        // right end moves, to 52 for the short title.
        EXPECT_EQ(context.lines[0].from, (ui::Point{22, 30}));
        EXPECT_EQ(context.lines[0].to.y, 30);
        EXPECT_LE(context.lines[0].to.x - 22, c.most);
        EXPECT_GE(context.lines[0].to.x - 22, c.least);
        EXPECT_EQ(context.lines[0].color, ui::Color::blue());
        EXPECT_EQ(context.lines[0].width, 2);
    }
}

TEST_F(SmallControlsTest, PageControlDrawsItsPicturesCentred) {
    picture("dot_on.png", {8, 8});
    picture("dot.png", {8, 8}, ui::Color::gray());
    auto pages = std::make_shared<shell::GrayPageControl>(ui::Rect{0, 0, 100, 20}, "dot_on.png",
                                                          "dot.png");
    EXPECT_FALSE(pages->isUserInteractionEnabled());
    EXPECT_TRUE(pages->hasCustomDrawing());
    // Clear tints keep the control's ordinary dots from showing along with the pictures.
    EXPECT_EQ(pages->currentPageIndicatorTintColor(), ui::Color::clear());
    EXPECT_EQ(pages->pageIndicatorTintColor(), ui::Color::clear());

    pages->setNumberOfPages(3);
    const auto generation = pages->displayGeneration();
    pages->setCurrentPage(1);
    // The dots are custom drawing, so a page change must ask for a redraw or the old dot would
    // stay lit.
    EXPECT_GT(pages->displayGeneration(), generation);

    RecordingContext context;
    pages->drawRect(context, pages->bounds());
    ASSERT_EQ(context.images.size(), 3u);
    const std::vector<std::string> names = {"dot.png", "dot_on.png", "dot.png"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(context.images[i].image, names[i]);
        // Three dots of 8 with gaps of 6 take 36 points, so they start at (100 - 36) / 2 = 32 and
        // step by 14: 32, 46, 60. Vertically (20 - 8) / 2 gives 6.
        EXPECT_EQ(context.images[i].rect, (ui::Rect{32 + 14.0 * i, 6, 8, 8}));
    }

    // One page hidden for a single page, and no pages at all, draw nothing.
    pages->setHidesForSinglePage(true);
    for (int n : {1, 0}) {
        SCOPED_TRACE(n);
        pages->setNumberOfPages(n);
        RecordingContext none;
        pages->drawRect(none, pages->bounds());
        EXPECT_TRUE(none.images.empty());
    }
}

// Keeps every notification in order, so a test can check how often the delegate was told as well
// as the values.
class RecordingRatings : public shell::RatingViewDelegate {
  public:
    void ratingChanged(float rating) override { ratings.push_back(rating); }
    std::vector<float> ratings;
};

class RatingViewTest : public SmallControlsTest {
  protected:
    // The base set-up comes first because it makes the window and resource folder used here. The
    // three pictures differ in size on purpose: the greatest width, 22, comes from the half star
    // and the greatest height, 20, from the light one.
    void SetUp() override {
        SmallControlsTest::SetUp();
        picture("star_dark.png", {20, 18}, ui::Color::gray());
        picture("star_half.png", {22, 16}, ui::Color::yellow());
        picture("star_light.png", {21, 20}, ui::Color::yellow());
        // The 10 x 10 size is only a start; setting the images resizes the view and keeps its
        // origin.
        rating = std::make_shared<shell::RatingView>(ui::Rect{100, 100, 10, 10});
        rating->setImagesDeselected("star_dark.png", "star_half.png", "star_light.png", ratings);
        window->addSubview(rating);
    }
    std::vector<std::string> stars() const {
        std::vector<std::string> out;
        // Stars are numbered from 1 to 5, not from 0.
        for (int k = 1; k <= 5; ++k) out.push_back(nameOf(rating->star(k)->image()));
        return out;
    }
    // Taps at `x` points from the view's left edge.
    void tapAt(double x) { ui::testing::tapAt({100 + x, 110}); }

    std::shared_ptr<RecordingRatings> ratings = std::make_shared<RecordingRatings>();
    std::shared_ptr<shell::RatingView> rating;
};

TEST_F(RatingViewTest, SetUpSizesTheStarsByTheLargestPicture) {
    // Stars 22 x 20 (the largest width and height), 10 points apart.
    EXPECT_EQ(rating->frame(), (ui::Rect{100, 100, 150, 20}));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rating->star(k)->frame(), (ui::Rect{(k - 1) * 32.0, 0, 22, 20}));
    }
    EXPECT_EQ(rating->rating(), 0);
    EXPECT_EQ(stars(), std::vector<std::string>(5, "star_dark.png"));
}

TEST_F(RatingViewTest, DisplayRatingFillsHalfAndWholeStars) {
    const std::string empty = "star_dark.png", half = "star_half.png", full = "star_light.png";
    struct Case {
        float rating;
        std::vector<std::string> stars;
    };
    // Star k is whole from a rating of k and half from k - 0.5, so 0.4 lights none and 0.5 half of
    // the first. Going from 5.0 down to 0.5 also shows that stars lit earlier are emptied again.
    const std::vector<Case> cases = {
        {2.5f, {full, full, half, empty, empty}},
        {0.4f, {empty, empty, empty, empty, empty}},
        {5.0f, {full, full, full, full, full}},
        {0.5f, {half, empty, empty, empty, empty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        rating->displayRating(c.rating);
        EXPECT_EQ(stars(), c.stars);
        // The rating is kept and reported as given, not rounded to what the stars show: 0.4 stays
        // 0.4 with five empty stars.
        EXPECT_EQ(rating->rating(), c.rating);
        EXPECT_EQ(ratings->ratings.back(), c.rating);
    }
    // One notification for each call and none from the set-up.
    EXPECT_EQ(ratings->ratings.size(), cases.size());
}

TEST_F(RatingViewTest, MissingPartlyPictureUsesTheEmptyOne) {
    rating->setImagesDeselected("star_dark.png", std::nullopt, "star_light.png", ratings);
    rating->displayRating(1.5f);
    EXPECT_EQ(nameOf(rating->star(2)->image()), "star_dark.png");
}

TEST_F(RatingViewTest, TouchSetsWholeStarsOnceAndGapsDoNothing) {
    // Star 1 covers 0 to 22 and star 2 starts at 32, so 27 hits neither.
    tapAt(27);  // the gap between stars 1 and 2
    EXPECT_TRUE(ratings->ratings.empty());

    tapAt(64 + 5);  // star 3
    EXPECT_EQ(ratings->ratings, std::vector<float>{3});
    EXPECT_EQ(rating->rating(), 3);
    // Star 3 covers 64 to 86. A tap at 69 or 84 gives 3, wherever in the star it lands, and the
    // repeated value is not reported again.
    tapAt(64 + 20);  // star 3 again
    EXPECT_EQ(ratings->ratings, std::vector<float>{3});

    // The left edge belongs to the star, and a tap can lower the rating.
    tapAt(0);  // the left edge of star 1
    EXPECT_EQ(ratings->ratings, (std::vector<float>{3, 1}));
}

}  // namespace
