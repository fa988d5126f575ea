/*
 * Builds a plain title-and-buttons screen in code and supplies the default table of factories from
 * which the shell makes its screens. The screen creates its label and buttons without frames and
 * positions them later, from the root view's layout handler and again from the rotation hook. The
 * factory table is a single object kept for the life of the program; a reset overwrites it in
 * place, so references taken earlier stay valid and see the new factories.
 */
#include "shell/Placeholders.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/start/CoverViewController.h"
#include "shell/start/LandScapeViewController.h"
#include "shell/login/LoginViewController.h"
#include "shell/home/ProvinceSelectViewController.h"
#include "shell/start/PushNotificationHandler.h"
#include "shell/start/RootDetailViewController.h"
#include "shell/start/ScrollingViewController.h"
#include "shell/search/SearchViewController.h"

namespace shell {

PlaceholderScreen::PlaceholderScreen(std::string title, std::vector<Action> actions,
                                     ui::Color background)
    : title_(std::move(title)), actions_(std::move(actions)), background_(background) {}

void PlaceholderScreen::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 800, 748));
    root->setBackgroundColor(background_);
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    label_ = std::make_shared<ui::Label>();
    label_->setText(title_);
    label_->setFont(ui::Font::boldSystemFont(24));
    label_->setTextColor(ui::Color::rgb255(51, 51, 51));
    label_->setBackgroundColor(ui::Color::clear());
    label_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label_);
    for (const auto& action : actions_) {
        auto b = ui::Button::create(ui::ButtonType::RoundedRect);
        b->setTitle(action.title);
        b->titleLabel()->setFont(ui::Font::systemFont(18));
        b->addTarget(ui::TouchUpInside, action.run);
        root->addSubview(b);
        buttons_.push_back(b);
    }
    root->setLayoutHandler([this](ui::View& v) { layout(v.bounds().size); });
    setView(root);
}

void PlaceholderScreen::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                  double) {
    // label_ is null until loadView has run, so a rotation before then must not reach layout.
    if (isViewLoaded()) layout(view()->bounds().size);
}

void PlaceholderScreen::layout(ui::Size size) {
    // Everything hangs from the middle line: in a view 748 high the title spans 314 to 354 and the
    // buttons start at 374.
    label_->setFrame(ui::Rect(0, size.height / 2 - 60, size.width, 40));
    const double width = 120, gap = 16;
    // n buttons have n - 1 gaps between them, hence the one gap added back. Two buttons in a width
    // of 800 give (800 - 272 + 16) / 2 = 272, so the row runs from 272 to 528 with equal margins.
    double x = (size.width - (width + gap) * double(buttons_.size()) + gap) / 2;
    for (const auto& b : buttons_) {
        b->setFrame(ui::Rect(x, size.height / 2, width, 44));
        x += width + gap;
    }
}

namespace {}  // namespace

ShellScreens placeholderScreens() {
    ShellScreens s;
    s.sidePanel = [] { return std::make_shared<LandScapeViewController>(); };
    s.sectionContainer = [] { return std::make_shared<RootDetailViewController>(); };
    s.loginPage = [] { return std::make_shared<LoginViewController>(); };
    s.cover = [] { return std::make_shared<CoverViewController>(); };
    s.guide = [](std::function<void()> jumpPress) {
        auto guide = std::make_shared<ScrollingViewController>();
        guide->setPageType_(2);
        guide->initDelegate(std::move(jumpPress));
        return guide;
    };
    s.provinceSelectPage = [] { return std::make_shared<ProvinceSelectViewController>(); };
    // Unlike the factories beside it, this is a finished object, so each new table brings its own
    // handler.
    s.pushHandling = std::make_shared<PushNotificationHandler>();
    s.searchOverlay = [] { return std::make_shared<SearchViewController>(); };
    return s;
}

ShellScreens& ShellScreens::shared() {
    static ShellScreens s = placeholderScreens();
    return s;
}

void ShellScreens::reset() {
    shared() = placeholderScreens();
}

}  // namespace shell
