/*
 * Shows one product or news item as a page laid over its opener, with a title, an optional date, a
 * picture, an HTML body and an order button. The opener sets fields by key, then starts the
 * request; the answer is stored and laid out with an estimated body height, and the layout runs
 * again once the picture is decoded. The web view's callbacks then replace the estimate with the
 * real height. Ordering goes from a login check to a confirmation to request 2001, and
 * isReadyManage_ carries an order across a login, so dealBusiness, resumeOrder and goBack must
 * agree on it.
 */
#include "queries/detail/DetailPresentViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"
#include "shell/DetailBaseViewController.h"
#include "shell/FeatureScreens.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace queries {

using dataflow::CommonClass;

namespace {

constexpr double kBodyWidth = 702;
// The title label's width: a title measured wider than this is laid out as wrapped.
constexpr double kOneLineTitle = 662;
constexpr double kMaxPicture = 572;

std::shared_ptr<shell::SidePanel> detailSidePanel() {
    return shell::ShellServices::shared().sidePanel();
}

std::string detailSession(std::string_view key) {
    return CommonClass::getLocCommonDict().string(key);
}

ui::Transition fade(const char* subtype) {
    ui::Transition t;
    t.type = ui::Transition::kFade;
    t.subtype = subtype;
    t.duration = 0.4;
    t.key = "animation";
    return t;
}

// Percent-decodes text. The length reported by curl is used instead of the terminator, so a
// decoded zero byte does not cut the result short. The buffer belongs to curl and must go back
// through curl_free; a failed decode gives an empty string.
std::string unescaped(const std::string& text) {
    int length = 0;
    std::unique_ptr<char, void (*)(void*)> out(
        curl_easy_unescape(nullptr, text.data(), int(text.size()), &length), curl_free);
    return out ? std::string(out.get(), std::size_t(length)) : std::string();
}

// Built on getline, so an empty text gives no parts and a trailing separator adds none: "a,b,"
// gives two parts, while "a,,b" keeps the empty one in the middle.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// The page's body in its style: a bold Helvetica of 16 points in grey.
std::string bodyHtml(const std::string& content) {
    // The content is inserted as it stands, so its own markup takes effect inside the body.
    return "<html> \n<head> \n<style type=\"text/css\"> \nbody {font-family: \"helvetica-bold\"; "
           "font-size: 16.000000; color: rgb(102,102,102);}\n</style> \n</head> \n<body>" +
           content + "</body> \n</html>";
}

}  // namespace

namespace {

// The body text's height follows the picture, so it stays with the rotation hook.
const ui::Layout kDetailPresentLayout{
    {"view", {0, 0, 1000, 1000}, {0, 0, 1000, 1000}},
    {"backgroundPicture", {15, 15, 742, 928}, {15, 15, 742, 672}},
    {"background", {15, 15, 742, 928}, {15, 15, 742, 672}},
};

}  // namespace

const ui::Layout& DetailPresentViewController::layoutTable() {
    return kDetailPresentLayout;
}

DetailPresentViewController::DetailPresentViewController()
    : shell::OverTimeViewController("DetailPresentViewController") {
    // The names passed to part() in viewDidLoad are those of this table; rename an entry in both
    // places.
    addLayout(kDetailPresentLayout);
    backToRoot_ = core::NotificationCenter::defaultCenter().addObserver(
        "MainPageBackToRoot", nullptr, [this](const core::Notification&) {
            // The weak pointer is taken when the notification arrives and not in the constructor,
            // where no shared owner exists yet and it would be empty.
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            auto run = [weak] {
                if (auto s = std::dynamic_pointer_cast<DetailPresentViewController>(weak.lock()))
                    s->goBack();
            };
            // The notification may be posted from any thread, but goBack touches views. On the
            // main thread it runs before the post returns; otherwise it is queued, and a page
            // released in the meantime is skipped.
            if (core::RunLoop::isMainThread())
                run();
            else
                core::RunLoop::main().post(run);
        });
}

DetailPresentViewController::~DetailPresentViewController() {
    // The observer's callback holds a bare this, so the observation ends with the page.
    backToRoot_.reset();
    // Zero means that no picture fetch is under way.
    if (pictureRequest_) net::ImageCache::shared().cancel(pictureRequest_);
}

// Needs the page to be owned by a shared_ptr already, so it cannot be used from the constructor.
std::shared_ptr<DetailPresentViewController> DetailPresentViewController::self() {
    return std::static_pointer_cast<DetailPresentViewController>(shared_from_this());
}

// Builds the controls once, at starting frames; dataShowInView and fitBody move the title, date,
// picture and body later. Any method that touches a control relies on this having run, which is
// why some call view() first.
void DetailPresentViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    part("view", view())->setBackgroundColor({37 / 255.0, 54 / 255.0, 86 / 255.0, 1});
    backgroundImgView_ = part("backgroundPicture", std::make_shared<ui::ImageView>());
    backgroundImgView_->setImage(ui::Image::named("BackgroundImg_Big.jpg"));
    view()->addSubview(backgroundImgView_);
    backgroundView_ = part("background", std::make_shared<ui::ScrollView>());
    backgroundView_->setBackgroundColor(ui::Color::clear());
    // A provisional height, replaced as soon as dataShowInView knows the title and body.
    backgroundView_->setContentSize({742, 5000});
    view()->addSubview(backgroundView_);

    textField_ = std::make_shared<ui::Label>(ui::Rect{40, 10, 662, 55});
    // Zero lifts the line limit, which lets a long title wrap.
    textField_->setNumberOfLines(0);
    textField_->setTextAlignment(ui::TextAlignment::Center);
    textField_->setTextColor({0.2, 0.2, 0.2, 1});
    textField_->setFont(ui::Font::boldSystemFont(26));
    textField_->setBackgroundColor(ui::Color::clear());
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 50, 662, 20});
    dateLabel_->setTextAlignment(ui::TextAlignment::Center);
    dateLabel_->setTextColor({0.5, 0.5, 0.5, 1});
    dateLabel_->setFont(ui::Font::systemFont(14));
    dateLabel_->setBackgroundColor(ui::Color::clear());
    segmentImgView_ = std::make_shared<ui::ImageView>(ui::Rect{20, 71, 705, 2});
    segmentImgView_->setImage(ui::Image::named("news_segmentLine.png"));
    midlePic_value_ = std::make_shared<ui::ImageView>(ui::Rect{85, 91, 572, 235});
    // The page's text shows as a web page: the engine loads on a worker (tried again after a
    // failure); until then the view shows its load as under way.
    ui::WebView::prepareEngine();
    textView_ = std::make_shared<ui::WebView>(ui::Rect{20, 81, 702, 35});
    textView_->setBackgroundColor(ui::Color::clear());
    textView_->setOpaque(false);
    textView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(self()));
    manageBtn_ = ui::Button::create(ui::ButtonType::Custom, {27, 600, 688, 46});
    if (auto img = ui::Image::named("LoginView_LoginBtn.png"))
        manageBtn_->setBackgroundImage(img->stretchableImage(5, 5));
    if (auto img = ui::Image::named("LoginView_LoginBtnPressed.png"))
        manageBtn_->setBackgroundImage(img->stretchableImage(5, 5), ui::StateHighlighted);
    manageBtn_->setTitle("立即办理");
    manageBtn_->setTitleColor(ui::Color::white());
    // Stays hidden until the opener sets "manageBtnHidden" to false.
    manageBtn_->setHidden(true);
    // The page owns its buttons, so a strong pointer in their actions would form a cycle and the
    // page would never be released.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    manageBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = std::dynamic_pointer_cast<DetailPresentViewController>(weak.lock()))
            s->dealBusiness();
    });
    goBackBtn_ = ui::Button::create(ui::ButtonType::Custom, {20, 28, 25, 25});
    goBackBtn_->setBackgroundImage(ui::Image::named("back_bt.png"));
    goBackBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = std::dynamic_pointer_cast<DetailPresentViewController>(weak.lock()))
            s->goBack();
    });
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{textField_, dateLabel_, segmentImgView_,
                                                         midlePic_value_, textView_, manageBtn_})
        backgroundView_->addSubview(v);
    // Added to the page's own view and after the scroll view, so it stays in place above the
    // content while that scrolls.
    view()->addSubview(goBackBtn_);
}

core::Value DetailPresentViewController::valueForKey(std::string_view key) const {
    if (key == "bussinessDirCode_") return core::Value(bussinessDirCode_value_);
    if (key == "searchCode_") return core::Value(searchCode_value_);
    return shell::OverTimeViewController::valueForKey(key);
}

// How an opener fills the page without knowing its class. The plain fields are only stored and
// show at the next layout, whereas "requestDataByCode" acts at once, so it has to be set after the
// title, date and codes.
bool DetailPresentViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == "bussinessDirCode_") {
        bussinessDirCode_value_ = value.toString();
    } else if (key == "mainTitle_") {
        mainTitle_value_ = value.toString();
    } else if (key == "onlineDate_") {
        // Null means no date at all, which lays out differently from an empty one: dataShowInView
        // moves the title up whenever a date is present.
        onlineDate_value_ = value.isNull() ? std::nullopt : std::optional(value.toString());
    } else if (key == "searchCode_") {
        searchCode_value_ = value.toString();
    } else if (key == "manageBtnHidden") {
        // Loads the view first, because the button does not exist before viewDidLoad has run.
        view();
        manageBtn_->setHidden(value.asBool());
    } else if (key == "requestDataByCode") {
        requestDataByCode(int(value.asInteger()));
    } else {
        return shell::OverTimeViewController::setValueForKey(key, value);
    }
    return true;
}

// Attaches the page to its opener, if it has one, and then sends the request. Code 0 only opens
// the page with the loading sign and sends nothing; the sign goes away when the web view finishes
// or fails a load.
void DetailPresentViewController::requestDataByCode(int code) {
    auto opener = superViewController();
    if (opener) {
        opener->view()->addTransition(fade(ui::Transition::kFromRight));
        view()->setFrame({0, 0, 1000, 1000});
        opener->view()->addSubview(view());
        opener->addChildViewController(shared_from_this());
    }
    loadDirectionView();
    CommonClass::showLoading();
    if (code == 0) return;
    // The picture and title stay hidden until an answer is laid out, so an answer that is not
    // accepted leaves them hidden.
    midlePic_value_->setHidden(true);
    textField_->setHidden(true);
    textField_->setText(mainTitle_value_);
    request(code, &DetailPresentViewController::receiveData);
}

void DetailPresentViewController::receiveData(std::shared_ptr<dataflow::DataStruct> data) {
    const core::Value* answer = acceptAnswer(data);
    if (!answer) return;
    // Kept as a member because it is needed after this call: the layout is repeated when the
    // picture arrives, and openAddress reads "UrlAddress" from it on a tap.
    receiveDic_value_ = *answer;
    dataShowInView(receiveDic_value_, mainTitle_value_, onlineDate_value_);
}

// Guesses the body's height from the width its text would have on a single line. Up to 702 it is
// 35; a width of 1500 fills two whole lines, giving 2 * 25 + 150 = 200. The value only has to
// serve until fitBody measures the loaded page.
double DetailPresentViewController::estimatedBodyHeight(double width) {
    return width <= kBodyWidth ? 35 : std::floor(width / kBodyWidth) * 25 + 150;
}

// Lays out the whole page from top to bottom, each frame depending on the one above. With a
// picture it normally runs twice: first with the picture still to come, then again from the fetch
// below, when picture_ and pictureUrl_ match the answer.
void DetailPresentViewController::dataShowInView(const core::Value& dic, const std::string& title,
                                                 const std::optional<std::string>& date) {
    view();
    textField_->setText(title);
    textField_->setHidden(false);
    const auto& metrics = ui::TextMetrics::current();
    const double t = metrics.widthOf(title, textField_->font());

    const std::string& url = dic["ProductImgName"].asString();
    // The picture once read (from the cache, else downloaded) and decoded off the main thread.
    const ui::ImagePtr cached = !url.empty() && url == pictureUrl_ ? picture_ : nullptr;
    if (cached) {
        // The frame takes half the picture's size, so one 1000 wide is shown 500 wide. One 1400
        // wide would come to 700 and is capped at 572.
        getImgWidth_ = int(cached->size().width / 2);
        getImgHeight_ = int(cached->size().height / 2);
    }
    if (getImgWidth_ > kMaxPicture) getImgWidth_ = int(kMaxPicture);

    const bool oneLine = t <= kOneLineTitle;
    const double titleHeight = oneLine ? 55 : 85;
    // With a date, a one-line title spans 0 to 55 and the date 50 to 70, just above the separator
    // at 71. A wrapped title spans 1 to 86 and the date 81 to 101, above the separator at 106.
    // Without a date the title starts at 10.
    textField_->setFrame({40, date ? (oneLine ? 0.0 : 1.0) : 10.0, kOneLineTitle, titleHeight});
    dateLabel_->setHidden(!date && oneLine);
    // Without a date the text is empty, so the label shows nothing even when a wrapped title
    // leaves it unhidden.
    dateLabel_->setText(date.value_or(""));
    dateLabel_->setFrame({40, textField_->frame().maxY() - 5, kOneLineTitle, 20});
    segmentImgView_->setFrame({20, oneLine ? 71.0 : 106.0, 705, 2});
    const double pictureTop = oneLine ? 91 : 126;
    // Centres the picture in the 572 wide strip that starts at 85: a width of 500 gives x = 85 +
    // 72 / 2 = 121. Its top is 20 below the separator's.
    midlePic_value_->setFrame({double(85 + (int(kMaxPicture) - getImgWidth_) / 2), pictureTop,
                               double(getImgWidth_), double(getImgHeight_)});

    textView_->loadHTMLString(bodyHtml(dic["ProductContent"].asString()));
    // The surrounding scroll view does the scrolling, so the body has to be given its full height.
    textView_->setScrollEnabled(false);
    // The raw content is measured, tags included, so heavy markup makes the estimate larger.
    const double estimate = estimatedBodyHeight(
        metrics.widthOf(dic["ProductContent"].asString(), ui::Font::systemFont(16)));
    backgroundView_->setContentOffset({0, 0});
    if (url.empty()) {
        // The hidden state is more than looks: fitBody and the rotation hook read it as "this page
        // has no picture".
        midlePic_value_->setHidden(true);
        // The body moves up to 10 above the unused picture's top, that is 81 under a one-line
        // title and 116 under a wrapped one.
        textView_->setFrame({20, midlePic_value_->frame().y() - 10, kBodyWidth, estimate});
        backgroundView_->setContentSize({742, titleHeight + 15 + estimate + 30});
        return;
    }
    midlePic_value_->setHidden(false);
    textView_->setFrame({20, midlePic_value_->frame().maxY() + 10, kBodyWidth, estimate});
    backgroundView_->setContentSize(
        {742, titleHeight + 15 + midlePic_value_->frame().height() + estimate + 30});
    if (cached) {
        // isDownLoad_ turns true with the first decoded picture, which keeps the repeated layout
        // from fetching again. After a failure it stays false, so a later layout tries once more.
        midlePic_value_->setImage(cached);
    } else if (!isDownLoad_) {
        // A cached picture is read from the cache, any other downloaded; either is decoded off
        // the main thread, whole (its size sets the frame) within the download bound, and the
        // page is laid out again with it. The default picture shows while one is downloaded.
        if (!net::ImageCache::shared().cachedPath(url)) {
            midlePic_value_->setContentMode(ui::ContentMode::ScaleAspectFit);
            midlePic_value_->setImage(ui::Image::named("news_defaultLogo.jpg"));
        }
        // At most one fetch belongs to the page; an earlier one is dropped before its number is
        // overwritten.
        if (pictureRequest_) net::ImageCache::shared().cancel(pictureRequest_);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // Shared by the two callbacks below: the first, which decodes, leaves the picture here for
        // the second. Bytes that do not decode make the first return false.
        auto decoded = std::make_shared<ui::ImagePtr>();
        pictureRequest_ = net::ImageCache::shared().fetch(
            url,
            [decoded](const std::string& bytes) {
                *decoded = ui::Image::downloaded(
                    reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                    {double(ui::Image::kMaxDownloadedPixels / 1536), 1536},
                    net::ImageCache::checkCancelled());
                return *decoded != nullptr;
            },
            [weak, decoded, url](const std::optional<std::string>& bytes) {
                auto s = std::dynamic_pointer_cast<DetailPresentViewController>(weak.lock());
                if (!s) return;
                // Cleared before the failure check, so neither the destructor nor a later layout
                // cancels a fetch that has already ended.
                s->pictureRequest_ = 0;
                if (!bytes || !*decoded) return;  // the placeholder stays
                // These three must be set before the layout runs again, since it finds the picture
                // by comparing pictureUrl_ with the answer's address. The repeat uses the stored
                // answer, title and date, not the arguments of the call that began the fetch.
                s->isDownLoad_ = true;
                s->picture_ = *decoded;
                s->pictureUrl_ = url;
                s->dataShowInView(s->receiveDic_value_, s->mainTitle_value_, s->onlineDate_value_);
            });
    }
}

void DetailPresentViewController::webViewDidFinishLoad(ui::WebView&) {
    CommonClass::disappearLoading();
    fitBody();
}

void DetailPresentViewController::webViewPageSizeDidChange(ui::WebView&) {
    fitBody();
}

// Replaces the estimated body height with the real one and then sizes the scroll content to match.
// It may run repeatedly, as it starts from the current frames each time.
void DetailPresentViewController::fitBody() {
    const ui::Rect f = textView_->frame();
    if (!midlePic_value_->isHidden()) {
        // The height is dropped to 1 before measuring, so that the former height does not count in
        // the result. A measured width of 0 keeps the present width.
        textView_->setFrame({f.x(), f.y(), f.width(), 1});
        const ui::Size fit = textView_->sizeThatFits({f.width(), 0});
        textView_->setFrame({f.x(), f.y(), fit.width > 0 ? fit.width : f.width(), fit.height});
    } else if (auto page = textView_->pageSize(); page && page->height > f.height()) {
        // The body does not scroll by itself: a page taller than its place gets the height
        // it needs, so that the page's own scrolling reaches all of it.
        textView_->setFrame({f.x(), f.y(), f.width(), page->height});
    }
    // The same sum as in dataShowInView, with the measured body in place of the estimate; a hidden
    // picture still has a frame, so it must count as 0 here.
    const double picture = midlePic_value_->isHidden() ? 0 : midlePic_value_->frame().height();
    backgroundView_->setContentSize(
        {742, textField_->frame().height() + 15 + picture + textView_->frame().height() + 30});
}

void DetailPresentViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    CommonClass::disappearLoading();
}

// Reads the values out of a link of the form scheme, colon, encoded list: after the scheme,
// "a%3A1%2Cb%3A2" decodes to "a:1,b:2" and gives "1" and "2". The link is split at colons before
// decoding, so colons inside the list must be encoded; a plain one ends it. Any other scheme gives
// an empty list.
std::vector<std::string> DetailPresentViewController::movableMobileValues(const std::string& url) {
    const auto pieces = split(url, ':');
    if (pieces.size() < 2 || pieces[0] != kScheme) return {};
    std::vector<std::string> values;
    for (const std::string& pair : split(unescaped(pieces[1]), ',')) {
        // A part without a name is taken as a bare value.
        const auto colon = pair.find(':');
        values.push_back(colon == std::string::npos ? pair : pair.substr(colon + 1));
    }
    return values;
}

// Decides what a link does. Loads that are not taps are always allowed, which lets the page's own
// HTML in. A link whose second value is kLotteryValue opens the lottery.
bool DetailPresentViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                         ui::WebNavigationType type) {
    const auto values = movableMobileValues(url);
    if (values.size() >= 2 && values[1] == std::to_string(kLotteryValue)) lotteryPressed();
    const bool tapped = type == ui::WebNavigationType::LinkClicked;
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https" || (scheme == "mailto" && tapped)) {
        // A tapped link opens in the system; the page loads it only when that fails.
        return tapped ? !core::SystemHooks::openURL(url) : true;
    }
    // A tapped link of any other scheme stands for the item's own address, taken from the answer
    // and not from the link.
    if (tapped) openAddress();
    return true;
}

void DetailPresentViewController::openAddress() {
    std::string address = receiveDic_value_["UrlAddress"].asString();
    // An address of one character or none counts as missing.
    if (address.size() <= 1) return;
    // An address without a web scheme is taken as http; a server address of any other scheme
    // is not opened.
    const std::string scheme = schemeOf(address);
    if (scheme != "http" && scheme != "https") {
        if (address.find("://") != std::string::npos) return;
        address = "http://" + address;
    }
    CommonClass::openMyURL(address);
}

void DetailPresentViewController::goToURL() {
    openAddress();
}

// Needs the same login as an order, but leaves isReadyManage_ alone: after the login nothing
// resumes and the link has to be tapped again.
void DetailPresentViewController::lotteryPressed() {
    if (CommonClass::isGuest() || detailSession("loginType") == "2") {
        CommonClass::getLocCommonDict().set("loginType", "2");
        if (auto panel = detailSidePanel()) {
            panel->setLoginGridCount_(1);
            panel->setSecondGridCount(2);
            panel->goLoginView(-1);
        }
        return;
    }
    auto lottery = shell::FeatureScreens::make("LotteryViewController");
    if (auto page = std::dynamic_pointer_cast<shell::DetailBaseViewController>(lottery))
        page->enterFromFather(shared_from_this());
}

// Falls back to the title set by the opener while the label is still empty.
std::string DetailPresentViewController::orderedName() const {
    return textField_->text().empty() ? mainTitle_value_ : textField_->text();
}

// Starts an order, or sends the user to the login page first. It is also where a resumed order
// comes in, so that one passes the same login check and still asks for confirmation.
void DetailPresentViewController::dealBusiness() {
    auto panel = detailSidePanel();
    const bool guest = CommonClass::isGuest();
    if (guest || detailSession("loginType") == "2") {
        // Only a user who is not a guest has the order remembered; a guest must press the button
        // again after signing in.
        if (!guest) isReadyManage_ = true;
        CommonClass::getLocCommonDict().set("loginType", "2");
        if (panel) {
            // The 3 marks a login begun for an order. resumeOrder looks for it, and the lottery's
            // login sets 1 instead.
            panel->setLoginGridCount_(3);
            if (!guest) panel->setSecondGridCount(-1);
            panel->goLoginView(-1);
        }
        return;
    }
    if (panel) {
        // Clears the marks of an earlier login, so that they cannot be taken for a waiting order
        // later.
        panel->setSecondGridCount(0);
        panel->setLoginGridCount_(0);
    }
    auto alert = ui::AlertView::create("", "尊敬的用户，您将办理" + orderedName() + "，确定吗？",
                                       alertDelegate(), "取消", {"确定"});
    alert->setTag(kConfirmTag);
    alert->show();
}

void DetailPresentViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // The base class sees every alert first; here only the confirmation counts, and index 1 is its
    // "确定" button.
    if (alert.tag() != kConfirmTag || index != 1) return;
    CommonClass::getLocCommonDict().set("SecondBackName", textField_->text());
    CommonClass::showLoading();
    request(2001, &DetailPresentViewController::receiveProductData);
}

void DetailPresentViewController::receiveProductData(std::shared_ptr<dataflow::DataStruct> data) {
    // An answer that is not accepted ends the order here without the success message.
    if (!acceptAnswer(data)) return;
    auto alert = ui::AlertView::create(
        "",
        "尊敬的用户，您的" + textField_->text() +
            "办理已成功受理，部分业务会再给您下发二次确认的短信，请注意查收并进行回复确认，您也可以"
            "通过已订业务查询办理状态",
        {}, "知道了");
    alert->setTag(kAcceptedTag);
    alert->show();
}

// Continues an order that was waiting for a login. It is reached from viewWillAppear and from
// goBack, whichever comes first, and does nothing for the other.
void DetailPresentViewController::resumeOrder() {
    if (!isReadyManage_) return;
    // Cleared before the checks, so a login gives one attempt at most and an abandoned login drops
    // the order.
    isReadyManage_ = false;
    auto panel = detailSidePanel();
    if (!CommonClass::isGuest() && detailSession("loginType") != "2" && panel &&
        panel->loginGridCount_() == 3) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // The page may be closed during the half second, hence the weak pointer; dealBusiness
        // checks the login again when it runs.
        core::RunLoop::main().after(std::chrono::milliseconds(500), [weak] {
            if (auto s = std::dynamic_pointer_cast<DetailPresentViewController>(weak.lock()))
                s->dealBusiness();
        });
    }
}

void DetailPresentViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    resumeOrder();
}

// Closes the page, unless an order is waiting: then the call is spent on resuming it and the page
// stays. resumeOrder clears the flag, so the next call does close. This holds for the back button
// as well as for the notification.
void DetailPresentViewController::goBack() {
    if (isReadyManage_) {
        // The login's "MainPageBackToRoot" keeps the page open while an order waits.
        resumeOrder();
        return;
    }
    // Leaving the parent may release the last other owner, so this reference keeps the page alive
    // until the method returns.
    auto keep = shared_from_this();
    // Must come before the removal, after which there is no superview to animate.
    if (auto parent = view()->superview()) parent->addTransition(fade(ui::Transition::kFromLeft));
    view()->removeFromSuperview();
    removeFromParentViewController();
}

void DetailPresentViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double) {
    // A rotation can arrive before the view is loaded, when there is nothing to lay out.
    if (!backgroundView_) return;
    // The same heights as "background" in the layout table; change them together.
    const double height = ui::isPortrait(o) ? 928.0 : 672.0;
    // Without a picture the body reaches down to the bottom of the panel: from y 81 that is 847 in
    // portrait and 591 in landscape. With a picture the frame set by fitBody is kept.
    if (midlePic_value_->isHidden()) {
        const ui::Rect f = textView_->frame();
        // A loaded body taller than that keeps the height it needs.
        const double page = textView_->pageSize() ? textView_->pageSize()->height : 0;
        textView_->setFrame({f.x(), f.y(), f.width(), std::max(height - f.y(), page)});
    }
}

}  // namespace queries
