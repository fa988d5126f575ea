#include "queries/package/PackageViews.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "queries/package/PackageFigures.h"

namespace queries::package {

ui::ImagePtr stretched(const std::string& name, int leftCap, int topCap) {
    auto image = ui::Image::named(name);
    return image ? image->stretchableImage(leftCap, topCap) : nullptr;
}

ui::ImagePtr centreStretched(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) return nullptr;
    return image->stretchableImage(int(image->size().width / 2), int(image->size().height / 2));
}

std::shared_ptr<ui::ImageView> pictureView(const ui::Rect& frame, ui::ImagePtr image) {
    auto v = std::make_shared<ui::ImageView>(frame);
    v->setImage(std::move(image));
    return v;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double fontSize, double grey,
                                 const std::string& text) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(fontSize));
    l->setTextColor(ui::Color{grey, grey, grey, 1});
    l->setBackgroundColor(ui::Color::clear());
    l->setText(text);
    return l;
}

namespace {
ui::ImagePtr halfWidthStretched(const std::string& name) {
    auto image = ui::Image::named(name);
    return image ? image->stretchableImage(int(image->size().width / 2), 0) : nullptr;
}
}  // namespace

TabStrip makeTabStrip(const std::vector<std::string>& titles, int separatorBase,
                      const std::function<void(shell::UICustomTabButton&)>& pressed) {
    TabStrip strip;
    strip.totalView = std::make_shared<ui::View>(ui::Rect{0, 20, 482, 640});
    strip.totalView->setBackgroundColor(ui::Color::clear());
    auto background = pictureView({0, 0, 482, 640}, centreStretched("hallBkgrd-p9.png"));
    background->setTag(10);
    strip.totalView->addSubview(background);
    auto stripPicture = pictureView({0, 0, 482, 52}, halfWidthStretched("hallTab-p9.png"));
    stripPicture->setTag(111);
    strip.totalView->addSubview(stripPicture);

    const int n = static_cast<int>(titles.size());
    const double w = 482.0 / n;
    for (int k = 1; k <= n; ++k) {
        const std::string picture = k == 1   ? "tab-left-selected.png"
                                    : k == n ? "tab-right-selected.png"
                                             : "tab-middle-selected.png";
        auto tab = std::make_shared<shell::UICustomTabButton>(
            ui::Rect{1.0 + (k - 1) * int(w), 1, double(int(w)), 49});
        tab->setTag(k);
        tab->setBtFrom(1);
        auto highlight = halfWidthStretched(picture);
        tab->setBackgroundImage(highlight, ui::StateHighlighted);
        tab->setBackgroundImage(highlight, ui::StateSelected);
        tab->initPicName(std::nullopt, std::nullopt, titles[k - 1]);
        if (k == 1) tab->titleLabel_()->setFont(ui::Font::boldSystemFont(16));
        tab->addTarget(ui::TouchUpInside, [pressed](ui::Control& sender) {
            pressed(static_cast<shell::UICustomTabButton&>(sender));
        });
        strip.totalView->addSubview(tab);
        strip.tabs.push_back(tab);
        auto separator = pictureView({1 + k * double(int(w)), 1, 1, 51}, nullptr);
        separator->setBackgroundColor(ui::Color::rgb255(210, 214, 220));
        separator->setTag(separatorBase + k);
        separator->setHidden(k == n);
        strip.totalView->addSubview(separator);
        strip.separators.push_back(separator);
    }
    return strip;
}

void layoutTabStrip(TabStrip& strip, const std::vector<bool>& shown) {
    const auto slots = layoutTabs(shown);
    const size_t n = strip.tabs.size();
    for (size_t k = 0; k < n; ++k) {
        const TabSlot& s = slots[k];
        auto& tab = strip.tabs[k];
        tab->setHidden(!s.shown);
        // The last tab's separator lies at the strip's edge and keeps its own state.
        if (k + 1 < n) strip.separators[k]->setHidden(s.separatorHidden);
        if (!s.shown) continue;
        tab->setFrame(s.frame);
        if (tab->titleLabel_()) tab->titleLabel_()->setFrame({0, 0, s.frame.width(), 49});
        strip.separators[k]->setFrame(s.separatorFrame);
        auto picture = ui::Image::named(s.selectedPicture);
        tab->setBackgroundImage(picture, ui::StateHighlighted);
        tab->setBackgroundImage(picture, ui::StateSelected);
    }
}

void setTabSelected(shell::UICustomTabButton& tab, bool selected) {
    tab.setSelected(selected);
    if (selected)
        tab.Hilighted();
    else
        tab.unHilighted();
}

std::shared_ptr<ui::Button> wideButton(const ui::Rect& frame, const std::string& title) {
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setBackgroundImage(stretched("LoginView_LoginBtn.png", 5, 5));
    button->setBackgroundImage(stretched("LoginView_LoginBtnPressed.png", 5, 5),
                               ui::StateHighlighted);
    return button;
}

std::shared_ptr<ui::View> noticeView(const ui::Rect& frame, const ui::Rect& labelFrame,
                                     const std::string& text, const std::string& buttonTitle,
                                     std::function<void()> action) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->addSubview(pictureView({203, 180, 70, 70}, ui::Image::named("ico_exclamationPoint.png")));
    auto message = label(labelFrame, 18, kGreyTitle, text);
    message->setNumberOfLines(0);
    message->setLineBreakMode(ui::LineBreakMode::WordWrap);
    message->setTextAlignment(ui::TextAlignment::Center);
    view->addSubview(message);
    if (!buttonTitle.empty()) {
        auto button = wideButton({38, 405, 400, 45}, buttonTitle);
        button->addTarget(ui::TouchUpInside, std::move(action));
        view->addSubview(button);
    }
    return view;
}

}  // namespace queries::package
