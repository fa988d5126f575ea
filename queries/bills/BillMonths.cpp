#include "queries/bills/BillMonths.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/ui/Font.h"

#include <cstdio>
#include <utility>

namespace queries {

namespace {

// The number in `text` at [from, from + length), or nullopt when it is not all digits.
std::optional<int> digitsAt(const std::string& text, size_t from, size_t length) {
    if (text.size() < from + length) return std::nullopt;
    int value = 0;
    for (size_t i = from; i < from + length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

CurrentDate CurrentDate::fromText(const std::string& curTime) {
    CurrentDate d;
    d.year = digitsAt(curTime, 0, 4).value_or(0);
    const auto month = digitsAt(curTime, 5, 2);
    d.month = month && *month >= 1 && *month <= 12 ? *month : 1;
    d.monthText = getIntString(d.month);
    const auto day = digitsAt(curTime, 8, 2);
    d.dayText = day && *day >= 1 && *day <= 31 ? curTime.substr(8, 2) : "01";
    return d;
}

CurrentDate CurrentDate::fromSession() {
    return fromText(dataflow::CommonClass::getLocCommonDict().string("CurTime"));
}

int monthBack(const CurrentDate& now, int back) {
    return dataflow::CommonClass::getLastMonth(now.month, back);
}

int yearBack(const CurrentDate& now, int back) {
    return monthBack(now, back) > now.month ? now.year - 1 : now.year;
}

std::string getIntString(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string periodText(int fromYear, const std::string& fromMonth, int toYear,
                       const std::string& toMonth, const std::string& toDay) {
    return std::to_string(fromYear) + "年" + fromMonth + "月01日-" + std::to_string(toYear) + "年" +
           toMonth + "月" + toDay + "日";
}

ui::ImagePtr stretched(const std::string& name, int leftCap, int topCap) {
    auto picture = ui::Image::named(name);
    return picture ? picture->stretchableImage(leftCap, topCap) : nullptr;
}

std::shared_ptr<ui::Button> makeWideButton(const std::string& title, std::function<void()> action) {
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setBackgroundImage(stretched("LoginView_LoginBtn.png", 5, 5), ui::StateNormal);
    button->setBackgroundImage(stretched("LoginView_LoginBtnPressed.png", 5, 5),
                               ui::StateHighlighted);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::systemFont(18));
    button->setTitleColor(ui::Color::white());
    button->addTarget(ui::TouchUpInside, std::move(action));
    return button;
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double fontSize, const ui::Color& color,
                                     const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

MonthStrip makeMonthStrip(const ui::ViewPtr& root, double separatorX) {
    MonthStrip strip;
    strip.numberText = makeLabel({20, 6, 300, 22}, 16, ui::Color::rgb255(51, 51, 51));
    const ui::Color yearColour = ui::Color::rgb255(102, 102, 102);
    strip.firstYear = makeLabel({20, 34, 60, 16}, 13, yearColour);
    strip.secondYear = makeLabel({20, 34, 60, 16}, 13, yearColour);
    strip.separator = std::make_shared<ui::ImageView>(
        ui::Image::filled({1, 16}, ui::Color::rgb255(190, 190, 190)));
    strip.separator->setFrame({separatorX, 34, 1, 16});
    strip.marker = std::make_shared<ui::ImageView>(ui::Image::named("bill_month_circle.png"));
    strip.marker->setFrame({0, 47, 44, 44});
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             strip.numberText, strip.firstYear, strip.secondYear, strip.separator, strip.marker})
        root->addSubview(v);
    for (int k = 0; k < 6; ++k) {
        auto b = ui::Button::create(ui::ButtonType::Custom);
        b->setFrame({12.0 + k * 72, 52, 70, 34});
        b->setTag(k);
        b->setTitleColor(ui::Color::rgb255(51, 51, 51));
        b->titleLabel()->setFont(ui::Font::systemFont(17));
        strip.buttons[static_cast<size_t>(k)] = b;
        root->addSubview(b);
    }
    strip.marker->setCenter(strip.buttons[5]->center());
    return strip;
}

void openRechargeSection() {
    if (auto panel = shell::ShellServices::shared().sidePanel()) panel->tabPressed(4);
}

}  // namespace queries
