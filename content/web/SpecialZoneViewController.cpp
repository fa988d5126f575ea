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

namespace content {

using dataflow::CommonClass;

namespace {

const ui::Rect kTablePortrait{35, 95, 695, 810}, kTableLandscape{35, 95, 695, 560};
const ui::Rect kNoDataPortrait{150, 193, 742, 847}, kNoDataLandscape{150, 60, 477, 673};

std::string textOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

SpecialZoneViewController::SpecialZoneViewController() = default;

std::shared_ptr<SpecialZoneViewController> SpecialZoneViewController::self() {
    return std::static_pointer_cast<SpecialZoneViewController>(shared_from_this());
}

void SpecialZoneViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText(kTitle);
    backgroundImgView()->setFrame({15, 15, 742, 672});
    tableview_ = std::make_shared<ui::TableView>(kTableLandscape);
    tableview_->setBackgroundColor(ui::Color::clear());
    tableview_->setRowHeight(80);
    tableview_->setScrollsToTop(false);
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tableview_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    tableview_->setHidden(true);
    view()->addSubview(tableview_);
    // A request abandoned through the busy frame delivers nothing: the list may ask again.
    std::weak_ptr<SpecialZoneViewController> weak = self();
    cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [weak](const core::Notification&) {
            if (auto page = weak.lock()) page->requesting_ = false;
        });
    requestData();
}

void SpecialZoneViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    DetailBaseViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    const bool portrait = ui::isPortrait(o);
    if (tableview_) tableview_->setFrame(portrait ? kTablePortrait : kTableLandscape);
    if (noneView_) noneView_->setFrame(portrait ? kNoDataPortrait : kNoDataLandscape);
}

void SpecialZoneViewController::requestData() {
    if (requestPage_value_ == 1) CommonClass::showLoading();
    requesting_ = true;
    CommonClass::dataRequest(91, self(), &SpecialZoneViewController::receivePersonalListData);
}

void SpecialZoneViewController::receivePersonalListData(
    std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    requesting_ = false;
    if (!data) return;
    if (data->intReturn() != 0) {
        showErrorAlert(*data);
        return;
    }
    const core::Value& answer = data->arrayReturnData();
    currPage_ = requestPage_value_;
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
    if (noneView_) noneView_->removeFromSuperview();
    noneView_ = std::make_shared<ui::View>(
        ui::isPortrait(interfaceOrientation()) ? kNoDataPortrait : kNoDataLandscape);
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
    if (key == "requestPage_") return requestPage_value_;
    if (key == "pageCount_") return pageCount_value_;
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
    if (ip.row < 0 || ip.row >= held) return cell;
    const core::Value& entry = listdata_[static_cast<std::size_t>(ip.row)];
    ui::RemoteImage::setImage(cell->leftimage(), textOf(entry["ImgUrl"]),
                              ui::Image::named("manage_default.png"));
    cell->label()->setText(textOf(entry["Name"]));
    cell->nightimage()->setImage(ui::Image::named("rightArrow.png"));
    cell->downimage()->setImage(ui::Image::named("Pay_segmentLine.png"));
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
    if (entry.contains("WapUrl")) page->setUrlString_(textOf(entry["WapUrl"]));
    page->enterFromFather(shared_from_this());
    page->titleLabel_()->setText(textOf(entry["Name"]));
    statisticalShufflingFigure(row);
}

void SpecialZoneViewController::statisticalShufflingFigure(int row) {
    if (row < 0 || row >= static_cast<int>(listdata_.size())) return;
    const core::Value& entry = listdata_[static_cast<std::size_t>(row)];
    CommonClass::getLocCommonDict().set(
        "staticalTapInfo", core::Value::dictionary({{"staticalType", "2"},
                                                    {"staticalCode", textOf(entry["BCode"])},
                                                    {"staticalName", textOf(entry["Name"])}}));
    CommonClass::dataRequest(102, self(), CommonClass::RequestCallback());
}

}  // namespace content
