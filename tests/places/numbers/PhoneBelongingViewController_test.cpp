// The home-location page: the number check before any request, the input filter of the field,
// and the three kinds of answer from the stand-in (known, unknown, refused).
#include "tests/places/PlacesFixture.h"

#include "tests/places/FailureAnswers.h"
#include "tests/shell/KitChecks.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Testing.h"
#include "places/numbers/PhoneBelongingViewController.h"

namespace placestest {
namespace {

using places::numbers::PhoneBelongingViewController;

class PhoneBelongingPage : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        page = std::make_shared<PhoneBelongingViewController>();
        show(page);
    }
    // Types the number in the field and presses "查询".
    void query(const std::string& number) {
        // setText puts the text in as it is, past the filter for typed input. That lets a test
        // press the button with twelve digits, which typing would not allow.
        page->queryText()->setText(number);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(ui::testing::tap(page->queryButton()));
    }
    // The frame decides, not the text: a page without a result has a result label of no width,
    // whatever text it still holds.
    bool resultShown() const { return page->textdata()->frame().width() > 0; }
    std::shared_ptr<PhoneBelongingViewController> page;
};

TEST_F(PhoneBelongingPage, RefusesWhatIsNoMobileNumberWithoutARequest) {
    // Ten digits, eleven digits with a prefix that is refused, twelve digits and an empty field.
    for (const char* number : {"1380013800", "10000000000", "138001380001", ""}) {
        SCOPED_TRACE(number);
        query(number);
        auto alert = ui::testing::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "请您输入11位澜川通信手机号码");
        EXPECT_EQ(alert->title(), "");
        // Closed in every round, so the alert found in the next round belongs to the next number.
        ui::testing::answerAlert(0);
        EXPECT_EQ(page->queryText()->text(), "");
        EXPECT_FALSE(resultShown());
    }
    // The predicate is never true, so the loop runs for the full 300 ms. A request sent by mistake
    // gets time to arrive before the count is read.
    core::RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sent("85"), 0u);
}

TEST_F(PhoneBelongingPage, KnownNumberShowsItsProvinceAndCityAboveTheHint) {
    query("13912345678");
    ASSERT_TRUE(pump([&] { return resultShown(); }, 60s));
    EXPECT_EQ(page->textdata()->text(), "手机号码：13912345678\n所属省份：江苏\n所属城市：南京");
    const ui::Rect result = page->textdata()->frame();
    EXPECT_EQ(result.y(), 180);
    EXPECT_EQ(result.width(), 477);
    // The hint starts where the result ends: a result 100 high, beginning at 180, puts the hint at
    // 280. Its position therefore depends on the height of the text.
    EXPECT_EQ(page->textview()->frame().y(), result.height() + 180);
    EXPECT_FALSE(ui::testing::topAlert());

    // A deletion returns the page to the state without a result.
    page->queryText()->becomeFirstResponder();
    page->queryText()->deleteBackward();
    EXPECT_FALSE(resultShown());
    EXPECT_EQ(page->textview()->frame(), ui::Rect(0, 180, 477, 80));
}

TEST_F(PhoneBelongingPage, UnknownNumbersAreSaidNotToBeInTheRecords) {
    // The city decides. In the second case a province is given but the city is empty, and the
    // number still counts as unknown; missing keys have the same effect as empty ones.
    struct Case {
        const char* name;
        core::Value data;
    } cases[] = {
        {"city null", core::Value::dictionary({{"ProvCode", ""}, {"CityCode", "null"}})},
        {"city empty", core::Value::dictionary({{"ProvCode", "江苏"}, {"CityCode", ""}})},
        {"no data", core::Value::dictionary()},
    };
    // The message quotes the number from the field, so it has to be there although no request is
    // sent in the loop.
    page->queryText()->setText("13500001111");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->receiveDetailData(answer(0, c.data));
        EXPECT_EQ(page->textdata()->text(),
                  "对不起，您输入的手机号码（13500001111）暂时还没有保存到我们的数据库中！"
                  "请您自行选择你的手机开户省公司澜川网站进行业务办理！");
        EXPECT_TRUE(resultShown());
    }
    // The stand-in answers a number it does not know with CityCode "null".
    page->textdata()->setText("");
    query("13500001111");
    ASSERT_TRUE(pump([&] { return !page->textdata()->text().empty(); }, 60s));
    EXPECT_NE(page->textdata()->text().find("暂时还没有保存"), std::string::npos);
}

TEST_F(PhoneBelongingPage, RefusalShowsTheErrorAlertAndNoResult) {
    refuse("85", "6014");
    query("13700000000");
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_FALSE(resultShown());
    // Only a number the page itself refuses is cleared; the server's refusal keeps it.
    EXPECT_EQ(page->queryText()->text(), "13700000000");
}

TEST_F(PhoneBelongingPage, FailedAnswersShowTheFailureAlertNotTheUnknownNumberText) {
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        server->setOverride("85", c.answer);
        query("13700000000");
        ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_FALSE(resultShown());
    }
}

TEST_F(PhoneBelongingPage, RotationGivesThePageFieldAndButtonTheirTableFrames) {
    shelltest::expectLayoutFollowsRotation(*page);
}

TEST_F(PhoneBelongingPage, FieldTakesAtMostElevenDigits) {
    auto field = page->queryText();
    field->becomeFirstResponder();
    {
        SCOPED_TRACE("letters alone are refused");
        // insertText tells whether the field took the input; refused input must also leave the
        // text unchanged.
        EXPECT_FALSE(field->insertText("abc"));
        EXPECT_EQ(field->text(), "");
    }
    {
        SCOPED_TRACE("a twelfth digit is refused");
        EXPECT_TRUE(field->insertText("13800138000"));
        EXPECT_FALSE(field->insertText("1"));
        EXPECT_EQ(field->text(), "13800138000");
    }
    {
        SCOPED_TRACE("a pasted number with hyphens keeps its digits");
        // The field still holds eleven digits and would refuse more, so it is emptied before the
        // paste.
        field->setText("");
        field->insertText("138-0013-8000");
        // Ends the editing first, so the check is on the text that remains after both the filter
        // and the clean-up at the end.
        field->resignFirstResponder();
        EXPECT_EQ(field->text(), "13800138000");
    }
    {
        SCOPED_TRACE("the end of editing keeps the first eleven digits");
        // Thirteen digits and a space, set past the filter. The end of editing drops the space and
        // the last two digits, 12, which leaves 13800138000.
        field->setText("1380013800012 ");
        page->textFieldDidEndEditing(*field);
        EXPECT_EQ(field->text(), "13800138000");
    }
}

}  // namespace
}  // namespace placestest
