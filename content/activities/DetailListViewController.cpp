/*
 * Fills a page with the prizes returned for code 107 and opens one prize's detail when its row is
 * tapped. viewDidLoad builds the table and a hidden empty state, then sends the request;
 * receiveDataCallBack refills dataSource_ from the answer and shows either the table or the empty
 * state. The row callbacks read that same vector, so the table has to be reloaded after it
 * changes. A tapped row hands its two identifiers to a new ActivityDetailViewController.
 */
#include "content/activities/DetailListViewController.h"

#include "content/activities/ActivityDetailViewController.h"
#include "platform/ui/TableViewCell.h"

namespace content::activities {

using dataflow::CommonClass;

namespace {

// The keys must match the names given to part() in viewDidLoad. The table alone differs by
// orientation: at 85 points a row, about 9.8 rows fit in 837 and 6.9 in 584. Icon and label share
// the centre x = 355 (320 + 35 and 10 + 345).
const ui::Layout kDetailListLayout{
    {"tableView_", {35, 100, 700, 837}, {35, 100, 700, 584}},
    {"shareButton", {680, 43, 35, 30}, {680, 43, 35, 30}},
    {"noDataIcon", {320, 230, 70, 70}, {320, 230, 70, 70}},
    {"noDataLabel", {10, 345, 690, 46}, {10, 345, 690, 46}},
};

}  // namespace

DetailListViewController::DetailListViewController() {
    addLayout(kDetailListLayout);
}

const ui::Layout& DetailListViewController::layoutTable() {
    return kDetailListLayout;
}

void DetailListViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    if (titleLabel_()) titleLabel_()->setText("中奖详情列表");
    table_ = part("tableView_", std::make_shared<ui::TableView>(ui::Rect{35, 100, 700, 837},
                                                                ui::TableViewStyle::Plain));
    // The table is owned by this controller, so it gets weak references back; strong ones would
    // form a cycle and neither object would be freed.
    auto self = std::static_pointer_cast<DetailListViewController>(shared_from_this());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setRowHeight(85);
    auto footer = ui::View::make();
    footer->setBackgroundColor(ui::Color::clear());
    table_->setTableFooterView(footer);

    shareButton_ = part("shareButton",
                        ui::makeButton(ui::Look()
                                           .image(ui::Picture::plain("share.png"))
                                           .selectedImage(ui::Picture::plain("shareselect.png"))));
    shareButton_->addTarget(ui::TouchUpInside, bindWeak(&DetailListViewController::shareBtnClick));
    view()->addSubview(shareButton_);

    // The empty state, shown by `noDataShow` when the list holds no prize.
    noDataIcon_ =
        part("noDataIcon",
             ui::makeImageView(
                 ui::Look().image(ui::Picture::plain("ico_exclamationPoint.png")).hidden(true)));
    noDataLabel_ = part("noDataLabel", ui::makeLabel(ui::Look()
                                                         .text(kNoPrizeText)
                                                         .alignment(ui::TextAlignment::Center)
                                                         .font(ui::Font::systemFont(20))
                                                         .hidden(true)));
    view()->addSubview(noDataIcon_);
    view()->addSubview(noDataLabel_);

    CommonClass::showLoading();
    request(107, &DetailListViewController::receiveDataCallBack);
}

void DetailListViewController::receiveDataCallBack(std::shared_ptr<dataflow::DataStruct> result) {
    // A null result from acceptAnswer ends the handling here, leaving the rows and the empty state
    // as they were.
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    dataSource_.clear();
    const core::Value& list = (*data)["dataArray"];
    // An answer whose "dataArray" is absent or not an array is treated like an empty list and
    // leads to the empty state.
    if (list.isArray())
        for (const core::Value& entry : list.asArray()) dataSource_.push_back(entry);
    if (dataSource_.empty()) {
        noDataShow();
        return;
    }
    // viewDidLoad does not add the table to the page; it joins at the first answer that holds a
    // prize, so an empty list shows no blank table behind the icon and text.
    if (!table_->superview()) view()->addSubview(table_);
    table_->reloadData();
}

void DetailListViewController::noDataShow() {
    noDataIcon_->setHidden(false);
    noDataLabel_->setHidden(false);
}

std::shared_ptr<ui::TableViewCell> DetailListViewController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("cell");
    // The fixed look is set once, when a cell is created; a reused cell keeps it and gets new text
    // below.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "cell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setNumberOfLines(1);
        cell->textLabel()->setFont(ui::Font::systemFont(20));
        cell->textLabel()->setTextColor(ui::Color::white(0.4, 1));
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setBackgroundColor(ui::Color::clear());
    }
    // A negative row turns into a huge size_t, so the single upper-bound test rejects it too.
    const size_t row = size_t(ip.row);
    cell->textLabel()->setText(
        row < dataSource_.size() ? shell::textOf(dataSource_[row], "ResultDesc") : "");
    return cell;
}

void DetailListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    const size_t row = size_t(ip.row);
    if (row >= dataSource_.size()) return;
    auto detail = std::make_shared<ActivityDetailViewController>();
    detail->setProductId(shell::textOf(dataSource_[row], "ProId"));
    detail->setActivityId(shell::textOf(dataSource_[row], "ActiveId"));
    // The detail is entered from the page that holds this list; without such a page, the list
    // itself serves as the father.
    auto parent = superViewController();
    detail->enterFromFather(parent ? parent : shared_from_this());
}

void DetailListViewController::shareBtnClick() {
    CommonClass::goShareViewDefault(107);
}

}  // namespace content::activities
