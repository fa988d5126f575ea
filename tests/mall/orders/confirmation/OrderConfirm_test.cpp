// The order confirmation built from a gift record and an exchange record, measured with the
// fixed-advance text metrics: the state at load, the sections and their headers, the gift row
// with and without the quantity stepper, the fee labels, the address and prompt rows, the SMS
// row during and outside a countdown, and the picker rows.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/orders/OrdersScreens.h"
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <limits>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using mall::orders::ROZavuHDOrderConfirmVC;
using CJson = nlohmann::json;

// The four prices differ so that a test can tell which one was read: 1000, 800, 600 or 900. Each
// call parses a new object, so a test may change its copy without touching another case.
CJson confirmGift() {
    return CJson::parse(R"({"wareId": "W0001", "wareName": "充电宝 1号", "wareCode": "LP100001",
        "wareImages": [{"fileName": "ware01.jpg"}], "hCurValue": 1000, "qCurValue": 800,
        "rCurValue": 600, "wareIntegralValue": 900, "isShowOrderQuantity": 1, "deliverType": 1})");
}

// The number 1 in "isLogicWare" gives the five-section layout, and 0 in "needWriteAddr" puts the
// address row, not the prompt, in section 1. The fee of 20 is added to the price in the expected
// totals.
CJson physicalInfo() {
    return CJson::parse(R"({"isLogicWare": 1, "needWriteAddr": 0, "isExistPLWare": false,
        "intergralValue": 20, "lessType": "0", "sessionKey": "SK1", "wareInfo": {"wareId": "W0001"},
        "userCurAddr": {"addressId": 12, "receiverName": "张明", "receiverTel": "13800138000",
            "receiverPostCode": "100022", "provinceName": "北京", "cityName": "北京市",
            "countyName": "朝阳区", "receiverAddress": "建国路88号"}})");
}

// Tests call open() first and then build rows with row(). A test that opens several screens pops
// to the root between them, so each case starts from the same navigation stack.
class OrderConfirm : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        // Set before any screen exists, because label widths, row heights and x positions come
        // from the current metrics. The setting is global, so TearDown clears it.
        ui::TextMetrics::setCurrent(std::make_shared<ui::FixedAdvanceTextMetrics>());
        // open() makes the screen by its name, so the names have to be registered first.
        mall::orders::registerScreens();
        showMall();
        // The screen is never handed this object: the values set through one instance are seen
        // through others, which is how PriceByBrand changes the brand later. Brand "0" selects
        // "hCurValue", hence the price of 1000 in most tests.
        mall::frame::ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserBrand("0");
        s.setUserValue("5200");
    }
    // The reverse of SetUp: the test lets go of the screen while the metrics and the mall frame
    // are still there, then the metrics go, then the frame.
    void TearDown() override {
        screen.reset();
        ui::TextMetrics::setCurrent(nullptr);
        MallFrameFixture::TearDown();
    }
    // Makes the screen by name, gives it both records and pushes it. The records go in before the
    // push so that they are present when the screen loads.
    void open(const CJson& gift, const CJson& info) {
        auto made = shell::FeatureScreens::make("ROZavuHDOrderConfirmVC");
        // The cast gives null if the name makes another type; the assertion then leaves open()
        // before the pointer is used.
        screen = std::dynamic_pointer_cast<ROZavuHDOrderConfirmVC>(made);
        ASSERT_TRUE(screen);
        screen->setGiftDetailInfoDict(std::make_shared<CJson>(gift));
        screen->setExchangeInfoDict(info);
        navigation()->pushViewController(screen, false);
        ui::testing::finishAnimations();
    }
    // Asks the screen itself for the cell instead of looking one up in the table, so the row
    // reflects the state at the moment of the call. Row 0 is enough, since the main table has one
    // row in each section.
    std::shared_ptr<ui::TableViewCell> row(int section) {
        return screen->cellForRow(*screen->orderConfirmTableView(), ui::IndexPath{section, 0});
    }
    static std::string textOf(const std::shared_ptr<ui::TableViewCell>& cell, int tag) {
        auto l = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(tag));
        return l ? l->text() : "<none>";
    }

    std::shared_ptr<ROZavuHDOrderConfirmVC> screen;
};

TEST_F(OrderConfirm, StateAtLoad) {
    open(confirmGift(), physicalInfo());
    EXPECT_EQ(screen->amount(), "1");
    EXPECT_EQ(screen->verificationCode(), "");
    // 100 is the count outside a countdown; the SMS row test shows the countdown label hidden at
    // this value.
    EXPECT_EQ(screen->timerCount(), 100);
    // The code and the text below describe the same choice, the first of the three options.
    EXPECT_EQ(screen->deliverTimeCode(), "01");
    EXPECT_EQ(screen->deliverTimeString(), "周一至周五");
    EXPECT_EQ(screen->tableSelectOptions(),
              (std::vector<std::string>{"周一至周五", "周六日及公共假期", "不限时间"}));
    EXPECT_EQ(screen->busiCode(), "");
    EXPECT_TRUE(screen->isRefresh());
    EXPECT_TRUE(screen->myAddressArray().empty());
    EXPECT_EQ(screen->orderConfirmTableView()->tag(), 898);
    EXPECT_EQ(screen->selectAddressTableView()->tag(), 797);
    EXPECT_TRUE(screen->selectAddressBackground()->isHidden());
    EXPECT_TRUE(screen->closeBackground()->isHidden());
    EXPECT_TRUE(screen->backGroundButton()->isHidden());
}

// Brands "0", "1" and "2" take "hCurValue", "qCurValue" and "rCurValue". Another brand, here "7",
// falls back to "wareIntegralValue", 900.
TEST_F(OrderConfirm, PriceByBrand) {
    struct Case {
        const char* brand;
        long long price;
    } cases[] = {{"0", 1000}, {"1", 800}, {"2", 600}, {"7", 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brand);
        // Replaces the brand from SetUp before the screen is made, so each screen loads with the
        // brand of its case.
        mall::frame::ROZavuHDUserAuthentication().setUserBrand(c.brand);
        open(confirmGift(), physicalInfo());
        EXPECT_EQ(screen->giftValue(), c.price);
        navigation()->popToRootViewController(false);
    }
}

// Prices, fees and counts of any shape are read by the mall's one number reader: NaN, infinite,
// huge or of the wrong kind they count 0 (UBSan runs this suite and stops at an undefined
// conversion).
TEST_F(OrderConfirm, ServerNumbersOfAnyShapeReadSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        const char* key;  // a key of the gift, or of the pre-check record when `inInfo`
        bool inInfo;
        CJson value;
        long long price;
        // Price times amount plus fee, with the amount at 1: 1000 + 20 gives "1020", and a price
        // that counts 0 leaves "20". The largest long long as fee would overflow when 1000 is
        // added, so the total is expected to stop at that limit.
        const char* total;
        // The label's text, which can differ from what the fee counts for: 1e300 is shown as
        // "1e+300" yet adds nothing to the total, while NaN and infinity leave the label empty.
        const char* fee;
        bool stepper;
    } cases[] = {
        {"price NaN", "hCurValue", false, nan, 0, "20", "20", true},
        {"price infinite", "hCurValue", false, -inf, 0, "20", "20", true},
        {"price huge", "hCurValue", false, 1e300, 0, "20", "20", true},
        {"price beyond long long", "hCurValue", false, 18446744073709551615ULL, 0, "20", "20",
         true},
        {"price huge text", "hCurValue", false, "1e300", 0, "20", "20", true},
        {"price an array", "hCurValue", false, CJson::array({1000}), 0, "20", "20", true},
        {"price an object", "hCurValue", false, CJson::object(), 0, "20", "20", true},
        {"price a whole float", "hCurValue", false, 1000.0, 1000, "1020", "20", true},
        {"price a decimal text", "hCurValue", false, "1000.9", 1000, "1020", "20", true},
        {"fee NaN", "intergralValue", true, nan, 1000, "1000", "", true},
        {"fee infinite", "intergralValue", true, inf, 1000, "1000", "", true},
        {"fee huge", "intergralValue", true, 1e300, 1000, "1000", "1e+300", true},
        {"fee beyond the total", "intergralValue", true, 9223372036854775807LL, 1000,
         "9223372036854775807", "9223372036854775807", true},
        {"fee a whole float", "intergralValue", true, 20.0, 1000, "1020", "20", true},
        {"stepper flag NaN", "isShowOrderQuantity", false, nan, 1000, "1020", "20", false},
        {"stepper flag huge", "isShowOrderQuantity", false, -1e300, 1000, "1020", "20", false},
        {"stepper flag an array", "isShowOrderQuantity", false, CJson::array(), 1000, "1020", "20",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh records for each case, so that the one key replaced below is the only difference
        // from the ordinary gift and record.
        CJson gift = confirmGift(), info = physicalInfo();
        (c.inInfo ? info : gift)[c.key] = c.value;
        open(gift, info);
        EXPECT_EQ(screen->giftValue(), c.price);
        auto cell = row(0);
        EXPECT_EQ(textOf(cell, 4), c.total);
        EXPECT_EQ(textOf(cell, 44), c.fee);
        EXPECT_EQ(cell->contentView()->viewWithTag(3) != nullptr, c.stepper);
        navigation()->popToRootViewController(false);
    }
    // A delivery type beyond the integers is no physical gift: the + button stops at 5.
    CJson gift = confirmGift();
    gift["deliverType"] = 1e300;
    open(gift, physicalInfo());
    // From 1, four presses reach 5 and the last two must change nothing; without the limit the
    // amount would be 7.
    for (int i = 0; i < 6; ++i) screen->plusValue();
    EXPECT_EQ(screen->amount(), "5");
    navigation()->popToRootViewController(false);
}

TEST_F(OrderConfirm, SectionsAndHeaders) {
    struct Case {
        // Kept as JSON so that the number 1 and the text "1" can both be tried.
        CJson logic;
        // One entry for each section, in order. The empty last entry is the section of the submit
        // button, which has no header and so a header height of 0.
        std::vector<std::string> headers;
    } cases[] = {
        {1, {"礼品信息", "收货人信息", "配送方式及时间", "短信验证", ""}},
        {0, {"礼品信息", "短信验证", ""}},
        {"1", {"礼品信息", "短信验证", ""}},  // compared with the number 1 only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logic.dump());
        CJson info = physicalInfo();
        info["isLogicWare"] = c.logic;
        open(confirmGift(), info);
        auto& table = *screen->orderConfirmTableView();
        // Stops the test on a wrong count, because the loop and the submit row below use the
        // list's size as section indexes.
        ASSERT_EQ(screen->numberOfSections(table), static_cast<int>(c.headers.size()));
        for (size_t i = 0; i < c.headers.size(); ++i) {
            EXPECT_EQ(screen->headerTitle(static_cast<int>(i)), c.headers[i]);
            EXPECT_EQ(screen->heightForHeader(table, static_cast<int>(i)), c.headers[i].empty() ? 0 : 40);
            EXPECT_EQ(screen->numberOfRows(table, static_cast<int>(i)), 1);
        }
        // The last row holds the submit button.
        auto submit = std::dynamic_pointer_cast<ui::Button>(
            row(static_cast<int>(c.headers.size()) - 1)->contentView()->viewWithTag(53));
        ASSERT_TRUE(submit);
        EXPECT_EQ(submit->titleFor(0), "确认提交");
        EXPECT_TRUE(submit->isEnabled());
        navigation()->popToRootViewController(false);
    }
}

TEST_F(OrderConfirm, GiftRowStepperAndFee) {
    // Stepper, amount 1, brand 0 price 1000, fee 20.
    open(confirmGift(), physicalInfo());
    auto gift = row(0);
    EXPECT_EQ(gift->frame().size.height, 105);
    // Read after row(0) has built the gift row. It is 80 with the stepper and 55 in the second
    // half, where there is none.
    EXPECT_EQ(screen->golHeight(), 80);
    EXPECT_TRUE(gift->contentView()->viewWithTag(3));
    EXPECT_EQ(textOf(gift, 1), "充电宝 1号");
    EXPECT_EQ(textOf(gift, 2), "LP100001");
    EXPECT_EQ(textOf(gift, 4), "1020");
    EXPECT_EQ(textOf(gift, 44), "20");
    EXPECT_EQ(textOf(gift, 444), "(含运费积分:");
    // The fee labels follow the total, so their x depends on its measured width w1: the prefix
    // starts at 210 + w1 and the fee 90 further on. A longer total moves both; the font and the
    // width limit here must match those of the row for the sums to hold.
    const double w1 = ui::TextMetrics::current().measure("1020", ui::Font::boldSystemFont(16), 280).width;
    EXPECT_EQ(gift->contentView()->viewWithTag(444)->frame().origin.x, 210 + w1);
    EXPECT_EQ(gift->contentView()->viewWithTag(44)->frame().origin.x, 300 + w1);
    navigation()->popToRootViewController(false);

    // No stepper, an address still to write, the fee "NULL": no fee labels, the line at 55.
    CJson g = confirmGift();
    g["isShowOrderQuantity"] = 0;
    CJson info = physicalInfo();
    info["needWriteAddr"] = 1;
    info["intergralValue"] = "NULL";
    // A text in place of the address object: with an address still to write, the rows must build
    // without reading address fields from it.
    info["userCurAddr"] = "";
    open(g, info);
    gift = row(0);
    EXPECT_EQ(screen->golHeight(), 55);
    EXPECT_FALSE(gift->contentView()->viewWithTag(3));
    EXPECT_EQ(textOf(gift, 4), "1000");
    // The fee text "NULL" removes all three labels, whereas a NaN fee keeps the fee label and
    // empties it. In both cases the total is the bare price.
    for (int tag : {444, 44, 443}) EXPECT_FALSE(gift->contentView()->viewWithTag(tag)) << tag;
    auto prompt = row(1);
    EXPECT_EQ(prompt->frame().size.height, 50);
    // The table's row height and the height of the built cell are separate answers and have to
    // agree, or the row would be cut off or leave a gap.
    EXPECT_EQ(screen->heightForRow(*screen->orderConfirmTableView(), ui::IndexPath{1, 0}), 50);
}

TEST_F(OrderConfirm, AddressAndPromptRows) {
    open(confirmGift(), physicalInfo());
    auto address = row(1);
    EXPECT_EQ(textOf(address, 6), "北京，北京市，朝阳区，建国路88号");
    EXPECT_EQ(textOf(address, 7), "张明");
    EXPECT_EQ(textOf(address, 8), "13800138000");
    EXPECT_EQ(textOf(address, 9), "100022");
    // The address label's height depends on how its text wraps, so the rest is checked relative to
    // it. With h = 20 the row would be 110 high and the postcode at y = 85.
    const double h = address->contentView()->viewWithTag(6)->frame().size.height;
    EXPECT_EQ(address->frame().size.height, h + 90);
    EXPECT_EQ(address->contentView()->viewWithTag(9)->frame().origin.y, h + 65);
    navigation()->popToRootViewController(false);

    struct Case {
        CJson local;
        const char* text;
    } cases[] = {{false, "请填写收货地址"}, {true, "请填写手机号码归属省的收货地址"}};
    for (const auto& c : cases) {
        CJson info = physicalInfo();
        // A boolean here, the number 1 in other tests: both lead to the prompt row.
        info["needWriteAddr"] = true;
        info["isExistPLWare"] = c.local;
        open(confirmGift(), info);
        auto prompt = row(1);
        bool found = false;
        // The prompt is looked for by its text among the direct subviews, not by a tag.
        for (const auto& v : prompt->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) found = found || l->text() == c.text;
        EXPECT_TRUE(found) << c.text;
        navigation()->popToRootViewController(false);
    }
}

TEST_F(OrderConfirm, SmsRowDuringAndOutsideACountdown) {
    CJson info = physicalInfo();
    // The short layout has no address or delivery sections, so the SMS row is section 1.
    info["isLogicWare"] = 0;
    open(confirmGift(), info);
    struct Case {
        int count;
        bool countdownShown;
    } cases[] = {{57, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Set before the row is built, because the countdown label takes its text and visibility
        // from the count at that moment.
        screen->setTimerCount(c.count);
        auto sms = row(1);
        auto countdown = std::dynamic_pointer_cast<ui::Label>(sms->contentView()->viewWithTag(11));
        ASSERT_TRUE(countdown);
        EXPECT_EQ(countdown->isHidden(), !c.countdownShown);
        if (c.countdownShown) {
            EXPECT_EQ(countdown->text(), "(57秒再次获取)");
        }
        auto field = std::dynamic_pointer_cast<ui::TextField>(sms->contentView()->viewWithTag(5));
        ASSERT_TRUE(field);
        // The field in the row must be the very object the screen holds, since that is where the
        // typed code is read. Checking it on both passes covers a row built a second time.
        EXPECT_EQ(field, screen->verificationCodeTextField());
        EXPECT_TRUE(sms->contentView()->viewWithTag(52));
        EXPECT_TRUE(sms->contentView()->viewWithTag(123)->isHidden());
    }
}

// Every row of the main table lies clear on the grouped table, in both layouts: a clear
// background view of the row's frame and a clear background colour (the table's own white
// cell background would otherwise be drawn under it).
TEST_F(OrderConfirm, RowsHaveAClearBackground) {
    // The short layout, with the gift, SMS and submit rows. Together with the address and the
    // prompt variants of the long layout, the cases reach each kind of row.
    CJson virtualInfo = physicalInfo();
    virtualInfo["isLogicWare"] = 0;
    CJson noAddress = physicalInfo();
    noAddress["needWriteAddr"] = 1;
    const struct {
        const char* layout;
        CJson info;
        int sections;
    } cases[] = {{"delivery", physicalInfo(), 5}, {"delivery, prompt row", noAddress, 5},
                 {"short", virtualInfo, 3}};
    for (const auto& c : cases) {
        open(confirmGift(), c.info);
        ASSERT_EQ(screen->numberOfSections(*screen->orderConfirmTableView()), c.sections);
        for (int section = 0; section < c.sections; ++section) {
            SCOPED_TRACE(std::string(c.layout) + " section " + std::to_string(section));
            const auto cell = row(section);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->backgroundColor(), ui::Color::clear());
            ASSERT_TRUE(cell->backgroundView());
            EXPECT_EQ(cell->backgroundView()->backgroundColor(), ui::Color::clear());
            // Row heights vary, the address row's with its text, so the background view has to
            // take the cell's final frame.
            EXPECT_EQ(cell->backgroundView()->frame(), cell->frame());
        }
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(OrderConfirm, PickerRowOfTheCurrentAddressIsMarked) {
    open(confirmGift(), physicalInfo());  // current "addressId" is the number 12
    // Fills the list directly, so no address request is needed. The ids are texts while the
    // current one is a number: "12" must still match 12.
    screen->myAddressArray() = CJson::parse(R"([
        {"addressId": "12", "receiverName": "张明", "receiverTel": "138", "provinceName": "北京",
         "cityName": "北京市", "countyName": "朝阳区", "receiverAddress": "建国路88号"},
        {"addressId": "13", "receiverName": "张丽", "receiverTel": "139", "provinceName": "上海",
         "cityName": "上海市", "countyName": "浦东新区", "receiverAddress": "世纪大道100号"}])");
    auto& picker = *screen->selectAddressTableView();
    // The same method serves both tables: the picker counts the addresses, the main table answers
    // 1.
    EXPECT_EQ(screen->numberOfRows(picker, 0), 2);
    const ui::Color chosen(37 / 255.0, 96 / 255.0, 156 / 255.0, 1);
    for (int r = 0; r < 2; ++r) {
        auto cell = screen->cellForRow(picker, ui::IndexPath{0, r});
        EXPECT_EQ(cell->frame().size.height, 75);
        auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(51));
        ASSERT_TRUE(name);
        // Checks both directions at once: row 0 must have the chosen colour and row 1 must not.
        EXPECT_EQ(name->textColor() == chosen, r == 0) << r;
    }
    auto first = screen->cellForRow(picker, ui::IndexPath{0, 0});
    // The picker joins the address parts with nothing between them, unlike the address row, which
    // puts a comma between them.
    EXPECT_EQ(textOf(first, 71), "北京北京市朝阳区建国路88号");
}

}  // namespace
}  // namespace mallframetest
