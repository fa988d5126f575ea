/*
 * Shows how far the registration has come and opens the photo screen while pictures may be sent.
 * The answer to code 81 arrives in receiveAccountData, where rowFor turns its status letter into a
 * text, a cause flag and the 0 or 1 kept in isGetImgOK_. The rest reads that number:
 * refreshBtnState draws and enables both photo buttons by it, and takephotoPressed checks it
 * again. It starts at 0, so the buttons stay locked until an answer unlocks them. An answer is
 * also accepted before the view is loaded; its number then takes effect in viewDidLoad.
 */
#include "shell/realname/RealnameRegisterViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/realname/TakePhotoViewController.h"

#include <optional>
#include <string>

namespace shell {
namespace {

using dataflow::CommonClass;

const ui::Color kDarkText(0.2, 0.2, 0.2, 1);

// What the page shows for a registration state.
struct StateRow {
    // 1 or 0, copied as it is into isGetImgOK_.
    std::int32_t mayTakePhotos;
    const char* text;
    // Whether the answer's "Cause" is shown below the state.
    bool showsCause;
};

// An empty optional equals none of the letters, so an answer without a status ends in the last
// row, as an unknown letter does: "--" and locked buttons. "F" and "O" read the same and both show
// their cause, but only "F" lets the subscriber send pictures again. The letters must match
// exactly; "f" gives "--".
StateRow rowFor(const std::optional<std::string>& status) {
    if (status == "N") return {1, "未登记", false};
    if (status == "W") return {0, "登记中", false};
    if (status == "F") return {1, "登记失败", true};
    if (status == "P") return {0, "登记通过", false};
    if (status == "O") return {0, "登记失败", true};
    return {0, "--", false};
}

// Has no background on purpose: refreshBtnState chooses it by the registration state.
ui::Look photoButton() {
    return ui::Look().textColor(kDarkText).font(ui::Font::systemFont(16));
}

// The content's parts, the same in both orientations.
const ui::Layout kRealnameLayout{
    {"contentTextView", {30, 120, 707, 180}, {30, 120, 707, 180}},
    {"regStateLabel", {40, 280, 100, 30}, {40, 280, 100, 30}},
    {"regreshStateLabel", {130, 280, 100, 30}, {130, 280, 100, 30}},
    {"regreshBtn", {235, 283, 60, 24}, {235, 283, 60, 24}},
    {"stateTextView", {40, 310, 320, 60}, {40, 310, 320, 60}},
    {"annotationLabel", {0, 350, 320, 54}, {0, 350, 320, 54}},
    {"takePhotoBtn", {235, 480, 111, 41}, {235, 480, 111, 41}},
    {"fromAlbumBtn", {412, 480, 111, 41}, {412, 480, 111, 41}},
};

}  // namespace

RealnameRegisterViewController::RealnameRegisterViewController()
    : DetailBaseViewController("RealnameRegisterViewController") {
    addLayout(kRealnameLayout);
}

// Built on the first call and kept, so the returned reference stays valid.
const ui::Layout& RealnameRegisterViewController::layoutTable() {
    static const ui::Layout table = baseLayout().with(kRealnameLayout);
    return table;
}

void RealnameRegisterViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText("实名登记");
    buildContent();
    view()->setBackgroundColor(ui::Color::clear());
    // The view sent back last lies lowest, so the image view ends up beneath backgroundView, which
    // holds the content. In the other order the image would lie over the texts and buttons.
    view()->sendSubviewToBack(backgroundView());
    view()->sendSubviewToBack(backgroundImgView());
    // Must follow buildContent, since without the buttons it returns at once. Normally it locks
    // them; if an answer came before the view, it applies the number already stored.
    refreshBtnState();
    // Posted by the photo screen once the pictures are accepted.
    observe(kGoBackToMainNotification, &DetailBaseViewController::goBack);
}

void RealnameRegisterViewController::buildContent() {
    const auto& content = backgroundView();

    contentTextView_ = part("contentTextView", std::make_shared<ui::TextView>(ui::Rect()));
    contentTextView_->setEditable(false);
    contentTextView_->setBackgroundColor(ui::Color::clear());
    contentTextView_->setFont(ui::Font::systemFont(16));
    contentTextView_->setTextColor(kDarkText);
    contentTextView_->setText(
        "根据国家关于电话用户真实身份信息登记的规定，请您登记本号码机主的真实身份信息。\n"
        "您可以用摄像头拍摄，或从相册选择身份证正面和背面的照片各一张提交，"
        "我们将在2-3个工作日内完成审核，审核结果会更新到下方的登记状态。");
    content->addSubview(contentTextView_);

    regStateLabel_ =
        part("regStateLabel", ui::makeLabel(ui::Look().text("登记状态：").textColor(kDarkText)));
    content->addSubview(regStateLabel_);

    // Starts with the same "--" that rowFor gives for an unknown status.
    regreshStateLabel_ =
        part("regreshStateLabel",
             ui::makeLabel(ui::Look().text("--").textColor(ui::Color(0, 0.4, 0.8, 1))));
    content->addSubview(regreshStateLabel_);

    // Asks for the state again.
    regreshBtn_ =
        part("regreshBtn",
             ui::makeButton(ui::Look()
                                .title("刷新")
                                // White, as on the client's other small blue buttons: it
                                // reads on their blue at 5.6 to 1.
                                .textColor(ui::Color::white())
                                .font(ui::Font::systemFont(14))
                                .background(ui::Picture::plain("smallbtP9.png"))
                                .pressedBackground(ui::Picture::plain("smallbtP9_pressed.png"))));
    // Bound weakly because the page owns the button: a handler that owned the page would keep both
    // alive for good.
    regreshBtn_->addTarget(ui::TouchUpInside,
                           bindWeak(&RealnameRegisterViewController::realnameRequestData));
    content->addSubview(regreshBtn_);

    stateTextView_ = part("stateTextView", std::make_shared<ui::TextView>(ui::Rect()));
    stateTextView_->setEditable(false);
    stateTextView_->setBackgroundColor(ui::Color::clear());
    stateTextView_->setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    content->addSubview(stateTextView_);

    annotationLabel_ =
        part("annotationLabel",
             ui::makeLabel(ui::Look()
                               .text("注：照片仅用于实名登记，请保证证件上的文字清晰可辨。")
                               .lines(2)
                               .font(ui::Font::systemFont(13))
                               .textColor(ui::Color(0.4, 0.4, 0.4, 1))));
    content->addSubview(annotationLabel_);

    takePhotoBtn_ =
        part("takePhotoBtn", ui::makeButton(photoButton().title("拍照").tag(kTakePhotoTag)));
    fromAlbumBtn_ =
        part("fromAlbumBtn", ui::makeButton(photoButton().title("从相册选择").tag(kFromAlbumTag)));
    // Both buttons share one handler, which tells them apart by their tag.
    for (const auto& button : {takePhotoBtn_, fromAlbumBtn_}) {
        button->addTarget(ui::TouchUpInside,
                          bindWeak(&RealnameRegisterViewController::takephotoPressed));
        content->addSubview(button);
    }
}

void RealnameRegisterViewController::realnameRequestData() {
    CommonClass::showLoading();
    request(kBusinessCode, &RealnameRegisterViewController::receiveAccountData);
}

// The key works as a trigger: the value is not looked at, so setting the property to anything,
// even to false or an empty value, sends the request. Other keys go to the base.
bool RealnameRegisterViewController::setValueForKey(std::string_view key,
                                                    const core::Value& value) {
    if (key != "realnameRequestData") return DetailBaseViewController::setValueForKey(key, value);
    realnameRequestData();
    return true;
}

void RealnameRegisterViewController::receiveAccountData(
    std::shared_ptr<dataflow::DataStruct> data) {
    // A failed answer leaves the page showing what it showed.
    const core::Value* answer = acceptAnswer(data);
    if (!answer) return;
    const core::Value& fields = *answer;
    std::optional<std::string> status;
    // A missing field leaves the optional empty, which rowFor treats as unknown.
    if (fields.contains("Status")) status = fields["Status"].asString();
    const StateRow row = rowFor(status);
    // Stored even without a view, so that viewDidLoad can apply it later.
    isGetImgOK_ = row.mayTakePhotos;
    // The label and the text view exist only after buildContent, so an early answer must not touch
    // them.
    if (isViewLoaded()) {
        regreshStateLabel_->setText(row.text);
        // The text is also emptied for rows without a cause; otherwise the reason shown for "F"
        // would still stand there after a refresh that answers "W".
        stateTextView_->setText(row.showsCause ? "失败原因:" + fields["Cause"].asString() : "");
    }
    refreshBtnState();
}

void RealnameRegisterViewController::refreshBtnState() {
    // receiveAccountData can get here before the buttons are made. One check is enough, as
    // buildContent makes both together.
    if (!takePhotoBtn_) return;
    const ui::ImagePtr plain = ui::Picture::centre("cancelBt.png").image();
    ui::ImagePtr pressed = ui::Image::named("cancelBt_pressed.png");
    // Both pictures have the caps of "cancelBt.png".
    if (pressed && plain)
        pressed = pressed->stretchableImage(plain->leftCapWidth(), plain->topCapHeight());
    for (const auto& button : {takePhotoBtn_, fromAlbumBtn_}) {
        // A locked button wears the pressed picture in its normal state too, so the number decides
        // both the look and whether a touch counts.
        button->setBackgroundImage(isGetImgOK_ != 0 ? plain : pressed);
        button->setBackgroundImage(pressed, ui::StateHighlighted);
        button->setEnabled(isGetImgOK_ != 0);
    }
}

void RealnameRegisterViewController::takephotoPressed(const ui::Control& sender) {
    if (isGetImgOK_ == 0) return;
    // With no page above this one there is nothing to open the photo screen over, and the press
    // does nothing.
    auto home = superViewController();
    if (!home) return;
    auto photos = std::make_shared<TakePhotoViewController>();
    // Over the page that opened this one, not over this page.
    photos->enterFromFather(home);
    // Every tag but kTakePhotoTag counts as the album.
    const std::string title = sender.tag() == kTakePhotoTag ? "拍照" : "从相册选择";
    // More than a caption: the photo screen compares title() with its kCameraTitle and kAlbumTitle
    // to choose between camera and album. A wording changed here alone would leave its photo
    // buttons opening neither.
    photos->setTitle(title);
    photos->titleLabel_()->setText(title);
}

}  // namespace shell
