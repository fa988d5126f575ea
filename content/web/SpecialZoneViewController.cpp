/*
 * Fills a table page by page: requestData asks for requestPage_value_, receivePersonalListData
 * adds the answer to listdata_ and reloads, and cellForRow asks for the next page when it draws
 * the last entry held. requesting_ allows cellForRow no second request while one runs, so each
 * path that ends a request has to clear it. currPage_ moves only with an accepted answer and the
 * next page is counted from it, so a page that failed is the one asked for next and none is
 * skipped. A tap opens the entry's page first and is reported afterwards.
 */
#include "content/web/SpecialZoneViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/web/SpecialZoneCell.h"
#include "content/web/SpecialZoneDetailViewController.h"
#include "content/web/WebRules.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "shell/ScreenKit.h"

namespace content {

using dataflow::CommonClass;

namespace {

// The list and the no-data panel, in portrait and in landscape.
const ui::Layout kSpecialZoneLayout{{"tableview", {35, 95, 695, 810}, {35, 95, 695, 560}},
                                    {"noneView", {150, 193, 742, 847}, {150, 60, 477, 673}}};

std::string textOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

SpecialZoneViewController::SpecialZoneViewController() {
    addLayout(kSpecialZoneLayout);
    // A request abandoned through the busy frame delivers nothing: the list may ask again.
    observe("cancel_notification", &SpecialZoneViewController::requestCancelled);
}

// Without this, shouldRequestNextPage would go on refusing, as no answer comes to clear the flag.
void SpecialZoneViewController::requestCancelled() {
    requesting_ = false;
}

std::shared_ptr<SpecialZoneViewController> SpecialZoneViewController::self() {
    return std::static_pointer_cast<SpecialZoneViewController>(shared_from_this());
}

void SpecialZoneViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText(kTitle);
    backgroundImgView()->setFrame({15, 15, 742, 672});
    tableview_ = part("tableview", std::make_shared<ui::TableView>());
    tableview_->setBackgroundColor(ui::Color::clear());
    tableview_->setRowHeight(80);
    tableview_->setScrollsToTop(false);
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tableview_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    tableview_->setHidden(true);
    view()->addSubview(tableview_);
    requestData();
}

void SpecialZoneViewController::requestData() {
    if (requestPage_value_ == 1) CommonClass::showLoading();
    // Set before the request goes out: an answer that came back at once would clear it, and
    // setting it afterwards would leave it on.
    requesting_ = true;
    request(91, &SpecialZoneViewController::receivePersonalListData);
}

void SpecialZoneViewController::receivePersonalListData(
    std::shared_ptr<dataflow::DataStruct> result) {
    // Cleared even for an answer that is refused below, so that the page can be asked for again.
    requesting_ = false;
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    const core::Value& answer = *data;
    currPage_ = requestPage_value_;
    // Page 1 replaces the list, later pages add to it. With 25 entries and ten a page the list
    // holds 10, 20, then 25, and at 25 no further page is asked for.
    if (currPage_ == 1) listdata_.clear();
    if (answer["List"].isArray())
        for (const auto& item : answer["List"].asArray()) listdata_.push_back(item);
    totalListCount_ = static_cast<int>(answer["TotalCount"].asInteger());
    if (!tableview_) return;
    if (totalListCount_ <= 0 && listdata_.empty()) {
        showNodata();
        return;
    }
    if (noneView_) noneView_->setHidden(true);
    tableview_->setHidden(false);
    tableview_->reloadData();
}

void SpecialZoneViewController::showNodata() {
    // An earlier panel is taken out first, or a second empty answer would stack a new one on top
    // of it.
    if (noneView_) noneView_->removeFromSuperview();
    noneView_ = part("noneView", std::make_shared<ui::View>());
    noneView_->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{203, 180, 70, 70});
    picture->setImage(ui::Image::named("ico_exclamationPoint.png"));
    noneView_->addSubview(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect{10, 345, 460, 46});
    label->setText(kNoDataText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor({0.4, 0.4, 0.4, 1});
    label->setBackgroundColor(ui::Color::clear());
    noneView_->addSubview(label);
    view()->addSubview(noneView_);
}

core::Value SpecialZoneViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::requestPage_) return requestPage_value_;
    if (key == shell::names::pageCount_) return pageCount_value_;
    return DetailBaseViewController::valueForKey(key);
}

int SpecialZoneViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(listdata_.size());
}

std::shared_ptr<ui::TableViewCell> SpecialZoneViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<SpecialZoneCell>(
        table.dequeueReusableCell(SpecialZoneCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SpecialZoneCell>();
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const int held = static_cast<int>(listdata_.size());
    // A row outside the list gets the cell without an entry, so that listdata_ isn't read past its
    // end.
    if (ip.row < 0 || ip.row >= held) return cell;
    const core::Value& entry = listdata_[static_cast<std::size_t>(ip.row)];
    ui::RemoteImage::setImage(cell->leftimage(), textOf(entry["ImgUrl"]),
                              ui::Image::named("manage_default.png"));
    cell->label()->setText(textOf(entry["Name"]));
    cell->nightimage()->setImage(ui::Image::named("rightArrow.png"));
    cell->downimage()->setImage(ui::Image::named("Pay_segmentLine.png"));
    // With 10 entries held of 25, drawing row 9 sets page 2 and asks for it; rows 0 to 8 do
    // nothing. requestPage_value_ has to be set first, as requestData sends the page it finds
    // there.
    if (web::shouldRequestNextPage(ip.row, held, totalListCount_, requesting_)) {
        requestPage_value_ = currPage_ + 1;
        requestData();
    }
    return cell;
}

void SpecialZoneViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, false);
    openEntry(ip.row);
}

void SpecialZoneViewController::openEntry(int row) {
    if (row < 0 || row >= static_cast<int>(listdata_.size())) return;
    const core::Value& entry = listdata_[static_cast<std::size_t>(row)];
    auto page = std::make_shared<SpecialZoneDetailViewController>();
    // The address is set before the page enters because its viewDidLoad starts the load. An entry
    // without WapUrl leaves it empty: the page gets its title but loads nothing, and the tap is
    // still reported.
    if (entry.contains("WapUrl")) page->setUrlString_(textOf(entry["WapUrl"]));
    page->enterFromFather(shared_from_this());
    page->titleLabel_()->setText(textOf(entry["Name"]));
    statisticalShufflingFigure(row);
}

void SpecialZoneViewController::statisticalShufflingFigure(int row) {
    if (row < 0 || row >= static_cast<int>(listdata_.size())) return;
    const core::Value& entry = listdata_[static_cast<std::size_t>(row)];
    // The tap travels through the common dictionary, as dataRequest gets only the code and this
    // controller's properties; it has to be stored before the call. A later tap overwrites it.
    CommonClass::getLocCommonDict().set(
        "staticalTapInfo", core::Value::dictionary({{"staticalType", "2"},
                                                    {"staticalCode", textOf(entry["BCode"])},
                                                    {"staticalName", textOf(entry["Name"])}}));
    // Sent without a callback: the server expects no answer to be read.
    CommonClass::dataRequest(102, weakProperties(), CommonClass::RequestCallback());
}

}  // namespace content
