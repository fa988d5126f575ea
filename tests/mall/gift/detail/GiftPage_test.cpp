// The gift page built from a gift record, measured with the fixed-advance text metrics:
// thumbnails, price rows, points, rating, stock block, exchange block and notes; the region
// chooser's columns and rows; the delivery-fee request and its answer against the stand-in;
// and the page's own controls.
#include "tests/mall/frame/MallFrameFixture.h"
#include "standin/MallService.h"

#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WebViewRecordingEngine.h"

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using mall::gift::ROZavuHDGiftDetialVC;
using PageJson = nlohmann::json;

// The screen with its page answer reachable, so a case builds the page from its own record.
class GiftPageProbe : public ROZavuHDGiftDetialVC {
  public:
    using ROZavuHDGiftDetialVC::receiveDeliveryFee;
    using ROZavuHDGiftDetialVC::receivePage;
};

// A plain on-sale gift open to every province, with one picture and every brand at 300.
PageJson baseGift() {
    // The base values that the cases rely on: price 300 for each brand and for the general price,
    // storage type 1 so the stock block shows, delivery region 11/1101/110105 with fee 10, and
    // empty notes. A case copies the record and changes just the keys it is about.
    return PageJson::parse(R"({
        "wareId": "W0001", "wareName": "充电宝 1号", "wareCode": "LP100001",
        "wareImages": [{"fileName": "ware01.jpg"}],
        "hCurValue": 300, "rCurValue": 300, "qCurValue": 300, "wareIntegralValue": 300,
        "wareStorageType": 1, "provinceCode": "00",
        "provinces": [["00", "四川"], ["江苏"], ["北京", "上海", "北京"]],
        "deliverFeeIntegralDTO": {"provinceCode": "11", "cityCode": "1101",
                                  "countyCode": "110105", "integralValue": 10},
        "persons": 12, "avgScore": 3.5, "wareStatus": 1, "isClientChannel": "1",
        "isDirectExchangeWare": {"isSuccess": "1"},
        "importantDesc": "", "viewSMSExchange": 0, "htmlDesc": "<p>说明</p>"})");
}

// One screen serves a whole case, so a second build() refreshes a page that already exists, and
// the cases use that to check that old rows, buttons and notes go away. A case that needs a first
// page drops `screen` before it builds again.
class GiftPage : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        // The fixed-advance metrics are in place before the mall is shown, so label widths and
        // heights do not depend on installed fonts and the frames can be compared exactly.
        ui::TextMetrics::setCurrent(std::make_shared<ui::FixedAdvanceTextMetrics>());
        mall::gift::registerScreens();
        showMall();
    }
    void TearDown() override {
        // The screen is released first, while the text metrics and the base fixture that it was
        // opened with are still there.
        screen.reset();
        ui::TextMetrics::setCurrent(nullptr);
        MallFrameFixture::TearDown();
    }
    // Pushes the screen for the demo gift and waits for its own page.
    void open() {
        screen = std::make_shared<GiftPageProbe>();
        screen->setGiftInfoDict(
            core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}));
        navigation()->pushViewController(screen, true);
        // The push is animated, so it is run to its end before settle() waits for the answer to
        // the page's own request.
        ui::testing::finishAnimations();
        settle();
    }
    void settle() {
        // A failed ASSERT_TRUE returns from settle() alone: the failure is recorded, the
        // animations below are not finished, and the calling helper or case goes on. The second
        // finishAnimations() ends what the answers themselves set moving.
        ASSERT_TRUE(pump([&] { return screen->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // Opens the screen and builds the page from `gift`.
    void build(const PageJson& gift) {
        // Opening happens on the first build only. open() also lets the server's own page arrive,
        // so `gift` is laid over that page unless the page request was refused.
        if (!screen) open();
        screen->receivePage(gift);
    }
    ui::ViewPtr tagged(int tag) const { return screen->detailView()->viewWithTag(tag); }
    std::string labelText(int tag) const {
        auto l = std::dynamic_pointer_cast<ui::Label>(tagged(tag));
        return l ? l->text() : "<none>";
    }
    // The names of the five stars.
    std::vector<std::string> stars() const {
        std::vector<std::string> out;
        // The stars sit two levels down, inside a row of the column. The search takes images with
        // "grade" in their name, in subview order, so the result can be compared from the first
        // star to the last.
        for (const auto& v : screen->giftInfoView()->subviews())
            for (const auto& s : v->subviews())
                if (auto image = std::dynamic_pointer_cast<ui::ImageView>(s))
                    if (image->image() && image->image()->name().find("grade") != std::string::npos)
                        out.push_back(image->image()->name());
        return out;
    }
    // The rating row and the stock block of the column (by their frames' sizes).
    ui::ViewPtr columnBlock(double width, double height) const {
        // The sizes are compared exactly, and the first match is returned. 310 by 30 finds the
        // rating row and 310 by 65 the stock block; nullptr means that the column has no block of
        // that size.
        for (const auto& v : screen->giftInfoView()->subviews())
            if (v->frame().size.width == width && v->frame().size.height == height) return v;
        return nullptr;
    }
    // Collects the fee requests the server has received since its list was last cleared, picked
    // out by the endpoint path and the business code "yfcx". Cases clear the list just before the
    // step they count.
    std::vector<PageJson> feeBeans() const {
        std::vector<PageJson> out;
        for (const auto& r : server_->received()) {
            if (r.path != mall::frame::kMallEndpointPath) continue;
            // Parsing runs without exceptions: a missing or malformed field becomes a discarded
            // value, which is not an object, and the next line passes over it.
            auto bean = PageJson::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
            if (bean.is_object() && bean.value("busicode", "") == "yfcx") out.push_back(bean);
        }
        return out;
    }
    // The object is a local one, yet pages built afterwards show the points 5200, so what the
    // setters write outlives it. The confirmation therefore lasts past this call, and a case that
    // needs a guest again has to undo it.
    static void confirm(const std::string& province) {
        mall::frame::ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserProvince(province);
        s.setUserValue("5200");
    }

    // Null until open() runs; build() reads that as the sign to open a screen.
    std::shared_ptr<GiftPageProbe> screen;
};

// ---- Layout ----

TEST_F(GiftPage, ThumbnailsStandCentredOrScrollAndTheMainPictureKeepsItsButton) {
    // Pictures are 70 wide at a step of 75. Up to three are centred: three stand at 7, 82 and 157,
    // and a single one takes the middle place, 82. Four start at 0 and need 4 * 75 = 300 of
    // content width.
    struct Case {
        int pictures;
        std::vector<double> xs;
        double contentWidth;
    } cases[] = {{0, {}, 0}, {1, {82}, 75}, {3, {7, 82, 157}, 225}, {4, {0, 75, 150, 225}, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        PageJson gift = baseGift();
        gift["wareImages"] = PageJson::array();
        for (int i = 0; i < c.pictures; ++i)
            gift["wareImages"].push_back({{"fileName", "ware0" + std::to_string(i + 1) + ".jpg"}});
        build(gift);
        const auto& strip = screen->myDetailImageScrollView();
        for (size_t i = 0; i < c.xs.size(); ++i) {
            // Two views belong to a picture, tagged 1000 + i and 100 + i, and they cover the same
            // rectangle.
            ASSERT_TRUE(strip->viewWithTag(1000 + int(i)));
            EXPECT_EQ(strip->viewWithTag(1000 + int(i))->frame(), ui::Rect(c.xs[i], 0, 70, 70));
            EXPECT_EQ(strip->viewWithTag(100 + int(i))->frame(), ui::Rect(c.xs[i], 0, 70, 70));
        }
        // The tag after the last picture has to be free, for instance 1003 with three pictures, so
        // no extra thumbnail was made.
        EXPECT_FALSE(strip->viewWithTag(1000 + c.pictures));
        EXPECT_EQ(strip->contentSize().width, c.contentWidth);
        EXPECT_TRUE(screen->myDetailImageView()->viewWithTag(10000));
    }
}

TEST_F(GiftPage, PriceRowsByBrandWithTheGeneralPriceStruck) {
    // Only "H", equal to the general price: one row, the price at x 100, nothing struck.
    PageJson lone = baseGift();
    // A brand price of 0 gives that brand no row. With these two at 0 only hCurValue is left, and
    // as it equals wareIntegralValue there is no general price to strike.
    lone["rCurValue"] = 0;
    lone["qCurValue"] = 0;
    build(lone);
    ASSERT_TRUE(tagged(3));
    EXPECT_EQ(tagged(3)->frame(), ui::Rect(100, 5, 80, 25));
    EXPECT_EQ(labelText(3), "300");
    for (int tag : {4, 5, 6, 7, 8}) EXPECT_FALSE(tagged(tag)) << tag;

    // "R" 800 against 1000: the price at x 180, the general price at x 100 with a line at y 42.
    PageJson lower = baseGift();
    // The "R" row stands at y 30 although the "H" row at y 5 is gone, so a brand keeps its own
    // place in the column and the rows do not move up.
    lower["hCurValue"] = 0;
    lower["qCurValue"] = 0;
    lower["rCurValue"] = 800;
    lower["wareIntegralValue"] = 1000;
    build(lower);
    ASSERT_TRUE(tagged(5));
    EXPECT_EQ(tagged(5)->frame(), ui::Rect(180, 30, 80, 25));
    EXPECT_EQ(labelText(5), "800");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(tagged(5))->font(), ui::Font::boldSystemFont(15));
    EXPECT_EQ(tagged(6)->frame(), ui::Rect(100, 30, 80, 25));
    EXPECT_EQ(labelText(6), "1000");
    // The strike is as long as the text it crosses, not as long as the 80 wide label, so the
    // expected width is measured with the same font size as the general price, 14.
    const auto width = ui::TextMetrics::current().measure("1000", ui::Font::systemFont(14), 300).width;
    bool strike = false;
    // The line is looked for by its frame among the label's siblings, at y 42, which is 12 below
    // the top of the row at 30.
    for (const auto& v : tagged(6)->superview()->subviews())
        strike = strike || v->frame() == ui::Rect(100, 42, width, 1);
    EXPECT_TRUE(strike);
    // The "H" price of the first build must be gone after the second one on the same screen.
    EXPECT_FALSE(tagged(3));
}

TEST_F(GiftPage, ConfirmedUserAgainstGuestMovesRatingAndStock) {
    struct Case {
        const char* who;
        // The guest comes first because confirm() lasts into later passes. The points row adds 25:
        // the rating moves from 135 to 160 and the stock block from 165 to 190. The exchange block
        // stays at 255, which is where the confirmed user's stock block ends (190 + 65).
        bool confirmed;
        double ratingY, stockY;
    } cases[] = {{"guest", false, 135, 165}, {"confirmed", true, 160, 190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.confirmed) confirm("11");
        build(baseGift());
        // Tag 9 is the points label, which exists for a confirmed user alone.
        EXPECT_EQ(static_cast<bool>(tagged(9)), c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(labelText(9), "5200");
        }
        auto rating = columnBlock(310, 30);
        ASSERT_TRUE(rating);
        EXPECT_EQ(rating->frame().origin.y, c.ratingY);
        auto stock = columnBlock(310, 65);
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->frame().origin.y, c.stockY);
        EXPECT_EQ(screen->exchangeButtonView()->frame().origin.y, 255);
        // The stock state of the chosen province: the last entry for "北京".
        EXPECT_EQ(labelText(11), "有货");
        // The fee 10 comes from integralValue in the record, and the title is put together from
        // the region names behind the codes 11, 1101 and 110105.
        EXPECT_EQ(labelText(88), "10");
        EXPECT_EQ(screen->stockCityButton()->currentTitle(), "北京北京市朝阳区");
    }
    // No stock check: no stock block, no stock state, the exchange block stays at 255.
    PageJson unchecked = baseGift();
    // Storage type 3 stands for a gift without a stock check, against type 1 in the base record.
    // The user is still the confirmed one here, and the exchange block does not move up into the
    // free space.
    unchecked["wareStorageType"] = 3;
    build(unchecked);
    EXPECT_FALSE(tagged(11));
    EXPECT_FALSE(tagged(10));
    EXPECT_FALSE(columnBlock(310, 65));
    EXPECT_EQ(screen->exchangeButtonView()->frame().origin.y, 255);
}

TEST_F(GiftPage, StarsFollowTheAverage) {
    const std::string F = "rozavu_HD_grade_full.png", H = "rozavu_HD_grade_half.png",
                      E = "rozavu_HD_grade_empty.png";
    // Whole points give full stars, and a fraction of .5 or more gives one half star, never a full
    // one: 4.99 is four full and a half. A smaller fraction is dropped, so 3.4 shows three full
    // and two empty.
    struct Case {
        double score;
        std::vector<std::string> expected;
    } cases[] = {{0, {E, E, E, E, E}},
                 {2.5, {F, F, H, E, E}},
                 {3.4, {F, F, F, E, E}},
                 {4.99, {F, F, F, F, H}},
                 {5, {F, F, F, F, F}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        PageJson gift = baseGift();
        gift["avgScore"] = c.score;
        build(gift);
        EXPECT_EQ(stars(), c.expected);
    }
}

TEST_F(GiftPage, ExchangeBlockByStatusChannelAndCheck) {
    // The withdrawn case also carries a foreign channel, which shows that the status is looked at
    // before the channel. Favourites are hidden while the gift is not on sale, sharing when only
    // the channel is wrong.
    struct Case {
        const char* what;
        PageJson change;
        std::string text;  // "" for the exchange button
        bool collectShown, shareShown;
    } cases[] = {
        {"withdrawn", {{"wareStatus", 2}, {"isClientChannel", "0"}}, "此礼品已下线，暂时无法兑换",
         false, true},
        {"not on sale", {{"wareStatus", 0}}, "此礼品未上线，暂时无法兑换", false, true},
        {"other channel", {{"isClientChannel", "0"}}, "此礼品暂不支持客户端兑换", true, false},
        {"refused, no reason", {{"isDirectExchangeWare", {{"isSuccess", "0"}}}},
         "此礼品暂不支持客户端兑换", true, true},
        {"refused with reason",
         {{"isDirectExchangeWare", {{"isSuccess", "0"}, {"retInfo", "您的等级不足"}}}},
         "您的等级不足", true, true},
        {"button", PageJson::object(), "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageJson gift = baseGift();
        // update() replaces whole top-level values, so a case's isDirectExchangeWare takes the
        // place of the base one and is not merged into it.
        gift.update(c.change);
        build(gift);
        const auto& block = screen->exchangeButtonView();
        // The screen is rebuilt in each pass, so exactly one subview also proves that the button
        // or text of the pass before was taken out.
        ASSERT_EQ(block->subviews().size(), 1u);
        if (c.text.empty()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(block->subviews()[0]);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->currentTitle(), "立即兑换");
            EXPECT_EQ(block->frame(), ui::Rect(0, 255, 310, 44));
            // Column 250 + 44 + 5; rule at 329; notes would stand at 341.
            EXPECT_EQ(screen->giftInfoView()->frame(), ui::Rect(350, 15, 362, 299));
            // The notes block is given its position even when, as here, it has nothing to show and
            // stands in no view.
            EXPECT_EQ(screen->additionInfoView()->frame().origin.y, 341);
            EXPECT_EQ(screen->giftDetailWebView()->frame().origin.y, 299 + 62);
        } else {
            auto label = std::dynamic_pointer_cast<ui::Label>(block->subviews()[0]);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(label->frame().origin, ui::Point(5, 5));
            // The label starts at (5, 5), and the extra 10 is the margin of 5 above and below it.
            EXPECT_EQ(block->frame().size.height, label->frame().size.height + 10);
        }
        EXPECT_EQ(!screen->collectButton()->isHidden(), c.collectShown);
        EXPECT_EQ(!screen->shareButton()->isHidden(), c.shareShown);
    }
    // A rebuild leaves one share and one favourite button on the bar.
    int shares = 0, collects = 0;
    for (const auto& v : screen->bar()->subviews()) {
        // A comparison adds 1 when it holds, so the sums count the tagged buttons. A button added
        // again by one of the builds above would raise them past 1.
        shares += v->tag() == ROZavuHDGiftDetialVC::kShareButtonTag;
        collects += v->tag() == ROZavuHDGiftDetialVC::kCollectButtonTag;
    }
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(collects, 1);
}

// A name or a notice past what a label lays out reaches its label cut as the layout cuts it
// (so the page never copies the whole text), while the record keeps it whole; texts within
// the bound are shown as they are.
TEST_F(GiftPage, LongTextsReachTheirLabelsCutAndStayWholeInTheRecord) {
    // The lengths are three and two times the bound, in one-byte characters, so both texts are
    // sure to be cut.
    const std::string longName(3 * ui::kTextBoundCharacters, 'N');
    const std::string longNotice(2 * ui::kTextBoundCharacters, 'I');
    struct Case {
        std::string name, notice;
    } cases[] = {{"充电宝 1号", "以实物为准"}, {longName, longNotice}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        PageJson gift = baseGift();
        gift["wareName"] = c.name;
        gift["importantDesc"] = c.notice;
        build(gift);
        std::string storage;
        // The expected text comes from the same bounded() that the metrics offer for layout. It is
        // kept in a string of its own because `storage` is used again for the notice.
        const std::string shownName = ui::TextMetrics::current().bounded(c.name, storage);
        EXPECT_EQ(labelText(ROZavuHDGiftDetialVC::kNameTag), shownName);
        const std::string shownNotice = ui::TextMetrics::current().bounded(c.notice, storage);
        auto important =
            std::dynamic_pointer_cast<ui::Label>(screen->additionInfoView()->subviews().at(0));
        EXPECT_EQ(important->text(), "重要提示:" + shownNotice);
        // The record must still hold the full text, since the cut is meant for the labels only.
        EXPECT_EQ(screen->giftDetailInfoDict()["wareName"], c.name);
        EXPECT_EQ(screen->giftDetailInfoDict()["importantDesc"], c.notice);
    }
    // The last pass used the long name, so its label must differ from it. Without this check the
    // comparisons above would also hold if bounded() cut nothing.
    EXPECT_NE(labelText(ROZavuHDGiftDetialVC::kNameTag), longName);
}

TEST_F(GiftPage, NotesNameTheSecondCodeOnlyWhenItDiffers) {
    struct Case {
        PageJson change;
        bool hasOr;
    } cases[] = {{{{"mobileExchangeCode", "LP100001"}}, false},
                 {{{"mobileExchangeCode", "DH2001"}}, true}};
    // The first hint code is "DH" put before wareCode, giving DHLP100001. mobileExchangeCode is
    // added as it stands after "或", and left out when it equals wareCode.
    for (const auto& c : cases) {
        PageJson gift = baseGift();
        gift["viewSMSExchange"] = 1;
        gift["importantDesc"] = "以实物为准";
        gift.update(c.change);
        build(gift);
        const auto& notes = screen->additionInfoView();
        ASSERT_TRUE(notes->superview());
        ASSERT_EQ(notes->subviews().size(), 2u);
        auto important = std::dynamic_pointer_cast<ui::Label>(notes->subviews()[0]);
        auto hint = std::dynamic_pointer_cast<ui::Label>(notes->subviews()[1]);
        EXPECT_EQ(important->text(), "重要提示:以实物为准");
        EXPECT_EQ(hint->text(), std::string("短信兑换:编辑短信内容 发送短信兑换码DHLP100001") +
                                    (c.hasOr ? "或DH2001" : "") +
                                    "到 19906655，可短信兑换此礼品(发送及接收短信免费)");
        // The hint follows 5 below the notice, and the same 5 is counted once in the height of the
        // block.
        EXPECT_EQ(hint->frame().origin.y, important->frame().size.height + 5);
        EXPECT_EQ(notes->frame().size.height,
                  important->frame().size.height + hint->frame().size.height + 5);
        EXPECT_EQ(screen->giftDetailWebView()->frame().origin.y,
                  screen->giftInfoView()->frame().size.height + 62 + notes->frame().size.height);
    }
    // Neither part: the block is in no view and the description follows the column at + 62.
    build(baseGift());
    // The builds before this one had put the notes on the page, so this also checks that a refresh
    // removes them and moves the description back up.
    EXPECT_FALSE(screen->additionInfoView()->superview());
    EXPECT_EQ(screen->giftDetailWebView()->frame().origin.y, 299 + 62);
}

TEST_F(GiftPage, LoadedDescriptionTakesItsPagesHeightAndThePageScrollsOverIt) {
    PageJson gift = baseGift();
    gift["htmlDesc"] = "<p>第一段</p><img src=\"pic/a.jpg\" height=\"300\"><table></table>";
    build(gift);
    auto& web = *screen->giftDetailWebView();
    auto& engine = *ui::WebViewRecordingEngine::of(web);
    // Until its page is loaded the description scrolls by itself, as its height is not known yet.
    // Page scripts stay off.
    EXPECT_TRUE(web.isScrollEnabled());
    EXPECT_FALSE(web.pageScriptsEnabled());
    // The engine measures the page at the load's end (a picture and a table the text alone
    // would not show), and again when it grows.
    engine.setPageSize({742, 400});
    ASSERT_FALSE(engine.decisions().empty() && engine.loads().empty());
    // Waits for the view to report that it is loading, so that finishLoad() has a load to end.
    pump([&] { return web.isLoading(); });
    engine.finishLoad();
    // The view is 10 higher than its page, 410 for 400, and stops scrolling because the outer page
    // now scrolls over it. The outer height is reckoned from the page height: 300 + 400 + 100 =
    // 800.
    EXPECT_EQ(web.frame(), ui::Rect(0, 299 + 62, 742, 410));
    EXPECT_FALSE(web.isScrollEnabled());
    EXPECT_EQ(screen->scrollView()->contentSize(), ui::Size(742, 300 + 400 + 100));
    // Growth after the load is followed too: 900 gives a view of 910 and an outer height of 1300.
    engine.setPageSize({742, 900});
    EXPECT_EQ(web.frame(), ui::Rect(0, 299 + 62, 742, 910));
    EXPECT_EQ(screen->scrollView()->contentSize(), ui::Size(742, 300 + 900 + 100));
    // Links leave only by http or https; the device's other files stay shut.
    EXPECT_TRUE(screen->webViewShouldStartLoad(web, "https://mall.example/ware/1.html",
                                               ui::WebNavigationType::LinkClicked));
    EXPECT_FALSE(screen->webViewShouldStartLoad(web, "file:///etc/passwd",
                                                ui::WebNavigationType::LinkClicked));
    EXPECT_FALSE(screen->webViewShouldStartLoad(web, "tel:10086",
                                                ui::WebNavigationType::LinkClicked));
}

// ---- Region chooser ----

TEST_F(GiftPage, ProvinceColumnOpenOrFixed) {
    // A gift for "00" lists all five provinces. Any other gift province leaves one row, whoever
    // the user is. That row reads "北京", the province of the delivery region in the record, even
    // when the gift's province is 44.
    struct Case {
        const char* what;
        const char* userProvince;  // nullptr: guest
        const char* giftProvince;
        int provinceRows;
    } cases[] = {{"any province", nullptr, "00", 5},
                 {"user's own province", "11", "11", 1},
                 {"guest, another province", nullptr, "44", 1},
                 {"user of another province", "31", "44", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back the confirmation of the pass before; without it the guest after the user of
        // province 11 would not be a guest.
        mall::frame::ROZavuHDUserAuthentication().rozavuSetNoAuthentication();
        if (c.userProvince) confirm(c.userProvince);
        PageJson gift = baseGift();
        gift["provinceCode"] = c.giftProvince;
        build(gift);
        auto& picker = *screen->stockPicker();
        EXPECT_EQ(picker.numberOfRowsInComponent(0), c.provinceRows);
        EXPECT_EQ(picker.titleForRow(0, 0), "北京");
        EXPECT_EQ(picker.numberOfRowsInComponent(2), 4);
        // Picking in column 0 of a fixed column keeps the province.
        picker.userSelectRow(c.provinceRows - 1, 0);
        // The last row was picked: row 4 of five, or row 0 where the column is fixed. The city row
        // is back at 0 in both.
        EXPECT_EQ(screen->regionRows().row1, c.provinceRows == 5 ? 4 : 0);
        EXPECT_EQ(screen->regionRows().row2, 0);
    }
}

TEST_F(GiftPage, PickingResetsTheLowerColumnsAndMissingRegionsFallBack) {
    build(baseGift());
    auto& picker = *screen->stockPicker();
    EXPECT_TRUE(picker.isHidden());
    // The rows are province, city and county. County 110105 is the third of its city, hence row 2.
    EXPECT_EQ(screen->regionRows(), (mall::frame::MallAreaRows{0, 0, 2}));
    picker.userSelectRow(2, 0);  // 广东
    EXPECT_EQ(screen->regionRows(), (mall::frame::MallAreaRows{2, 0, 0}));
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 3);
    EXPECT_EQ(picker.selectedRowInComponent(2), 0);
    picker.userSelectRow(2, 1);  // 佛山市
    // The county list follows the city picked in column 1; the next pick then takes its second
    // entry.
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 2);
    picker.userSelectRow(1, 2);
    EXPECT_EQ(screen->regionRows(), (mall::frame::MallAreaRows{2, 2, 1}));

    // A refresh whose province has fewer cities: the kept city row falls back inside the list.
    PageJson shorter = baseGift();
    shorter["deliverFeeIntegralDTO"] = {
        {"provinceCode", "31"}, {"cityCode", "3199"}, {"countyCode", "319999"}, {"integralValue", 15}};
    build(shorter);
    // Neither 3199 nor 319999 is found, so the rows kept from {2, 2, 1} are tried under province
    // 31. City row 2 is past the end and falls to 0, while county row 1 still exists and stays,
    // which gives 徐汇区.
    EXPECT_EQ(screen->regionRows(), (mall::frame::MallAreaRows{1, 0, 1}));
    EXPECT_EQ(screen->stockCityButton()->currentTitle(), "上海上海市徐汇区");

    // A region the file does not have, on a first page: the first province, city and county.
    screen.reset();
    standin::MallOverride refused;
    refused.retCode = "1001";
    // With the page request refused the new screen gets no page, as the missing scroll view shows.
    // The build that follows is then a true first page, with no earlier rows to keep.
    server_->mall().setOverride("lpxqym", refused);
    open();
    ASSERT_FALSE(screen->scrollView());
    PageJson missing = baseGift();
    missing["deliverFeeIntegralDTO"] = {
        {"provinceCode", "99"}, {"cityCode", "9901"}, {"countyCode", "990101"}, {"integralValue", 5}};
    build(missing);
    EXPECT_EQ(screen->regionRows(), (mall::frame::MallAreaRows{0, 0, 0}));
    EXPECT_EQ(screen->stockCityButton()->currentTitle(), "北京北京市东城区");
}

TEST_F(GiftPage, DeliveryFeeAnswerSetsFeeTitleStockAndRecord) {
    open();
    // Edits the screen's own record in place. 北京 stands in the third list alone and shows "有货"; 广东
    // stands in the second and the third, for the check after the fee answer.
    screen->giftDetailInfoDict()["provinces"] =
        PageJson::array({PageJson::array({"00"}), PageJson::array({"广东"}),
                         PageJson::array({"广东", "北京"})});
    screen->receivePage(screen->giftDetailInfoDict());
    EXPECT_EQ(labelText(11), "有货");
    screen->showCityTableSelect();
    EXPECT_FALSE(screen->stockPicker()->isHidden());
    EXPECT_FALSE(screen->stockToolBar()->isHidden());
    screen->stockPicker()->userSelectRow(2, 0);  // 广东
    screen->stockPicker()->userSelectRow(1, 1);  // 深圳市
    // Cleared after the picks, so the one request counted below is the one sent on confirming.
    server_->clearReceived();
    screen->locationPickerCancelAndQueryFee();
    // The chooser closes at once, before the fee answer has arrived.
    EXPECT_TRUE(screen->stockPicker()->isHidden());
    settle();
    const auto beans = feeBeans();
    ASSERT_EQ(beans.size(), 1u);
    EXPECT_EQ(beans[0].value("wareId", ""), "W0001");
    EXPECT_EQ(beans[0].value("provinceCode", ""), "44");
    EXPECT_EQ(beans[0].value("cityCode", ""), "4403");
    EXPECT_EQ(beans[0].value("districtCode", ""), "440303");
    // Fee, title and stock state change together once the answer is in. The district sent was
    // 440303, the first county of the city, because picking a city resets the county row.
    EXPECT_EQ(labelText(88), "25");
    EXPECT_EQ(screen->stockCityButton()->currentTitle(), "广东深圳市罗湖区");
    // "广东" stands in stock and out of stock: the later entry ("缺货") wins.
    EXPECT_EQ(labelText(11), "缺货");
    const auto& dto = screen->giftDetailInfoDict()["deliverFeeIntegralDTO"];
    EXPECT_EQ(dto["integralValue"], 25);
    // Of the delivery entry in the record, the fee was replaced and the region codes were not, so
    // the record and the title name different regions from here on.
    EXPECT_EQ(dto.value("provinceCode", ""), "11");  // the page answer's region stays

    // A refused region: alert 1001, the line keeps its values.
    screen->stockPicker()->userSelectRow(4, 0);  // 四川
    // The picker now stands on 四川, but title and fee are set by a successful answer, so they go on
    // showing 罗湖区 and 25.
    screen->locationPickerCancelAndQueryFee();
    settle();
    ASSERT_TRUE(screen->lastAlert());
    EXPECT_EQ(screen->lastAlert()->tag(), 1001);
    EXPECT_EQ(labelText(88), "25");
    EXPECT_EQ(screen->stockCityButton()->currentTitle(), "广东深圳市罗湖区");
}

TEST_F(GiftPage, DeliveryFeeTimeOutCodeIsAPlainFailureAndKeepsTheSession) {
    confirm("11");
    open();
    standin::MallOverride o;
    o.retCode = "1619";
    o.msg = "会话超时";
    // Set after open(), and for the fee request only, so the page itself loads normally.
    server_->mall().setOverride("yfcx", o);
    screen->locationPickerCancelAndQueryFee();
    settle();
    ASSERT_TRUE(screen->lastAlert());
    EXPECT_EQ(screen->lastAlert()->tag(), 1001);
    // The message speaks of a session time-out, yet the alert is the same 1001 as for a refused
    // region and the user stays confirmed.
    EXPECT_TRUE(screen->userAuthentication()->getIsAuthenticate());
    EXPECT_EQ(labelText(88), "10");
}

// ---- Controls ----

// Numbers from the server in every shape it could send them: the page, the exchange check,
// the share text and the fee are read without undefined behaviour (this suite runs under
// UBSan), and what is not a number counts as none.
TEST_F(GiftPage, ServerNumbersOfAnyShapeAreReadSafely) {
    // Several values sit around the integer limits, where an unchecked conversion from double is
    // undefined: 9.3e18 is just above the signed 64-bit maximum, 1.5e19 fits unsigned 64 bits
    // only, and 18446744073709551615 is the largest unsigned value.
    const PageJson values[] = {"nan",
                               "inf",
                               "-inf",
                               "1e300",
                               1e300,
                               -1e300,
                               1.5e19,
                               9.3e18,
                               "99999999999999999999",
                               18446744073709551615ULL,
                               PageJson::array({1}),
                               PageJson::object(),
                               true,
                               nullptr,
                               "abc",
                               ""};
    // A confirmed user, so that the page also builds its points row and the exchange check is not
    // met as a guest.
    confirm("11");
    for (const auto& v : values) {
        SCOPED_TRACE(v.dump());
        PageJson gift = baseGift();
        for (const char* key :
             {"hCurValue", "qCurValue", "rCurValue", "wareIntegralValue", "persons", "avgScore",
              "wareStatus", "wareStorageType", "viewSMSExchange"})
            gift[key] = v;
        gift["deliverFeeIntegralDTO"]["integralValue"] = v;
        build(gift);
        EXPECT_FALSE(ROZavuHDGiftDetialVC::shareText(gift).empty());
        // The answer is handed over directly, without a request, so the fee value is read a second
        // time by its own path.
        screen->receiveDeliveryFee(PageJson{{"integralValue", v}});
        // This may leave alerts up, depending on the value; they are answered until none is left,
        // so the next value starts without them.
        screen->toOrderConfirm();
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
    }
    // A price the page cannot hold in whole digits shows no digits.
    PageJson gift = baseGift();
    gift["hCurValue"] = 1e300;
    EXPECT_EQ(ROZavuHDGiftDetialVC::shareText(gift).find("1e300"), std::string::npos);
}

// `find` brings the page into the state where the control can be tapped and returns it; `check`
// looks at the result after the tap. The user is a guest throughout.
TEST_F(GiftPage, EveryPageControl) {
    struct Case {
        const char* control;
        std::function<ui::ViewPtr(GiftPageProbe&)> find;
        std::function<void(GiftPageProbe&)> check;
    } cases[] = {
        {"region button",
         [](GiftPageProbe& s) -> ui::ViewPtr { return s.stockCityButton(); },
         [](GiftPageProbe& s) { EXPECT_FALSE(s.stockPicker()->isHidden()); }},
        {"取消",
         [](GiftPageProbe& s) {
             s.showCityTableSelect();
             return s.stockToolBar()->viewWithTag(ROZavuHDGiftDetialVC::kPickerCancelTag);
         },
         [this](GiftPageProbe& s) {
             // Cancelling closes the chooser and sends no fee request.
             EXPECT_TRUE(s.stockPicker()->isHidden());
             EXPECT_TRUE(feeBeans().empty());
         }},
        {"确定",
         [](GiftPageProbe& s) {
             s.showCityTableSelect();
             return s.stockToolBar()->viewWithTag(ROZavuHDGiftDetialVC::kPickerDoneTag);
         },
         [this](GiftPageProbe& s) {
             EXPECT_TRUE(s.stockToolBar()->isHidden());
             // The toolbar is hidden straight after the tap, while the request needs settling
             // before it can be counted.
             settle();
             EXPECT_EQ(feeBeans().size(), 1u);
         }},
        // A guest is asked to log in first.
        {"favourite button",
         [](GiftPageProbe& s) -> ui::ViewPtr { return s.collectButton(); },
         [](GiftPageProbe& s) {
             ASSERT_TRUE(s.lastAlert());
             EXPECT_EQ(s.lastAlert()->message(), "您还未登录，请先登录后再进行礼品收藏！");
         }},
        {"exchange button",
         [](GiftPageProbe& s) { return s.exchangeButtonView()->subviews().front(); },
         [](GiftPageProbe& s) {
             ASSERT_TRUE(s.lastAlert());
             EXPECT_EQ(s.lastAlert()->message(), "您还未登录，请先登录后再进行礼品兑换！");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Each control gets a new screen, so an open chooser or an alert of one case cannot reach
        // the next. The requests made while opening are cleared before the tap.
        screen.reset();
        build(baseGift());
        server_->clearReceived();
        auto control = c.find(*screen);
        ASSERT_TRUE(control);
        ASSERT_TRUE(ui::testing::tap(control));
        ui::testing::finishAnimations();
        c.check(*screen);
        for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // Back to the root, so the next open() pushes onto the same stack as the first one did.
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

}  // namespace
}  // namespace mallframetest
