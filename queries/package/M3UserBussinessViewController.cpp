/*
 * Loads a subscriber's ordered services once, splits them into four row lists and shows one list
 * at a time in a single shared table. The first appearance sends the request; its accepted answer
 * fills the lists, chooses which tabs stay visible and opens the first tab that has rows.
 * Switching tabs only changes which list the table callbacks read, so no new request is needed. On
 * the value-added tab one selected row index ties together the visible cancel button, the
 * confirmation, the cancellation request and its result message, so it has to survive from the tap
 * until the answer. Tab numbers run from 1 to 4, while the lists and text tables are indexed from
 * 0.
 */
#include "queries/package/M3UserBussinessViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "queries/package/PackageFigures.h"
#include "queries/package/PackageRoutes.h"
#include "shell/widgets/BussinessQueryCell.h"

#include <array>

namespace queries::package {

namespace looks = shell::looks;

using dataflow::CommonClass;

namespace {

// This table and the three text tables below share one order: entry k belongs to tab k + 1. A
// change of order in one must be made in all of them, and in tabOfType.
const char* const kUserBusinessTitles[] = {"套餐", "增值业务", "基础功能", "其它"};
const char* const kEmptyTexts[] = {
    "尊敬的用户，您好！您暂无订购套餐。", "尊敬的用户，您好！您暂无订购业务。",
    "尊敬的用户，您好！您暂无开通功能。", "尊敬的用户，您好！您暂无订购其他业务。"};
const char* const kListHeaders[] = {"  您当前已订购套餐", "  您当前已订购业务",
                                    "  您当前已开通功能", "  您当前已订购其他业务"};
// The first %@ takes the mobile number and the second the query time, in the order in which
// showDetailDescription passes them.
const char* const kQueryTimeTexts[] = {
    "以上信息为澜川用户%@截止%@的查询结果，套餐类业务不在此处进行退订",
    "以上信息为澜川用户%@截止%@的查询结果，增值业务可以向左滑动进行退订",
    "以上信息为澜川用户%@截止%@的查询结果，基础功能类业务不在此处进行退订",
    "以上信息为澜川用户%@截止%@的查询结果，其他类业务不在此处进行退订"};
constexpr int kValueAddedTab = 2;

// Returns a tab number from 1 to 4, not an index. Any type other than "02", "03" and "04",
// including an empty one, lands on tab 1.
int tabOfType(const std::string& type) {
    if (type == "02") return 2;
    if (type == "03") return 3;
    if (type == "04") return 4;
    return 1;
}

// The same font measures the name and draws it. If the two differed, the line count behind the row
// heights would no longer match the text on screen.
const ui::Font& nameFont() {
    static const ui::Font font = ui::Font::systemFont(18);
    return font;
}

int linesOfName(const core::Value& row) {
    return nameLines(ui::TextMetrics::current().widthOf(textOf(row, "BusName"), nameFont()));
}

// The query-time line is made with the first answer that has services.
const ui::Layout kUserBusinessLayout{
    {"view", {19, 0, 492, 926}, {19, 0, 492, 672}},
    {"total", {0, 20, 482, 805}, {0, 20, 482, 540}},
    {"background", {0, 0, 482, 810}, {0, 0, 482, 535}},
    {"table", {1, 72, 480, 758}, {1, 72, 480, 481}},
    {"moreBusiness", {4, 878, 470, 44}, {4, 603, 470, 44}},
    {"queryTime", {10, 835, 470, 35}, {10, 560, 470, 35}},
};

}  // namespace

M3UserBussinessViewController::M3UserBussinessViewController()
    : shell::OverTimeViewController("M3UserBussinessViewController") {
    // The rectangles must be registered before loadView, which looks them up by part name.
    addLayout(kUserBusinessLayout);
}

const ui::Layout& M3UserBussinessViewController::layoutTable() {
    return kUserBusinessLayout;
}

// Needs the page to be owned by a shared_ptr already, because shared_from_this is called here; it
// cannot run from the constructor.
void M3UserBussinessViewController::loadView() {
    auto page = part("view", ui::View::make());
    std::weak_ptr<M3UserBussinessViewController> weak =
        std::static_pointer_cast<M3UserBussinessViewController>(shared_from_this());
    strip_ = makeTabStrip({std::begin(kUserBusinessTitles), std::end(kUserBusinessTitles)}, 20,
                          [weak](shell::UICustomTabButton& tab) {
                              // The page holds the strip, so a strong pointer in this callback
                              // could keep the page alive through its own tabs. The weak one is
                              // locked for each press and does nothing once the page is gone.
                              if (auto self = weak.lock()) self->refreshView(tab);
                          });
    page->addSubview(part("total", strip_.totalView));
    // The background was made together with the strip and is found by its tag; registering it as a
    // part puts it under this page's layout as well.
    part("background", strip_.totalView->viewWithTag(10));
    table_ = part("table", std::make_shared<ui::TableView>());
    // viewForHeader gives a header only to a table with this tag.
    table_->setTag(1);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    page->addSubview(table_);
    moreBusinessBtn_ = part(
        "moreBusiness",
        ui::makeButton(looks::blueButton().title("更多业务办理").font(ui::Font::boldSystemFont(18)),
                       ui::Rect{}));
    moreBusinessBtn_->addTarget(ui::TouchUpInside,
                                bindWeak(&M3UserBussinessViewController::jumpToManage));
    page->addSubview(moreBusinessBtn_);
    setView(page);
}

void M3UserBussinessViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<M3UserBussinessViewController>(shared_from_this());
    setTitle("已订业务");
    view()->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
}

void M3UserBussinessViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // The flag is set by the first accepted answer. Until then each appearance asks again;
    // afterwards the page keeps the rows it has when the user comes back to it.
    if (isLoadingData_ != 0) return;
    // Nothing is shown before there is an answer to show; receiveUseBusinessData makes the view
    // visible again.
    view()->setHidden(true);
    requestUseBusinessData();
}

void M3UserBussinessViewController::requestUseBusinessData() {
    CommonClass::showLoading();
    request(2701, &M3UserBussinessViewController::receiveUseBusinessData);
}

void M3UserBussinessViewController::receiveUseBusinessData(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* answer = acceptAnswer(result);
    // With no accepted answer the view stays hidden and isLoadingData_ stays 0, so the next
    // appearance sends the request again.
    if (!answer) return;
    view()->setHidden(false);
    isLoadingData_ = 1;
    for (auto& rows : arrays_) rows.clear();
    const core::Value& data = *answer;
    endTime_value_ = textOf(data, "OprTime");

    // Records which tabs got a group at all, even an empty one. That differs from having rows, and
    // the visibility rule below needs both facts.
    std::array<bool, kTabCount> filled{};
    const core::Value& groups = data["List"];
    // Groups after the fourth are ignored, and a "List" that is not an array counts as no groups.
    const size_t count = groups.isArray() ? std::min<size_t>(groups.size(), kTabCount) : 0;
    for (size_t i = 0; i < count; ++i) {
        const core::Value& group = groups[i];
        const int tab = tabOfType(textOf(group, "ProductType"));
        // A later group of the same type replaces an earlier one.
        auto& rows = arrays_[tab - 1];
        rows.clear();
        const core::Value& services = group["ExistBusinessList"];
        if (services.isArray())
            for (const core::Value& row : services.asArray()) rows.push_back(row);
        filled[size_t(tab - 1)] = true;
    }
    std::vector<bool> shown(kTabCount, false);
    int lowest = 0, n = 0;
    // Example: three groups, "01" with two services, "02" with none and "04" with one. Tab 2 is
    // filled but empty and tab 3 has no group while count is 3, so both are hidden; shown becomes
    // {true, false, false, true}, n is 2 and lowest is 1.
    for (int k = 0; k < kTabCount; ++k) {
        // With four groups the tabs that no group filled keep their place.
        const bool hidden = filled[size_t(k)] ? arrays_[k].empty() : count < kTabCount;
        strip_.tabs[size_t(k)]->setHidden(hidden);
        shown[size_t(k)] = !hidden;
        if (hidden) continue;
        ++n;
        // A tab kept in place without a group of its own is not the one to show first.
        if (lowest == 0 && filled[size_t(k)]) lowest = k + 1;
    }
    // No tab is left, so the normal content is taken off the page and replaced by a notice with
    // its own button to the business section. The early return skips the tab selection below,
    // which needs a visible tab.
    if (n == 0) {
        strip_.totalView->removeFromSuperview();
        table_->removeFromSuperview();
        moreBusinessBtn_->removeFromSuperview();
        std::weak_ptr<M3UserBussinessViewController> weak =
            std::static_pointer_cast<M3UserBussinessViewController>(shared_from_this());
        view()->addSubview(noticeView({0, 0, 477, 673}, {10, 345, 460, 46},
                                      "尊敬的用户，您好，您暂无订购任何业务或套餐", "更多业务办理",
                                      [weak] {
                                          if (auto self = weak.lock()) self->jumpToManage();
                                      }));
        return;
    }
    // Hidden tabs leave gaps, so the strip is laid out again from the shown flags; with all four
    // visible the arrangement from loadView stands.
    if (n <= 3) layoutTabStrip(strip_, shown);
    // Zero matches no tab, so refreshView cannot take its early return for an already current tab
    // and really loads the new rows.
    currentTab_ = 0;
    refreshView(*strip_.tabs[size_t(lowest - 1)]);
    showDetailDescription();
    selectCount_value_ = -1;
    loadDirectionView();
}

// Returns a reference, so an empty static list stands in while no tab is current; that keeps the
// table callbacks valid before the first answer.
const std::vector<core::Value>& M3UserBussinessViewController::currentArray() const {
    static const std::vector<core::Value> none;
    return currentTab_ >= 1 && currentTab_ <= kTabCount ? arrays_[currentTab_ - 1] : none;
}

// Handles both tab presses and the first display after an answer. Both tab fields are set before
// reloadData, because the row callbacks take the rows from currentTab_ and the row format from
// selectTab_. The selected service row is not cleared, so its cancel button shows again on return
// to the value-added tab.
void M3UserBussinessViewController::refreshView(shell::UICustomTabButton& tab) {
    if (tab.tag() == currentTab_) return;
    if (selectTab_ >= 1 && selectTab_ <= kTabCount)
        setTabSelected(*strip_.tabs[size_t(selectTab_ - 1)], false);
    selectTab_ = tab.tag();
    currentTab_ = selectTab_;
    // The notice of the previous empty tab has to go first, or it would lie over the table or pile
    // up under a new notice.
    if (auto old = view()->viewWithTag(kNoRowsTag)) old->removeFromSuperview();
    if (!currentArray().empty()) {
        table_->setHidden(false);
        table_->reloadData();
        // The tabs share one table, so without this a new list would open at the scroll position
        // of the old one.
        table_->setContentOffset({0, 0});
    } else {
        auto notice =
            noticeView({0, 72, 477, 400}, {10, 300, 460, 46}, kEmptyTexts[selectTab_ - 1]);
        notice->setTag(kNoRowsTag);
        view()->addSubview(notice);
        table_->setHidden(true);
    }
    setTabSelected(tab, true);
    showDetailDescription();
}

// The label is found by its tag and made only if absent, so repeated calls change the text instead
// of stacking labels. The text depends on the tab, which is why each tab change calls this.
void M3UserBussinessViewController::showDetailDescription() {
    auto line = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kQueryTimeTag));
    if (!line) {
        line = part("queryTime", ui::makeLabel(looks::greyLabel(14, 0.6)));
        line->setTag(kQueryTimeTag);
        line->setNumberOfLines(0);
        line->setLineBreakMode(ui::LineBreakMode::CharacterWrap);
        view()->addSubview(line);
    }
    const std::string when = queryTime(endTime_value_, CommonClass::getCurrentTime());
    const int tab = selectTab_ >= 1 && selectTab_ <= kTabCount ? selectTab_ : 1;
    line->setText(formatted(kQueryTimeTexts[tab - 1], {CommonClass::getMainMobileNumber(), when}));
}

ui::ViewPtr M3UserBussinessViewController::viewForHeader(ui::TableView& table, int) {
    if (table.tag() != 1) return nullptr;
    auto header = std::make_shared<ui::Label>(ui::Rect{0, 10, table.frame().width(), 38});
    header->setBackgroundColor(ui::Color::white());
    header->setFont(ui::Font::withName("Helvetica", 16));
    header->setTextColor(ui::Color::rgb255(0, 102, 202));
    header->setText(
        kListHeaders[(selectTab_ >= 1 && selectTab_ <= kTabCount ? selectTab_ : 1) - 1]);
    return header;
}

// Builds a row from the current list: the name on top, then up to four details in slots whose
// position depends on the height of the name. An index outside the list gives back the cell
// unfilled.
std::shared_ptr<ui::TableViewCell> M3UserBussinessViewController::cellForRow(
    ui::TableView&, const ui::IndexPath& ip) {
    auto cell = shell::BussinessQueryCell::fromInterfaceFile("cellIdentifier");
    const auto& rows = currentArray();
    if (ip.row < 0 || ip.row >= int(rows.size())) return cell;
    const core::Value& row = rows[size_t(ip.row)];
    const int tab = selectTab_;

    cell->labelTitleName()->setAdjustsFontSizeToFitWidth(false);
    cell->detailView()->setFrame({0, 1, 480, 2});
    cell->detailView()->setImage(ui::Image::named("FAQ_segmentLine.png"));
    cell->labelTitleName()->setFont(nameFont());
    cell->labelTitleName()->setTextColor(ui::Color{0.2, 0.2, 0.2, 1});
    const std::shared_ptr<ui::Label> details[] = {
        cell->labelTitleDate(),    cell->dLineLabel_top(), cell->teleNumLabel(), cell->dLineLabel(),
        cell->labelTitleDispose(), cell->otherLabel(),     cell->fourthLabel_()};
    // All detail labels start hidden; the slot code below shows just those that receive a value.
    for (const auto& l : details) {
        l->setFont(ui::Font::systemFont(15));
        l->setTextColor(ui::Color{0.702, 0.702, 0.702, 1});
        l->setHidden(true);
    }

    const int lines = linesOfName(row);
    cell->labelTitleName()->setFrame({10, 1, 400, 19.0 * lines + 18});
    cell->labelTitleName()->setNumberOfLines(0);
    cell->labelTitleName()->setText(textOf(row, "BusName"));
    // A one-line name is 19 + 18 = 37 high, so the details start at y1 = 38 and y2 = 63; with two
    // lines they start at 57 and 82.
    const double y1 = static_cast<int>(cell->labelTitleName()->frame().height()) + 1;
    const double y2 = y1 + 25;

    // Slot captions and values, in slot order; a fee takes only its slot's caption.
    struct Slot {
        std::shared_ptr<ui::Label> caption, value;
        ui::Rect captionFrame, valueFrame;
    };
    // The value-added tab puts its second detail under the first; the other tabs put it beside the
    // first, at x 160.
    const bool valueAdded = tab == kValueAddedTab;
    const Slot slots[] = {
        {cell->labelTitleDate(), cell->dLineLabel_top(), {10, y1, 200, 15}, {75, y1, 200, 15}},
        {cell->teleNumLabel(), cell->dLineLabel(),
         valueAdded ? ui::Rect{10, y2, 200, 15} : ui::Rect{160, y1, 200, 15},
         valueAdded ? ui::Rect{75, y2, 200, 15} : ui::Rect{225, y1, 200, 15}},
        {cell->labelTitleDispose(), cell->otherLabel(), {10, y2, 200, 15}, {75, y2, 200, 15}},
        {cell->fourthLabel_(), nullptr, {160, y2, 200, 15}, {}},
    };
    const ServiceValues values = serviceValues(row, tab);
    const std::pair<const char*, const std::string*> times[] = {{"订购时间：", &values.orderTime},
                                                                {"生效时间：", &values.startTime},
                                                                {"失效时间：", &values.endTime}};
    // Empty times use no slot, so later values move up. On tab 1 with no order time, the start
    // time takes slot 0, the end time slot 1 beside it and the fee slot 2 on the second line.
    size_t next = 0;
    for (const auto& [caption, value] : times) {
        if (value->empty() || next >= 4) continue;
        const Slot& s = slots[next++];
        s.caption->setFrame(s.captionFrame);
        s.caption->setText(caption);
        s.caption->setHidden(false);
        if (s.value) {
            s.value->setFrame(s.valueFrame);
            s.value->setText(*value);
            s.value->setHidden(false);
        }
    }
    if (!values.fee.empty() && next < 4) {
        const Slot& s = slots[next++];
        s.caption->setFrame(s.captionFrame);
        s.caption->setText(formatted("资费标准： %@", {values.fee}));
        s.caption->setHidden(false);
    }
    const int filled = static_cast<int>(next);

    auto button = cell->button();
    const auto picture = ui::Image::named("smallbtP9.png");
    button->setFrame({410, 15, 61, picture ? picture->size().height : 30});
    button->setBackgroundImage(picture);
    button->setBackgroundImage(ui::Image::named("smallbtP9_pressed.png"), ui::StateHighlighted);
    button->setTitle("退订");
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    // The tag carries the row number to dismissPressed when the button is pressed.
    button->setTag(ip.row);
    std::weak_ptr<M3UserBussinessViewController> weak =
        std::static_pointer_cast<M3UserBussinessViewController>(shared_from_this());
    button->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->dismissPressed(sender.tag());
    });
    // Visibility is derived from the selected row each time a cell is made, so clearing the
    // selection and reloading the table hides the button.
    button->setHidden(!(valueAdded && ip.row == selectCount_value_));
    if (auto parent = button->superview()) parent->bringSubviewToFront(button);

    if (ip.row == int(rows.size()) - 1) {
        // Only the last row sets its own height, to place a closing line under it. For a one-line
        // name that is 45 without details, 63 with one line of details and 86 with two; each
        // further name line adds 19. Two details fill one line, except on the value-added tab,
        // where they take two.
        double height = 19.0 * (lines - 1) + (filled >= 1 ? 86 : 45);
        if ((filled == 1 || filled == 2) && !(valueAdded && filled == 2))
            height = 19.0 * (lines - 1) + 63;
        ui::Rect f = cell->frame();
        f.size.height = height;
        cell->setFrame(f);
        cell->contentView()->addSubview(
            ui::makeImageView(ui::Look().image(ui::Picture::plain("FAQ_segmentLine.png")),
                              ui::Rect{0, height + 1, 480, 2}));
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

double M3UserBussinessViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    const auto& rows = currentArray();
    if (ip.row < 0 || ip.row >= int(rows.size())) return 0;
    const core::Value& row = rows[size_t(ip.row)];
    // Uses the same name line count and the same detail values as cellForRow, so a change to the
    // row's contents must be made in both.
    return serviceRowHeight(linesOfName(row), ui::TextMetrics::current().lineHeight(nameFont()),
                            serviceValues(row, selectTab_).filled(), selectTab_);
}

// Flips the button of a row that has a cell at the moment and otherwise does nothing; such a row
// gets the right state from cellForRow when its cell is made.
void M3UserBussinessViewController::toggleButton(int row) {
    auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(table_->cellForRow({0, row}));
    if (cell && cell->button()) cell->button()->setHidden(!cell->button()->isHidden());
}

void M3UserBussinessViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (selectTab_ != kValueAddedTab) return;
    table.deselectRow(ip, true);
    if (ip.row == selectCount_value_) {
        auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(table.cellForRow(ip));
        // Read before the toggle at the end. A second tap on an open row finds the button visible,
        // so the selection becomes -1 and the toggle hides it; if the button is hidden, the row
        // stays selected and the toggle shows it.
        const bool hidden = !cell || !cell->button() || cell->button()->isHidden();
        selectCount_value_ = hidden ? ip.row : -1;
    } else {
        // Closes the previously opened row first, so that one button shows at a time. With row 3
        // open, a tap on row 5 hides the button of 3, selects 5 and shows its button.
        if (selectCount_value_ != -1) toggleButton(selectCount_value_);
        selectCount_value_ = ip.row;
    }
    toggleButton(ip.row);
}

void M3UserBussinessViewController::dismissPressed(int row) {
    // The selection is set here because the request goes out only after the confirmation, and
    // reads the row from this field.
    selectCount_value_ = row;
    const auto& rows = arrays_[kValueAddedTab - 1];
    const std::string name =
        row >= 0 && row < int(rows.size()) ? textOf(rows[size_t(row)], "BusName") : std::string();
    auto alert =
        ui::AlertView::create("", formatted("尊敬的用户，您将退订%@业务，确定吗？", {name}),
                              alertDelegate(), "取消", {"确定"});
    alert->setTag(kConfirmTag);
    alert->show();
}

void M3UserBussinessViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // Index 1 is the confirm button; cancelling sends nothing and leaves the row selected.
    if (alert.tag() == kConfirmTag && index == 1) dismissProcess();
}

void M3UserBussinessViewController::dismissProcess() {
    requestDisssmissBusiness();
}

void M3UserBussinessViewController::requestDisssmissBusiness() {
    const auto& rows = arrays_[kValueAddedTab - 1];
    // Without a valid selected row no request is sent and no loading indicator appears.
    if (selectCount_value_ < 0 || selectCount_value_ >= int(rows.size())) return;
    CommonClass::getLocCommonDict().set("SecondBackName",
                                        textOf(rows[size_t(selectCount_value_)], "BusName"));
    CommonClass::showLoading();
    request(2301, &M3UserBussinessViewController::receiveDisssmissBusiness);
}

void M3UserBussinessViewController::receiveDisssmissBusiness(
    std::shared_ptr<dataflow::DataStruct> result) {
    if (!acceptAnswer(result)) {
        // A refused answer clears the selection and hides the button. With no result object at
        // all, the selection stays and the user can press the button again.
        if (result) {
            selectCount_value_ = -1;
            table_->reloadData();
        }
        return;
    }
    const auto& rows = arrays_[kValueAddedTab - 1];
    // The name comes from the selected row, so the selection may be cleared only after the message
    // is built.
    const std::string name = selectCount_value_ >= 0 && selectCount_value_ < int(rows.size())
                                 ? textOf(rows[size_t(selectCount_value_)], "BusName")
                                 : std::string();
    ui::AlertView::create(
        "", formatted("尊敬的用户，您的%@退订已成功受理，您可以稍后刷新查看", {name}), {}, "知道了")
        ->show();
    selectCount_value_ = -1;
    // Hides the cancel button; the cancelled service itself stays in the list, since the row
    // arrays are not changed.
    table_->reloadData();
}

void M3UserBussinessViewController::jumpToManage() {
    PackageRoutes::openBusinessSection();
}

// The rows and the selected index are handed out separately, so the index is meaningful only
// against this tab's list in its present order; -1 means no selection. Other keys go to the base
// class.
core::Value M3UserBussinessViewController::valueForKey(std::string_view key) const {
    if (key == "secondArray_") {
        core::Value rows = core::Value::array();
        for (const core::Value& row : arrays_[kValueAddedTab - 1]) rows.push(row);
        return rows;
    }
    if (key == "selectCount_") return selectCount_value_;
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace queries::package
