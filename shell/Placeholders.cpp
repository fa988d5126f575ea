#include "shell/Placeholders.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
<<<<<<< HEAD
#include "shell/CoverViewController.h"
#include "shell/LandScapeViewController.h"
#include "shell/LoginViewController.h"
#include "shell/RootDetailViewController.h"
=======
#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
>>>>>>> issue-16b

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
    if (isViewLoaded()) layout(view()->bounds().size);
}

void PlaceholderScreen::layout(ui::Size size) {
    label_->setFrame(ui::Rect(0, size.height / 2 - 60, size.width, 40));
    const double width = 120, gap = 16;
    double x = (size.width - (width + gap) * double(buttons_.size()) + gap) / 2;
    for (const auto& b : buttons_) {
        b->setFrame(ui::Rect(x, size.height / 2, width, 44));
        x += width + gap;
    }
}

namespace {

<<<<<<< HEAD
=======
constexpr const char* kSectionNames[] = {"首页", "查询", "业务办理", "充值", "积分商城", "更多"};
constexpr const char* kSectionClasses[] = {"MainPageViewController", "QueryViewController",
                                           "BussinessViewController", "PayViewController",
                                           "", ""};

class PlaceholderHome : public HomePage {
  public:
    void provinceChangeRequest() override {}
    void refreshLeftNumber() override {}
};

// Six section screens; one is shown at a time.
class PlaceholderContainer : public SectionContainer, public OverTimeViewController {
  public:
    const char* className() const override { return "RootDetailViewController"; }
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    std::shared_ptr<HomePage> homePage() override { return home_; }
    void loadView() override {
        auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 800, 768));
        root->setBackgroundColor(ui::Color::white());
        setView(root);
        // A section whose screen is registered by class name shows that screen.
        for (size_t i = 0; i < std::size(kSectionNames); ++i) {
            auto screen = FeatureScreens::make(kSectionClasses[i]);
            if (!screen) screen = std::make_shared<PlaceholderScreen>(kSectionNames[i]);
            sections_.push_back(std::move(screen));
        }
        show(1);
    }
    void show(int section) {
        if (section < 1 || section > int(sections_.size())) return;
        const bool visible = isViewVisible();
        if (current_) {
            if (visible) current_->beginAppearance(false, false);
            current_->view()->removeFromSuperview();
            current_->removeFromParentViewController();
            if (visible) current_->endAppearance(false);
        }
        current_ = sections_[size_t(section - 1)];
        current_->view()->setFrame(view()->bounds());
        current_->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        view()->addSubview(current_->view());
        addChildViewController(current_);
        if (visible) {
            current_->beginAppearance(true, false);
            current_->endAppearance(false);
        }
    }

  private:
    std::shared_ptr<PlaceholderHome> home_ = std::make_shared<PlaceholderHome>();
    std::vector<ui::ViewController::Ptr> sections_;
    ui::ViewController::Ptr current_;
};

class PlaceholderSidePanel : public SidePanel, public OverTimeViewController {
  public:
    const char* className() const override { return "LandScapeViewController"; }
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    ui::ViewPtr popMenuImgView() override {
        view();
        return popMenu_;
    }
    void setDetailOfRootViewContrller(const std::shared_ptr<SectionContainer>& c) override {
        container_ = std::dynamic_pointer_cast<PlaceholderContainer>(c);
    }
    void goLoginView(int) override {
        if (auto app = AppDelegate::current()) app->goLoginView();
    }
    void switchUser() override {
        CommonClass::setLogOnNumber(std::string());
        CommonClass::getLocCommonDict().set("loginType", "1");
        tabPressed(1);
        goLoginView(-1);
    }
    void setLoginGridCount_(int section) override { loginGridCount_ = section; }
    int currentSection() const override { return current_; }

    void loadView() override {
        auto root = std::make_shared<ui::View>(ui::Rect(0, -1, 250, 748));
        root->setBackgroundColor(ui::Color::clear());
        popMenu_ = std::make_shared<ui::ImageView>(nullptr);
        popMenu_->setFrame(root->bounds());
        popMenu_->setBackgroundColor(ui::Color::rgb255(228, 233, 240));
        popMenu_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        root->addSubview(popMenu_);
        std::weak_ptr<ui::ViewController> self = weak_from_this();
        int tag = 1;
        for (const char* name : kSectionNames) {
            auto b = ui::Button::create(ui::ButtonType::Custom);
            b->setFrame(ui::Rect(20, 40 + (tag - 1) * 64, 210, 52));
            b->setTitle(name);
            // Dark on light: readable on the panel's own picture and in the popover's frame.
            b->setTitleColor(ui::Color::rgb255(38, 52, 72));
            b->titleLabel()->setFont(ui::Font::boldSystemFont(19));
            b->setTag(tag);
            b->addTarget(ui::TouchUpInside, [self, tag] {
                if (auto s = std::dynamic_pointer_cast<PlaceholderSidePanel>(self.lock()))
                    s->tabPressed(tag);
            });
            root->addSubview(b);
            ++tag;
        }
        auto login = ui::Button::create(ui::ButtonType::RoundedRect);
        login->setFrame(ui::Rect(20, 460, 210, 44));
        login->setTitle("登录");
        login->addTarget(ui::TouchUpInside, [self] {
            if (auto s = std::dynamic_pointer_cast<PlaceholderSidePanel>(self.lock()))
                s->goLoginView(-1);
        });
        root->addSubview(login);
        setView(root);
    }
    void tabPressed(int section) {
        current_ = section;
        if (auto c = container_.lock()) c->show(section);
    }

  private:
    std::shared_ptr<ui::ImageView> popMenu_;
    std::weak_ptr<PlaceholderContainer> container_;
    int current_ = 1;
    int loginGridCount_ = 0;
};

>>>>>>> issue-16b
// A full-screen page over everything that removes itself and posts `closing` on "取消".
std::shared_ptr<PlaceholderScreen> overlay(const std::string& title, const std::string& closing,
                                           const std::string& button = "取消") {
    auto holder = std::make_shared<std::weak_ptr<PlaceholderScreen>>();
    auto screen = std::make_shared<PlaceholderScreen>(
        title,
        std::vector<PlaceholderScreen::Action>{
            {button,
             [holder, closing] {
                 if (auto s = holder->lock()) s->view()->removeFromSuperview();
                 if (!closing.empty()) core::NotificationCenter::defaultCenter().post(closing);
             }}},
        ui::Color::rgb255(236, 240, 245));
    *holder = screen;
    return screen;
}

class PlaceholderShare : public SharePanel {
  public:
    ui::ViewController::Ptr controller() override { return screen_; }
    void setOriention(const std::string&) override {}
    void setupShareViews() override {}
    void setShareCode_(int) override {}

  private:
    std::shared_ptr<PlaceholderScreen> screen_ = overlay("分享", "CancelShare");
};

class PlaceholderGuide : public Guide {
  public:
    explicit PlaceholderGuide(std::function<void()> jumpPress)
        : screen_(std::make_shared<PlaceholderScreen>(
              "新版本导读",
              std::vector<PlaceholderScreen::Action>{{"立即体验", std::move(jumpPress)}},
              ui::Color::rgb255(236, 240, 245))) {}
    ui::ViewController::Ptr controller() override { return screen_; }

  private:
    std::shared_ptr<PlaceholderScreen> screen_;
};

class PlaceholderProvince : public ProvinceSelectPage {
  public:
    ui::ViewController::Ptr controller() override { return screen_; }
    void setPageStatus(bool) override {}
    void refreshFrame(int orientation) override {
        screen_->view()->setFrame(ui::isPortrait(ui::orientationFromInt(orientation))
                                      ? ui::Rect(0, 0, 768, 1024)
                                      : ui::Rect(0, 0, 1024, 768));
    }

  private:
    std::shared_ptr<PlaceholderScreen> screen_ = overlay("选择省份", "", "关闭");
};

class PlaceholderSearch : public SearchOverlay {
  public:
    ui::ViewController::Ptr controller() override { return screen_; }
    void focusInput() override {}
    void bgSwipeUp() override {}

  private:
    std::shared_ptr<PlaceholderScreen> screen_ = overlay("搜索", "CancelLogin", "关闭");
};

}  // namespace

ShellScreens placeholderScreens() {
    ShellScreens s;
    s.sidePanel = [] { return std::make_shared<LandScapeViewController>(); };
    s.sectionContainer = [] { return std::make_shared<RootDetailViewController>(); };
    s.loginPage = [] { return std::make_shared<LoginViewController>(); };
    s.cover = [] { return std::make_shared<CoverViewController>(); };
    s.sharePanel = [] { return std::make_shared<PlaceholderShare>(); };
    s.guide = [](std::function<void()> jumpPress) {
        return std::make_shared<PlaceholderGuide>(std::move(jumpPress));
    };
    s.provinceSelectPage = [] { return std::make_shared<PlaceholderProvince>(); };
    s.searchOverlay = [] { return std::make_shared<PlaceholderSearch>(); };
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
