/*
 * Runs the settings sheet: a list of switches and action rows over settings stored through
 * CommonClass, with an hours picker that slides in on top. viewDidLoad copies four switch states
 * into a current and an initial value each; the switches change the current ones and closeWindow
 * stores the differences. The push hours, the picture mode, the bill reminder flag and a microblog
 * unbinding are stored at once instead. cellForRow also sets state, namely the labels, hours and
 * binding flag that the tap and alert handlers use later. Alerts answer through
 * alertViewClickedButtonAtIndex, which tells them apart by tag.
 */
#include "shell/more/SettingViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "shell/ScreenKit.h"
#include "shell/more/AboutUsViewController.h"
#include "shell/start/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/more/SkinnedControls.h"
#include "shell/SystemVersion.h"
#include "shell/widgets/MoreViewCell.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

using dataflow::CommonClass;

namespace {

const ui::Color kSettingGrey2(0.2, 0.2, 0.2, 1);
const ui::Color kGrey4(0.4, 0.4, 0.4, 1);
const ui::Color kSettingGrey6(0.6, 0.6, 0.6, 1);
const ui::Color kEnabledBlue(0, 0.4, 0.8, 1);
// Stands in while no window is stored. It is only displayed and used to preset the picker (rows 9
// and 20); nothing is written until the user confirms a choice.
constexpr const char* kDefaultWindow = "09:00-20:00";

// The hour in characters `at`..`at+1` of a window text ("09:00-20:00").
int settingHourAt(const std::string& window, size_t at) {
    // The length check keeps substr in range, so a text that is too short gives hour 0 rather than
    // an exception. In "09:00-20:00", position 0 yields "09", read as decimal 9, and position 6
    // yields "20".
    return window.size() >= at + 2 ? std::atoi(window.substr(at, 2).c_str()) : 0;
}

// Switches are stored as the texts "1" and "0", the form switchSetting parses. The value comes
// first and the setting type second in settingValued.
void writeSwitch(int type, bool on) {
    CommonClass::settingValued(on ? "1" : "0", type);
}

}  // namespace

// The sheet does not turn: both orientations share one frame. The time rows are the hours
// picker that slides in over the page.
const ui::Layout kSettingsLayout{
    {"table", {30, 57, 472, 606}, {30, 57, 472, 606}},
    {"timeArea", {0, 375, 532, 255}, {0, 375, 532, 255}},
    {"timeBar", {0, 7, 532, 50}, {0, 7, 532, 50}},
    {"timePicker", {0, 47, 532, 216}, {0, 47, 532, 216}},
    {"timeCancel", {7, 14, 50, 30}, {7, 14, 50, 30}},
    {"timeConfirm", {475, 14, 50, 30}, {475, 14, 50, 30}}};

// The frames are registered at construction because viewDidLoad and buttonSet later ask part() for
// them by these names. A renamed entry has to be changed in both places.
SettingViewController::SettingViewController() {
    addLayout(kSettingsLayout);
}

SettingViewController::~SettingViewController() = default;

// The page must be owned by a shared_ptr: the alerts use shared_from_this and the switches
// weak_from_this, and neither works on an object held any other way.
std::shared_ptr<SettingViewController> SettingViewController::initWithDefaultNib() {
    return std::make_shared<SettingViewController>();
}

// A setting that was never stored counts as on. Otherwise only text that parses to 1 is on, so "0"
// and text that is not a number are both off.
bool SettingViewController::switchSetting(int type) {
    const core::Value v = CommonClass::settingsForType(type);
    return v.isNull() || std::atoi(v.toString().c_str()) == 1;
}

// Whole kilobytes are taken first, then shown as megabytes with one decimal: 1572864 bytes are
// 1536 K, which gives 1.5MB. Anything under 1024 bytes takes the fixed 0.0 text, the same one
// dealCusion shows after a successful clearing.
std::string SettingViewController::cacheSizeText(std::int64_t bytes) {
    const std::int64_t k = bytes / 1024;
    if (k == 0) return "已使用0.0MB";
    return "已使用" + core::numbers::fixed(double(k) / 1024.0, 1) + "MB";
}

// Tells whether pushes may arrive in the given hour. The start hour is included and the end hour
// is not, and minutes are ignored. With "09:00-20:00", hour 9 is open and hour 20 closed. A window
// may run over midnight: with "22:00-08:00", hours 23 and 7 are open and hour 8 is closed. Equal
// hours mean the whole day, which is also the result for an empty window, as both hours then read
// as 0.
bool SettingViewController::isPushWindowOpen(const std::string& activity,
                                             const std::string& window, int hour) {
    if (std::atoi(activity.c_str()) != 1) return false;
    const int s = settingHourAt(window, 0), e = settingHourAt(window, 6);
    if (s == e) return true;
    if (s < e) return s <= hour && hour < e;
    return hour >= s || hour < e;
}

// Works from the stored settings, not from the page's members, so a new window has to be stored
// before this is called. The result is a snapshot for the current hour; it does not change by
// itself when the window later opens or closes.
void SettingViewController::pushTimeSettings() {
    const int hour = core::DateFormat::components(core::Clock::now()).hour;
    const bool open =
        isPushWindowOpen(CommonClass::settingsForType(dataflow::SettingPushNotification).toString(),
                         CommonClass::settingsForType(dataflow::SettingPushNotifacationTime)
                             .toString(),
                         hour);
    CommonClass::getLocCommonDict().set("pushAdjustTime", open ? "1" : "0");
}

// Gives null when there is no running app delegate, so each caller checks the result before using
// it.
std::shared_ptr<ui::MicroblogKit> SettingViewController::microblogKit() const {
    auto app = AppDelegate::current();
    return app ? app->weiboInit() : nullptr;
}

void SettingViewController::loadView() {
    // As large as the sheet both openers place it in.
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 630));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void SettingViewController::viewDidLoad() {
    SheetFrame f = buildSheetFrame(*view(), "设置", 646);
    // The border goes round the whole page, grown by 14 on every side, and follows the sheet
    // it is shown in: the lists' last rows lie on its ground, never on the dimmed page.
    f.backgroundImgView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    backgroundImgView_ = f.backgroundImgView;
    backgroundView_ = f.backgroundView;
    titleLabel_ = f.titleLabel;
    closeBtn_ = f.closeBtn;
    closeBtn_->addTarget(ui::TouchUpInside, bindWeak(&SettingViewController::closeWindow));

    settingTableView_ =
        part("table", std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    settingTableView_->setBackgroundView(nullptr);
    settingTableView_->setBackgroundColor(ui::Color::clear());
    settingTableView_->setScrollEnabled(false);
    settingTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The table's callbacks come to this page, so both roles are set before the table joins the
    // view tree.
    auto me = weakSelf<SettingViewController>().lock();
    settingTableView_->setDataSource(me);
    settingTableView_->setTableDelegate(me);
    backgroundView_->addSubview(settingTableView_);

    // The switches' states when the page opened: closing writes only what differs.
    loginReferOn_ = initValueLoginReferIsOn_ = switchSetting(1);
    isSendSMS_ = initValueLoginSMSIsOn_ = switchSetting(2);
    isBillPushOn_value_ = initValueIsBillPushOn_ = switchSetting(3);
    isPushOn_value_ = initValueIsPushOn_ = switchSetting(4);
    initTimeSegString_ = CommonClass::settingsForType(dataflow::SettingPushNotifacationTime).toString();
    // Builds "00:00" to "23:00" in order, so that an index in timeSegArray_ is the hour itself.
    // The picker rows, selectStart_ and selectEnd_ all rely on that equality.
    for (int h = 0; h < 24; ++h) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:00", h);
        timeSegArray_.push_back(text);
    }
    // Both belong to the microblog login started from this page's last row: the first brings the
    // parameters for the authorisation page, the second reports that the login succeeded.
    observe("OpenTheDoor", &SettingViewController::receiveMsg);
    observe("succeedLogin", &SettingViewController::logOK);
}

// These counts have to match the cases in cellForRow, which are numbered section * 10 + row. That
// numbering stays unambiguous only while a section has at most ten rows.
int SettingViewController::numberOfRows(ui::TableView&, int section) {
    static const int rows[] = {4, 3, 1};
    return section >= 0 && section < 3 ? rows[section] : 0;
}

ui::ViewPtr SettingViewController::viewForHeader(ui::TableView& table, int section) {
    static const char* titles[] = {"功能设置", "推送消息设置", "分享设置"};
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.bounds().width(), 57));
    header->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect(7, 0, 457, 57));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(kGrey4);
    label->setFont(ui::Font::withName("Helvetica-Bold", 18));
    label->setText(section >= 0 && section < 3 ? titles[section] : "");
    header->addSubview(label);
    return header;
}

// The tag identifies the switch for switchValueChange and is not the setting type: tag 5 goes with
// type 2, tag 4 with type 3 and tag 2 with type 4, while only 1 and 6 are the same in both. The
// closure holds the page and the switch weakly, because a switch that owned itself through its own
// action would never be freed.
std::shared_ptr<ui::Switch> SettingViewController::addSwitch(ui::TableViewCell& cell, int tag,
                                                             bool on) {
    auto sw = std::make_shared<ui::Switch>(ui::Rect(372, 8, 20, 20));
    sw->setTag(tag);
    sw->setOn(on);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    std::weak_ptr<ui::Switch> weakSwitch = sw;
    sw->addTarget(ui::ValueChanged, [weak, weakSwitch] {
        auto s = std::dynamic_pointer_cast<SettingViewController>(weak.lock());
        auto w = weakSwitch.lock();
        if (s && w) s->switchValueChange(*w);
    });
    cell.contentView()->addSubview(sw);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return sw;
}

std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& ip) {
    // Rows differ in their controls, so each is built afresh (the list never scrolls); the
    // switches show the page's current states.
    auto cell = MoreViewCell::fromInterfaceFile("cellIdentifier");
    cell->titleLabel()->setFrame(ui::Rect(40, 12, 180, 21));
    cell->titleLabel()->setTextColor(kSettingGrey2);
    cell->titleLabel()->setFont(ui::Font::systemFont(16));
    cell->detailLabel()->setFrame(ui::Rect(350, 13, 105, 19));
    cell->detailLabel()->setTextColor(kGrey4);
    cell->detailLabel()->setFont(ui::Font::systemFont(14));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    cell->middleLable()->setHidden(true);
    setBackgroundImage(*cell, ip.row, numberOfRows(table, ip.section));
    auto title = [&](const char* t) { cell->titleLabel()->setText(t); };
    // Section and row are folded into one number, so case 12 is the third row of the second
    // section and case 20 the only row of the third.
    switch (ip.section * 10 + ip.row) {
        // The folder is measured each time this row is built, and a missing folder counts as 0
        // bytes. The label is kept so that dealCusion can change the text without reloading the
        // row.
        case 0: {
            title("清除缓存");
            const auto folder = CommonClass::getCusionFilePath();
            cell->detailLabel()->setText(
                cacheSizeText(folder ? CommonClass::fileSizeForDir(*folder) : 0));
            cacheDetail_ = cell->detailLabel();
            break;
        }
        case 1:
            title("登录时间提示");
            addSwitch(*cell, 1, loginReferOn_);
            break;
        case 2:
            title("登录短信提醒");
            addSwitch(*cell, 5, isSendSMS_);
            break;
        // This switch has no member on the page: its state is read from the store here and written
        // back as soon as it changes, so closeWindow has nothing to do for it.
        case 3:
            title("积分商城图片模式");
            addSwitch(*cell, 6, switchSetting(6));
            break;
        case 10:
            title("月末套餐余量提醒通知");
            addSwitch(*cell, 4, isBillPushOn_value_);
            break;
        case 11:
            title("活动信息通知");
            addSwitch(*cell, 2, isPushOn_value_);
            break;
        // Besides showing the window, this row sets the hours that buttonSet presets in the
        // picker. The label and cell must be remembered before setWindowRowEnabled is called,
        // since it works through them and skips whichever is not set. The row is usable when at
        // least one of the two push switches is on.
        case 12: {
            title("时间设置");
            const core::Value window = CommonClass::settingsForType(5);
            const std::string text = window.isNull() ? kDefaultWindow : window.toString();
            selectStart_ = settingHourAt(text, 0);
            selectEnd_ = settingHourAt(text, 6);
            cell->detailLabel()->setFrame(ui::Rect(330, 13, 100, 19));
            cell->detailLabel()->setTextAlignment(ui::TextAlignment::Right);
            cell->detailLabel()->setText(text);
            cell->detailImgView()->setImage(ui::Image::named("grid_downArrowhead.png"));
            cell->detailImgView()->setFrame(ui::Rect(440, 15, 15, 15));
            windowDetail_ = cell->detailLabel();
            windowCell_ = cell;
            setWindowRowEnabled(isPushOn_value_ || isBillPushOn_value_);
            break;
        }
        // Building this row can end a session: when setting 7 is "0" but the kit still holds a
        // valid authorisation, it is logged out first, so the row comes out as unbound. The
        // resulting isSinaBounded_ decides whether a tap on the row offers unbinding or starts a
        // login.
        case 20: {
            auto kit = microblogKit();
            if (kit && CommonClass::settingsForType(7).toString() == "0" && kit->isAuthValid())
                kit->logOut();
            isSinaBounded_ = kit && kit->isAuthValid();
            cell->detailImgView()->setImage(ui::Image::named("rightArrow.png"));
            cell->detailImgView()->setFrame(ui::Rect(440, 15, 15, 15));
            if (!isSinaBounded_) {
                title("绑定新浪微博");
                cell->titleLabel()->setFont(ui::Font::systemFont(16));
            } else {
                title("新浪微博");
                cell->middleLable()->setHidden(false);
                cell->middleLable()->setFrame(ui::Rect(140, 13, 200, 21));
                cell->middleLable()->setTextAlignment(ui::TextAlignment::Center);
                cell->middleLable()->setTextColor(kGrey4);
                cell->middleLable()->setText(CommonClass::settingsForType(8).toString());
                cell->detailLabel()->setFrame(ui::Rect(330, 13, 155, 21));
                cell->detailLabel()->setTextAlignment(ui::TextAlignment::Center);
                cell->detailLabel()->setFont(ui::Font::systemFont(14));
                cell->detailLabel()->setText("取消绑定");
            }
            break;
        }
        default: break;
    }
    return cell;
}

// Colour and touch handling change together, so a grey window text goes with a row that cannot be
// tapped. The cell is held weakly and may be gone, in which case only the label is updated.
void SettingViewController::setWindowRowEnabled(bool enabled) {
    if (windowDetail_) windowDetail_->setTextColor(enabled ? kEnabledBlue : kSettingGrey6);
    if (auto cell = windowCell_.lock()) cell->setUserInteractionEnabled(enabled);
}

void SettingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    // While the picker is up, taps on the list do nothing. The superview is tested as well because
    // removeAreaViewFromSuperview leaves areaView_ set after taking it off the page.
    if (areaView_ && areaView_->superview()) {
        table.setScrollEnabled(false);
        return;
    }
    auto ask = [this](const char* message, int tag) {
        auto alert = ui::AlertView::create("", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消", {"确定"});
        alert->setTag(tag);
        alert->show();
    };
    if (ip.section == 0 && ip.row == 0) {
        ask("尊敬的用户，您确定清除所有的缓存数据吗？", kClearCacheTag);
    } else if (ip.section == 1 && ip.row == 2) {
        // A disabled window row takes no touches.
        if (auto cell = windowCell_.lock(); cell && cell->isUserInteractionEnabled()) buttonSet(2);
    } else if (ip.section == 2 && ip.row == 0) {
        // A bound account is only asked about here; the unbinding itself happens once the alert is
        // confirmed.
        if (isSinaBounded_) {
            ask("尊敬的用户，您确定要解除当前的新浪微博绑定吗？", kUnbindTag);
            return;
        }
        auto kit = microblogKit();
        // Marks the login as started from this page, which is what logOK checks before it takes
        // the authorisation view away. It is set before logIn so that it is in place when the
        // success notice arrives.
        CommonClass::getLocCommonDict().set("shareType", "settings");
        if (!kit) return;
        if (kit->isAuthValid()) kit->logOut();
        kit->logIn();
        if (auto parent = view()->superview()) {
            ui::Transition t;
            t.type = "flipFromLeft";
            t.duration = 0.8;
            parent->addTransition(std::move(t));
        }
    }
}

// Turning a push switch on takes effect at once, while turning it off first asks. Until the answer
// comes, the control already shows off but the page's flag is still on, so currSwitch_ remembers
// the control for a possible return to on. Login time and SMS changes stay in members until the
// page closes.
void SettingViewController::switchValueChange(ui::Switch& sender) {
    const bool on = sender.isOn();
    auto ask = [&](const char* message, int tag) {
        currSwitch_ = std::static_pointer_cast<ui::Switch>(sender.shared_from_this());
        auto alert = ui::AlertView::create(
            "", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
            "取消", {"确定"});
        alert->setTag(tag);
        alert->show();
    };
    switch (sender.tag()) {
        case 2:
            if (on) {
                setWindowRowEnabled(true);
                isPushOn_value_ = true;
            } else {
                ask("尊敬的用户，关闭通知后将无法收到主动为您推送的优惠信息，您确定要关闭吗？",
                    kPushOffTag);
            }
            break;
        case 4:
            if (on) {
                setWindowRowEnabled(true);
                isBillPushOn_value_ = true;
                // Stored before the notice is posted, so that an observer reading the setting on
                // "mealChange" finds the new value. The activity switch above has no such step and
                // is stored in closeWindow.
                writeSwitch(3, true);
                core::NotificationCenter::defaultCenter().post("mealChange");
            } else {
                ask("尊敬的用户，关闭通知后将无法收到主动为您推送的月末套餐余量提醒信息，您确定要关闭吗？",
                    kBillPushOffTag);
            }
            break;
        case 1: loginReferOn_ = on; break;
        case 5: isSendSMS_ = on; break;
        case 6: writeSwitch(6, on); break;
        default: break;
    }
}

// Index 1 is the confirming button; any other index counts as a refusal. Refusing to turn a push
// off sets the remembered switch back to on, and as the flag was never changed, nothing else needs
// undoing.
void SettingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    const bool confirmed = index == 1;
    switch (alert.tag()) {
        case kClearCacheTag:
            if (confirmed) dealCusion();
            break;
        case kBillPushOffTag:
            if (confirmed) {
                // The hours serve both kinds of push, so the window row is disabled only when the
                // other switch is off too. With activity pushes still on, it stays usable.
                if (!isPushOn_value_) setWindowRowEnabled(false);
                isBillPushOn_value_ = false;
                writeSwitch(3, false);
                core::NotificationCenter::defaultCenter().post("mealChange");
            } else if (auto sw = currSwitch_.lock()) {
                sw->setOn(true);
            }
            break;
        case kPushOffTag:
            if (confirmed) {
                if (!isBillPushOn_value_) setWindowRowEnabled(false);
                isPushOn_value_ = false;
            } else if (auto sw = currSwitch_.lock()) {
                sw->setOn(true);
            }
            break;
        // The order matters: the session is ended and setting 7 set to "0" before the row is
        // reloaded, because cellForRow works out isSinaBounded_ anew from both. Without the
        // reload, the next tap would offer to unbind again.
        case kUnbindTag:
            if (!confirmed) break;
            if (auto kit = microblogKit()) kit->logOut();
            CommonClass::settingValued("0", 7);
            settingTableView_->reloadRows({ui::IndexPath{2, 0}});
            ui::AlertView::create("", "解除绑定成功", {}, "确定")->show();
            break;
        default: break;
    }
}

// Clears the cache folder and the lists remembered alongside it. The lists, launch image name and
// local cache record are reset whether or not the folder could be deleted; the outcome only
// decides which message appears and whether "dealCusion" is posted. Having no folder path is
// treated like a failed deletion.
void SettingViewController::dealCusion() {
    const auto folder = CommonClass::getCusionFilePath();
    const bool removed = folder && CommonClass::deleteFileAtFirstPath(*folder);
    auto& saved = CommonClass::getCommonDict();
    for (const char* key : {"StartImgList", "HallOwnList", "WifiOwnList", "searchKeyList"})
        saved.remove(key);
    CommonClass::setKeyWords("Default-Landscape~ipad.png", "UILaunchImageFile");
    CommonClass::getLocCommonDict().set("localCusion", core::Value::dictionary());
    if (!removed) {
        // Whatever could not be removed is still in use: show what is left and say so.
        const auto left = CommonClass::getCusionFilePath();
        if (cacheDetail_)
            cacheDetail_->setText(cacheSizeText(left ? CommonClass::fileSizeForDir(*left) : 0));
        ui::AlertView::create("", "尊敬的用户，清除缓存失败，请稍后再试", {}, "确定")->show();
        return;
    }
    if (cacheDetail_) cacheDetail_->setText("已使用0.0MB");
    ui::AlertView::create("", "清除缓存成功!", {}, "确定")->show();
    core::NotificationCenter::defaultCenter().post("dealCusion");
}

// Shows the hours picker. The area, its bar and its buttons are made anew at each opening, while
// the picker is created once and reused. It is preset to selectStart_ and selectEnd_ each time, so
// hours turned in an earlier opening but cancelled do not come back.
void SettingViewController::buttonSet(int) {
    areaView_ = part("timeArea", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    ui::Transition in;
    in.type = ui::Transition::kMoveIn;
    in.subtype = ui::Transition::kFromTop;
    in.duration = 0.5;
    in.timingFunction = "easeInEaseOut";
    areaView_->addTransition(std::move(in));
    auto bar = part("timeBar",
                    ui::makeImageView(ui::Look().image(ui::Picture::plain("areaTitleBar.png"))));
    areaView_->addSubview(bar);
    if (!pickerView_value_) {
        pickerView_value_ = part("timePicker", std::make_shared<ui::PickerView>(ui::Rect()));
        auto self = std::dynamic_pointer_cast<SettingViewController>(shared_from_this());
        pickerView_value_->setDataSource(self);
        pickerView_value_->setDelegate(self);
        // The area behind the picker is clear, so from system version 7 on the picker is given a
        // white ground of its own to keep the list from showing through.
        if (systemMajorVersion() >= 7) pickerView_value_->setBackgroundColor(ui::Color::white());
        pickerView_value_->setShowsSelectionIndicator(true);
    }
    pickerView_value_->reloadAllComponents();
    pickerView_value_->selectRow(selectStart_, 0, true);
    pickerView_value_->selectRow(selectEnd_, 1, true);
    areaView_->addSubview(pickerView_value_);
    // The picker's buttons keep the system's rounded look.
    auto cancel = part("timeCancel", ui::Button::create(ui::ButtonType::RoundedRect, ui::Rect()));
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::black());
    cancel->setTitleColor(ui::Color::black(), ui::StateHighlighted);
    cancel->addTarget(ui::TouchUpInside, bindWeak(&SettingViewController::dismissActionSheet));
    areaView_->addSubview(cancel);
    auto confirm = part("timeConfirm", ui::Button::create(ui::ButtonType::RoundedRect, ui::Rect()));
    confirm->setTitle("确定");
    confirm->setTag(2);
    confirm->addTarget(ui::TouchUpInside, bindWeak(&SettingViewController::pressActionSheet));
    areaView_->addSubview(confirm);
    view()->addSubview(areaView_);
}

// The column is ignored because start and end offer the same hours. A row outside the array gives
// an empty title.
std::string SettingViewController::titleForRow(ui::PickerView&, int row, int) {
    return row >= 0 && row < int(timeSegArray_.size()) ? timeSegArray_[size_t(row)] : "";
}

void SettingViewController::dismissActionSheet() {
    removeAreaViewFromSuperview();
}

// Rows 22 and 8 become "22:00-08:00"; an end before the start is accepted and means a window over
// midnight. Both rows must lie in 0 to 23, as they index timeSegArray_ directly. The text is
// stored before pushTimeSettings runs, because that reads the store, and it is not undone by
// closing the page.
void SettingViewController::pressActionSheet() {
    selectStart_ = pickerView_value_->selectedRowInComponent(0);
    selectEnd_ = pickerView_value_->selectedRowInComponent(1);
    const std::string window =
        timeSegArray_[size_t(selectStart_)] + "-" + timeSegArray_[size_t(selectEnd_)];
    if (windowDetail_) windowDetail_->setText(window);
    CommonClass::settingValued(window, 5);
    pushTimeSettings();
    removeAreaViewFromSuperview();
}

// Used for both cancelling and confirming. The transition goes on the page's view, since the area
// itself is being removed and could not show it.
void SettingViewController::removeAreaViewFromSuperview() {
    if (!areaView_) return;
    ui::Transition out;
    out.type = ui::Transition::kReveal;
    out.subtype = ui::Transition::kFromBottom;
    out.duration = 0.5;
    out.timingFunction = "easeInEaseOut";
    view()->addTransition(std::move(out));
    areaView_->removeFromSuperview();
    settingTableView_->setScrollEnabled(false);
}

// Builds the authorisation page and lays its view over this one. The controller is kept in a
// member so that it lives as long as its view is in use. The parameters are handed over before
// view() is asked for, as that call may load the page. When the page cannot be made, the notice is
// ignored.
void SettingViewController::receiveMsg(const core::Notification& n) {
    // The microblog's authorisation page belongs to the share subsystem.
    sinaLoginPage_ = FeatureScreens::make("LoginSinaViewController");
    if (!sinaLoginPage_) return;
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(sinaLoginPage_)) {
        props->setValueForKey("authParams", n.userInfo["params"]);
        props->setValueForKey("appRedirectURI", n.userInfo["appRedirectURI"]);
    }
    sinaLoginView_value_ = sinaLoginPage_->view();
    const ui::Rect f = sinaLoginView_value_->frame();
    // Only the height is replaced; position and width stay as the page set them.
    sinaLoginView_value_->setFrame(ui::Rect(f.x(), f.y(), f.width(), 800));
    view()->addSubview(sinaLoginView_value_);
}

// The row is reloaded for any successful login, which also refreshes isSinaBounded_, but the
// authorisation view is removed only if the login was started from this page.
void SettingViewController::logOK() {
    settingTableView_->reloadRows({ui::IndexPath{2, 0}});
    if (CommonClass::getLocCommonDict().string("shareType") == "settings" && sinaLoginView_value_)
        sinaLoginView_value_->removeFromSuperview();
}

// Compares each flag with its value at opening, so a switch turned off and on again causes no work
// here. For the bill reminder the setting was already stored by the switch; what is left for this
// point is to start or cancel the reminders once, according to the net change. The side panel is
// told of a changed login reminder directly, provided both the root controller and the panel
// exist.
void SettingViewController::closeWindow() {
    if (isPushOn_value_ != initValueIsPushOn_) writeSwitch(4, isPushOn_value_);
    if (isBillPushOn_value_ != initValueIsBillPushOn_) {
        writeSwitch(3, isBillPushOn_value_);
        if (isBillPushOn_value_)
            CommonClass::pushBillInfo();
        else
            CommonClass::cancelBillInfo();
    }
    if (loginReferOn_ != initValueLoginReferIsOn_) {
        writeSwitch(1, loginReferOn_);
        if (auto app = AppDelegate::current(); app && app->appRootViewContoller())
            if (auto panel = app->appRootViewContoller()->landScapeViewController())
                panel->setLoginRemindShown(loginReferOn_);
    }
    if (isSendSMS_ != initValueLoginSMSIsOn_) writeSwitch(2, isSendSMS_);
    dismissModal(true);
}

}  // namespace shell
