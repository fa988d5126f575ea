/*
 * Asks the mall server for a gift's description and shows the returned HTML in a web view,
 * deciding which addresses that page may open. The gift must be set before the view loads, because
 * its "wareId" goes into the request sent at the end of viewDidLoad. The answer arrives in
 * requestFinished or requestFailed, and both close the busy pop-up. Leaving the navigation
 * detaches this screen from the request, so a late answer is dropped. Navigations inside the web
 * view pass through allowedAddress.
 */
#include "mall/gift/pictures/ROZavuHDGiftDetailWebViewVC.h"

#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace mall::gift {

namespace {

// The page fills the mall's content area: the strip with the back control and title on top,
// the web view below.
const ui::Layout kWebPageLayout{
    {"view", {0, 0, 742, 925}, {0, 0, 742, 672}},
    {"strip", {0, 0, 742, 44}, {0, 0, 742, 44}},
    {"back", {0, 0, 60, 44}, {0, 0, 60, 44}},
    {"title", {80, 0, 582, 44}, {80, 0, 582, 44}},
    {"web", {0, 44, 742, 881}, {0, 44, 742, 628}},
};

constexpr const char* kFailureMessage = "网络异常，请重试！";

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string resourcesURL() {
    std::string path = core::AppPaths::resources().string();
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + path;
}

}  // namespace

ROZavuHDGiftDetailWebViewVC::ROZavuHDGiftDetailWebViewVC()
    : ui::ViewController("ROZavuHDGiftDetailWebViewVC") {
    addLayout(kWebPageLayout);
}

// The pop-up is a subview of the window, not of this screen's view, so it would stay up after the
// screen is gone unless closed here. Both members are null if viewDidLoad never ran.
ROZavuHDGiftDetailWebViewVC::~ROZavuHDGiftDetailWebViewVC() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    if (hud_) hud_->closeLoad();
}

bool ROZavuHDGiftDetailWebViewVC::allowedAddress(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") return true;
    if (url == "about:blank") return true;
    if (scheme != "file") return false;
    std::string path = url.substr(5);
    if (path.rfind("//", 0) == 0) path = path.substr(2);
    if (const auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist. With the error code it
    // reports failure instead of throwing, and a failure refuses the address.
    const auto root = std::filesystem::weakly_canonical(core::AppPaths::resources(), ec);
    if (ec) return false;
    const auto target = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    if (ec) return false;
    const std::string r = root.string(), t = target.string();
    // The character after the root must be a slash; a bare prefix test would let /app/res2/a pass
    // for the root /app/res.
    return t == r || (t.size() > r.size() && t.compare(0, r.size(), r) == 0 && t[r.size()] == '/');
}

void ROZavuHDGiftDetailWebViewVC::loadView() {
    setView(part("view", std::make_shared<ui::View>()));
    view()->setBackgroundColor(ui::Color::white());
}

void ROZavuHDGiftDetailWebViewVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto strip = part("strip", ui::makeView(ui::Look().backgroundColor(
                                   ui::Color(37 / 255.0, 96 / 255.0, 156 / 255.0, 1))));
    auto back = part("back", ui::makeButton(ui::Look()
                                                .backgroundColor(ui::Color::clear())
                                                .image(ui::Picture::plain("rozavu_nav_back_pressed.png"))
                                                .pressedImage(ui::Picture::plain("rozavu_nav_back_pressed.png"))
                                                .tag(kBackButtonTag)));
    back->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetailWebViewVC::backToPreviousView));
    strip->addSubview(back);
    setTitle("礼品参数");
    strip->addSubview(part("title", ui::makeLabel(ui::Look()
                                                      .text("礼品参数")
                                                      .font(ui::Font::boldSystemFont(20))
                                                      .textColor(ui::Color::white())
                                                      .backgroundColor(ui::Color::clear())
                                                      .alignment(ui::TextAlignment::Center))));
    view()->addSubview(strip);

    giftDetailWebView_ = part("web", std::make_shared<ui::WebView>());
    giftDetailWebView_->setBackgroundColor(ui::Color::clear());
    giftDetailWebView_->setOpaque(false);
    giftDetailWebView_->setPageScriptsEnabled(false);
    // Set before any HTML is loaded, so that webViewShouldStartLoad is already consulted for the
    // first page.
    giftDetailWebView_->setDelegate(weakSelf<ui::WebViewDelegate>().lock());
    view()->addSubview(giftDetailWebView_);

    // The busy pop-up over the whole window.
    if (auto window = ui::Application::shared().keyWindow()) {
        // Without a key window hud_ stays null and the request still runs, which is why each use
        // of hud_ checks it.
        hud_ = frame::ROZavuHDProgressHUD::initWithFrame(window->bounds(), *this);
        hud_->removeFromSuperview();
        window->addSubview(hud_);
    }

    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    requestBeanDict_ = userAuthentication_->getHttpPostParamData("lpxqym");
    // getHttpPostParamData supplies the starting fields for this interface; the gift's id and the
    // switch are added to them before the whole is turned into text.
    requestBeanDict_["wareId"] = frame::mallIdJson(giftInfoDict_["wareId"]);
    requestBeanDict_["switchPara"] = 2;
    // Sent last, when the web view and the pop-up exist, because the answer fills one and closes
    // the other.
    userAuthentication_->getRequest("lpxqym", mall::frame::mallBeanText(requestBeanDict_),
                                    weakSelf<frame::MallRequestReceiver>().lock());
}

// Popping takes the screen off the navigation, and viewDidDisappear then detaches the request.
void ROZavuHDGiftDetailWebViewVC::backToPreviousView() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

// Also runs when another screen merely covers this one. The navigation controller is then still
// set, so the request goes on and its answer is shown here.
void ROZavuHDGiftDetailWebViewVC::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // A page taken off the navigation lives on until its transition ends: its answer, if still
    // to come, reaches nobody.
    if (!navigationController()) {
        if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
        closeBusy();
    }
}

// Reached from either kind of answer and from leaving the screen. hud_ is kept, so the same pop-up
// can be told to close more than once.
void ROZavuHDGiftDetailWebViewVC::closeBusy() {
    if (hud_) hud_->closeLoad();
}

// The tag records which kind of failure was shown; the click handler does nothing, so the button
// leads to no further step here.
void ROZavuHDGiftDetailWebViewVC::showAlert(int tag, const std::string& text) {
    lastAlert_ = ui::AlertView::create("", text, weakSelf<ui::AlertViewDelegate>(), "确认", {});
    lastAlert_->setTag(tag);
    lastAlert_->show();
}

// Ends in one of three ways: a success with an accepted payload fills the page, a success with a
// refused payload shows the general failure alert, and any other answer shows an alert built from
// its code and message.
void ROZavuHDGiftDetailWebViewVC::requestFinished(const frame::MallFinishedRequest& request) {
    // Read on a worker before it came here (nesting and values bounded before the JSON library
    // read the body); an answer with a status outside 2xx reads as one without "retCode".
    frame::MallReadAnswer read = request.takeAnswer();
    // A reference, not a copy, because the description is moved out of this answer below.
    frame::MallAnswer& answer = read.answer;
    if (answer.succeeded() && !read.payloadAccepted) {
        // A success out of shape (a user record promised and missing, an id that could not go
        // back) is refused as every mall screen refuses it: the failure alert, the page empty.
        showAlert(frame::kMallErrorAlertTag, frame::ROZavuHDUtil::ReturnMessage("", ""));
    } else if (answer.succeeded()) {
        // Only the description is kept (moved out, not copied); the rest of the record goes with
        // the answer, freed off the main thread when it is large.
        giftDetailInfoDict_ = nlohmann::json::object();
        if (answer.retInfo.is_object()) {
            auto html = answer.retInfo.find("htmlDesc");
            // When "htmlDesc" is missing or not a string, the kept record stays empty and nothing
            // is loaded, without an alert.
            if (html != answer.retInfo.end() && html->is_string())
                giftDetailInfoDict_["htmlDesc"] = std::move(*html);
        }
        // Looked up again in the kept record, since the text in the answer has been moved away.
        // get_ref reads the stored string without copying it.
        auto html = giftDetailInfoDict_.find("htmlDesc");
        if (html != giftDetailInfoDict_.end() && giftDetailWebView_)
            giftDetailWebView_->loadHTMLString(html->get_ref<const std::string&>(), resourcesURL());
    } else {
        // Code "1619" selects the time-out tag; every other code, an empty one included, gets the
        // error tag.
        showAlert(
            answer.retCode == "1619" ? frame::kMallTimeOutAlertTag : frame::kMallErrorAlertTag,
            frame::ROZavuHDUtil::ReturnMessage(answer.retCode, answer.msg));
    }
    // Placed after the branches so that all three outcomes take the pop-up down.
    closeBusy();
}

// There is no server code here, so ReturnMessage gets an empty one with the fixed network text,
// and the alert tag is derived from the class name.
void ROZavuHDGiftDetailWebViewVC::requestFailed(const frame::MallFinishedRequest&) {
    closeBusy();
    showAlert(frame::mallFailureTag(className()), frame::ROZavuHDUtil::ReturnMessage("", kFailureMessage));
}

// The kind of navigation is ignored, so a tapped link and any other load follow the same address
// rule; false stops the load.
bool ROZavuHDGiftDetailWebViewVC::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                         ui::WebNavigationType) {
    return allowedAddress(url);
}

}  // namespace mall::gift
