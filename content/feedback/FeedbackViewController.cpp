#include "content/feedback/FeedbackViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/feedback/FeedbackNotesViewController.h"
#include "content/feedback/FeedbackPictureUpload.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "shell/start/AppDelegate.h"
#include "shell/start/RootViewController.h"

#include <chrono>
#include <fstream>

namespace content {

using dataflow::CommonClass;

namespace {

const ui::Color kGrey4(0.4, 0.4, 0.4, 1);

// Frames of the form's parts (the form is 532 x 532 in both orientations).
const ui::Rect kTitleFrame(154, 20, 224, 24);
const ui::Rect kCloseFrame(440, 12, 62, 35);
const ui::Rect kHistoryFrame(30, 12, 72, 35);
const ui::Rect kTypeCaptionFrame(30, 70, 90, 34);
const ui::Rect kSetTypeFrame(121, 70, 260, 34);
const ui::Rect kSuggestTypeFrame(12, 0, 200, 34);  // inside the drop-down button
const ui::Rect kRateCaptionFrame(30, 128, 90, 34);
const ui::Point kStarOrigin(121, 130);
const ui::Rect kRateLabelFrame(331, 128, 50, 34);
const ui::Rect kNumCaptionFrame(30, 188, 90, 34);
const ui::Rect kNumFrame(121, 188, 260, 34);
const ui::Rect kContentCaptionFrame(30, 248, 90, 34);
const ui::Rect kContentBoxFrame(121, 248, 260, 150);
const ui::Rect kContentFrame(125, 252, 252, 142);
const ui::Rect kUploadFrame(413, 251, 95, 35);
const ui::Rect kPreviewFrame(413, 251, 95, 97);
const ui::Rect kDeleteFrame(413, 356, 95, 30);
const ui::Rect kSubmitFrame(30, 420, 472, 44);
const ui::Rect kEnlargedFrame(10, 60, 512, 472);
const ui::Rect kPicCloseFrame(512, 50, 20, 20);
const ui::Rect kAreaFrame(0, 282, 532, 255);
const ui::Rect kAreaBarFrame(0, 0, 532, 50);
const ui::Rect kAreaPickerFrame(0, 40, 532, 215);
const ui::Rect kConfirmTypeFrame(475, 7, 50, 30);

ui::ImagePtr stretched(const char* name, int left, int top) {
    auto image = ui::Image::named(name);
    return image ? image->stretchableImage(left, top) : nullptr;
}

std::shared_ptr<ui::Label> caption(const ui::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(kGrey4);
    label->setFont(ui::Font::systemFont(17));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::shared_ptr<FeedbackViewController> FeedbackViewController::initWithDefaultNib() {
    return std::make_shared<FeedbackViewController>();
}

std::shared_ptr<FeedbackViewController> FeedbackViewController::self() {
    return std::static_pointer_cast<FeedbackViewController>(shared_from_this());
}

std::shared_ptr<ui::Button> FeedbackViewController::button(
    const ui::Rect& frame, const std::string& title, void (FeedbackViewController::*action)()) {
    auto b = ui::Button::create(ui::ButtonType::Custom, frame);
    if (!title.empty()) {
        b->setTitle(title);
        b->setTitleColor(kGrey4);
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    b->addTarget(ui::TouchUpInside, [weak, action] {
        if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
            ((*s).*action)();
    });
    return b;
}

void FeedbackViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void FeedbackViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    const ui::Size size = view()->bounds().size;
    backgroundImgView_ =
        std::make_shared<ui::ImageView>(ui::Rect(-14, -14, size.width + 28, size.height + 28));
    backgroundImgView_->setImage(stretched("more_frame.png", 39, 90));
    view()->addSubview(backgroundImgView_);
    backgroundView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    backgroundView_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(backgroundView_);

    titleLabel_ = std::make_shared<ui::Label>(kTitleFrame);
    titleLabel_->setText("意见反馈");
    titleLabel_->setFont(ui::Font::boldSystemFont(20));
    titleLabel_->setTextColor(kGrey4);
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(ui::Color::clear());
    backgroundView_->addSubview(titleLabel_);

    auto closeLook = [](ui::Button& b) {
        b.setBackgroundImage(ui::Image::named("more_closeBtn.png"), ui::StateNormal);
        b.setBackgroundImage(ui::Image::named("more_closeBtn_pressed.png"), ui::StateHighlighted);
    };
    closeBtn_ = button(kCloseFrame, "关闭", &FeedbackViewController::closeWindow);
    closeLook(*closeBtn_);
    backgroundView_->addSubview(closeBtn_);
    historyBtn_ = button(kHistoryFrame, "反馈历史", &FeedbackViewController::showHistory);
    closeLook(*historyBtn_);
    backgroundView_->addSubview(historyBtn_);

    backgroundView_->addSubview(caption(kTypeCaptionFrame, "反馈类型："));
    setTypeBtn_ = button(kSetTypeFrame, "", &FeedbackViewController::buttonSetType);
    setTypeBtn_->setBackgroundColor(ui::Color::clear());
    setTypeBtn_->setBackgroundImage(stretched("Drop_down button.png", 100, 0), ui::StateNormal);
    for (unsigned state : {unsigned(ui::StateHighlighted), unsigned(ui::StateSelected)})
        setTypeBtn_->setBackgroundImage(stretched("Drop_down button_pressed.png", 100, 0), state);
    suggestType_ = std::make_shared<ui::Label>(kSuggestTypeFrame);
    suggestType_->setText(kTypes[0]);
    suggestType_->setTextColor(CommonClass::changeTextColor(3));
    suggestType_->setFont(ui::Font::systemFont(17));
    suggestType_->setBackgroundColor(ui::Color::clear());
    suggestType_->setUserInteractionEnabled(false);
    setTypeBtn_->addSubview(suggestType_);
    backgroundView_->addSubview(setTypeBtn_);

    backgroundView_->addSubview(caption(kRateCaptionFrame, "满意度："));
    starView_ = std::make_shared<shell::RatingView>(ui::Rect(kStarOrigin.x, kStarOrigin.y, 0, 0));
    backgroundView_->addSubview(starView_);
    rateLabel_ = caption(kRateLabelFrame, "");
    rateLabel_->setTextColor(CommonClass::changeTextColor(3));
    backgroundView_->addSubview(rateLabel_);
    starView_->setImagesDeselected("star_dark.png", "star_dark.png", "star_light.png",
                                   std::dynamic_pointer_cast<shell::RatingViewDelegate>(self()));
    starView_->displayRating(5);

    backgroundView_->addSubview(caption(kNumCaptionFrame, "联系电话："));
    auto numBox = std::make_shared<ui::ImageView>(kNumFrame);
    numBox->setImage(stretched("inputPic.png", 10, 10));
    backgroundView_->insertSubview(numBox, 0);
    numTextField_ = std::make_shared<ui::TextField>(kNumFrame);
    numTextField_->setBackgroundColor(ui::Color::clear());
    numTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    numTextField_->setBackground(stretched("Pay_inputTextField.png", 5, 5));
    numTextField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    backgroundView_->addSubview(numTextField_);

    backgroundView_->addSubview(caption(kContentCaptionFrame, "反馈内容："));
    bgImageView_ = std::make_shared<ui::ImageView>(kContentBoxFrame);
    if (auto box = ui::Image::named("Pay_inputTextField.png"))
        bgImageView_->setImage(
            box->stretchableImage(box->pixelWidth() / 2, box->pixelHeight() / 2));
    backgroundView_->addSubview(bgImageView_);
    contentView_ = std::make_shared<ui::TextView>(kContentFrame);
    contentView_->setText("");
    contentView_->setBackgroundColor(ui::Color::clear());
    contentView_->setReturnKeyType(ui::ReturnKeyType::Done);
    contentView_->setTextColor(CommonClass::changeTextColor(4));
    contentView_->setFont(CommonClass::changeTextSize(3));
    contentView_->setTextDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(self()));
    backgroundView_->addSubview(contentView_);

    uploadPicturesBtn_ = button(kUploadFrame, "上传图片", &FeedbackViewController::chooseImage);
    closeLook(*uploadPicturesBtn_);
    backgroundView_->addSubview(uploadPicturesBtn_);
    previewImageView_ = std::make_shared<ui::ImageView>(kPreviewFrame);
    previewImageView_->setTag(kPreviewTag);
    previewImageView_->setHidden(true);
    previewImageView_->setUserInteractionEnabled(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    previewImageView_->addTapRecognizer([weak](ui::View&) {
        if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
            s->previewTouched();
    });
    backgroundView_->addSubview(previewImageView_);
    deletPhotosBtn_ = button(kDeleteFrame, "删除图片", &FeedbackViewController::deletePic);
    closeLook(*deletPhotosBtn_);
    deletPhotosBtn_->setHidden(true);
    backgroundView_->addSubview(deletPhotosBtn_);

    submitBtn_ = button(kSubmitFrame, "发送", &FeedbackViewController::submitPressed);
    submitBtn_->setTitleColor(ui::Color::white());
    submitBtn_->titleLabel()->setFont(ui::Font::systemFont(17));
    submitBtn_->setBackgroundImage(stretched("LoginView_LoginBtn.png", 5, 5), ui::StateNormal);
    submitBtn_->setBackgroundImage(stretched("LoginView_LoginBtnPressed.png", 5, 5),
                                   ui::StateHighlighted);
    backgroundView_->addSubview(submitBtn_);

    // The enlarged preview's backdrop and close button lie over everything.
    controllView_ = std::make_shared<ui::View>(kEnlargedFrame);
    controllView_->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    controllView_->setHidden(true);
    backgroundView_->addSubview(controllView_);
    picCloseBtn_ = button(kPicCloseFrame, "", &FeedbackViewController::closeBtnPressed);
    picCloseBtn_->setImage(ui::Image::named("close.png"));
    picCloseBtn_->setHidden(true);
    backgroundView_->addSubview(picCloseBtn_);

    // The unread badge on the history button: shown only, never tapped.
    numBtn_ = ui::Button::create(ui::ButtonType::Custom,
                                 ui::Rect(kHistoryFrame.size.width - 15, -8, 26, 26));
    numBtn_->setBackgroundImage(ui::Image::named("red_bg_img.png"));
    numBtn_->setTitleColor(ui::Color::white());
    numBtn_->titleLabel()->setFont(ui::Font::systemFont(10));
    numBtn_->setUserInteractionEnabled(false);
    historyBtn_->addSubview(numBtn_);
    const auto badge = badgeText(CommonClass::getLocCommonDict().string("UnRead"));
    numBtn_->setHidden(!badge);
    if (badge) numBtn_->setTitle(*badge);

    view()->addSwipeRecognizer(ui::SwipeDirection::Up, [weak](ui::View&) {
        if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
            s->heiddenKeyboard();
    });
    view()->addSwipeRecognizer(ui::SwipeDirection::Down, [weak](ui::View&) {
        if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
            s->heiddenKeyboard();
    });

    if (CommonClass::isGuest()) {
        historyBtn_->setHidden(true);
        numTextField_->setEnabled(true);
    } else {
        historyBtn_->setHidden(false);
        numTextField_->setText(CommonClass::getMainMobileNumber());
        numTextField_->setTextColor(ui::Color(0.5, 0.5, 0.5, 1));
        numTextField_->setEnabled(false);
    }
}

std::optional<std::string> FeedbackViewController::badgeText(const std::string& unread) {
    const long count = std::atol(unread.c_str());
    if (count < 1) return std::nullopt;
    if (count >= 100) return std::string("99+");
    return std::to_string(count);
}

void FeedbackViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                       double) {
    if (!isViewLoaded()) return;
    contentView_->resignFirstResponder();
    isMoveScreen_ = ui::isLandscape(o);
    // The keyboard went with the focus: the sheet goes back to its place.
    if (shifted_ != 0) shiftContainer(-shifted_);
    if (popover_ && popover_->isPopoverVisible()) presentPopover();
}

// ---- Closing and the history -------------------------------------------------------------

void FeedbackViewController::closeWindow() {
    if (popover_ && popover_->isPopoverVisible()) popover_->dismiss(true);
    upload_.cancel();
    uploading_ = false;
    dismissModal(true);
}

void FeedbackViewController::showHistory() {
    numTextField_->resignFirstResponder();
    contentView_->resignFirstResponder();
    if (feedbackNotesVC_) {
        feedbackNotesVC_->view()->removeFromSuperview();
        feedbackNotesVC_->removeFromParentViewController();
    }
    feedbackNotesVC_ = FeedbackNotesViewController::initWithDefaultNib();
    feedbackNotesVC_->view()->setFrame(ui::Rect(0, 0, 532, 532));
    feedbackNotesVC_->FeedbackRequest();
    numBtn_->setHidden(true);
    CommonClass::getLocCommonDict().remove("UnRead");
    ui::Transition flip;
    flip.type = "flip";
    flip.subtype = ui::Transition::kFromLeft;
    flip.duration = 0.8;
    flip.key = "animationID";
    flip.timingFunction = "easeInEaseOut";
    if (auto holder = container()) holder->addTransition(std::move(flip));
    addChildViewController(feedbackNotesVC_);
    view()->addSubview(feedbackNotesVC_->view());
}

// ---- The type chooser --------------------------------------------------------------------

void FeedbackViewController::buildAreaView() {
    areaView_ = std::make_shared<ui::View>(kAreaFrame);
    areaView_->setBackgroundColor(ui::Color::white());
    auto bar = std::make_shared<ui::ImageView>(kAreaBarFrame);
    bar->setImage(ui::Image::named("areaTitleBar.png"));
    areaView_->addSubview(bar);
    typePicker_ = std::make_shared<ui::PickerView>(kAreaPickerFrame);
    typePicker_->setShowsSelectionIndicator(true);
    typePicker_->setBackgroundColor(ui::Color::white());
    typePicker_->setDataSource(std::dynamic_pointer_cast<ui::PickerViewDataSource>(self()));
    typePicker_->setDelegate(std::dynamic_pointer_cast<ui::PickerViewDelegate>(self()));
    areaView_->addSubview(typePicker_);
    confirmTypeBtn_ = button(kConfirmTypeFrame, "确定", &FeedbackViewController::PressActionSheet);
    confirmTypeBtn_->setTitleColor(ui::Color::black());
    confirmTypeBtn_->setBackgroundColor(ui::Color::white());
    confirmTypeBtn_->setCornerRadius(6);
    confirmTypeBtn_->setBorderWidth(1);
    areaView_->addSubview(confirmTypeBtn_);
}

void FeedbackViewController::buttonSetType() {
    if (!areaView_) buildAreaView();
    typePicker_->selectRow(selectedType_, 0);
    areaView_->setHidden(false);
    ui::Transition in;
    in.type = ui::Transition::kMoveIn;
    in.subtype = ui::Transition::kFromTop;
    in.duration = 0.5;
    in.key = "switchView";
    in.timingFunction = "easeInEaseOut";
    areaView_->addTransition(std::move(in));
    view()->addSubview(areaView_);
    setTypeBtn_->setEnabled(false);
}

std::string FeedbackViewController::titleForRow(ui::PickerView&, int row, int) {
    return row >= 0 && row < int(kTypes.size()) ? kTypes[size_t(row)] : "";
}

void FeedbackViewController::didSelectRow(ui::PickerView&, int row, int) {
    if (row >= 0 && row < int(kTypes.size())) selectedType_ = row;
}

void FeedbackViewController::PressActionSheet() {
    setTypeBtn_->setEnabled(true);
    suggestType_->setText(kTypes[size_t(selectedType_)]);
    areaView_->setHidden(true);
    ui::Transition out;
    out.type = ui::Transition::kReveal;
    out.subtype = ui::Transition::kFromBottom;
    out.duration = 0.5;
    std::weak_ptr<ui::View> panel = areaView_;
    out.didStop = [panel](bool) {
        // The hidden panel leaves the form; it is kept for the next time.
        if (auto p = panel.lock(); p && p->isHidden()) p->removeFromSuperview();
    };
    areaView_->addTransition(std::move(out));
}

// ---- Rating and input rules ----------------------------------------------------------------

void FeedbackViewController::ratingChanged(float rating) {
    selecteRate_ = rating < 0 ? 0 : static_cast<int>(rating);
    rateLabel_->setText(std::to_string(selecteRate_) + "分");
}

bool FeedbackViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                           const std::string& replacement) {
    if (replacement.empty()) return true;
    return replacement[0] >= '0' && replacement[0] <= '9' && range.location < 11;
}

bool FeedbackViewController::shouldChangeTextInRange(ui::TextView&, ui::TextRange range,
                                                     const std::string& replacement) {
    return replacement.empty() || range.location < 70;
}

// ---- Keyboard --------------------------------------------------------------------------------

ui::ViewPtr FeedbackViewController::container() {
    if (modalSheetView()) return modalSheetView();
    return view() ? view()->superview() : nullptr;
}

void FeedbackViewController::shiftContainer(double dy) {
    auto holder = container();
    if (!holder) return;
    ui::Rect frame = holder->frame();
    frame.origin.y += dy;
    holder->setFrame(frame);
    shifted_ += dy;
}

void FeedbackViewController::textViewDidBeginEditing(ui::TextView&) {
    if (!ui::isLandscape(ui::Application::shared().statusBarOrientation())) {
        isMoveScreen_ = false;
        return;
    }
    isMoveScreen_ = true;
    // In landscape the keyboard would cover the text: the sheet moves up once.
    if (shifted_ == 0) shiftContainer(-kKeyboardShift);
}

void FeedbackViewController::heiddenKeyboard() {
    contentView_->resignFirstResponder();
    numTextField_->resignFirstResponder();
    if (shifted_ != 0) shiftContainer(-shifted_);
}

// ---- The picture -------------------------------------------------------------------------

ui::Point FeedbackViewController::popoverAnchor(bool landscape) const {
    return landscape ? ui::Point(694, commonPopViewY_) : ui::Point(566, commonPopViewUpDownY_);
}

void FeedbackViewController::presentPopover() {
    ui::ViewPtr host;
    if (auto app = shell::AppDelegate::current(); app && app->appRootViewContoller())
        if (auto nav = app->appRootViewContoller()->navigationContainer()) host = nav->view();
    if (!host) host = ui::Application::shared().keyWindow();
    const bool landscape = ui::isLandscape(ui::Application::shared().statusBarOrientation());
    const ui::Point at = popoverAnchor(landscape);
    popover_->presentFromRect(ui::Rect(at.x, at.y, 10, 10), host, ui::ArrowDown, true);
}

void FeedbackViewController::chooseImage() {
    contentView_->resignFirstResponder();
    if (!popover_) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setAllowsEditing(true);
        picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
        picker->setNavigationBarTintColor(ui::Color::black());
        popover_ = std::make_shared<ui::Popover>(picker);
        // Low enough to fit above the anchor in landscape.
        popover_->setPopoverContentSize(ui::Size(320, 380));
        popover_->setBackgroundViewFactory([](const ui::Rect& frame) {
            auto background = ui::View::make(frame);
            background->setBackgroundColor(ui::Color(26 / 255.0, 120 / 255.0, 186 / 255.0, 1));
            background->setCornerRadius(8);
            return background;
        });
    }
    if (popover_->isPopoverVisible()) return;
    presentPopover();
}

void FeedbackViewController::didCancel(ui::ImagePickerController&) {
    if (popover_) popover_->dismiss(true);
}

void FeedbackViewController::didFinishPickingMedia(ui::ImagePickerController&,
                                                   const ui::PickedMedia& media) {
    if (popover_) popover_->dismiss(true);
    if (media.mediaType != ui::PickedMedia::kImageType || !media.originalImage) return;
    // The picture goes through the documents folder as JPEG at half quality, as it will be
    // uploaded.
    ui::ImagePtr picture = media.originalImage;
    const auto path = core::AppPaths::documents() / kPictureFile;
    if (auto jpeg = picture->encodeJpeg(0.5)) {
        core::AppPaths::makeFolder(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
        out.close();
        if (auto back = ui::Image::fromFile(path.string())) picture = back;
    }
    const auto png = picture->encodePng();
    if (!png || exceedsSizeLimit(png->size())) {
        auto alert =
            ui::AlertView::create("", "请上传大小为2M以内的图片", alertDelegate(), "知道了");
        alert->setTag(kSizeAlertTag);
        alert->show();
    }
    isFullScreen_ = true;
    previewImageView_->setImage(picture);
    previewImageView_->setHidden(false);
    deletPhotosBtn_->setHidden(false);
    uploadPicturesBtn_->setHidden(true);
}

void FeedbackViewController::clearPicture() {
    previewImageView_->setImage(nullptr);
    previewImageView_->setHidden(true);
    deletPhotosBtn_->setHidden(true);
    uploadPicturesBtn_->setHidden(false);
    // A picture the user removed must not travel with a later send.
    pictureArray_.reset();
}

void FeedbackViewController::previewTouched() {
    if (previewImageView_->isHidden() || !isFullScreen_) return;
    ui::View::animate(1.0, [this] {
        previewImageView_->setFrame(kEnlargedFrame);
        controllView_->setHidden(false);
        deletPhotosBtn_->setHidden(true);
        uploadPicturesBtn_->setHidden(true);
    });
    // The preview lies over the backdrop.
    backgroundView_->bringSubviewToFront(controllView_);
    backgroundView_->bringSubviewToFront(previewImageView_);
    backgroundView_->bringSubviewToFront(picCloseBtn_);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::RunLoop::main().after(std::chrono::milliseconds(1000), [weak] {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (s && !s->controllView_->isHidden()) s->picCloseBtn_->setHidden(false);
    });
}

void FeedbackViewController::closeBtnPressed() {
    ui::View::animate(1.0, [this] {
        controllView_->setHidden(true);
        picCloseBtn_->setHidden(true);
        previewImageView_->setFrame(kPreviewFrame);
        deletPhotosBtn_->setHidden(true);
    });
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::RunLoop::main().after(std::chrono::milliseconds(900), [weak] {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (s && s->previewImageView_->image()) s->deletPhotosBtn_->setHidden(false);
    });
}

void FeedbackViewController::deletePic() {
    auto alert = ui::AlertView::create("", "您确定要删除吗？", alertDelegate(), "取消", {"确定"});
    alert->setTag(kDeleteAlertTag);
    alert->show();
}

// ---- Sending -------------------------------------------------------------------------------

void FeedbackViewController::submitPressed() {
    if (isBlank(contentView_->text())) {
        CommonClass::presentAlert("请输入反馈内容");
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        core::RunLoop::main().after(std::chrono::milliseconds(1500), [weak] {
            if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
                s->contentView_->becomeFirstResponder();
        });
        return;
    }
    if (previewImageView_->image()) {
        UploadPhoto(previewImageView_->image());
        return;
    }
    serviceInfo_ = contentView_->text();
    heiddenKeyboard();
    sendEditData();
}

void FeedbackViewController::UploadPhoto(const ui::ImagePtr& picture) {
    if (!picture) return;
    const auto png = picture->encodePng();
    if (!png) {
        uploadRequestFailed();
        return;
    }
    showWithLable("加载中...");
    uploading_ = true;
    auto& client = net::HttpClient::shared();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const auto request = FeedbackPictureUpload::request(
        core::Config::shared().string(core::Config::kDispatchPlainURL), *png);
    upload_ = net::RequestGuard(client, client.start(request, [weak](const net::HttpResult& r) {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (!s) return;
        s->upload_.release();
        s->uploading_ = false;
        // Only a 2xx answer counts as an upload.
        if (r.ok())
            s->uploadRequestFinished(r.response.body);
        else
            s->uploadRequestFailed();
    }));
}

void FeedbackViewController::uploadRequestFinished(const std::string& answer) {
    pictureArray_ = FeedbackPictureUpload::reference(answer);
    contentView_->resignFirstResponder();
    if (shifted_ != 0) shiftContainer(-shifted_);
    serviceInfo_ = contentView_->text();
    sendEditData();
}

void FeedbackViewController::uploadRequestFailed() {
    closeLoadingFrame();
    ui::AlertView::create("", "图片上传失败，请重新上传", {}, "知道了")->show();
}

void FeedbackViewController::sendEditData() {
    showWithLable("加载中...");
    CommonClass::dataRequest(26, self(), &FeedbackViewController::returnData);
}

void FeedbackViewController::returnData(std::shared_ptr<dataflow::DataStruct> result) {
    closeLoadingFrame();
    view()->setHidden(false);
    if (!result || result->intReturn() != 0) {
        if (result) showErrorAlert(*result);
        return;
    }
    auto alert =
        ui::AlertView::create("", "尊敬的用户，您的意见已提交成功！我们将尽快回复，感谢您的支持！",
                              alertDelegate(), "确定");
    alert->setTag(kSuccessAlertTag);
    alert->show();
}

void FeedbackViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    switch (alert.tag()) {
        case kDeleteAlertTag:
            if (index == 1) clearPicture();
            break;
        case kSizeAlertTag:
            clearPicture();
            break;
        case kSuccessAlertTag:
            closeWindow();
            break;
        default:
            break;
    }
}

core::Value FeedbackViewController::valueForKey(std::string_view key) const {
    if (key == "serviceInfo_") return serviceInfo_;
    if (key == "selectedType") return selectedType_;
    if (key == "numTextField") return numTextField_ ? numTextField_->text() : std::string();
    if (key == "selecteRate") return selecteRate_;
    if (key == "pictureArray")
        return pictureArray_ ? core::Value::array({*pictureArray_}) : core::Value();
    return OverTimeViewController::valueForKey(key);
}

// ---- The busy panel ------------------------------------------------------------------------

void FeedbackViewController::showWithLable(const std::string& text) {
    if (!loadingView_) {
        loadingView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
        loadingView_->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
        smallLoadingView_ = std::make_shared<ui::View>(ui::Rect(166, 236, 200, 60));
        smallLoadingView_->setBackgroundColor(ui::Color::clear());
        auto frame = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 200, 60));
        if (auto pop = ui::Image::named("popWindow-p9.png"))
            frame->setImage(pop->stretchableImage(pop->pixelWidth() / 2, pop->pixelHeight() / 2));
        smallLoadingView_->addSubview(frame);
        auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
        spinner->setFrame(ui::Rect(20, 20, 20, 20));
        spinner->startAnimating();
        smallLoadingView_->addSubview(spinner);
        auto label = std::make_shared<ui::Label>(ui::Rect(50, 7, 90, 46));
        label->setTag(1);
        label->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
        label->setBackgroundColor(ui::Color::clear());
        label->setFont(ui::Font::systemFont(16));
        smallLoadingView_->addSubview(label);
        auto line = std::make_shared<ui::ImageView>(ui::Rect(135, 6, 1, 48));
        line->setImage(ui::Image::named("LoadingSegment.png"));
        smallLoadingView_->addSubview(line);
        loadingCloseBtn_ =
            button(ui::Rect(147, 10, 40, 40), "", &FeedbackViewController::closeLoadingFrame);
        loadingCloseBtn_->setImage(ui::Image::named("close.png"));
        smallLoadingView_->addSubview(loadingCloseBtn_);
        loadingView_->addSubview(smallLoadingView_);
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(smallLoadingView_->viewWithTag(1)))
        label->setText(text);
    if (loadingView_->superview() != view()) view()->addSubview(loadingView_);
}

void FeedbackViewController::closeLoadingFrame() {
    if (!loadingView_ || loadingView_->superview() != view()) return;
    // Closing the panel gives up what it waited for: the picture upload stops, so no
    // feedback follows it, and the running requests hear "cancel_notification".
    upload_.cancel();
    uploading_ = false;
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    loadingView_->removeFromSuperview();
}

}  // namespace content
