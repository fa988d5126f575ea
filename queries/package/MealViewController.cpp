/*
 * Loads a subscriber's allowances once, splits them by resource into one row list per tab, and
 * shows the chosen list in a table whose rows open to reveal sub-items. An answer passes from
 * `receiveData` into `busArray_value_` and on to `refreshView`, which reloads the table. The table
 * callbacks then read their rows through `shownRows`, so `selectTab_`, a number counted from 1,
 * decides what they show. Whether a row is open is stored in the row's own data under "Expand",
 * which the height and the cell must read alike. The table's second section holds the reminder
 * switch, with the query time and warnings as its header.
 */
#include "queries/package/MealViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "queries/package/MealContentView.h"
#include "queries/package/MealCustomCell.h"
#include "queries/package/PackageFigures.h"
#include "queries/package/PackageRoutes.h"
#include "shell/SystemVersion.h"
#include "shell/widgets/UIUnderlinedButton.h"

namespace queries::package {

namespace looks = shell::looks;

using dataflow::CommonClass;

namespace {

// These three arrays run in parallel and are indexed by tab number minus 1. A tab added or moved
// here has to change in all three, in `kTabCount` and in the sub-item icons of the content view.
const char* const kMealTitles[] = {"语音", "数据流量", "WLAN", "短信", "彩信"};
const char* const kListKeys[] = {"ResourceInfoVoiceList", "ResourceInfoGPRSList",
                                 "ResourceInfoWLANList", "ResourceInfoSMSList",
                                 "ResourceInfoMMSList"};
const char* const kIcons[] = {"meal_voice.png", "meal_gprs.png", "meal_wlan.png", "meal_sms.png",
                              "meal_mms.png"};

// A closed allowance row's height; an open row adds its sub-items to `kOpenRowExtra`: the
// row's own 90 points, the arrow strip (10) and the panel's margin (10).
constexpr double kClosedRowHeight = 90;
constexpr double kOpenRowExtra = 110;

// The threshold is the one at which MealCustomCell drops its 34-point content inset. The shifts at
// the end of `cellForRow` count on both switching at the same version.
bool isNewLook() {
    return shell::systemMajorVersion() >= 7;
}

// The names are those `loadView` passes to `part`. The two frames of each part differ only in
// height.
ui::Layout mealLayout() {
    const double x0 = isNewLook() ? 1 : 0;
    return {
        {"view", {19, 0, 494, 926}, {19, 0, 494, 672}},
        {"total", {0, 20, 482, 895}, {0, 20, 482, 640}},
        {"background", {0, 0, 482, 870}, {0, 0, 482, 640}},
        {"table", {x0, 71, 479, 810}, {x0, 71, 479, 572}},
    };
}

}  // namespace

MealViewController::MealViewController() : shell::OverTimeViewController("MealViewController") {
    addLayout(layoutTable());
}

ui::Layout MealViewController::layoutTable() {
    return mealLayout();
}

// Both `heightForRow` and `cellForRow` take the height from here; if they differed, an open row
// would cut off its panel or leave a gap under it.
double MealViewController::subItemHeight() {
    return isNewLook() ? 118 : 105;
}

void MealViewController::loadView() {
    auto page = part("view", ui::View::make());
    // The strip belongs to this page and keeps the callback, so a strong pointer in it would form
    // a cycle and the page would not be freed.
    std::weak_ptr<MealViewController> weak =
        std::static_pointer_cast<MealViewController>(shared_from_this());
    strip_ = makeTabStrip({std::begin(kMealTitles), std::end(kMealTitles)}, 10,
                          [weak](shell::UICustomTabButton& tab) {
                              if (auto self = weak.lock()) self->refreshView(tab);
                          });
    page->addSubview(part("total", strip_.totalView));
    // The background lies inside the strip's view and is found there by its tag, so the strip has
    // to be built first.
    part("background", strip_.totalView->viewWithTag(10));
    table_ = part("table", std::make_shared<ui::TableView>());
    // `didSelectRow` ignores tables that have another tag.
    table_->setTag(1);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    page->addSubview(table_);
    setView(page);
}

void MealViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<MealViewController>(shared_from_this());
    view()->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundView(nullptr);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // Keeps the empty strip and table out of sight until `receiveData` shows the view, which it
    // does for a refusal as well as for an answer.
    view()->setHidden(true);
    setTabSelected(*strip_.tabs[0], true);
    selectTab_ = 1;
    std::weak_ptr<MealViewController> weak = self;
    mealChangeToken_ = core::NotificationCenter::defaultCenter().addObserver(
        "mealChange", nullptr, [weak](const core::Notification&) {
            if (auto page = weak.lock()) page->mealChange();
        });
}

void MealViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // Despite its name, the flag doesn't mark a running request: it turns 1 once an answer or a
    // refusal has been shown. From then on, returning to the page keeps the rows and their open
    // state; before that, each appearance sends a new request.
    if (isLoading_ == 0) requestData();
}

void MealViewController::requestData() {
    CommonClass::showLoading();
    CommonClass::dataRequest(2801, std::static_pointer_cast<MealViewController>(shared_from_this()),
                             &MealViewController::receiveData);
}

void MealViewController::receiveData(std::shared_ptr<dataflow::DataStruct> result) {
    // A refusal for the page shows its message in place of the allowances.
    const core::Value* answer =
        acceptAnswer(result, shell::OnFailure::inPage([this](const std::string& message) {
                         showError(message);
                         view()->setHidden(false);
                         isLoading_ = 1;
                     }));
    if (!answer) return;
    view()->setHidden(false);
    isLoading_ = 1;
    // Drops the rows of an earlier answer and gives each tab a list, if only an empty one, so that
    // `shownRows` can index tabs 1 to 5 from here on.
    busArray_value_.assign(kTabCount, {});
    const core::Value& data = *answer;
    std::vector<bool> shown(kTabCount, false);
    // The number of the first tab with groups, counted from 1, with 0 for none. If only the data
    // and SMS lists are filled, `shown` is false, true, false, true, false and `first` becomes 2.
    int first = 0;
    for (int k = 0; k < kTabCount; ++k) {
        const core::Value& groups = data[kListKeys[k]];
        if (groups.isArray()) {
            for (const core::Value& group : groups.asArray()) {
                const core::Value& rows = group["ResourceInfoChildList"];
                if (!rows.isArray()) continue;
                // The rows of all groups are joined into one list per tab, so the table no longer
                // knows which group a row came from.
                for (const core::Value& row : rows.asArray()) busArray_value_[k].push_back(row);
            }
        }
        // This looks at the groups, not at the rows collected from them. A tab whose groups hold
        // no rows therefore stays visible, and `refreshView` shows its notice there.
        shown[k] = groups.isArray() && !groups.empty();
        if (shown[k] && first == 0) first = k + 1;
    }
    if (first == 0) {
        showError(kNoPackageText);
        return;
    }
    // Has to be set before `refreshView`, because the reload started there has the header print
    // this time.
    endTime_ = textOf(data, "OprTime");
    layoutTabStrip(strip_, shown);
    selectTab_ = first;
    refreshView(*strip_.tabs[first - 1]);
}

// Returns a reference so that `didSelectRow` can change a row in place. It holds until the next
// answer reassigns the lists. Before the first answer there are no lists, and the caller gets the
// emptied `noRows_`.
std::vector<core::Value>& MealViewController::shownRows() {
    if (selectTab_ < 1 || selectTab_ > int(busArray_value_.size())) {
        noRows_.clear();
        return noRows_;
    }
    return busArray_value_[selectTab_ - 1];
}

void MealViewController::refreshView(shell::UICustomTabButton& tab) {
    if (selectTab_ >= 1 && selectTab_ <= kTabCount)
        setTabSelected(*strip_.tabs[selectTab_ - 1], false);
    // The tag is the tab's number from 1 and must stay within 1 to `kTabCount`, because titles,
    // icons and row lists are read at `selectTab_` - 1.
    selectTab_ = tab.tag();
    setTabSelected(tab, true);
    // The notice of an empty tab goes before the new tab is examined; otherwise it would stay over
    // the table of a tab that has rows.
    if (auto old = view()->viewWithTag(kNoRowsTag)) old->removeFromSuperview();
    if (shownRows().empty()) {
        table_->setHidden(true);
        auto notice = noticeView(
            {0, 72, 477, 673}, {10, 300, 460, 46},
            formatted("尊敬的用户，您好，您暂未订购%@套餐", {kMealTitles[selectTab_ - 1]}));
        notice->setTag(kNoRowsTag);
        view()->addSubview(notice);
        return;
    }
    table_->setHidden(false);
    table_->reloadData();
    loadDirectionView();
    // The offset left by the previous tab could lie beyond the end of a shorter list.
    // `didSelectRow` leaves the offset alone, so that the tapped row stays in view.
    table_->setContentOffset({0, 0});
}

int MealViewController::numberOfRows(ui::TableView&, int section) {
    return section == 0 ? static_cast<int>(shownRows().size()) : 1;
}

double MealViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.section != 0) return 60;
    const auto& rows = shownRows();
    if (ip.row < 0 || ip.row >= int(rows.size())) return kClosedRowHeight;
    const core::Value& row = rows[ip.row];
    // Anything but "0" counts as open, and `cellForRow` applies the same test. The two must agree,
    // or a visible panel would get the height of a closed row.
    if (textOf(row, "Expand") == "0") return kClosedRowHeight;
    // The open row holds its sub-item panel, which starts at y 100 and is 10 points taller
    // than its sub-items, with the separator at its foot.
    return double(row["SecResourceList"].size()) * subItemHeight() + kOpenRowExtra;
}

// Builds a new cell on each call, so the bar and sub-items added below can't pile up on a reused
// one. The price is that sub-items are built for closed rows too.
std::shared_ptr<ui::TableViewCell> MealViewController::cellForRow(ui::TableView&,
                                                                  const ui::IndexPath& ip) {
    if (ip.section == 1) {
        auto cell =
            std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "indentifire");
        cell->setFrame({0, 0, 479, 60});
        cell->textLabel()->setText("  月末余量提醒");
        cell->textLabel()->setFont(ui::Font::systemFont(17));
        cell->textLabel()->setTextColor(CommonClass::changeTextColor(4));
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->contentView()->setBackgroundColor(ui::Color::white());
        auto toggle = std::make_shared<ui::Switch>(ui::Rect{380, 15, 20, 20});
        toggle->setTag(4);
        // The state comes from the stored setting each time the cell is built, so a rebuilt row
        // shows what was last saved and not what an unconfirmed tap left.
        toggle->setOn(CommonClass::settingsForType(3).asInteger() == 1);
        std::weak_ptr<MealViewController> weak =
            std::static_pointer_cast<MealViewController>(shared_from_this());
        toggle->addTarget(ui::ValueChanged, [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->switchValueChange(static_cast<ui::Switch&>(sender));
        });
        cell->contentView()->addSubview(toggle);
        cell->contentView()->addSubview(
            ui::makeImageView(ui::Look().image(ui::Picture::plain("share_segmentLine.png")),
                              ui::Rect{0, 58, 480, 2}));
        return cell;
    }

    auto cell = MealCustomCell::fromInterfaceFile();
    const auto& rows = shownRows();
    if (ip.row < 0 || ip.row >= int(rows.size())) return cell;
    const core::Value& row = rows[ip.row];
    const AllowanceFigures f = allowanceFigures(row, false);
    cell->itemTotal_->setText(f.amounts());
    cell->itemLeft_->setText(f.leftText);
    cell->itemUsed_->setText("已使用:");
    cell->percentUsed_ = f.ratio;
    cell->percentLabel_->setText(std::to_string(f.percent) + "%");

    const bool newLook = isNewLook();
    const ui::Rect track = cell->imageTotal_->frame();
    // The bar lies on the cell, but the track's frame is relative to the content. Before version 7
    // the content starts 34 points in, so a track at 16 puts the bar at 50.
    const double barX = track.x() + (shell::systemMajorVersion() >= 8 ? 0 : 34);
    const double barY = 49 + (ip.row == 0 ? 0.5 : 0) - (newLook ? 1 : 0);
    // A percentage above 100 draws a bar longer than its track: the overuse shows.
    cell->bar = ui::makeImageView(ui::Look().image(ui::Picture::centre(f.barPicture)),
                                  ui::Rect{barX, barY, f.percent * (track.width() - 5) / 100, 16});
    cell->addSubview(cell->bar);
    cell->imageTotal_->setImage(ui::Picture::centre("meal_progressbackground1d.png").image());
    ui::Rect bubble = cell->percentView_->frame();
    // Centres the bubble on the bar's right end. With `barX` at 50 and 40 percent, the bar is 335
    // * 40 / 100 = 134 wide and the 44-point bubble starts at 50 + 134 - 22 = 162.
    bubble.origin.x = barX + cell->bar->frame().width() - bubble.width() / 2;
    cell->percentView_->setFrame(bubble);
    cell->bringSubviewToFront(cell->percentView_);
    // Needs no range check: a row can only have been found if `selectTab_` names one of the tabs.
    cell->imageScrollBlock->setImage(ui::Image::named(kIcons[selectTab_ - 1]));

    const core::Value& subItems = row["SecResourceList"];
    const int m = subItems.isArray() ? static_cast<int>(subItems.size()) : 0;
    const double h = subItemHeight();
    cell->subView_->setFrame(newLook ? ui::Rect{0, 100, 483, m * h + 10}
                                     : ui::Rect{-30, 100, 485, m * h + 10});
    cell->subView_->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::stretched("meal_secondback_P9.png", 0, 10)),
                          ui::Rect{0, 0, cell->subView_->frame().width(), m * h + 10}));
    // The tag must be set before `initContentView`, which picks the icon by it. The panel's
    // 10-point margin lies above the first item: three items of 105 start at 10, 115 and 220 in a
    // panel 325 high.
    for (int i = 0; i < m; ++i) {
        auto item = MealContentView::fromInterfaceFile(h);
        item->setTag(selectTab_);
        item->setFrame({0, 10 + i * h, 480, h});
        item->initContentView(subItems[size_t(i)]);
        // The row's own separator closes the panel, so the last item's line would double it.
        if (i == m - 1) item->segView_->setHidden(true);
        cell->subView_->addSubview(item);
    }
    if (textOf(row, "Expand") == "0") {
        // The panel already has its full height here and the cell doesn't clip, so unless hidden
        // it would be drawn over the rows below.
        cell->subView_->setHidden(true);
        cell->bgImageView_->setHidden(true);
        cell->icoBtn_->setImage(ui::Image::named("FAQ_downArrow.png"));
        // The separator at the foot of the closed row, not in the row below it.
        cell->segView_->setFrame({-30, kClosedRowHeight - 2, 485, 2});
    } else {
        cell->subView_->setHidden(m < 1);
        cell->bgImageView_->setHidden(m < 1);
        cell->icoBtn_->setImage(ui::Image::named("FAQ_upArrow.png"));
        // Puts the line on the last 2 points of the height from `heightForRow`: two items of 118
        // give a row of 346 and a line at 344.
        cell->segView_->setFrame({-30, m * h + 108, 485, 2});
    }
    if (newLook) {
        const auto move = [](const ui::ViewPtr& v) {
            ui::Rect f = v->frame();
            f.origin.x += 34;
            v->setFrame(f);
        };
        // Moves the content, the bar and the bubble together. The four parts named below lie
        // inside the content and move another 34 within it. On version 7 the bar goes from 50 to
        // 84, and the track gets there as well: 16 + 34 + 34.
        for (const auto& v : cell->subviews()) move(v);
        for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
                 cell->imageTotal_, cell->itemTotal_, cell->icoBtn_, cell->itemUsed_})
            move(v);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Row 0 restarts the running maximum, which covers only the cells built so far.
    if (ip.row == 0 || f.percent > maxPercent_) maxPercent_ = float(f.percent);
    return cell;
}

double MealViewController::heightForHeader(ui::TableView&, int section) {
    if (section == 0) return 10;
    // Takes the figure from the whole list, not from the cells built so far. `viewForHeader` reads
    // the value left here, so height and content rest on the same warning.
    maxPercent_ = float(headerPercent(shownRows()));
    // The extra 30 points make room for the warning line at y 40 to 55 and the separator, which
    // then moves from 45 to 65.
    return headerWarning(int(maxPercent_), selectTab_) == HeaderWarning::None ? 45 : 75;
}

ui::ViewPtr MealViewController::viewForHeader(ui::TableView&, int section) {
    if (section == 0) return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 350, 50});
    header->setBackgroundColor(ui::Color::clear());
    auto line1 = ui::makeLabel(looks::greyLabel(14, 0.6), ui::Rect{30, 8, 450, 35});
    line1->setNumberOfLines(0);
    line1->setLineBreakMode(ui::LineBreakMode::CharacterWrap);
    line1->setText(formatted(
        "以上信息为澜川用户%@截止至%@的查询结果",
        {CommonClass::getMainMobileNumber(), queryTime(endTime_, CommonClass::getCurrentTime())}));
    header->addSubview(line1);
    auto line2 = ui::makeLabel(looks::greyLabel(14, 0.6), ui::Rect{27, 40, 450, 15});
    line2->setAdjustsFontSizeToFitWidth(false);
    line2->setHidden(true);
    header->addSubview(line2);
    auto link = std::make_shared<shell::UIUnderlinedButton>(ui::Rect{396, 40, 100, 15});
    for (unsigned state : {ui::StateNormal, ui::StateHighlighted, ui::StateSelected})
        link->setTitle("流量查询", state);
    link->setTitleColor(ui::Color::blue());
    link->titleLabel()->setFont(ui::Font::systemFont(14));
    link->setHidden(true);
    std::weak_ptr<MealViewController> weak =
        std::static_pointer_cast<MealViewController>(shared_from_this());
    link->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->flowQueryEnter();
    });
    header->addSubview(link);

    double y = 45;
    // The warning line and the link were created hidden, and only these cases reveal them: a low
    // balance shows the text alone, overuse the text and the link that completes its sentence.
    switch (headerWarning(int(maxPercent_), selectTab_)) {
        case HeaderWarning::LowBalance:
            line2->setText("温馨提醒:您的余量不足，请节约使用");
            line2->setHidden(false);
            y = 65;
            break;
        case HeaderWarning::Overused:
            line2->setText("温馨提示：您的流量目前已超出，请谨慎使用，超出部分请前往");
            line2->setHidden(false);
            link->setHidden(false);
            y = 65;
            break;
        default:
            break;
    }
    header->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("share_segmentLine.png")), ui::Rect{0, y, 480, 2}));
    return header;
}

double MealViewController::heightForFooter(ui::TableView&, int section) {
    return section == 0 ? 10 : 40;
}

ui::ViewPtr MealViewController::viewForFooter(ui::TableView&, int section) {
    if (section == 0) return nullptr;
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 45});
    footer->setBackgroundColor(ui::Color::clear());
    auto note =
        ui::makeLabel(looks::greyLabel(14, 0).text("      月末向您发送推送通知提示套餐余量"),
                      ui::Rect{10, 2, 300, 35});
    note->setNumberOfLines(0);
    note->setLineBreakMode(ui::LineBreakMode::CharacterWrap);
    note->setTextColor(ui::Color::rgb255(109, 119, 130));
    footer->addSubview(note);
    return footer;
}

void MealViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (table.tag() != 1 || ip.section != 0) return;
    auto& rows = shownRows();
    if (ip.row < 0 || ip.row >= int(rows.size())) return;
    core::Value& row = rows[ip.row];
    // The state is written into the stored row, so it outlasts a change of tab and is lost only
    // when a new answer replaces the lists. The reload then asks again for heights and cells.
    row.set("Expand", textOf(row, "Expand") == "1" ? "0" : "1");
    table.reloadData();
    loadDirectionView();
}

// Switching on is saved at once. Switching off is saved only after the alert is confirmed, so
// until then the setting keeps its old value while the switch already shows off.
void MealViewController::switchValueChange(ui::Switch& sender) {
    if (sender.isOn()) {
        CommonClass::settingValued("1", 3);
        return;
    }
    // Held weakly, because a reload may replace the switch while the alert is open. In that case
    // there is nothing to turn back: the new switch was set from the unchanged setting.
    currSwitch_ = std::static_pointer_cast<ui::Switch>(sender.shared_from_this());
    auto alert = ui::AlertView::create(
        "", "尊敬的用户，关闭通知后将无法收到主动为您推送的月末套餐余量提醒信息，您确定要关闭吗？",
        alertDelegate(), "取消", {"确定"});
    alert->setTag(kSwitchOffAlertTag);
    alert->show();
}

void MealViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // Alerts with other tags are left to the base class, which has been called first.
    if (alert.tag() != kSwitchOffAlertTag) return;
    if (index == 1) {
        CommonClass::settingValued("0", 3);
        CommonClass::cancelBillInfo();
    } else if (auto toggle = currSwitch_.lock()) {
        toggle->setOn(true);
    }
}

void MealViewController::mealChange() {
    if (table_) table_->reloadRows({ui::IndexPath{1, 0}});
}

void MealViewController::showError(const std::string& message) {
    std::weak_ptr<MealViewController> weak =
        std::static_pointer_cast<MealViewController>(shared_from_this());
    auto notice = noticeView({0, 0, 477, 673}, {10, 345, 460, 46}, message, "WLAN上网套餐", [weak] {
        if (auto self = weak.lock()) self->entryWlan();
    });
    // Nothing here puts the strip and the table back, so the notice stays for the life of the
    // page. The members still own both views, which keeps later calls on them valid.
    strip_.totalView->removeFromSuperview();
    table_->removeFromSuperview();
    view()->addSubview(notice);
}

void MealViewController::entryWlan() {
    // A product code already kept makes the request unnecessary. Otherwise `receiveWlanData` looks
    // up the same key after the answer, and if there is still none, `gotoManage` passes the empty
    // value on.
    if (auto code = PackageRoutes::keptProduct("wlanCode")) {
        gotoManage(code);
        return;
    }
    CommonClass::getLocCommonDict().set("interActCode", "wlan");
    CommonClass::showLoading();
    CommonClass::dataRequest(203, std::static_pointer_cast<MealViewController>(shared_from_this()),
                             &MealViewController::receiveWlanData);
}

void MealViewController::receiveWlanData(std::shared_ptr<dataflow::DataStruct> result) {
    // A missing result only ends the loading display, as there is no message to show; a result
    // with a non-zero code also brings up its alert.
    if (!result || result->intReturn() != 0) {
        CommonClass::disappearLoading();
        if (result) showErrorAlert(*result);
        return;
    }
    gotoManage(PackageRoutes::keptProduct("wlanCode"));
}

void MealViewController::gotoManage(const std::optional<std::string>& productCode) {
    PackageRoutes::openCatalogue(productCode);
}

void MealViewController::flowQueryEnter() {
    table_->reloadData();
    PackageRoutes::openDataUsage();
}

}  // namespace queries::package
