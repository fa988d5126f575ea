#include "shell/realname/RealnameRegisterViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "shell/realname/IdPhotoImage.h"
#include "shell/realname/TakePhotoViewController.h"

#include <optional>
#include <string>

namespace shell {
namespace {

using dataflow::CommonClass;

const ui::Color kDarkText(0.2, 0.2, 0.2, 1);

// What the page shows for a registration state.
struct StateRow {
    std::int32_t mayTakePhotos;
    const char* text;
    bool showsCause;
};

StateRow rowFor(const std::optional<std::string>& status) {
    if (status == "N") return {1, "未登记", false};
    if (status == "W") return {0, "登记中", false};
    if (status == "F") return {1, "登记失败", true};
    if (status == "P") return {0, "登记通过", false};
    if (status == "O") return {0, "登记失败", true};
    return {0, "--", false};
}

std::shared_ptr<ui::Button> photoButton(const ui::Rect& frame, const char* title, int tag) {
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(kDarkText);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setTag(tag);
    return button;
}

}  // namespace

RealnameRegisterViewController::RealnameRegisterViewController()
    : DetailBaseViewController("RealnameRegisterViewController") {}

void RealnameRegisterViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText("实名登记");
    buildContent();
    view()->setBackgroundColor(ui::Color::clear());
    view()->sendSubviewToBack(backgroundView());
    view()->sendSubviewToBack(backgroundImgView());
    regreshBtn_->setBackgroundImage(ui::Image::named("smallbtP9.png"));
    regreshBtn_->setBackgroundImage(ui::Image::named("smallbtP9_pressed.png"),
                                    ui::StateHighlighted);
    refreshBtnState();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    goBackToMain_ = core::NotificationCenter::defaultCenter().addObserver(
        kGoBackToMainNotification, nullptr, [weak](const core::Notification&) {
            // Posted by the photo screen on the main thread; carried there from elsewhere.
            auto close = [weak] {
                if (auto self = std::dynamic_pointer_cast<DetailBaseViewController>(weak.lock()))
                    self->goBack();
            };
            if (core::RunLoop::isMainThread()) {
                close();
            } else {
                core::RunLoop::main().post(close);
            }
        });
}

void RealnameRegisterViewController::buildContent() {
    const auto& content = backgroundView();

    contentTextView_ = std::make_shared<ui::TextView>(ui::Rect{30, 120, 707, 180});
    contentTextView_->setEditable(false);
    contentTextView_->setBackgroundColor(ui::Color::clear());
    contentTextView_->setFont(ui::Font::systemFont(16));
    contentTextView_->setTextColor(kDarkText);
    contentTextView_->setText(
        "根据国家关于电话用户真实身份信息登记的规定，请您登记本号码机主的真实身份信息。\n"
        "您可以用摄像头拍摄，或从相册选择身份证正面和背面的照片各一张提交，"
        "我们将在2-3个工作日内完成审核，审核结果会更新到下方的登记状态。");
    content->addSubview(contentTextView_);

    regStateLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 280, 100, 30});
    regStateLabel_->setText("登记状态：");
    regStateLabel_->setTextColor(kDarkText);
    regStateLabel_->setBackgroundColor(ui::Color::clear());
    content->addSubview(regStateLabel_);

    regreshStateLabel_ = std::make_shared<ui::Label>(ui::Rect{130, 280, 100, 30});
    regreshStateLabel_->setText("--");
    regreshStateLabel_->setTextColor(ui::Color(0, 0.4, 0.8, 1));
    regreshStateLabel_->setBackgroundColor(ui::Color::clear());
    content->addSubview(regreshStateLabel_);

    // Asks for the state again.
    regreshBtn_ = ui::Button::create(ui::ButtonType::Custom, {235, 283, 60, 24});
    regreshBtn_->setTitle("刷新");
    regreshBtn_->setTitleColor(kDarkText);
    regreshBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    regreshBtn_->addTarget(ui::TouchUpInside, [this] { realnameRequestData(); });
    content->addSubview(regreshBtn_);

    stateTextView_ = std::make_shared<ui::TextView>(ui::Rect{40, 310, 320, 60});
    stateTextView_->setEditable(false);
    stateTextView_->setBackgroundColor(ui::Color::clear());
    stateTextView_->setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    content->addSubview(stateTextView_);

    annotationLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 350, 320, 54});
    annotationLabel_->setText("注：照片仅用于实名登记，请保证证件上的文字清晰可辨。");
    annotationLabel_->setNumberOfLines(2);
    annotationLabel_->setFont(ui::Font::systemFont(13));
    annotationLabel_->setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    annotationLabel_->setBackgroundColor(ui::Color::clear());
    content->addSubview(annotationLabel_);

    takePhotoBtn_ = photoButton({235, 480, 111, 41}, "拍照", kTakePhotoTag);
    fromAlbumBtn_ = photoButton({412, 480, 111, 41}, "从相册选择", kFromAlbumTag);
    for (const auto& button : {takePhotoBtn_, fromAlbumBtn_}) {
        button->addTarget(ui::TouchUpInside, [this](ui::Control& sender) {
            takephotoPressed(sender);
        });
        content->addSubview(button);
    }
}

void RealnameRegisterViewController::viewWillAppear(bool animated) {
    if (annotationLabel_) annotationLabel_->setFrame({0, 350, 320, 54});
    DetailBaseViewController::viewWillAppear(animated);
}

void RealnameRegisterViewController::realnameRequestData() {
    CommonClass::showLoading();
    CommonClass::dataRequest(
        kBusinessCode,
        std::static_pointer_cast<RealnameRegisterViewController>(shared_from_this()),
        &RealnameRegisterViewController::receiveAccountData);
}

bool RealnameRegisterViewController::setValueForKey(std::string_view key,
                                                    const core::Value& value) {
    if (key != "realnameRequestData") return DetailBaseViewController::setValueForKey(key, value);
    realnameRequestData();
    return true;
}

void RealnameRegisterViewController::receiveAccountData(
    std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (!data) return;
    if (data->intReturn() != 0) {
        // The page keeps what it showed.
        showErrorAlert(*data);
        return;
    }
    const core::Value& fields = data->arrayReturnData();
    std::optional<std::string> status;
    if (fields.contains("Status")) status = fields["Status"].asString();
    const StateRow row = rowFor(status);
    isGetImgOK_ = row.mayTakePhotos;
    if (isViewLoaded()) {
        regreshStateLabel_->setText(row.text);
        stateTextView_->setText(row.showsCause ? "失败原因:" + fields["Cause"].asString() : "");
    }
    refreshBtnState();
}

void RealnameRegisterViewController::refreshBtnState() {
    if (!takePhotoBtn_) return;
    const ui::ImagePtr plain =
        IdPhotoImage::stretchedAtHalf("cancelBt.png");
    ui::ImagePtr pressed = ui::Image::named("cancelBt_pressed.png");
    // Both pictures have the caps of "cancelBt.png".
    if (pressed && plain)
        pressed = pressed->stretchableImage(plain->leftCapWidth(), plain->topCapHeight());
    for (const auto& button : {takePhotoBtn_, fromAlbumBtn_}) {
        button->setBackgroundImage(isGetImgOK_ != 0 ? plain : pressed);
        button->setBackgroundImage(pressed, ui::StateHighlighted);
        button->setEnabled(isGetImgOK_ != 0);
    }
}

void RealnameRegisterViewController::takephotoPressed(const ui::Control& sender) {
    if (isGetImgOK_ == 0) return;
    auto home = superViewController();
    if (!home) return;
    auto photos = std::make_shared<TakePhotoViewController>();
    // Over the page that opened this one, not over this page.
    photos->enterFromFather(home);
    const std::string title = sender.tag() == kTakePhotoTag ? "拍照" : "从相册选择";
    photos->setTitle(title);
    photos->titleLabel_()->setText(title);
}

}  // namespace shell
