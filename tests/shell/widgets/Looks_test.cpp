// Looks as values: a control made with its look in one expression, a shared look adjusted
// without changing it for others, stretch caps as given.
#include "shell/widgets/Looks.h"

#include "WidgetFixture.h"

namespace widgettest {
namespace {

using Looks = WidgetFixture;

TEST_F(Looks, ControlIsMadeWithItsLookInOneExpression) {
    picture("LoginView_LoginBtn.png", {40, 20});
    picture("LoginView_LoginBtnPressed.png", {40, 20});
    picture("bg.png", {30, 30});
    auto button = ui::makeButton(shell::looks::blueButton().title("确定").tag(7), {1, 2, 3, 4});
    EXPECT_EQ(button->frame(), ui::Rect(1, 2, 3, 4));
    EXPECT_EQ(button->titleFor(ui::StateNormal), "确定");
    EXPECT_EQ(button->tag(), 7);
    EXPECT_EQ(button->currentTitleColor(), ui::Color::white());
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 18);
    auto normal = button->backgroundImageFor(ui::StateNormal);
    auto pressed = button->backgroundImageFor(ui::StateHighlighted);
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->name(), "LoginView_LoginBtn.png");
    EXPECT_EQ(normal->leftCapWidth(), 5);
    EXPECT_EQ(pressed->name(), "LoginView_LoginBtnPressed.png");

    // The shared look is a value: adjusting it for one control leaves it for the next.
    EXPECT_FALSE(shell::looks::blueButton().titleValue().has_value());

    auto label = ui::makeLabel(shell::looks::textLabel(14).text("温馨提示").lines(0));
    EXPECT_EQ(label->text(), "温馨提示");
    EXPECT_EQ(label->font().pointSize(), 14);
    EXPECT_EQ(label->textColor(), shell::looks::textGrey());
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(label->numberOfLines(), 0);

    auto image = ui::makeImageView(ui::Look().image(ui::Picture::centre("bg.png")));
    ASSERT_TRUE(image->image());
    EXPECT_EQ(image->image()->leftCapWidth(), 15);
    EXPECT_EQ(image->image()->topCapHeight(), 15);
    // A missing picture leaves the control without one.
    EXPECT_FALSE(ui::makeImageView(ui::Look().image(ui::Picture::plain("none.png")))->image());
}

}  // namespace
}  // namespace widgettest
