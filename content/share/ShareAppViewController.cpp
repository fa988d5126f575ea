/*
 * Runs a share panel with two faces: a list of six targets and a compose box for microblog posts.
 * setShareCode_ begins an opening; a tapped row then leads to a microblog login, the chat
 * application, the QR page or mail. Both logins come back to goShareView, which may first fetch
 * text and picture from the server and then shows the compose box; dealShare posts its content
 * through the service named by the application's share type. Outcomes arrive later in delegate
 * callbacks, which may find the panel closed. Stored frames and hidden flags let a rotation
 * re-place just the visible face.
 */
#include "content/share/ShareAppViewController.h"

#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "content/web/LoginSinaViewController.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/SheetFrame.h"
#include "shell/DetailBaseViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/SystemVersion.h"
#include "shell/start/AppDelegate.h"

#include <algorithm>

namespace content {

using dataflow::CommonClass;

namespace {

// Frames of the panel's parts per orientation (portrait, landscape), applied at load and by
// every `setOriention`. The target list and the compose panel are placed where they are
// shown, from their own rows below.
const ui::Layout kShareAppLayout{
    {"view", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"closeBtn", {590, 230, 43, 43}, {736, 210, 43, 43}},
    {"tableView_", {3, 3, 484, 375}, {3, 3, 484, 375}},
    {"titleLabel", {128, 30, 218, 28}, {128, 30, 218, 28}},
    {"shareBtn", {35, 30, 25, 25}, {35, 30, 25, 25}},
    {"closeShareSinaBtn", {380, 25, 62, 35}, {380, 25, 62, 35}},
    {"shareTextBackground", {20, 76, 435, 124}, {20, 76, 435, 124}},
    {"sinaShareText", {22.5, 78.5, 430, 119}, {22.5, 78.5, 430, 119}},
    {"totalCountLabel", {428, 205, 42, 21}, {428, 205, 42, 21}},
    {"sinaShareImage", {25, 205, 80, 60}, {25, 205, 80, 60}},
};

const ui::LayoutRow kShareAppFrame{"shareAppFrame", {119, 250, 490, 400}, {265, 225, 490, 400}};
const ui::LayoutRow kShareSinaFrame{"shareSinaFrame", {131, 242, 475, 412}, {300, 120, 475, 412}};

// The orientation the panel lays itself out for: from system version 6 the one it is
// presented in (the application's), before that the root controller's.
ui::InterfaceOrientation panelOrientation(const ui::ViewController& panel) {
    if (shell::systemMajorVersion() >= 6) return panel.interfaceOrientation();
    auto app = shell::AppDelegate::current();
    const auto root = app ? app->appRootViewContoller() : nullptr;
    // Without an application delegate or a root controller the panel's own orientation is the
    // fallback.
    return root ? root->interfaceOrientation() : panel.interfaceOrientation();
}

// Indexed by row, in the same order as kRowTitles and the cases of didSelectIndex; an entry moved
// here has to move in both of them too.
constexpr const char* kRowIcons[6] = {"share_qqWeibo.png",       "share_sina.png",
                                      "share_weixinfriends.png", "share_weixin.png",
                                      "share_Imention.png",      "share_Email.png"};

// The length in UTF-16 units: one per character, two for characters beyond the basic
// plane (four-byte UTF-8 sequences).
constexpr int kLineTag = 3901;

// Counts lead bytes and skips continuation bytes (top bits 10); a lead byte of 0xF0 or more counts
// twice. One ASCII letter, one Chinese character of three bytes and one emoji of four bytes give 1
// + 1 + 2 = 4. The bytes are taken as valid UTF-8 without a check.
int utf16Length(const std::string& text) {
    int n = 0;
    // Unsigned matters: as a signed char, a byte from 0x80 up is negative and would fail the
    // comparison with 0xF0.
    for (const unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::string sessionText(const char* key) {
    return CommonClass::getLocCommonDict().string(key);
}

}  // namespace

ShareAppViewController::ShareAppViewController()
    : shell::OverTimeViewController("ShareAppViewController") {
    addLayout(kShareAppLayout);
}

// Prefers the picture held by CommonClass, except when the session's share type is "more", and
// falls back to the bundled one. Callers that encode or scale the result test it for null first.
ui::ImagePtr ShareAppViewController::defaultPicture() {
    ui::ImagePtr picture;
    if (sessionText("shareType") != "more") {
        picture = CommonClass::shareImg();
    }
    if (!picture) picture = ui::Image::named("sina_showPic.jpg");
    return picture;
}

void ShareAppViewController::loadView() {
    // The names given to part() match the row names in kShareAppLayout; keep the two in step.
    auto page = part("view", ui::View::make());
    shareImgView_ = ui::makeImageView(
        ui::Look().image(ui::Picture::stretched("share_smallWindow.png", 40, 40)));
    shareView_ = ui::View::make();
    table_ = part("tableView_", std::make_shared<ui::TableView>());
    shareView_->addSubview(table_);
    closeBtn_ = part("closeBtn",
                     ui::makeButton(ui::Look().background(ui::Picture::plain("share_close.png"))));

    sinaImgView_ =
        ui::makeImageView(ui::Look().image(ui::Picture::stretched("more_frame.png", 39, 90)));
    sinaView_ = ui::View::make();
    titleLabel_ = part("titleLabel", ui::makeLabel(ui::Look()
                                                       .text("分享")
                                                       .font(ui::Font::boldSystemFont(20))
                                                       .textColor(ui::Color::white(0.4, 1))
                                                       .alignment(ui::TextAlignment::Center)
                                                       .backgroundColor(ui::Color::clear())));
    shareBtn_ =
        part("shareBtn",
             ui::makeButton(ui::Look()
                                .background(ui::Picture::plain("sina_shareBtn.png"))
                                .pressedBackground(ui::Picture::plain("sina_shareBtn.png"))));
    closeShareSinaBtn_ = part(
        "closeShareSinaBtn",
        ui::makeButton(ui::Look()
                           .title("取消")
                           .textColor(ui::Color::white(0.4, 1))
                           .background(ui::Picture::plain("more_closeBtn.png"))
                           .pressedBackground(ui::Picture::plain("more_closeBtn_pressed.png"))));
    shareTextBackground_ = part(
        "shareTextBackground",
        ui::makeImageView(ui::Look().image(ui::Picture::stretched("sina_textfield.png", 5, 15))));
    sinaShareText_ = part("sinaShareText", std::make_shared<ui::TextView>());
    totalCountLabel_ =
        part("totalCountLabel", ui::makeLabel(ui::Look()
                                                  .text(std::to_string(kMaxCount))
                                                  .textColor(ui::Color::white(0.4, 1))
                                                  .backgroundColor(ui::Color::clear())));
    sinaShareImage_ = part("sinaShareImage", std::make_shared<ui::ImageView>());
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             titleLabel_, shareBtn_, closeShareSinaBtn_, shareTextBackground_, sinaShareText_,
             totalCountLabel_, sinaShareImage_})
        sinaView_->addSubview(v);
    // Added back to front, each backdrop before the content that lies on it. The close button
    // follows the list because they overlap: in portrait it spans x 590 to 633, while the list's
    // frame runs to 119 + 490 = 609.
    page->addSubview(shareImgView_);
    page->addSubview(shareView_);
    page->addSubview(closeBtn_);
    page->addSubview(sinaImgView_);
    page->addSubview(sinaView_);
    setView(page);
}

void ShareAppViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ShareAppViewController>(shared_from_this());
    // Clear backgrounds let the stretched backdrop pictures show through the views above them.
    for (const ui::ViewPtr& v :
         {view(), shareView_, sinaView_, ui::ViewPtr(table_), ui::ViewPtr(sinaShareText_)})
        v->setBackgroundColor(ui::Color::clear());
    table_->setContentOffset({0, 0});
    table_->setScrollEnabled(false);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Passed as weak references: this controller owns the table and the text view, so strong ones
    // back to it would form a cycle.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    sinaShareText_->setTextDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    sinaShareText_->setReturnKeyType(ui::ReturnKeyType::Done);
    sinaShareText_->setTextColor(ui::Color::white(0.2, 1));
    sinaShareText_->setFont(ui::Font::systemFont(16));
    closeBtn_->addTarget(ui::ControlEvent::TouchUpInside,
                         bindWeak(&ShareAppViewController::closeWindow));
    shareBtn_->addTarget(ui::ControlEvent::TouchUpInside,
                         bindWeak(&ShareAppViewController::dealShare));
    closeShareSinaBtn_->addTarget(ui::ControlEvent::TouchUpInside,
                                  bindWeak(&ShareAppViewController::closeShareSina));
    // Uses the same texts that a rotation notification brings, so the first layout and later turns
    // share one path. It has to run before setupShareViews, which reads the frames stored here.
    setOriention(ui::isPortrait(panelOrientation(*this)) ? "UP OR DOWN" : "LEFT OR RIGHT");
    setupShareViews();
}

// Translates the rotation text into an orientation and stores the frames for it. An unknown text
// changes nothing, so the last frames stay in force. The two faces themselves are moved by the
// callers, through setupShareAppView and setupShareSinaView.
void ShareAppViewController::setOriention(const std::string& text) {
    ui::InterfaceOrientation o;
    if (text == "LEFT OR RIGHT")
        o = ui::InterfaceOrientation::LandscapeLeft;
    else if (text == "UP OR DOWN")
        o = ui::InterfaceOrientation::Portrait;
    else
        return;
    // Asking for the view loads it when needed, so the parts exist before applyLayout places them.
    view();
    // 1 means portrait and 4 landscape; placeSheet tests for the 4.
    myDirection_v = ui::isPortrait(o) ? 1 : 4;
    shareAppFrame_ = kShareAppFrame.frameFor(o);
    shareSinaFrame_ = kShareSinaFrame.frameFor(o);
    applyLayout(o);
}

// Places and shows or hides the target list. The close button only has its visibility changed
// here, since its position comes from the layout rows.
void ShareAppViewController::setupShareAppView(const ui::Rect& f, bool hidden) {
    hiddenShareType_ = hidden;
    // The backdrop reaches 15 points beyond the content on the left, right, top and bottom. The
    // portrait frame (119, 250, 490, 400) gives a backdrop of (104, 235, 520, 400), ending at y
    // 635, and content of (119, 250, 490, 370), ending at y 620.
    shareImgView_->setFrame(ui::Rect(f.x() - 15, f.y() - 15, f.width() + 30, f.height()));
    shareView_->setFrame(ui::Rect(f.x(), f.y(), f.width(), f.height() - 30));
    for (const ui::ViewPtr& v : {ui::ViewPtr(shareImgView_), shareView_, ui::ViewPtr(closeBtn_)})
        v->setHidden(hidden);
}

// Backdrop and content share one frame here, and the parts of the compose box are placed relative
// to it. The remembered flag tells receiveRotationMsg whether this face needs moving.
void ShareAppViewController::setupShareSinaView(const ui::Rect& f, bool hidden) {
    hiddenShareSina_ = hidden;
    for (const ui::ViewPtr& v : {ui::ViewPtr(sinaImgView_), sinaView_}) {
        v->setFrame(f);
        v->setHidden(hidden);
    }
}

// Puts the panel in its opening state, with the list visible and the compose box hidden. The view
// is loaded first because viewDidLoad, by way of setOriention, fills the two stored frames.
void ShareAppViewController::setupShareViews() {
    view();
    setupShareAppView(shareAppFrame_, false);
    setupShareSinaView(shareSinaFrame_, true);
}

// Begins an opening. Setting initStartShare_ to 1 allows goShareView one request for share
// information, and clearing shareInfoFinished_ makes the compose box start again from the
// session's text unless a new answer arrives.
void ShareAppViewController::setShareCode_(int code) {
    view();
    initStartShare_ = 1;
    shareInfoFinished_ = false;
    // The last opening's picture address is not this one's.
    sharedImgUrl_.clear();
    shareCode_v = code;
    // The observations are registered once however many openings run; they end in
    // `closeWindow`.
    if (observing_) return;
    observing_ = true;
    observe("RotationHappen", &ShareAppViewController::receiveRotationMsg);
    observe("cancel_notification", &ShareAppViewController::receivedCancelNotification);
    observe("OpenTheDoor", &ShareAppViewController::receiveMsg);
}

// Only the visible face is moved at once; a hidden one takes the stored frame when it is next
// shown.
void ShareAppViewController::receiveRotationMsg(const core::Notification& n) {
    setOriention(n.userInfo["key"].toString());
    if (!hiddenShareType_) setupShareAppView(shareAppFrame_, false);
    if (!hiddenShareSina_) setupShareSinaView(shareSinaFrame_, false);
}

void ShareAppViewController::receivedCancelNotification() {
    // A hidden panel (already closed) has nothing to close.
    if (!view()->superview()) return;
    closeWindow();
}

// Answers the notification by presenting the authorisation page as a form sheet. The page gets the
// notification's parameters and redirect address, and the microblog kit becomes its delegate, so
// the login result reaches this controller through the kit's callbacks such as didLogIn.
void ShareAppViewController::receiveMsg(const core::Notification& n) {
    // The settings page shows its own authorisation page while it binds an account; a closed
    // panel asks for none.
    if (!view()->superview() || sessionText("shareType") == "settings") return;
    auto app = shell::AppDelegate::current();
    const auto root = app ? app->appRootViewContoller() : nullptr;
    const auto container = root ? root->detailViewController() : nullptr;
    const auto presenter = container ? container->controller() : nullptr;
    auto page = std::dynamic_pointer_cast<LoginSinaViewController>(
        shell::FeatureScreens::make("LoginSinaViewController"));
    // A presenter can only be found by way of the application delegate, so past this test app is
    // not null either.
    if (!presenter || !page) return;
    // Set only once the page can really be shown; didLogIn reads it to decide whether a busy
    // indicator has to go.
    isCustomLogin_ = true;
    page->setDelegate(app->weiboInit());
    page->setAuthParams(n.userInfo["params"]);
    page->setAppRedirectURI(n.userInfo["appRedirectURI"].toString());
    page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presenter->presentModal(page, true);
    placeSheet(*page);
}

void ShareAppViewController::placeSheet(ui::ViewController& sheet) {
    // From system version 6 the panel's own orientation, before that the root controller's.
    const ui::InterfaceOrientation o =
        shell::systemMajorVersion() >= 6
            ? (myDirection_v == 4 ? ui::InterfaceOrientation::LandscapeLeft
                                  : ui::InterfaceOrientation::Portrait)
            : panelOrientation(*this);
    sheet.placeModalSheet(shell::kFormSheet, o);
}

// Can run twice in one opening. If the share code has a function code and initStartShare_ is still
// 1, the first pass hides the list and sends request 101; receiveShareInfoData then calls again,
// and that pass shows the compose box. Without a function code the first pass goes straight to the
// compose box.
void ShareAppViewController::goShareView() {
    const auto funcCode = CommonClass::getShareInfoCode(shareCode_v);
    if (funcCode && initStartShare_ != 0) {
        // Kept for the length of the request; receiveShareInfoData removes it when the answer
        // arrives.
        CommonClass::getLocCommonDict().set("shareFuncCode", *funcCode);
        setupShareAppView(shareAppFrame_, true);
        CommonClass::showLoading();
        sharedImgUrl_.clear();
        // Cleared before sending, because the answer handler calls this method again and would
        // otherwise start the same request over and over.
        initStartShare_ = 0;
        request(101, &ShareAppViewController::receiveShareInfoData);
        return;
    }
    // Once the server's text and picture are in the compose box, the session's defaults must not
    // overwrite them.
    if (!shareInfoFinished_) {
        sinaShareText_->setText(sessionText("shareContent"));
        sinaShareImage_->setImage(defaultPicture());
    }
    // Counts the text just placed; dealShare judges the length by characterCount_, not by the text
    // itself.
    updateCounter();
    setupShareAppView(shareAppFrame_, true);
    setupShareSinaView(shareSinaFrame_, false);
}

// Fills the compose box from the server's answer and hands control back to goShareView whether or
// not the request succeeded. A null result is treated like a non-zero return code:
// shareInfoFinished_ stays false, which makes goShareView fill in the defaults.
void ShareAppViewController::receiveShareInfoData(std::shared_ptr<dataflow::DataStruct> result) {
    CommonClass::disappearLoading();
    CommonClass::getLocCommonDict().remove("shareFuncCode");
    sinaShareText_->becomeFirstResponder();
    if (result && result->intReturn() == 0) {
        const core::Value& data = result->arrayReturnData();
        shareInfoFinished_ = true;
        // Also decides how the post is sent later: a non-empty address is posted as a link to the
        // picture, an empty one makes the sender upload the default picture's bytes.
        sharedImgUrl_ = data["PicUrl"].toString();
        const ui::ImagePtr placeholder = defaultPicture();
        if (!sharedImgUrl_.empty())
            ui::RemoteImage::setImage(sinaShareImage_, sharedImgUrl_, placeholder);
        else
            sinaShareImage_->setImage(placeholder);
        const std::string desc = data["ShareDesc"].toString(), url = data["ShareUrl"].toString();
        // The session text is used only when both values are empty. With "Sale" and "u" the text
        // is "Sale u"; with an empty address it is "Sale " including the space.
        sinaShareText_->setText(desc.empty() && url.empty() ? sessionText("shareContent")
                                                            : desc + " " + url);
    }
    // A failed answer shows no message: the session text and the default picture stay.
    goShareView();
}

// Shows the units left, measured by utf16Length, so the number turns negative once the text is too
// long: three units over kMaxCount read -3 in red. From 0 to 19 left the number is orange.
void ShareAppViewController::updateCounter() {
    characterCount_ = kMaxCount - utf16Length(sinaShareText_->text());
    totalCountLabel_->setText(std::to_string(characterCount_));
    if (characterCount_ < 0)
        totalCountLabel_->setTextColor(ui::Color::rgb255(255, 0, 0));
    else if (characterCount_ < 20)
        totalCountLabel_->setTextColor(ui::Color::rgb255(255, 165, 0));
}

// Makes the return key act as the share button. Refusing the change keeps the line break out of
// the text. Only a lone line break counts, so a pasted passage that contains one among other
// characters is let through.
bool ShareAppViewController::shouldChangeTextInRange(ui::TextView&, ui::TextRange,
                                                     const std::string& text) {
    if (text != "\n") return true;
    dealShare();
    return false;
}

// Sends the compose box's content to the microblog service chosen earlier. The refusals return
// before the view is removed, so the user keeps both the panel and the text.
void ShareAppViewController::dealShare() {
    // Exactly 0 units left is still accepted.
    if (characterCount_ < 0) {
        ui::AlertView::create("", "尊敬的用户，消息文字不可以超过140个字。", {}, "知道了")->show();
        return;
    }
    auto app = shell::AppDelegate::current();
    // Anything other than "TencentWeibo" takes the first service's way. That includes a missing
    // application delegate, which gives a null kit and so ends in the logged-out alert.
    if (!app || app->shareType() != "TencentWeibo") {
        const auto kit = app ? app->weiboInit() : nullptr;
        if (!kit || !kit->isAuthValid()) {
            ui::AlertView::create("", "尊敬的用户，微博已经登出，请返回再次登录，谢谢！", {},
                                  "知道了")
                ->show();
            return;
        }
        sinaShareText_->resignFirstResponder();
        sendWeiboMsg(sinaShareText_->text());
        return;
    }
    // Microblog service 2: the engine posts; its result comes back as a toast.
    sinaShareText_->resignFirstResponder();
    if (tencentShare_v) {
        auto self = std::weak_ptr<ui::MicroblogEngineDelegate>(
            std::static_pointer_cast<ShareAppViewController>(shared_from_this()));
        const std::string text = sinaShareText_->text();
        if (!sharedImgUrl_.empty()) {
            tencentShare_v->postPictureURL("json", text, "", sharedImgUrl_, self);
        } else {
            // No remote address, so the picture itself goes along as JPEG bytes; if there is none
            // or it cannot be encoded, the text is posted with an empty byte list.
            const auto picture = defaultPicture();
            const auto jpeg = picture ? picture->encodeJpeg(1.0) : std::nullopt;
            tencentShare_v->postPicture("json", text, "",
                                        jpeg.value_or(std::vector<std::uint8_t>{}), self);
        }
    }
    // The panel leaves without waiting for the service. The delegate was passed weakly, so the
    // post by itself does not keep this controller alive until onSucceedSend or onFailSend.
    view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelLogin");
    endOpening();
}

std::weak_ptr<ui::MicroblogKitDelegate> ShareAppViewController::microblogDelegate() {
    return std::static_pointer_cast<ShareAppViewController>(shared_from_this());
}

void ShareAppViewController::shareToMicroblogOne() {
    auto app = shell::AppDelegate::current();
    if (!app) return;
    // Recorded before the login, because dealShare later picks the service by this value.
    app->setShareType("Xinlang");
    const auto kit = app->weiboInit();
    if (!kit) return;
    // A token left without a bound account is dropped first.
    if (CommonClass::settingsForType(7).toString() == "0" && kit->isAuthValid()) kit->logOut();
    // A valid token opens the compose box at once; otherwise the login ends in didLogIn, which
    // calls goShareView itself if the panel is still shown.
    if (kit->isAuthValid())
        goShareView();
    else
        kit->logIn();
}

// Posts through one of two calls: with a picture address the service is given the link, without
// one the default picture is uploaded with the text. The outcome comes back in requestDidFinish or
// requestDidFail, told apart there by the end of the request's address.
void ShareAppViewController::sendWeiboMsg(const std::string& text) {
    auto app = shell::AppDelegate::current();
    const auto kit = app ? app->weiboInit() : nullptr;
    if (!kit) return;
    auto self = std::weak_ptr<ui::MicroblogRequestDelegate>(
        std::static_pointer_cast<ShareAppViewController>(shared_from_this()));
    if (!sharedImgUrl_.empty()) {
        kit->requestWithPath(
            "statuses/upload_url_text.json",
            core::Value::dictionary({{"status", sinaShareText_->text()}, {"url", sharedImgUrl_}}),
            "POST", self);
    } else {
        core::Value params = core::Value::dictionary({{"status", text}});
        // The picture is added only when it encodes to PNG; otherwise the request carries the
        // status text alone.
        if (const auto png = defaultPicture() ? defaultPicture()->encodePng() : std::nullopt)
            params.set("pic", core::Value(*png));
        kit->requestWithPath("statuses/upload.json", std::move(params), "POST", self);
    }
    view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelLogin");
    endOpening();
}

// Saves the authorisation first, so it is kept on both ways out. For the settings page the account
// is not yet bound at this point: that happens in requestDidFinish, once the display name has
// arrived.
void ShareAppViewController::didLogIn(ui::MicroblogKit& kit) {
    kit.saveStoredAuth();
    if (sessionText("shareType") == "settings") {
        // Binding from the settings page: the account's display name is fetched instead.
        kit.requestWithPath(
            "users/show.json",
            core::Value::dictionary({{"access_token", kit.accessToken()}, {"uid", kit.userID()}}),
            "GET", std::static_pointer_cast<ShareAppViewController>(shared_from_this()));
        return;
    }
    if (isCustomLogin_) CommonClass::disappearLoading();
    isCustomLogin_ = false;
    // A panel closed meanwhile shows nothing.
    if (isShown()) goShareView();
}

void ShareAppViewController::didLogOut(ui::MicroblogKit&) {
    ui::MicroblogKit::removeStoredAuth();
}

// Drops the stored authorisation as didLogOut does, without a message; the user hears of it from
// dealShare, which tests the kit before posting.
void ShareAppViewController::accessTokenInvalidOrExpired(ui::MicroblogKit&, const ui::ShareError&) {
    ui::MicroblogKit::removeStoredAuth();
}

void ShareAppViewController::logInDidFail(ui::MicroblogKit&, const ui::ShareError&) {
    CommonClass::presentAlert("新浪微博登录失败");
}

namespace {
// The size test comes first because the subtraction is unsigned: a 3-letter text with a 5-letter
// ending would wrap to a huge position, and compare throws for a position past the end.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

// One delegate serves both the binding and the posting requests, so the end of the address tells
// which of them was answered.
void ShareAppViewController::requestDidFinish(ui::MicroblogRequest& request,
                                              const core::Value& result) {
    if (endsWith(request.url(), "users/show.json")) {
        // Both settings are written before "succeedLogin" is posted, so its observers can read the
        // new values. Entry 8 holds the display name and entry 7 the bound mark;
        // shareToMicroblogOne reads "0" in entry 7 as no bound account.
        CommonClass::settingValued(result["screen_name"], 8);
        CommonClass::settingValued(core::Value("1"), 7);
        core::NotificationCenter::defaultCenter().post("succeedLogin");
        isCustomLogin_ = false;
        CommonClass::presentAlert("绑定成功");
        return;
    }
    if (endsWith(request.url(), "statuses/upload.json") ||
        endsWith(request.url(), "upload_url_text.json"))
        CommonClass::presentAlert("分享成功");
}

// A failed binding leaves settings 7 and 8 as they were.
void ShareAppViewController::requestDidFail(ui::MicroblogRequest& request, const ui::ShareError&) {
    if (endsWith(request.url(), "users/show.json")) {
        isCustomLogin_ = false;
        CommonClass::presentAlert("绑定失败");
        return;
    }
    if (endsWith(request.url(), "statuses/upload.json") ||
        endsWith(request.url(), "upload_url_text.json"))
        CommonClass::presentAlert("分享失败");
}

// The fade runs on the parent, since the view itself is about to leave it, and so the parent has
// to be fetched before the removal. Closing posts "CancelShare", whereas a sent post ends with
// "CancelLogin".
void ShareAppViewController::removeAnimated() {
    if (const auto parent = view()->superview()) ui::fade(*parent, "");
    view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelShare");
}

// Resetting observing_ together with the observations is what lets the next setShareCode_ register
// them again.
void ShareAppViewController::endOpening() {
    stopObserving();
    observing_ = false;
}

// Tests isViewLoaded first, so that a late callback does not build the view merely to learn that
// it is not on screen.
bool ShareAppViewController::isShown() {
    return isViewLoaded() && view()->superview();
}

void ShareAppViewController::closeWindow() {
    removeAnimated();
    endOpening();
}

// Cancelling the compose box closes the whole panel; it does not lead back to the target list.
void ShareAppViewController::closeShareSina() {
    removeAnimated();
    endOpening();
}

// The separator and the arrow are added only when a cell is created, so a reused cell does not
// collect further copies. The row has to be 0 to 5, as it indexes the icon and title tables
// unchecked.
std::shared_ptr<ui::TableViewCell> ShareAppViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("TableIdentifier");
    if (!cell) {
        cell =
            std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "TableIdentifier");
        auto line = ui::makeImageView(
            ui::Look().image(ui::Picture::plain("share_segmentLine.png")).tag(kLineTag),
            ui::Rect(0, 60, 484, 2));
        cell->addSubview(line);
        cell->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain("share_arrow.png")),
                                           ui::Rect(425, 23, 15, 15)));
    }
    // Set on each pass and not just at creation, because a reused cell may come from the last row,
    // where the separator is hidden, or be going there.
    if (const auto line = cell->viewWithTag(kLineTag)) line->setHidden(ip.row == 5);
    cell->setBackgroundColor(ui::Color::clear());
    cell->textLabel()->setText(kRowTitles[ip.row]);
    cell->imageView()->setImage(ui::Image::named(kRowIcons[ip.row]));
    return cell;
}

void ShareAppViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    didSelectIndex(ip.row);
}

// Rows 0 to 3 leave the panel open, because the login or chat callbacks continue on it. Rows 4 and
// 5 hand over to another page or to mail and close the panel straight away.
void ShareAppViewController::didSelectIndex(int row) {
    auto app = shell::AppDelegate::current();
    switch (row) {
        case 0:
            shareToMicroblogTwo();
            break;
        case 1:
            shareToMicroblogOne();
            break;
        case 2:
            // In shareToChat, 1 selects the timeline and 0 a chat session.
            shareToChat(1);
            break;
        case 3:
            shareToChat(0);
            break;
        case 4:
            openQRPage();
            closeWindow();
            break;
        case 5:
            shareByMail();
            closeWindow();
            break;
        default:
            break;
    }
}

// Opens the QR page from the current section. Without a section nothing is opened, though
// didSelectIndex closes the panel all the same.
void ShareAppViewController::openQRPage() {
    auto& services = shell::ShellServices::shared();
    const auto section = services.currentSection();
    if (!section) return;
    // Any search result page over the section container goes first.
    if (const auto container = section->view()->superview()) {
        while (const auto page = container->viewWithTag(kSearchDetailTag)) {
            // A tag search can return the view it starts from; stopping there keeps the container
            // in place and keeps the loop from running forever.
            if (page == container) break;
            page->removeFromSuperview();
        }
    }
    auto page = std::dynamic_pointer_cast<shell::DetailBaseViewController>(
        shell::FeatureScreens::make("TwoDimensionCodeScannerViewController"));
    if (page) page->enterFromFather(section);
}

// Uses the built-in composer when the device can send mail and a mailto address otherwise. The
// encoding matters in the second case: a bare "&" in the text would end the body field early.
void ShareAppViewController::shareByMail() {
    if (ui::MailComposeViewController::canSendMail()) {
        displayMailPicker();
        return;
    }
    // Without a mail composer the system opener gets a mailto address whose body is the
    // recommendation text, percent-encoded as UTF-8.
    const std::string body = CommonClass::defaultShareText();
    ui::Application::shared().openURL("mailto:?cc=&bcc=&subject=&body=" +
                                      net::percentEncoded(body));
}

}  // namespace content

namespace content {

// The root controller presents the composer, so it stays up when didSelectIndex closes the panel
// right afterwards. This object remains its delegate, held weakly, and didFinish dismisses it.
void ShareAppViewController::displayMailPicker() {
    auto app = shell::AppDelegate::current();
    const auto root = app ? app->appRootViewContoller() : nullptr;
    if (!root) return;
    auto composer = ui::ViewController::make<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(std::weak_ptr<ui::MailComposeDelegate>(
        std::static_pointer_cast<ShareAppViewController>(shared_from_this())));
    composer->setMessageBody(sessionText("shareContent"), true);
    if (const auto picture = defaultPicture())
        if (auto png = picture->encodePng())
            composer->addAttachmentData(std::move(*png), "", "sina_showPic.png");
    // From system version 7 the composer's bar is drawn without a background picture, which
    // this composer's bar never has.
    root->presentModal(composer, true);
    // Before system version 6 the composer's sheet takes the authorisation page's place.
    if (shell::systemMajorVersion() < 6) placeSheet(*composer);
}

// Only a sent or failed mail gets a message; with any other result the composer is simply
// dismissed.
void ShareAppViewController::didFinish(ui::MailComposeViewController& composer,
                                       ui::MailComposeResult result,
                                       const std::optional<std::string>&) {
    if (result == ui::MailComposeResult::Sent)
        CommonClass::presentAlert("邮件发送成功");
    else if (result == ui::MailComposeResult::Failed)
        CommonClass::presentAlert("邮件发送失败");
    composer.dismissModal(true);
}

void ShareAppViewController::shareToMicroblogTwo() {
    auto app = shell::AppDelegate::current();
    if (app) app->setShareType("TencentWeibo");
    // Built on first use and then kept, because dealShare posts through the same engine and
    // handleOpenURL passes it the address that reopens the application.
    if (!tencentShare_v) {
        tencentShare_v = ui::MicroblogEngine::fromConfig(CommonClass::clientDownloadPage());
        if (app) tencentShare_v->setRootViewController(app->appRootViewContoller());
    }
    tencentShare_v->logIn(std::weak_ptr<ui::MicroblogEngineDelegate>(
        std::static_pointer_cast<ShareAppViewController>(shared_from_this())));
}

void ShareAppViewController::onSuccessLogin() {
    // A panel closed while the service signed in shows nothing.
    if (isShown()) goShareView();
}

void ShareAppViewController::onSucceedSend() {
    CommonClass::presentAlert("分享成功");
}

void ShareAppViewController::onFailSend(const ui::ShareError&) {
    CommonClass::presentAlert("分享失败");
}

// Scales the screen's proportions to a width of 60 and cuts the height to a whole number. A 768 ×
// 1024 screen gives 60 × 1024 / 768 = 80, so 60 × 80. Taking the smaller side as width gives the
// same result in either orientation.
ui::Size ShareAppViewController::thumbnailSize() {
    // The screen's bounds are its portrait bounds.
    const core::ScreenSize screen = core::DeviceInfo::screenSize();
    const double width = std::min(screen.width, screen.height);
    const double height = std::max(screen.width, screen.height);
    return {60, static_cast<double>(static_cast<int>(60 * height / width))};
}

// Sends a web page message to the chat application. The kit is registered first, and a missing
// application ends the call before the share type is changed.
void ShareAppViewController::shareToChat(int scene) {
    ui::ChatKit::registerApp(ui::ChatKit::configuredAppId());
    if (!ui::ChatKit::isAppInstalled()) {
        CommonClass::presentAlert("您未安装微信");
        return;
    }
    scene_ = scene;
    if (auto app = shell::AppDelegate::current()) app->setShareType("Weixin");
    ui::ChatWebPageMessage message;
    message.title = "澜川通信随身服务站HD";
    // Follows the same split as defaultPicture: "more" sends the default text with the bundled
    // picture, other share types the session's own content.
    message.description = sessionText("shareType") == "more" ? CommonClass::defaultShareText()
                                                             : sessionText("shareContent");
    if (const auto picture = defaultPicture())
        message.thumbnail = CommonClass::scaleToSize(picture, thumbnailSize());
    message.webpageURL = CommonClass::clientDownloadPage();
    message.scene = scene == 1 ? ui::ChatScene::Timeline : ui::ChatScene::Session;
    // A refused hand-over is reported here at once; after an accepted one the outcome comes
    // through onResponse.
    if (!ui::ChatKit::send(message)) CommonClass::presentAlert("分享失败");
}

// An errCode of 0 or above counts as success, so -1 reports a failure. Responses of another type
// show no message but still close a visible panel.
void ShareAppViewController::onResponse(const ui::ChatResponse& response) {
    if (response.type == ui::ChatResponse::Type::Send)
        CommonClass::presentAlert(response.errCode >= 0 ? "分享成功" : "分享失败");
    // The panel may already be gone (closed while the chat application was up).
    if (isShown()) closeWindow();
}

// Passes the address to the kit that matches the share type. Any other type, "Xinlang" included,
// returns false, and so does "TencentWeibo" while no engine has been built.
bool ShareAppViewController::handleOpenURL(const std::string& shareType, const std::string& url) {
    if (shareType == "Weixin")
        return ui::ChatKit::handleOpenURL(
            url, std::static_pointer_cast<ShareAppViewController>(shared_from_this()));
    if (shareType == "TencentWeibo") return tencentShare_v && tencentShare_v->handleOpenURL(url);
    return false;
}

}  // namespace content
