#include "content/notices/NewsViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "content/notices/NoDataPanel.h"
#include "content/notices/NoticeReadMarks.h"
#include "content/notices/NoticeShell.h"
#include "platform/core/Background.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenKit.h"
#include "shell/widgets/BusinessViewCell.h"

#include <system_error>

namespace content {

using dataflow::CommonClass;

namespace {

// The list in the page's content view, per orientation.
const ui::Layout kNewsLayout{
    {"contentTableView", {15, 80, 706, 840}, {15, 80, 706, 582}},
};
const ui::Rect kNewsNoDataFrame{150, 60, 477, 673};

}  // namespace

NewsViewController::NewsViewController() : shell::DetailBaseViewController("NewsViewController") {
    addLayout(kNewsLayout);
    observe(kCancelNotification, &NewsViewController::receivedCancelNotification);
}

void NewsViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    // A notice opens as a web page: the engine loads ahead, while the list comes.
    ui::WebView::prepareEngine();
    titleLabel_()->setText(CommonClass::getGridString(9));
    auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
    contentTableView_ = part("contentTableView", std::make_shared<ui::TableView>());
    contentTableView_->setBackgroundColor(ui::Color::clear());
    contentTableView_->setTableFooterView(ui::View::make(ui::Rect{}));
    contentTableView_->setRowHeight(kRowHeight);
    contentTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    contentTableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    backgroundView()->addSubview(contentTableView_);
}

void NewsViewController::goBack() {
    if (isLoading_) core::NotificationCenter::defaultCenter().post(kCancelNotification);
    shell::DetailBaseViewController::goBack();
}

void NewsViewController::receivedCancelNotification() {
    // The abandoned page is asked for again by the next last row.
    if (isLoading_ && currPage_value_ > 1) --currPage_value_;
    isLoading_ = 0;
}

void NewsViewController::requestDataByCode(int code) {
    CommonClass::showLoading();
    isLoading_ = 1;
    request(code, &NewsViewController::receiveData);
}

void NewsViewController::receiveData(std::shared_ptr<dataflow::DataStruct> result) {
    isLoading_ = 0;
    const core::Value* answer = acceptAnswer(result);
    if (!answer) {
        // A failed page is asked for again by the next last row.
        if (result && currPage_value_ > 1) --currPage_value_;
        return;
    }
    view();
    const core::Value& data = *answer;
    totalCount_ = int(data["TotalCount"].asInteger());
    core::Array page;
    if (data["BusinessList"].isArray()) page = data["BusinessList"].asArray();
    mbInfoRefresh(page, 0);
    if (!CommonClass::isGuest()) mbInfoRefresh(page, 1);
    for (auto& notice : page) listArray_.push_back(std::move(notice));
    if (!listArray_.empty()) {
        contentTableView_->reloadData();
    } else if (!noDataPanel_) {
        // Only an empty list shows the panel, in place of the table.
        noDataPanel_ = makeNoDataPanel(kNewsNoDataFrame);
        contentTableView_->setHidden(true);
        view()->addSubview(noDataPanel_);
    }
}

void NewsViewController::reloadMore() {
    if (int(listArray_.size()) >= totalCount_ || isLoading_) return;
    ++currPage_value_;
    requestDataByCode(kCode);
}

void NewsViewController::mbInfoRefresh(core::Array& notices, int switchType) {
    const core::Dictionary store = dataflow::MessageStore::read();
    const std::string key =
        switchType == 0 ? dataflow::MessageStore::kGuestList : CommonClass::getMainMobileNumber();
    applyReadMarks(notices, readMarkList(store, key));
}

std::shared_ptr<ui::TableViewCell> NewsViewController::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<shell::BusinessViewCell>(
        table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = shell::BusinessViewCell::fromInterfaceFile(kCellIdentifier);
    const size_t row = size_t(ip.row);
    const core::Value& notice = row < listArray_.size() ? listArray_[row] : core::Value::null();

    auto& name = *cell->productNameLabel();
    name.setTextColor(ui::Color::white(0.2, 1));
    name.setFont(ui::Font::boldSystemFont(18));
    auto& intro = *cell->productIntroLabel();
    intro.setTextColor(ui::Color::white(0.6, 1));
    intro.setFont(ui::Font::systemFont(14));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setBackgroundColor(ui::Color::clear());

    const bool unread = notice["ReadStaus"].toString() == "0";
    const double x = unread ? 30 : 10;
    cell->iconImgView()->setFrame(ui::Rect{10, 25, 16, 16});
    cell->iconImgView()->setImage(unread ? ui::Image::named("messageUnreadPoint.png") : nullptr);
    cell->iconImgView()->setHidden(!unread);
    name.setFrame(ui::Rect{x, 10, 602, 30});
    name.setText(notice["ProductName"].toString());
    intro.setFrame(ui::Rect{x, 40, 602, 20});
    intro.setText(notice["OnlineDate"].toString());

    if (row + 1 == listArray_.size()) reloadMore();
    return cell;
}

void NewsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    const size_t row = size_t(ip.row);
    if (row >= listArray_.size()) return;
    selectCount_value_ = ip.row;
    core::Value& notice = listArray_[row];
    if (notice["ReadStaus"].toString() == "0") {
        notice.set("ReadStaus", "1");
        table.reloadData();
        setReadForItem();
    }
    openNoticeDetail(shared_from_this(), notice, kDetailCode, false);
}

void NewsViewController::setReadForItem() {
    if (selectCount_value_ < 0 || size_t(selectCount_value_) >= listArray_.size()) return;
    const std::string productId = listArray_[size_t(selectCount_value_)]["ProductId"].toString();
    const bool guest = CommonClass::isGuest();
    const std::string number = guest ? std::string() : CommonClass::getMainMobileNumber();
    auto mark = [productId, guest, number] {
        markNoticeRead(productId, guest, number);
        // Found or not, the home page recounts and the badge goes down by one.
        core::RunLoop::main().post([] { noticeReadRefresh(); });
    };
    // With no worker to be had the notice is marked here rather than left unread.
    try {
        core::background::run(mark);
    } catch (const std::system_error&) {
        mark();
    }
}

core::Value NewsViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::currPage_) return core::Value(currPage_value_);
    if (key == shell::names::bussinessDirCode_) return core::Value(bussinessDirCode_value_);
    return shell::DetailBaseViewController::valueForKey(key);
}

bool NewsViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == shell::names::currPage_) {
        currPage_value_ = int(value.asInteger());
        return true;
    }
    if (key == shell::names::bussinessDirCode_) {
        bussinessDirCode_value_ = value.toString();
        return true;
    }
    if (key == "requestDataByCode") {
        requestDataByCode(int(value.asInteger()));
        return true;
    }
    return shell::DetailBaseViewController::setValueForKey(key, value);
}

}  // namespace content
