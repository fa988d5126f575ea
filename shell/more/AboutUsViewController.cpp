#include "shell/more/AboutUsViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace shell {

using dataflow::CommonClass;

void showHotlineAlert() {
    ui::AlertView::create("", "尊敬的用户，如需帮助，请拨打40517", {}, "知道了")->show();
}

std::shared_ptr<AboutUsViewController> AboutUsViewController::initWithDefaultNib() {
    return std::make_shared<AboutUsViewController>();
}

void AboutUsViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void AboutUsViewController::viewDidLoad() {
    SheetFrame f = buildSheetFrame(*view(), "关于随身服务站", 532);
    backgroundImgView_ = f.backgroundImgView;
    backgroundView_ = f.backgroundView;
    titleLabel_ = f.titleLabel;
    closeBtn_ = f.closeBtn;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    closeBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = std::dynamic_pointer_cast<AboutUsViewController>(weak.lock()))
            s->closeWindow();
    });
    auto logo = ui::Image::named("AboutUs_logo.png");
    logoImgView_ = std::make_shared<ui::ImageView>(logo);
    const ui::Size size = logo ? logo->size() : ui::Size{120, 120};
    logoImgView_->setFrame(ui::Rect((532 - size.width) / 2, 120, size.width, size.height));
    backgroundView_->addSubview(logoImgView_);
    versionLabel_ = std::make_shared<ui::Label>();
    versionLabel_->setFrame(ui::Rect(116, 270, 300, 24));
    versionLabel_->setTextAlignment(ui::TextAlignment::Center);
    versionLabel_->setBackgroundColor(ui::Color::clear());
    versionLabel_->setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    versionLabel_->setFont(ui::Font::systemFont(16));
    versionLabel_->setText("For iOS_HD V" + CommonClass::getAppVersion() + "_Beta");
    backgroundView_->addSubview(versionLabel_);
    callBtn_ = ui::Button::create(ui::ButtonType::Custom, ui::Rect(166, 330, 200, 44));
    callBtn_->setBackgroundImage(
        ui::Image::named("LoginView_LoginBtn.png") ? ui::Image::named("LoginView_LoginBtn.png")
                                                         ->stretchableImage(5, 5)
                                                   : nullptr,
        ui::StateNormal);
    callBtn_->setTitle("客服热线 40517");
    callBtn_->setTitleColor(ui::Color::white());
    callBtn_->addTarget(ui::TouchUpInside, [] { showHotlineAlert(); });
    backgroundView_->addSubview(callBtn_);
}

void AboutUsViewController::closeWindow() {
    dismissModal(true);
}

void AboutUsViewController::call40517() {
    showHotlineAlert();
}

}  // namespace shell
