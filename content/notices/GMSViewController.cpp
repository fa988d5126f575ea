#include "content/notices/GMSViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/notices/NoDataPanel.h"
#include "content/notices/NoticeShell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"
#include "shell/ScreenKit.h"
#include "shell/SystemVersion.h"
#include "shell/widgets/BussinessQueryCell.h"

#include <algorithm>

namespace content {

using dataflow::CommonClass;

namespace {

// The page within the query section's page area and its outer scroller, per orientation.
// The list inside the scroller is as tall as its rows (`placeList`).
const ui::Layout kGmsLayout{
    {"view", {0, 0, 511, 926}, {0, 0, 511, 672}},
    {"GMSScrollView", {19, 0, 492, 926}, {19, 0, 492, 672}},
};
// The list and the scroller's content around the rows, each row's height added to the rows'
// own: after every page the list is as tall as its rows and the content 50 points taller
// (the list's place from the top) in both orientations; a rotation (and the re-layout of
// every appearance) gives portrait 50 points more list and 100 more content.
const ui::LayoutRow kListAfterPage{"tableView", {5, 50, 496, 0}, {5, 50, 496, 0}};
const ui::LayoutRow kContentAfterPage{"content", {0, 0, 511, 50}, {0, 0, 511, 50}};
const ui::LayoutRow kListOnRotation{"tableView", {5, 50, 496, 50}, {5, 50, 496, 0}};
const ui::LayoutRow kContentOnRotation{"content", {0, 0, 511, 150}, {0, 0, 511, 50}};
const ui::Rect kGmsNoDataFrame{0, 0, 477, 673};
// Scrolling the outer scroller closer than this to its end asks for the next page.
constexpr double kGmsNextPageDistance = 600;
constexpr int kLastLineTag = 4901;
const ui::Size kSendSize{80, 33};
constexpr double kSendX = 380;

}  // namespace

GMSViewController::GMSViewController() : shell::OverTimeViewController("GMSViewController") {
    addLayout(kGmsLayout);
}

void GMSViewController::loadView() {
    auto root = part("view", ui::View::make());
    GMSScrollView_ = part("GMSScrollView", std::make_shared<ui::ScrollView>());
    tableView_ = std::make_shared<ui::TableView>(kListAfterPage.landscape);
    GMSScrollView_->addSubview(tableView_);
    root->addSubview(GMSScrollView_);
    setView(root);
}

void GMSViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<GMSViewController>(shared_from_this());
    view()->setBackgroundColor(ui::Color::clear());
    GMSScrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    GMSScrollView_->setBackgroundColor(ui::Color::clear());
    // A first page shorter than the scroller (portrait) would leave it still, and the next
    // page is asked for only by scrolling near the content's end: the scroller always takes
    // vertical drags, springing back, as a longer list does past its end.
    GMSScrollView_->setAlwaysBounceVertical(true);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The outer scroller scrolls; the table is as tall as its rows.
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    currPage_value_ = 1;
    observe(kCancelNotification, &GMSViewController::receivedCancelNotification);
}

void GMSViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    if (isFirstLoading_ != 0) return;
    view()->setHidden(true);
    requestSMSData();
}

void GMSViewController::receivedCancelNotification() {
    // The abandoned page is asked for again by the next scroll or appearance.
    if (isLoading_ && currPage_value_ > 1 && isFirstLoading_) --currPage_value_;
    isLoading_ = 0;
}

void GMSViewController::requestSMSData() {
    if (isLoading_) return;
    const core::Value stored = CommonClass::getLocCommonDict().get("localCusion")["gmsInfo"];
    if (stored.isDictionary()) {
        auto result = std::make_shared<dataflow::DataStruct>();
        result->setArrayReturnData(stored);
        receiveSMSData(result);
        return;
    }
    requestSMSbyTiming(0);
}

void GMSViewController::requestSMSbyTiming(int flag) {
    if (flag == 0) CommonClass::showLoading();
    cusionFlag_value_ = flag;
    isLoading_ = 1;
    request(kCode, &GMSViewController::receiveSMSData);
}

void GMSViewController::receiveSMSData(std::shared_ptr<dataflow::DataStruct> result) {
    isLoading_ = 0;
    if (result && result->CusionMess() == 200) {
        CommonClass::disappearLoading();
        requestSMSbyTiming(0);
        return;
    }
    const core::Value* answer = acceptAnswer(result);
    if (!answer) {
        // A failed page is asked for again by the next scroll; a failed first page by the
        // next appearance.
        if (result && currPage_value_ > 1) --currPage_value_;
        return;
    }
    isFirstLoading_ = 1;
    view()->setHidden(false);
    receiveArray_value_ = *answer;
    const core::Value& entries = receiveArray_value_["InstructionList"];
    const bool empty = !entries.isArray() || entries.asArray().empty();
    if (currPage_value_ == 1 && empty && list_.size() == 0) {
        if (!noDataPanel_) {
            tableView_->removeFromSuperview();
            noDataPanel_ = makeNoDataPanel(kGmsNoDataFrame);
            view()->addSubview(noDataPanel_);
        }
        return;
    }
    if (currPage_value_ == 1) {
        list_.clear();
        received_ = 0;
        lastPageReached_ = false;
        totalCount_value_ = int(receiveArray_value_["TotalCount"].asInteger());
        selectCount_value_ = -1;
    }
    // Entries dropped for a missing value still count as received, and an empty later page
    // means the server has no more: either way no page past the last is asked for.
    if (empty) lastPageReached_ = true;
    received_ += entries.isArray() ? int(entries.asArray().size()) : 0;
    list_.append(entries);
    tableView_->reloadData();
    placeList(kListAfterPage, kContentAfterPage, interfaceOrientation());
}

double GMSViewController::tableContentHeight() const {
    double height = 0;
    for (const auto& name : list_.names) height += smsRowHeight(name);
    return height;
}

void GMSViewController::placeList(const ui::LayoutRow& list, const ui::LayoutRow& content,
                                  ui::InterfaceOrientation o) {
    const double rows = tableContentHeight();
    const ui::Rect frame = list.frameFor(o);
    tableView_->setFrame({frame.x(), frame.y(), frame.width(), frame.height() + rows});
    const ui::Rect around = content.frameFor(o);
    GMSScrollView_->setContentSize({around.width(), around.height() + rows});
}

bool GMSViewController::hasMorePages() const {
    return !lastPageReached_ && received_ < totalCount_value_;
}

void GMSViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                  double duration) {
    shell::OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    placeList(kListOnRotation, kContentOnRotation, o);
}

void GMSViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != GMSScrollView_.get()) return;
    if (scrollView.contentOffset().y <= scrollView.contentSize().height - kGmsNextPageDistance)
        return;
    if (!hasMorePages() || isLoading_) return;
    ++currPage_value_;
    requestSMSData();
}

double GMSViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    const size_t row = size_t(ip.row);
    return row < list_.size() ? smsRowHeight(list_.names[row]) : 65;
}

std::shared_ptr<ui::TableViewCell> GMSViewController::cellForRow(ui::TableView& table,
                                                                 const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<shell::BussinessQueryCell>(
        table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = shell::BussinessQueryCell::fromInterfaceFile(kCellIdentifier);
    // Filled every time, so a reused row shows and sends its own instruction.
    const size_t row = size_t(ip.row);
    if (row >= list_.size()) return cell;
    const std::string& name = list_.names[row];
    const int lines = smsNameLines(name);
    const double rowHeight = smsRowHeight(name);

    cell->dLineLabel()->setHidden(true);
    cell->dLineLabel_top()->setHidden(true);
    cell->detailView()->setFrame(ui::Rect{0, 0, 460, 2});
    cell->detailView()->setImage(ui::Image::named("FAQ_segmentLine.png"));

    auto& title = *cell->labelTitleName();
    title.setText(name);
    title.setFont(smsNameFont());
    title.setTextColor(ui::Color::white(0.2, 1));
    auto& text = *cell->labelTitleDate();
    text.setText(list_.texts[row]);
    text.setFont(ui::Font::systemFont(14));
    text.setTextColor(ui::Color::white(0.4, 1));
    if (lines == 1) {
        title.setNumberOfLines(1);
        title.setFrame(ui::Rect{10, 15, kSmsNameWidth, 21});
        text.setFrame(ui::Rect{10, 35, kSmsNameWidth, 21});
    } else {
        const double lineHeight = ui::TextMetrics::current().lineHeight(smsNameFont());
        title.setNumberOfLines(0);
        title.setLineBreakMode(ui::LineBreakMode::WordWrap);
        // Never shorter than the name's lines in the fonts the renderer really uses.
        const double nameHeight = std::max(lineHeight * (lines - 1) + 21, lineHeight * lines);
        title.setFrame(ui::Rect{10, 15, kSmsNameWidth, nameHeight});
        text.setFrame(ui::Rect{10, lineHeight * (lines - 1) + 40, 215, 21});
    }

    // The last row closes the list with a second line.
    auto last = cell->contentView()->viewWithTag(kLastLineTag);
    if (row + 1 == list_.size()) {
        if (!last) {
            auto line = std::make_shared<ui::ImageView>(ui::Rect{});
            line->setImage(ui::Image::named("FAQ_segmentLine.png"));
            line->setTag(kLastLineTag);
            cell->contentView()->addSubview(line);
            last = line;
        }
        last->setFrame(ui::Rect{0, rowHeight - 3, 480, 2});
    } else if (last) {
        last->removeFromSuperview();
    }

    auto button = cell->button();
    const bool sent = list_.edits[row] == "1";
    button->setHidden(false);
    button->setTag(int(row));
    button->setFrame(
        ui::Rect{kSendX, (rowHeight - kSendSize.height) / 2, kSendSize.width, kSendSize.height});
    button->setTitle(sent ? kSentTitle : kSendTitle);
    // A deep blue: the title reads on the list's pale rows at more than 5 to 1.
    button->setTitleColor(ui::Color::rgb255(0, 90, 170));
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setUserInteractionEnabled(!sent);
    button->removeAllTargets();
    const std::function<void(ui::Control&)> send =
        bindWeak<GMSViewController, ui::Control&>([](GMSViewController& self, ui::Control& sender) {
            self.sendSMS(std::dynamic_pointer_cast<ui::Button>(sender.shared_from_this()));
        });
    button->addTarget(ui::TouchUpInside, send);

    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

void GMSViewController::sendSMS(const std::shared_ptr<ui::Button>& sender) {
    if (!sender) return;
    const int row = sender->tag();
    if (row < 0 || size_t(row) >= list_.size()) return;
    selectCount_value_ = row;
    cellBt_value_ = sender;
    const bool composerExists = shell::systemMajorVersion() >= kComposerSystemVersion;
    if (composerExists && ui::MessageComposeViewController::canSendText()) {
        displaySMSComposerSheet();
        return;
    }
    auto alert = ui::AlertView::create("", composerExists ? kCannotSendText : kNoComposerText,
                                       alertDelegate(), "确定");
    alert->show();
}

void GMSViewController::displaySMSComposerSheet() {
    auto composer = ui::ViewController::make<ui::MessageComposeViewController>();
    composer->setBody(list_.texts[size_t(selectCount_value_)]);
    composer->setRecipients({kServiceNumber});
    composer->setMessageComposeDelegate(
        std::static_pointer_cast<GMSViewController>(shared_from_this()));
    presentModal(composer, true);
}

void GMSViewController::didFinish(ui::MessageComposeViewController&,
                                  ui::MessageComposeResult result) {
    const int row = selectCount_value_;
    if (result == ui::MessageComposeResult::Sent && row >= 0 && size_t(row) < list_.size()) {
        // The row remembers it, so its control keeps the state when the row is shown again.
        // assign(count, char): GCC 12's -Wrestrict misreads the literal assignment at -O2.
        list_.edits[size_t(row)].assign(1, '1');
        if (cellBt_value_ && cellBt_value_->tag() == row) {
            cellBt_value_->setTitle(kSentTitle);
            cellBt_value_->setUserInteractionEnabled(false);
        }
    }
    dismissModal(true);
}

core::Value GMSViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::currPage_) return core::Value(currPage_value_);
    if (key == shell::names::cusionFlag_) return core::Value(cusionFlag_value_);
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace content
