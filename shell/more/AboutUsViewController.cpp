/*
 * Builds a 532 by 532 sheet with a logo, a version text and a hotline button, and shows the
 * hotline alert. The constructor registers the named frames, loadView makes the clear root view,
 * and viewDidLoad takes the common frame from buildSheetFrame and adds its own parts to that
 * frame's background view. The alert is a free function, so other pages can show it without
 * creating this one.
 */
#include "shell/more/AboutUsViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "shell/ScreenKit.h"

namespace shell {

using dataflow::CommonClass;

// The alert gets an empty delegate, so nothing is told when it is dismissed.
void showHotlineAlert() {
    ui::AlertView::create("", "尊敬的用户，如需帮助，请拨打40517", {}, "知道了")->show();
}

namespace {

// The sheet does not turn: both orientations share one frame.
const ui::Layout kAboutLayout{{"version", {116, 270, 300, 24}, {116, 270, 300, 24}},
                              {"call", {166, 330, 200, 44}, {166, 330, 200, 44}}};

}  // namespace

// Registers the rows before viewDidLoad asks part() for "version" and "call" by name; neither
// control is given a frame there.
AboutUsViewController::AboutUsViewController() {
    addLayout(kAboutLayout);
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
    closeBtn_->addTarget(ui::TouchUpInside, bindWeak(&AboutUsViewController::closeWindow));

    // The logo is centred at its picture's own size.
    logoImgView_ = ui::makeImageView(ui::Look().image(ui::Picture::plain("AboutUs_logo.png")));
    const auto logo = logoImgView_->image();
    // Without the picture a 120 by 120 size stands in, giving x = (532 - 120) / 2 = 206, so the
    // layout holds either way.
    const ui::Size size = logo ? logo->size() : ui::Size{120, 120};
    logoImgView_->setFrame(ui::Rect((532 - size.width) / 2, 120, size.width, size.height));
    backgroundView_->addSubview(logoImgView_);

    versionLabel_ = part("version", ui::makeLabel(looks::greyLabel(16, 0.4)
                                                      .alignment(ui::TextAlignment::Center)
                                                      .text("For iOS_HD V" +
                                                            CommonClass::getAppVersion() +
                                                            "_Beta")));
    backgroundView_->addSubview(versionLabel_);
    callBtn_ = part("call", ui::makeButton(ui::Look()
                                               .background(ui::Picture::stretched(
                                                   "LoginView_LoginBtn.png", 5, 5))
                                               .title("客服热线 40517")
                                               .textColor(ui::Color::white())));
    callBtn_->addTarget(ui::TouchUpInside, bindWeak(&AboutUsViewController::call40517));
    backgroundView_->addSubview(callBtn_);
}

void AboutUsViewController::closeWindow() {
    dismissModal(true);
}

void AboutUsViewController::call40517() {
    showHotlineAlert();
}

}  // namespace shell
