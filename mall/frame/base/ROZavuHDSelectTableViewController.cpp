/*
 * Fills a plain table from an array of strings and passes the tapped string on to a delegate.
 * presentFrom is the way in: it sets the texts, header and delegate, then has the view loaded,
 * wraps the list in a popover and shows it. The table pulls its rows and header from this object,
 * and a tap makes two delegate calls in a fixed order, first the text and then the closing.
 */
#include "mall/frame/base/ROZavuHDSelectTableViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"

#include <cstdio>

namespace mall::frame {

void ROZavuHDSelectTableViewController::loadView() {
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 250, 250), ui::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<ROZavuHDSelectTableViewController>(shared_from_this());
    // The controller owns the table, so the table gets weak references back; strong ones would
    // form a cycle that is never freed.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    setView(table_);
}

void ROZavuHDSelectTableViewController::viewDidLoad() {
    std::string line;
    // The separator goes before each text once the line has content: "a" and "b" are logged as (a,
    // b).
    for (const auto& item : selectArray_) line += (line.empty() ? "" : ", ") + item;
    std::fprintf(stderr, "selectArray: (%s)\n", line.c_str());
}

std::shared_ptr<ui::TableViewCell> ROZavuHDSelectTableViewController::cellForRow(
    ui::TableView&, const ui::IndexPath& ip) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    // The row is used directly as an index, so it must be below the count given by numberOfRows.
    cell->textLabel()->setText(selectArray_[size_t(ip.row)]);
    return cell;
}

ui::ViewPtr ROZavuHDSelectTableViewController::viewForHeader(ui::TableView& table, int) {
    // The bar's height of 22 matches heightForHeader. The label is inset by 10 on both sides, so a
    // 250-point table gives it 230.
    auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, table.frame().width(), 22));
    bar->setBackgroundColor(ui::Color(0.56, 0.6, 0.66, 1));
    bar->addSubview(ui::makeLabel(ui::Look()
                                      .text(selectStr_)
                                      .font(ui::Font::boldSystemFont(17))
                                      .textColor(ui::Color::white()),
                                  ui::Rect(10, 0, table.frame().width() - 20, 22)));
    return bar;
}

void ROZavuHDSelectTableViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 0 || size_t(ip.row) >= selectArray_.size()) return;
    // The text is copied, so it stays valid even if the delegate sets a new array during the call.
    const std::string text = selectArray_[size_t(ip.row)];
    // The locked pointer keeps the delegate alive through both calls; if it is already gone, the
    // tap is ignored.
    auto d = delegate_.lock();
    if (!d) return;
    if (d->respondsToSelectName()) d->selectName(text);
    if (d->respondsToKillPopoversOnSight()) d->killPopoversOnSight();
}

std::shared_ptr<ROZavuHDSelectTableViewController> ROZavuHDSelectTableViewController::presentFrom(
    const ui::ViewPtr& anchor, std::vector<std::string> items, std::string header,
    std::weak_ptr<ROZavuHDSelectTableViewControllerDelegate> delegate) {
    auto list = std::make_shared<ROZavuHDSelectTableViewController>();
    list->setSelectArray(std::move(items));
    list->setSelectStr(std::move(header));
    list->setDelegate(std::move(delegate));
    // view() loads the view, and viewDidLoad logs the texts, so the array has to be set before
    // this line.
    list->view()->setFrame(ui::Rect(0, 0, 250, 250));
    list->setContentSizeForViewInPopover(ui::Size(250, 250));
    auto popover = std::make_shared<ui::Popover>(list);
    popover->setPopoverContentSize(ui::Size(250, 250));
    list->setPopoverController(popover);
    popover->presentFromRect(anchor->bounds(), anchor, ui::ArrowUp | ui::ArrowDown, true);
    return list;
}

}  // namespace mall::frame
