/*
 * Shows roaming destinations as a table with one section each, whose operator rows appear when the
 * section is opened. Answers to request 86 append destinations to receiveArray_ and a "NO" to
 * opened_; the two vectors run in parallel, so they must grow and be cleared together. A touch
 * flips the section's entry in opened_ and reloads, and numberOfRows, heightForRow and cellForRow
 * then derive the rows from these vectors. Building a row of the last section asks paging_ for
 * more, so scrolling drives the loading.
 */
#include "places/roaming/RoamHotPointViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"
#include "shell/widgets/BussinessQueryCell.h"

#include <cmath>

namespace places::roaming {

using dataflow::CommonClass;
using shell::textOf;

namespace {

// The wrapped height K of an operator's price text beside its name, and the name's width E.
struct OperatorLayout {
    double nameWidth;
    double textHeight;
};

// heightForRow and cellForRow both measure through this function, so the row height and the label
// frames agree. Name and price share 427 points: a name 67 wide leaves 360 for the price, and a
// longer name makes the price wrap sooner. The fonts must stay the ones cellForRow sets, 17 for
// the name and 16 for the price.
OperatorLayout layoutOf(const std::string& type, const std::string& description) {
    const auto& metrics = ui::TextMetrics::current();
    const double e = metrics.widthOf(type, ui::Font::systemFont(17));
    const double k =
        metrics.measure(description, ui::Font::systemFont(16), 427 - e, ui::LineBreakMode::WordWrap)
            .height;
    return {e, k};
}

const ui::Layout kRoamHotPointLayout{
    {"view", {19, 0, 480, 960}, {19, 0, 480, 710}},
    {"label", {15, 32, 455, 70}, {15, 32, 455, 70}},
    {"table", {5, 110, 470, 823}, {5, 110, 470, 570}},
};

}  // namespace

RoamHotPointViewController::RoamHotPointViewController()
    : shell::OverTimeViewController("RoamHotPointViewController") {
    addLayout(kRoamHotPointLayout);
}

const ui::Layout& RoamHotPointViewController::layoutTable() {
    return kRoamHotPointLayout;
}

// Label and table must exist before viewDidLoad, which uses both without a null test.
void RoamHotPointViewController::loadView() {
    auto page = part("view", ui::View::make());
    // Zero lines means no limit, so a long hint can wrap within the label.
    label_ = part("label", ui::makeLabel(ui::Look()
                                             .font(ui::Font::systemFont(14))
                                             .lines(0)
                                             .backgroundColor(ui::Color::clear())));
    page->addSubview(label_);
    table_ = part("table", std::make_shared<ui::TableView>());
    page->addSubview(table_);
    setView(page);
}

void RoamHotPointViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<RoamHotPointViewController>(shared_from_this());
    isFold_ = true;
    // Weak references, because the controller owns the table and strong ones would keep both
    // alive.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setBackgroundColor(ui::Color::clear());
    view()->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    paging_.reset();
    label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    paging_.observeCancel();
}

void RoamHotPointViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // A list that has had its first load is kept when the page appears again, and a running
    // request is not sent twice.
    if (paging_.isFirstLoading != 0 || paging_.isLoading) return;
    CommonClass::showLoading();
    requestRoamHotPointData();
}

void RoamHotPointViewController::requestRoamHotPointData() {
    paging_.begin();
    request(86, &RoamHotPointViewController::receiveRoamHotPointData);
}

void RoamHotPointViewController::receiveRoamHotPointData(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* answer = acceptAnswer(result);
    // A failed page leaves the destinations already held, and their open or folded state,
    // untouched.
    if (!answer) {
        // The failed page is asked for again by the next appearance or the next last row.
        paging_.failed();
        return;
    }
    const core::Value& data = *answer;
    const bool first = paging_.received(data);
    // Each page replaces the hint. It matters beyond the label, since an empty hint leaves all
    // rows unfilled.
    remindInfo_ = textOf(data, "remindInfo");
    // When the list starts over, the open states go with the destinations they belong to.
    if (first) {
        receiveArray_.clear();
        opened_.clear();
    }
    const core::Value& list = data["RoamHotList"];
    if (list.isArray()) {
        for (const core::Value& destination : list.asArray()) {
            receiveArray_.push_back(destination);
            // New destinations start folded, while those of earlier pages keep their state.
            opened_.push_back("NO");
        }
    }
    // Must precede the reload, since building a row of the last section may ask for the next page
    // at once.
    paging_.isLoading = false;
    table_->reloadData();
}

void RoamHotPointViewController::requstNextPage() {
    if (paging_.advance(receiveArray_.size())) requestRoamHotPointData();
}

// Row 0 is the destination's head, so operators count from 1: row 3 is typeList[2]. Anything out
// of range gives the null value. The result is a reference, so it must not be kept once
// receiveArray_ is cleared or grows.
const core::Value& RoamHotPointViewController::operatorAt(int section, int row) const {
    if (section < 0 || size_t(section) >= receiveArray_.size() || row < 1)
        return core::Value::null();
    const core::Value& types = receiveArray_[size_t(section)]["typeList"];
    if (!types.isArray() || size_t(row - 1) >= types.size()) return core::Value::null();
    return types[size_t(row - 1)];
}

// A folded section has its head row alone; an open one with three operators has four rows.
int RoamHotPointViewController::numberOfRows(ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= opened_.size()) return 0;
    // True here means that the section is open, whatever the name suggests. The member is
    // overwritten for each section asked about, so it holds no lasting state; opened_ does.
    isFold_ = opened_[size_t(section)] == "YES";
    if (!isFold_) return 1;
    const core::Value& types = receiveArray_[size_t(section)]["typeList"];
    return 1 + (types.isArray() ? int(types.size()) : 0);
}

// The conditions for a filled row must match those in cellForRow, or a row would get the height of
// one kind and the content of the other.
double RoamHotPointViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row == 0) return 65;
    const core::Value& op = operatorAt(ip.section, ip.row);
    const std::string type = textOf(op, "type");
    const std::string description = textOf(op, "description");
    // A row left unfilled (no hint, no destination name, or an incomplete operator) keeps
    // the plain height.
    const bool filled = !remindInfo_.empty() &&
                        !textOf(receiveArray_[size_t(ip.section)], "CountryName").empty();
    if (!filled || type.empty() || description.empty()) return 61;
    // With a text height of 38 the row is 86 high: the price label starts at 24, is 43 high and
    // ends at 67, which leaves 19 points below it.
    return std::floor(layoutOf(type, description).textHeight + 48);
}

// Head and operator rows draw on the same pool of cells, so whatever one kind sets has to be reset
// or set again for the other.
std::shared_ptr<ui::TableViewCell> RoamHotPointViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(
        table.dequeueReusableCell("cellIdentifier"));
    if (!cell) {
        cell = shell::BussinessQueryCell::fromInterfaceFile("cellIdentifier");
        cell->dLineLabel()->setHidden(true);
        cell->dLineLabel_top()->setHidden(true);
        cell->detailView()->setFrame({0, 0, 462, 1});
        cell->detailView()->setImage(ui::Image::named("FAQ_segmentLine.png"));
    }
    cell->setBackgroundColor(ui::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(ui::Color::white(0.2, 1));
    // A reused cell starts empty: a row left unfilled shows nothing of another row.
    cell->labelTitleName()->setText("");
    cell->labelTitleDate()->setText("");
    // Without this an operator row could show the arrow of a former head row, and a reused head
    // row would gather several.
    if (auto arrow = cell->contentView()->viewWithTag(kArrowTag)) arrow->removeFromSuperview();

    const size_t section = size_t(ip.section);
    const core::Value& destination =
        section < receiveArray_.size() ? receiveArray_[section] : core::Value::null();
    const bool open = section < opened_.size() && opened_[section] == "YES";
    const bool filled = !remindInfo_.empty() && !textOf(destination, "CountryName").empty();
    // The hint label is filled as a side effect of building a filled row, so it stays unchanged
    // while no such row is built.
    if (filled) {
        label_->setText(remindInfo_);
        // A grey that reads on the page at more than 5 to 1.
        label_->setTextColor(ui::Color::white(102.0 / 255, 1));
    }
    if (ip.row == 0) {
        if (filled) {
            auto& name = cell->labelTitleName();
            name->setText(textOf(destination, "CountryName"));
            name->setTextColor(ui::Color::white(0.2, 1));
            name->setFont(ui::Font::boldSystemFont(18));
            name->setFrame({10, 25, 200, 22});
        }
        auto arrow = std::make_shared<ui::ImageView>(ui::Rect{420, 25, 20, 20});
        arrow->setImage(ui::Image::named("grid_downArrowhead.png"));
        arrow->setTag(kArrowTag);
        // About half a turn (3.14 radians), so the arrow points the opposite way while the section
        // is open.
        if (open) arrow->setTransform(ui::AffineTransform::rotation(-3.14));
        cell->contentView()->addSubview(arrow);
        cell->setBackgroundColor(ui::Color::clear());
    } else {
        cell->setBackgroundColor(ui::Color::white(239.0 / 255, 1));
        const core::Value& op = operatorAt(ip.section, ip.row);
        const std::string type = textOf(op, "type");
        const std::string description = textOf(op, "description");
        if (filled && !type.empty() && !description.empty()) {
            const OperatorLayout l = layoutOf(type, description);
            auto& name = cell->labelTitleName();
            auto& price = cell->labelTitleDate();
            name->setText(type);
            name->setFont(ui::Font::systemFont(17));
            price->setText(description);
            price->setFont(ui::Font::systemFont(16));
            price->setLineBreakMode(ui::LineBreakMode::WordWrap);
            price->setNumberOfLines(0);
            const double w = 427 - l.nameWidth;
            // The left edge is nameWidth + 33 and the width 427 - nameWidth, so the right edge
            // lies at 460 for any name.
            price->setFrame({l.nameWidth + 33, 24, w, l.textHeight + 5});
            // Keeps the name near the middle of the price text. A height of 19 or less puts it at
            // 24; a height of 38 gives 38 * 10 / 19 + 15 = 35, so the name's middle is at 46 and
            // the price label's at 45.5.
            const double n = l.textHeight / 19 > 1 ? l.textHeight * 10 / 19 + 15 : 24;
            name->setFrame({10, n, 200, 22});
        }
    }
    // Every row of the last section comes through here, the head included, so the call may repeat;
    // paging_.advance decides whether a request follows.
    if (section + 1 == receiveArray_.size()) requstNextPage();
    return cell;
}

// Only the section is looked at, so touching an operator row folds the section just as touching
// its head does.
void RoamHotPointViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.section < 0 || size_t(ip.section) >= opened_.size()) return;
    std::string& state = opened_[size_t(ip.section)];
    state = state == "YES" ? "NO" : "YES";
    // Row counts, heights and the arrow all depend on the state just changed, so the whole table
    // is rebuilt.
    table.reloadData();
}

core::Value RoamHotPointViewController::valueForKey(std::string_view key) const {
    // The paging keys come first; a null value passes the key on to the base class.
    if (core::Value v = paging_.valueForKey(key); !v.isNull()) return v;
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace places::roaming
