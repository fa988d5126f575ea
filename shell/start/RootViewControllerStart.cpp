// The client's start, run by the root controller: the start picture, the network check, the
// first-run notice, the cache-information and client-start requests, the refused auto-login,
// the update alerts, the new-version guide or the home page, the start-up reports and the
// server's start pictures.
#include "DataFlow/CommonClass.h"
#include "DataFlow/UserActionLog.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/SystemHooks.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/start/NetPictureQueue.h"
#include "shell/start/PassingPicture.h"
#include "shell/start/RootViewController.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {

using dataflow::CommonClass;
using dataflow::DataStruct;

namespace {

// start() runs this long after the first viewWillAppear, from the main run loop and not inside the
// appearance call.
constexpr auto kStartDelay = std::chrono::milliseconds(200);
constexpr auto kTollDelay = std::chrono::milliseconds(1000);
constexpr double kSwapFade = 0.7;

// The factory is held in a function static, made at first use and returned by reference, so
// setPictureQueueFactory can replace it by plain assignment.
PictureQueueFactory& pictureQueueFactory() {
    static PictureQueueFactory f = [] { return std::make_shared<NetPictureQueue>(); };
    return f;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, because an empty string
    // matches at each position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "yyyy-MM-dd" of the first 10 characters; nullopt when they are no date.
std::optional<int> dayNumber(const std::string& text) {
    if (text.size() < 10) return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text.substr(0, 10).c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3)
        return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // The digits are packed so that plain integer comparison follows the calendar: "2024-03-05
    // 10:00:00" gives 20240305. The difference of two such numbers is not a count of days.
    return y * 10000 + m * 100 + d;
}

}  // namespace

void RootViewController::setPictureQueueFactory(PictureQueueFactory factory) {
    pictureQueueFactory() = std::move(factory);
}

// Each request of the start goes through here. A sender_ that has been set takes the request
// instead of CommonClass, and a null callback reaches it as an empty function.
void RootViewController::send(int code,
                              void (RootViewController::*callback)(std::shared_ptr<DataStruct>)) {
    // This needs the controller to be owned by a shared_ptr already, so send() cannot be used from
    // a constructor.
    auto self = std::static_pointer_cast<RootViewController>(shared_from_this());
    if (sender_) {
        sender_(code,
                callback ? bindWeak(callback) : std::function<void(std::shared_ptr<DataStruct>)>());
        return;
    }
    if (callback)
        CommonClass::dataRequest(code, self, callback);
    else
        CommonClass::dataRequest(code, std::shared_ptr<dataflow::NamedProperties>(self), {});
}

void RootViewController::sendWithoutCallback(int code) {
    send(code, nullptr);
}

void RootViewController::viewDidLoad() {
    // The navigation bar places its title view itself: 150 x 45 at the middle of the bar.
    navigationItem().titleView = ui::makeLabel(ui::Look()
                                                   .text("随身服务站")
                                                   .font(ui::Font::boldSystemFont(21))
                                                   .textColor(ui::Color::white())
                                                   .alignment(ui::TextAlignment::Center),
                                               ui::Rect(0, 0, 150, 45));

    // This must come before UILaunchImageFile is read: it can put the key back to the default
    // picture when the chosen one has run out, or set it to a picture whose period has begun.
    deleteOverTimeStartFiles();
    std::string launch = CommonClass::getCommonDict().string("UILaunchImageFile");
    if (launch.empty()) {
        launch = kDefaultLandscapePicture;
        CommonClass::setKeyWords(launch, "UILaunchImageFile");
    }
    // The default picture is kept as a bare name, while any other stored name is turned into a
    // full path in the client's file area.
    landScopeImgName_ = launch == kDefaultLandscapePicture ? launch : startPicturePath(launch);
    portraitImgName_ = kDefaultPortraitPicture;

    startView_ = part("startPicture", ui::makeImageView(ui::Look()));
    maskStartView_ = part("startMask", ui::makeImageView(ui::Look()));
    // The start picture takes every touch, so nothing behind it can be tapped.
    startView_->setUserInteractionEnabled(true);
    startView_->addTapRecognizer([](ui::View&) {});
    maskStartView_->setUserInteractionEnabled(true);
    maskStartView_->addTapRecognizer([](ui::View&) {});
}

void RootViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The view can appear more than once, but the start views, the timer and the notification
    // observer are to be set up a single time.
    if (startScheduled_) return;
    startScheduled_ = true;
    updateOriention(interfaceOrientation_);
    // Both pictures go on the navigation container's view. The mask is added last and so lies over
    // the start picture until theAnimation() exchanges the two.
    if (auto nav = navigationContainer(); nav && startView_) {
        nav->view()->addSubview(startView_);
        nav->view()->addSubview(maskStartView_);
    }
    startTimer_ = core::RunLoop::main().after(kStartDelay, bindWeak(&RootViewController::start));
    observe("clickPushNotification", &RootViewController::clickPushHandler);
}

void RootViewController::theAnimation() {
    auto nav = navigationContainer();
    if (!nav || !startView_ || !maskStartView_) return;
    const auto& navView = nav->view();
    const auto& subs = navView->subviews();
    auto a = std::find(subs.begin(), subs.end(), startView_);
    auto b = std::find(subs.begin(), subs.end(), maskStartView_);
    // The exchange works on positions in the subview list, so both views must still be there;
    // end() would give an index outside the list.
    if (a == subs.end() || b == subs.end()) return;
    ui::fade(*navView, "", kSwapFade);
    navView->exchangeSubviewAtIndex(size_t(a - subs.begin()), size_t(b - subs.begin()));
}

// One of three ways is taken. Without a network the alert's button ends the process; on a first
// run the notice's button goes on to checkNewVersion(); otherwise checkNewVersion() is called at
// once.
void RootViewController::start() {
    theAnimation();
    // The state read by the next line is the one measured here, so the two calls must stay in this
    // order.
    core::SystemHooks::measureReachability();
    if (core::SystemHooks::reachability() == core::NetworkStatus::NotReachable) {
        showStartAlert(kAlertNoNetwork, "对不起，您的网络连接存在问题，建议您查看网络设置，谢谢",
                       "退出");
    } else if (CommonClass::isFirstRun()) {
        showStartAlert(kAlertFirstRun,
                       "尊敬的用户，本软件为免费下载，在澜川通信网络接入产生的数据流量，短信或彩信"
                       "通信费，按现有标准执行",
                       "知道了");
    } else {
        checkNewVersion();
    }
}

void RootViewController::checkNewVersion() {
    // The flag lets one answer to request 55 carry the start on. It is set again when the start is
    // repeated after a refused auto-login.
    startPending_ = true;
    send(55, &RootViewController::receiveCacheInfo);
}

// The answer itself is not looked at, so a failed cache-information request does not stop the
// client-start request. A second answer finds startPending_ false and is dropped.
void RootViewController::receiveCacheInfo(std::shared_ptr<DataStruct>) {
    if (!startPending_) return;
    startPending_ = false;
    send(1, &RootViewController::receiveCheckVersionData);
}

void RootViewController::showStartAlert(int tag, const std::string& message,
                                        const std::string& cancel,
                                        std::vector<std::string> others) {
    auto alert =
        ui::AlertView::create("", message,
                              std::static_pointer_cast<ui::AlertViewDelegate>(
                                  std::static_pointer_cast<RootViewController>(shared_from_this())),
                              cancel, std::move(others));
    // The tag is what alertViewClickedButtonAtIndex() switches on, so each new kind of alert needs
    // its own tag and a case there.
    alert->setTag(tag);
    if ((tag == kAlertForcedUpdate || tag == kAlertOptionalUpdate) && systemMajorVersion() >= 7)
        alert->messageLabel()->setTextAlignment(ui::TextAlignment::Left);
    alert->show();
}

void RootViewController::refreshAutoLoginFail() {
    CommonClass::setKeyWords("", "F001-1");
}

// Handles the answer to request 1. A failure ends in an alert and leaves the session untouched,
// apart from the refused auto-login key; a success fills the session first and then starts the
// update check, the picture downloads and the reports.
void RootViewController::receiveCheckVersionData(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) {
        if (!CommonClass::connectedToNetWork()) {
            showStartAlert(kAlertNoNetwork,
                           "对不起，您的网络连接存在问题，建议您查看网络设置，谢谢", "退出");
            return;
        }
        const std::string message = result ? result->strReturnMess().value_or("") : "";
        // Error 7202 has its own alert, whose button repeats the start with autoLoginFail set. The
        // button of the other failure alert ends the process.
        const bool refused = result && result->errorCodeStr().value_or("") == "7202";
        if (refused) refreshAutoLoginFail();
        showStartAlert(refused ? kAlertRefusedAutoLogin : kAlertFailedStart, message, "确定");
        return;
    }
    const core::Value& data = result->arrayReturnData();
    auto& session = CommonClass::getLocCommonDict();
    pushInfo_.clear();
    if (data["PushInfoList"].isArray()) {
        // The loop takes each item by value, so the flag is set on a copy that is then moved into
        // pushInfo_. An item that is no dictionary is kept as it came.
        for (core::Value item : data["PushInfoList"].asArray()) {
            if (item.isDictionary()) item.set("receiveFlag", "0");
            pushInfo_.push_back(std::move(item));
        }
    }
    startImgInfo_ = data["StartImgList"].isArray() ? data["StartImgList"].asArray() : core::Array{};
    currentTime_ = data["SysTime"].toString();
    for (const char* key : {"NewUserUrl", "B002-3", "B002-2", "B002-4"})
        session.set(key, data[key]);
    // The session gets the marked copies and not the server's list. When the server sent no list,
    // a null value is stored instead of an empty array.
    session.set("PushInfoList",
                data["PushInfoList"].isArray() ? core::Value(pushInfo_) : core::Value());
    session.set("CurTime", currentTime_);
    // The auto-login data are kept only with a non-empty Brand. enterLoginOK() tests for the key
    // autoLoginProcess itself, so its presence decides whether the login view is opened.
    if (CommonClass::isAutoLogin() && !data["Brand"].toString().empty()) {
        core::Value kept =
            core::Value::dictionary({{"B003-2", data["Brand"]}, {"B003-1", data["UserName"]}});
        for (const char* key : {"AreaCode", "LocCity", "LocProvince", "UnRead", "FdBackTime"})
            if (!data[key].isNull()) kept.set(key, data[key]);
        if (kept["B003-1"].isNull()) kept.remove("B003-1");
        session.set("autoLoginProcess", kept);
    }
    // A full "yyyy-MM-dd HH:mm:ss" has 19 characters. Anything shorter is replaced, as
    // deleteOverTimeStartFiles() later takes its current day from this text.
    if (currentTime_.size() <= 18) currentTime_ = CommonClass::getCurrentTime();

    // The update check reads B002-2 and B002-4 and the download reads B002-2 and startImgInfo_, so
    // these calls must follow the assignments above.
    checkIsNeedUpdate();
    downloadStartImages();
    tollAttributes();
    // Request 57 is sent a second later, and only when the action log holds something.
    if (dataflow::UserActionLog::count() > 0) {
        tollTimer_ =
            core::RunLoop::main().after(kTollDelay, bindWeak(&RootViewController::tollAction));
    }
    if (auto home = detail_ ? detail_->homePage() : nullptr) home->provinceChangeRequest();
}

void RootViewController::checkIsNeedUpdate() {
    auto& session = CommonClass::getLocCommonDict();
    const std::string flag = session.string("B002-2");
    // For flags other than "2" the stored typeCode picks the toll type: "3" gives "1", and any
    // other or missing code gives "2".
    if (flag != "2") {
        const core::Dictionary toll = core::UserDefaults::standard().dictionaryForKey("tollIndex");
        const core::Value* type = toll.find("typeCode");
        CommonClass::setTollIndex(dataflow::TollIndexTypeCode,
                                  type && type->toString() == "3" ? "1" : "2");
    }
    const std::string notes = session.string("B002-4");
    // "0" forces the update, "1" offers it, and any other value, an empty one included, goes
    // straight on. The notes use "@" as line separator: "a@b" becomes two lines, the second
    // indented by a blank in the forced case.
    if (flag == "0") {
        showStartAlert(kAlertForcedUpdate, replaceAll(notes, "@", "\n "), "退出", {"立即升级"});
    } else if (flag == "1") {
        showStartAlert(kAlertOptionalUpdate, replaceAll(notes, "@", "\n"), "忽略", {"立即升级"});
    } else {
        guideOrHome();
    }
}

// Reached when no update is asked for, or when the optional one is declined. The push items are
// handled after the guide or the home page has been set up.
void RootViewController::guideOrHome() {
    if (CommonClass::isNewGuide())
        newerGuide();
    else
        enterMainPage();
    if (auto push = ShellScreens::shared().pushHandling) {
        // With no thread to be had the start-up items are handled here rather than dropped.
        try {
            // The lambda holds its own copy of push, since it may still run after this method has
            // returned. pushDefaultInfo() must therefore be able to run off the main thread.
            core::background::run([push] { push->pushDefaultInfo(); });
        } catch (const std::system_error&) {
            push->pushDefaultInfo();
        }
    }
}

void RootViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // The address was put into the session by receiveCheckVersionData() before either update alert
    // could show. The process ends after the address has been handed over, whatever openMyURL
    // returns.
    auto upgrade = [] {
        CommonClass::openMyURL(CommonClass::getLocCommonDict().string("B002-3"));
        core::SystemHooks::exitProcess(0);
    };
    switch (alert.tag()) {
        case kAlertNoNetwork:
        case kAlertFailedStart:
            core::SystemHooks::exitProcess(0);
            break;
        case kAlertFirstRun:
            checkNewVersion();
            break;
        case kAlertRefusedAutoLogin:
            // Set before the start is repeated, so the flag is already in the session when the new
            // requests go out.
            CommonClass::getLocCommonDict().set("autoLoginFail", "1");
            checkNewVersion();
            break;
        case kAlertForcedUpdate:
            // Index 1 is the upgrade button, the one added after the cancel button. Here any other
            // index ends the process, while in the optional case it goes on to the guide or the
            // home page.
            if (index == 1)
                upgrade();
            else
                core::SystemHooks::exitProcess(0);
            break;
        case kAlertOptionalUpdate:
            if (index == 1)
                upgrade();
            else
                guideOrHome();
            break;
        default:
            break;
    }
}

// Last step of the start, reached directly from guideOrHome() or through jumpPress() when the
// guide ends. It shows the bars, takes the start pictures away and then enters the home page.
void RootViewController::enterMainPage() {
    auto nav = navigationContainer();
    const bool modern = systemMajorVersion() >= 7;
    if (nav)
        nav->navigationBar()->setBackgroundImage(
            ui::Image::named(modern ? "nav_bar_ios7.png" : "nav_bar.png"));
    auto& app = ui::Application::shared();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(modern ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default);
    if (maskStartView_) maskStartView_->removeFromSuperview();
    if (startView_) startView_->removeFromSuperview();
    if (auto app = AppDelegate::current(); app && app->navController())
        app->navController()->setNavigationBarHidden(false);
    if (nav) nav->setNavigationBarHidden(false);
    buildTopBar();
    // The views have left their parent above, so dropping these pointers gives up the controller's
    // hold on them. theAnimation() and viewWillAppear() test the pointers and do nothing with them
    // once they are null.
    startView_.reset();
    maskStartView_.reset();
    landscapeStartPicture_.reset();
    updateOriention(interfaceOrientation_);
    homeEntered_ = true;
    enterLoginOK();
}

void RootViewController::enterLoginOK() {
    auto& session = CommonClass::getLocCommonDict();
    session.set("loginType", "1");
    // With kept auto-login data the login view takes over and the method returns early.
    // ReadyForPush then stays as it is, and the left number is not refreshed here.
    if (CommonClass::isAutoLogin() && session.contains("autoLoginProcess")) {
        if (landScape_) landScape_->goLoginView(0);
        return;
    }
    if (session.string("ReadyForPush") == "1") {
        // The flag is cleared before the handler runs, so a waiting push is not opened again by a
        // later pass through here.
        session.set("ReadyForPush", "0");
        clickPushHandler();
    }
    if (auto home = detail_ ? detail_->homePage() : nullptr) home->refreshLeftNumber();
}

void RootViewController::clickPushHandler() {
    if (auto push = ShellScreens::shared().pushHandling) push->clickPushHandler();
}

void RootViewController::newerGuide() {
    closeLoadingEndFrame();
    auto app = AppDelegate::current();
    if (app) app->setInitStatusType(1);
    if (ui::isPortrait(interfaceOrientation_))
        ui::Application::shared().rotateTo(ui::InterfaceOrientation::LandscapeRight);
    showPage_ = ShellScreens::shared().guide(bindWeak(&RootViewController::jumpPress));
    auto nav = navigationContainer();
    // Without a guide page or a navigation container the guide counts as seen: jumpPress() stores
    // that and opens the home page, so the start does not stop on the start picture.
    if (!showPage_ || !nav) {
        jumpPress();
        return;
    }
    auto guideView = part("guide", showPage_->controller()->view());
    guideView->setTag(kGuideTag);
    ui::fade(*nav->view(), ui::Transition::kFromLeft);
    nav->view()->addSubview(guideView);
    nav->addChildViewController(showPage_->controller());
}

// Ends the guide, either as the callback handed to it or directly from newerGuide() when there is
// none to show.
void RootViewController::jumpPress() {
    if (auto app = AppDelegate::current()) app->setInitStatusType(0);
    CommonClass::setKeyWords("1", "isFirstEnter");
    if (showPage_) {
        auto controller = showPage_->controller();
        // The parent must be taken before the view is removed, as the fade runs on the parent and
        // the view has none afterwards.
        if (auto parent = controller->view()->superview())
            ui::fade(*parent, ui::Transition::kFromLeft);
        controller->view()->removeFromSuperview();
        controller->removeFromParentViewController();
        showPage_.reset();
    }
    enterMainPage();
}

void RootViewController::tollAttributes() {
    const core::Value attributes = CommonClass::getCommonDict().get("userAttributes");
    // "guest" enters the stored list when request 56 has succeeded, so the report is repeated at
    // each start until one answer is good.
    bool guestReported = false;
    if (attributes.isArray())
        for (const auto& a : attributes.asArray())
            guestReported = guestReported || a.toString() == "guest";
    if (!guestReported) send(56, &RootViewController::receiveUserAttributesData);
    CommonClass::setTollIndex(dataflow::TollIndexEndTime, std::nullopt);
    sendWithoutCallback(69);
    send(15, &RootViewController::reciveKeyListData);
    // The id is asked for as long as none is stored; receiveClientUniqueId() saves it, which ends
    // the asking at later starts.
    if (core::UserDefaults::standard().objectForKey("UniqueID").isNull())
        send(95, &RootViewController::receiveClientUniqueId);
}

void RootViewController::receiveUserAttributesData(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) return;
    // The list is read, extended and written back inside one update call. A missing value, or one
    // that is no array, is replaced by a new array first.
    dataflow::SavedDictionary::shared().update([](core::Dictionary& d) {
        core::Value list = d.contains("userAttributes") ? d["userAttributes"] : core::Value();
        if (!list.isArray()) list = core::Value::array();
        list.push("guest");
        d.set("userAttributes", std::move(list));
    });
}

void RootViewController::reciveKeyListData(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) return;
    core::Array keys;
    const core::Value& items = result->arrayReturnData()["ItemList"];
    if (items.isArray()) {
        for (const auto& item : items.asArray()) {
            core::Value word = item["KeyWord"];
            // Null words and repeats are left out and the server's order is kept: A, B, A gives A,
            // B. A good answer without ItemList stores an empty list, while a failed one leaves
            // the earlier list alone.
            if (!word.isNull() && std::find(keys.begin(), keys.end(), word) == keys.end())
                keys.push_back(word);
        }
    }
    CommonClass::getLocCommonDict().set("keyList", core::Value(std::move(keys)));
}

void RootViewController::receiveClientUniqueId(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) return;
    auto& defaults = core::UserDefaults::standard();
    // Looked up again because an id may have been stored between request and answer; the first one
    // stored is kept.
    if (!defaults.objectForKey("UniqueID").isNull()) return;
    const core::Value id = result->arrayReturnData()["UniqueID"];
    if (id.isNull()) return;
    defaults.setObject("UniqueID", id);
    defaults.synchronize();
}

void RootViewController::tollAction() {
    sendWithoutCallback(57);
}

std::string RootViewController::startPicturePath(const std::string& fileName) const {
    auto path = CommonClass::getCusionFilePath(fileName);
    return path ? path->string() : std::string();
}

void RootViewController::deleteOverTimeStartFiles() {
    const core::Value list = CommonClass::getCommonDict().get("StartImgList");
    if (!list.isArray() || list.empty()) return;
    std::string now = currentTime_;
    // The call from viewDidLoad comes before any server answer, so the current time is asked for
    // there. The call after the downloads uses the time left by receiveCheckVersionData().
    if (now.size() <= 18) now = CommonClass::getCurrentTime();
    const auto today = dayNumber(now);
    if (!today) return;
    std::vector<std::string> expired;
    for (const auto& record : list.asArray()) {
        const std::string file = record["fileName"].toString();
        const auto end = dayNumber(record["EndImgDataTime"].toString());
        const auto begin = dayNumber(record["StartImgDataTime"].toString());
        // The end day itself still counts. With today 20240310, an end of 20240309 has run out and
        // one of 20240310 has not. A record without a readable end date does not expire.
        if (end && *end < *today) {
            // The name comes from a stored record, so a file is removed only when the name passes
            // isPlainName. The record is dropped from the list in either case.
            if (core::isPlainName(file)) {
                std::error_code ec;
                if (auto path = CommonClass::getCusionFilePath(file))
                    std::filesystem::remove(*path, ec);
            }
            if (CommonClass::getCommonDict().string("UILaunchImageFile") == file)
                CommonClass::setKeyWords(kDefaultLandscapePicture, "UILaunchImageFile");
            expired.push_back(file);
        } else if (begin && *begin <= *today) {
            // Each running record overwrites the key, so of several the last in the list becomes
            // the picture for the next launch.
            CommonClass::setKeyWords(file, "UILaunchImageFile");
        }
    }
    if (expired.empty()) return;
    core::Array kept = list.asArray();
    // One record is taken out for each expired entry, found by its file name; the list is written
    // back once at the end.
    for (const auto& file : expired) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](const core::Value& r) {
            return r["fileName"].toString() == file;
        });
        if (it != kept.end()) kept.erase(it);
    }
    CommonClass::setKeyWords(core::Value(std::move(kept)), "StartImgList");
}

void RootViewController::downloadStartImages() {
    startImgIndex_ = downloadOKCount_ = downloadTotal_ = 0;
    endedDownloads_.clear();  // checks of an earlier batch still running are not counted
    const std::string flag = CommonClass::getLocCommonDict().string("B002-2");
    if (flag != "1" && startImgInfo_.empty()) return;
    networkQueue_ = pictureQueueFactory() ? pictureQueueFactory()() : nullptr;
    if (!networkQueue_) return;
    const core::Value recorded = CommonClass::getCommonDict().get("StartImgList");
    recordedStartImages_ = recorded.isArray() ? recorded.asArray() : core::Array{};
    currMaxTag_ = 0;
    for (const auto& r : recordedStartImages_)
        currMaxTag_ = std::max(currMaxTag_, static_cast<int>(r["Tag"].asInteger()));
    downloadNames_.clear();
    for (size_t i = 0; i < startImgInfo_.size(); ++i) {
        const core::Value& item = startImgInfo_[i];
        const std::string begins = item["StartImgDataTime"].toString();
        // A picture counts as already held when a record has the same start date. Its address is
        // not compared.
        const bool known = std::any_of(
            recordedStartImages_.begin(), recordedStartImages_.end(),
            [&](const core::Value& r) { return r["StartImgDataTime"].toString() == begins; });
        if (known) continue;
        ++downloadTotal_;
        const int n = static_cast<int>(i) + currMaxTag_ + 1;
        const std::string name = "Default-" + std::to_string(n) + "@2x.png";
        // The position in startImgInfo_ serves as the queue's tag, so the callbacks can find both
        // the file name and the server's item from it.
        downloadNames_[static_cast<int>(i)] = {n, name};
        networkQueue_->add(item["StartImgUrl"].toString(), startPicturePath(name),
                           static_cast<int>(i));
    }
    if (networkQueue_->requestsCount() == 0) {
        networkQueue_.reset();
        return;
    }
    PictureDownloadQueue::Callbacks callbacks;
    callbacks.finished = bindWeak(&RootViewController::requestFinished);
    callbacks.failed = bindWeak(&RootViewController::requestFailed);
    callbacks.queueFinished = bindWeak<RootViewController>([](RootViewController& s) {
        if (s.networkQueue_ && s.networkQueue_->requestsCount() == 0) s.networkQueue_.reset();
    });
    networkQueue_->go(std::move(callbacks));
}

// Only a 2xx answer whose body is a picture counts; anything else is deleted. The body comes
// from outside the client: it is read and checked off the main thread, as the start view would
// show it, and the download is counted when the check answers (after those that ended before
// it). The screen may go meanwhile; a body that is no picture is deleted all the same.
void RootViewController::requestFinished(int tag, int status) {
    auto it = downloadNames_.find(tag);
    if (it == downloadNames_.end()) return;
    const std::string path = startPicturePath(it->second.second);
    // Tags start from 0 again in each batch, so a running number is used to match a late check
    // with its own entry.
    const std::uint64_t id = nextEndedDownload_++;
    if (status < 200 || status >= 300) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        endedDownloads_.push_back({id, tag, false});
        countEndedDownloads();
        return;
    }
    // nullopt means that the check is still running. The entry must be in the list before the
    // reading starts, since the answer looks it up by id.
    endedDownloads_.push_back({id, tag, std::nullopt});
    const std::weak_ptr<RootViewController> weak = weakSelf<RootViewController>();
    readDownloadedPicture(path, kStartPictureSize, [weak, id, path](const ui::ImagePtr& picture) {
        auto self = weak.lock();
        if (!picture) {
            // A later batch may reuse the name: only this batch's file is deleted.
            const bool stale =
                self && std::none_of(self->endedDownloads_.begin(), self->endedDownloads_.end(),
                                     [id](const EndedDownload& e) { return e.id == id; });
            std::error_code ec;
            if (!stale) std::filesystem::remove(path, ec);
        }
        if (self) self->startPictureChecked(id, picture != nullptr);
    });
}

void RootViewController::requestFailed(int tag) {
    if (downloadNames_.count(tag) == 0) return;
    endedDownloads_.push_back({nextEndedDownload_++, tag, false});
    countEndedDownloads();
}

// Fills in the answer for one entry and then counts whatever has become ready. An id from an
// earlier batch is not found, and nothing is counted.
void RootViewController::startPictureChecked(std::uint64_t ended, bool picture) {
    for (auto& e : endedDownloads_)
        if (e.id == ended) {
            e.picture = picture;
            countEndedDownloads();
            return;
        }
}

void RootViewController::countEndedDownloads() {
    // This tests whether an answer is there, not whether it is true. If A is still being checked
    // while B and C are done, nothing is counted; once A is answered, all three are taken in
    // order.
    while (!endedDownloads_.empty() && endedDownloads_.front().picture) {
        const EndedDownload e = endedDownloads_.front();
        endedDownloads_.pop_front();
        auto it = downloadNames_.find(e.tag);
        if (*e.picture && it != downloadNames_.end() && size_t(e.tag) < startImgInfo_.size()) {
            const auto& [n, name] = it->second;
            ++downloadOKCount_;
            core::Value item = startImgInfo_[size_t(e.tag)];
            item.set("Tag", std::to_string(n));
            item.set("fileName", name);
            recordedStartImages_.push_back(std::move(item));
        }
        // Failed downloads are counted as ended too; otherwise the total would not be reached and
        // the good pictures of the batch would not be recorded.
        downloadEnded();
    }
}

void RootViewController::downloadEnded() {
    ++startImgIndex_;
    // With three downloads and two good ones, the list is saved at the third end. If all of them
    // fail, the stored list stays as it was.
    if (downloadOKCount_ > 0 && startImgIndex_ >= downloadTotal_) {
        // The list must be stored first, because deleteOverTimeStartFiles() reads it from there,
        // drops what has run out and picks the next launch picture.
        CommonClass::setKeyWords(core::Value(recordedStartImages_), "StartImgList");
        deleteOverTimeStartFiles();
    }
}

}  // namespace shell
