/*
 * Builds the tab strip and the notice the pages share, and rearranges the strip when tabs are
 * hidden. makeTabStrip creates every tab and separator once and keeps them in two parallel lists;
 * layoutTabStrip later moves or hides those same objects by index, using the slots that layoutTabs
 * computes. Selection is separate: the page sets it for each tab through setTabSelected.
 */
#include "queries/package/PackageViews.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Look.h"
#include "shell/widgets/Looks.h"
#include "queries/package/PackageFigures.h"

namespace queries::package {

namespace {
ui::ImagePtr halfWidthStretched(const std::string& name) {
    auto image = ui::Image::named(name);
    // Half the picture's width is the left cap, so a 41-point picture gets a cap of 20. A picture
    // that cannot be found gives null instead of being dereferenced.
    return image ? image->stretchableImage(int(image->size().width / 2), 0) : nullptr;
}
}  // namespace

TabStrip makeTabStrip(const std::vector<std::string>& titles, int separatorBase,
                      const std::function<void(shell::UICustomTabButton&)>& pressed) {
    TabStrip strip;
    strip.totalView = std::make_shared<ui::View>(ui::Rect{0, 20, 482, 640});
    strip.totalView->setBackgroundColor(ui::Color::clear());
    // The background goes in first, then the strip picture, then the tabs, so that later views lie
    // over earlier ones.
    strip.totalView->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::centre("hallBkgrd-p9.png")).tag(10), {0, 0, 482, 640}));
    auto stripPicture = ui::makeImageView(ui::Look().tag(111), {0, 0, 482, 52});
    stripPicture->setImage(halfWidthStretched("hallTab-p9.png"));
    strip.totalView->addSubview(stripPicture);

    const int n = static_cast<int>(titles.size());
    const double w = 482.0 / n;
    for (int k = 1; k <= n; ++k) {
        // The test for the first tab comes before that for the last, so a single title gets the
        // left picture.
        const std::string picture = k == 1   ? "tab-left-selected.png"
                                    : k == n ? "tab-right-selected.png"
                                             : "tab-middle-selected.png";
        // The width is cut to whole points as in layoutTabs: three tabs start at 1, 161 and 321,
        // and a strip with all its tabs shown keeps these positions after layoutTabStrip.
        auto tab = std::make_shared<shell::UICustomTabButton>(
            ui::Rect{1.0 + (k - 1) * int(w), 1, double(int(w)), 49});
        tab->setTag(k);
        tab->setBtFrom(1);
        auto highlight = halfWidthStretched(picture);
        tab->setBackgroundImage(highlight, ui::StateHighlighted);
        tab->setBackgroundImage(highlight, ui::StateSelected);
        tab->initPicName(std::nullopt, std::nullopt, titles[k - 1]);
        if (k == 1) tab->titleLabel_()->setFont(ui::Font::boldSystemFont(16));
        // The handler takes its own copy of the callback, since the parameter is a reference and a
        // tap comes long after this function has returned. The cast holds because the handler is
        // attached to a UICustomTabButton.
        tab->addTarget(ui::TouchUpInside, [pressed](ui::Control& sender) {
            pressed(static_cast<shell::UICustomTabButton&>(sender));
        });
        strip.totalView->addSubview(tab);
        strip.tabs.push_back(tab);
        auto separator = ui::makeImageView(ui::Look()
                                               .backgroundColor(ui::Color::rgb255(210, 214, 220))
                                               .tag(separatorBase + k)
                                               .hidden(k == n),
                                           {1 + k * double(int(w)), 1, 1, 51});
        strip.totalView->addSubview(separator);
        strip.separators.push_back(separator);
    }
    return strip;
}

void layoutTabStrip(TabStrip& strip, const std::vector<bool>& shown) {
    const auto slots = layoutTabs(shown);
    const size_t n = strip.tabs.size();
    for (size_t k = 0; k < n; ++k) {
        // Needs a flag for each tab of the strip: slots is as long as shown, and the index is not
        // checked.
        const TabSlot& s = slots[k];
        auto& tab = strip.tabs[k];
        tab->setHidden(!s.shown);
        // The last tab's separator lies at the strip's edge and keeps its own state.
        if (k + 1 < n) strip.separators[k]->setHidden(s.separatorHidden);
        // A hidden tab keeps its old frame and pictures; they are set anew once it is shown again.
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
    // The control's state and the tab's own look are separate and have to change together.
    tab.setSelected(selected);
    if (selected)
        tab.Hilighted();
    else
        tab.unHilighted();
}

std::shared_ptr<ui::View> noticeView(const ui::Rect& frame, const ui::Rect& labelFrame,
                                     const std::string& text, const std::string& buttonTitle,
                                     std::function<void()> action) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("ico_exclamationPoint.png")), {203, 180, 70, 70}));
    // Zero lines sets no limit, so a long text wraps within the label's frame.
    auto message = ui::makeLabel(shell::looks::greyLabel(18, kGreyTitle)
                                     .text(text)
                                     .lines(0)
                                     .alignment(ui::TextAlignment::Center),
                                 labelFrame);
    message->setLineBreakMode(ui::LineBreakMode::WordWrap);
    view->addSubview(message);
    // Without a title there is no button, and an action passed along is dropped.
    if (!buttonTitle.empty()) {
        // The page's own button keeps the button's bold title.
        auto button = ui::makeButton(
            shell::looks::blueButton().title(buttonTitle).font(ui::Font::boldSystemFont(18)),
            {38, 405, 400, 45});
        button->addTarget(ui::TouchUpInside, std::move(action));
        view->addSubview(button);
    }
    return view;
}

}  // namespace queries::package
