/*
 * Fills a table with telephone numbers and their descriptions, fetched page by page with request
 * 84. The first appearance starts the loading; each accepted answer is added to receiveArray_ and
 * the table is reloaded, and building the last row asks for the following page. Scrolling
 * therefore drives the loading, while paging_ holds the page position and the loading state shared
 * by these steps. Both outcomes of an answer must update paging_, or the list could not go on.
 */
#include "places/numbers/RegularTelephoneViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/widgets/BussinessQueryCell.h"

namespace places::numbers {

using dataflow::CommonClass;

namespace {

// The top line is no member of the cell class, so this tag is how a later cellForRow finds it in a
// reused cell.
constexpr int kTopLineTag = 631;

const ui::Layout kRegularTelephoneLayout{
    {"view", {19, 0, 480, 950}, {19, 0, 480, 700}},
    {"table", {0, 0, 477, 878}, {0, 0, 492, 625}},
};

}  // namespace

RegularTelephoneViewController::RegularTelephoneViewController()
    : shell::OverTimeViewController("RegularTelephoneViewController") {
    addLayout(kRegularTelephoneLayout);
}

const ui::Layout& RegularTelephoneViewController::layoutTable() {
    return kRegularTelephoneLayout;
}

// Creates the table here because viewDidLoad uses table_ without a null test.
void RegularTelephoneViewController::loadView() {
    auto page = part("view", ui::View::make());
    table_ = part("table", std::make_shared<ui::TableView>());
    page->addSubview(table_);
    setView(page);
}

void RegularTelephoneViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<RegularTelephoneViewController>(shared_from_this());
    view()->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Data source and delegate are weak because the controller itself owns the table.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // The paging state must be at its start before viewWillAppear reads it.
    paging_.reset();
    paging_.observeCancel();
}

void RegularTelephoneViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // Coming back to a list that has had its first load does not fetch it again, and a running
    // request is not doubled.
    if (paging_.isFirstLoading != 0 || paging_.isLoading) return;
    CommonClass::showLoading();
    requestRegularTelephoneData();
}

// The first page and the following ones both pass through here, so begin precedes each request.
void RegularTelephoneViewController::requestRegularTelephoneData() {
    paging_.begin();
    request(84, &RegularTelephoneViewController::receiveRegularTelephoneData);
}

void RegularTelephoneViewController::receiveRegularTelephoneData(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* answer = acceptAnswer(result);
    if (!answer) {
        // The failed page is asked for again by the next appearance or the next last row.
        paging_.failed();
        return;
    }
    const core::Value& data = *answer;
    // A true result means that the list starts over, so the entries held so far must not stay in
    // front of the new ones.
    if (paging_.received(data)) receiveArray_.clear();
    const core::Value& list = data["List"];
    // An answer without an array adds no rows but still ends the loading below.
    if (list.isArray())
        for (const core::Value& entry : list.asArray()) receiveArray_.push_back(entry);
    // Cleared before the reload: building the last row calls requstNextPage, which must not find
    // the finished request still marked as running.
    paging_.isLoading = false;
    table_->reloadData();
}

// paging_ decides from the number of entries held whether another page is due; on a refusal
// nothing is sent.
void RegularTelephoneViewController::requstNextPage() {
    if (paging_.advance(receiveArray_.size())) requestRegularTelephoneData();
}

std::shared_ptr<ui::TableViewCell> RegularTelephoneViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(
        table.dequeueReusableCell("cellIdentifier"));
    // Settings that stay the same for the cell's whole life are made once here; those below are
    // repeated at each use.
    if (!cell) {
        cell = shell::BussinessQueryCell::fromInterfaceFile("cellIdentifier");
        cell->dLineLabel()->setHidden(true);
        cell->dLineLabel_top()->setHidden(true);
        // The line fills the last 2 points of the 65-point row.
        cell->detailView()->setFrame(ui::Rect{0, 63, 460, 2});
        cell->detailView()->setImage(ui::Image::named("FAQ_segmentLine.png"));
    }
    cell->setBackgroundColor(ui::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setFrame(ui::Rect{0, 0, cell->frame().width(), 65});

    const size_t row = size_t(ip.row);
    // A row beyond the held entries gets the null value instead of reading past the end of the
    // vector.
    const core::Value& entry =
        row < receiveArray_.size() ? receiveArray_[row] : core::Value::null();
    const std::string number = shell::textOf(entry, "PhoneNumber");
    const std::string info = shell::textOf(entry, "PhoneInfo");
    // An entry without number or description leaves its row unfilled; a reused cell is
    // emptied so that it does not show the numbers of another row.
    cell->labelTitleName()->setText(number.empty() || info.empty() ? "" : number);
    cell->labelTitleDate()->setText(number.empty() || info.empty() ? "" : info);
    if (!number.empty() && !info.empty()) {
        cell->labelTitleName()->setFont(ui::Font::systemFont(18));
        cell->labelTitleName()->setTextColor(ui::Color::white(0.2, 1));
        cell->labelTitleName()->setFrame(ui::Rect{10, 11, 400, 22});
        cell->labelTitleDate()->setFont(ui::Font::systemFont(14));
        cell->labelTitleDate()->setTextColor(ui::Color::white(0.4, 1));
        cell->labelTitleDate()->setFrame(ui::Rect{10, 31, 400, 22});
    }
    // Only the first row has a line at its top.
    auto top = cell->contentView()->viewWithTag(kTopLineTag);
    // Testing for an existing line keeps a reused first row from collecting a second one; the
    // other branch takes the line off a cell that has moved to a later row.
    if (ip.row == 0 && !top) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 460, 2});
        line->setImage(ui::Image::named("FAQ_segmentLine.png"));
        line->setTag(kTopLineTag);
        cell->contentView()->addSubview(line);
    } else if (ip.row != 0 && top) {
        top->removeFromSuperview();
    }
    // With 20 entries row 19 triggers this. Adding 1 to the row, rather than subtracting from the
    // size, avoids unsigned wrap-around on an empty list.
    if (size_t(ip.row) + 1 == receiveArray_.size()) requstNextPage();
    return cell;
}

void RegularTelephoneViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    shell::OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    table_->reloadData();
}

core::Value RegularTelephoneViewController::valueForKey(std::string_view key) const {
    // A null from paging_ means that the key is not one of its own, and the base class is asked
    // instead.
    if (core::Value v = paging_.valueForKey(key); !v.isNull()) return v;
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace places::numbers
