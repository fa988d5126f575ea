/*
 * Fetches the whole record list in one request, then reveals it in steps without asking again.
 * viewDidLoad builds the views and sends the request; the answer adds the table and the
 * back-to-top bar, or a message when the list is empty. Building the last row raises page_, but
 * the table keeps rowsShown_ rows until a pull past the end reloads it. loadingMore_ blocks that
 * pull during a reload, while the user scrolls back, and when the records already fit. scroll_
 * holds the number of the row built last, by which the scroll handler knows the end is reached.
 */
#include "queries/itemised/NoticeDetailViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "queries/itemised/NoticeCell.h"

#include <cmath>

namespace queries {

using dataflow::CommonClass;
namespace looks = shell::looks;

namespace {

// The vertical offset of the previous scroll, shared by every records page.
double previousOffsetY = 0;

// The paper picture behind the records starts 5 points above the table and ends 5 points
// below it, inside the page: 850 (590) high from y 94 it ran past the page's foot.
const ui::Layout kNoticeDetailLayout{
    {"view", {0, 6, 495, 913}, {0, 6, 495, 660}},
    {"picture", {0, 94, 490, 814}, {0, 94, 490, 566}},
    {"table", {10, 99, 470, 804}, {10, 99, 470, 556}},
};

}  // namespace

NoticeDetailViewController::NoticeDetailViewController()
    : shell::OverTimeViewController("NoticeDetailViewController") {
    addLayout(kNoticeDetailLayout);
}

const ui::Layout& NoticeDetailViewController::layoutTable() {
    return kNoticeDetailLayout;
}

// Heights follow the line counts in NoticeCell::showRecord: two lines end at 50 in a row of 60,
// three at 70 in one of 80, four at 90 in one of 100. Change both together.
int NoticeDetailViewController::cellHeightForType(const std::string& type) {
    if (type == "02" || type == "03" || type == "04" || type == "05") return 80;
    if (type == "06") return 100;
    return 60;
}

// The first character is skipped unread, and reading stops at the first non-digit: "07" gives 7,
// "0x" gives 0. The bound on n is tested before each digit, so the result stays at or below 9999
// and cannot overflow.
int NoticeDetailViewController::typeNumber(const std::string& code) {
    if (code.size() < 2) return 0;
    int n = 0;
    for (std::size_t i = 1; i < code.size() && code[i] >= '0' && code[i] <= '9' && n < 1000; ++i)
        n = n * 10 + (code[i] - '0');
    return n;
}

// The controller must already be owned by a shared_ptr when its view loads, because viewDidLoad
// calls this.
std::shared_ptr<NoticeDetailViewController> NoticeDetailViewController::self() {
    return std::static_pointer_cast<NoticeDetailViewController>(shared_from_this());
}

void NoticeDetailViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    const auto& root = part("view", view());
    root->setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    page_ = kPageStep;
    // The type dictionary is read once, here. Setting littview_ after the view has loaded changes
    // neither the title nor codestring_.
    const core::Value& type = littview_.at(0);
    codestring_ = type["Code"].toString();

    auto line = std::make_shared<ui::ImageView>(ui::Rect{10, 72, 470, 2});
    line->setImage(ui::Image::named("news_segmentLine.png"));
    root->addSubview(line);

    auto title = ui::makeLabel(ui::Look()
                                   .font(ui::Font::withName("Helvetica Neue", 20))
                                   .textColor(ui::Color::black())
                                   .text(type["Name"].toString()),
                               ui::Rect{60, 20, 380, 40});
    title->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(title);

    auto back = ui::Button::create(ui::ButtonType::Custom, {1, 7, 45, 35});
    back->setImage(ui::Image::named("back_bt.png"));
    back->setImageEdgeInsets({10, 10, 0, 10});
    // The button handlers hold the controller weakly. The controller keeps these views alive, so a
    // strong capture would form a cycle and neither would be freed.
    std::weak_ptr<NoticeDetailViewController> weak = self();
    back->addTarget(ui::TouchDown, [weak] {
        if (auto s = weak.lock()) s->goBack();
    });
    root->addSubview(back);

    imagess = part("picture", std::make_shared<ui::ImageView>());
    if (auto picture = ui::Image::named("recipe.png"))
        imagess->setImage(picture->stretchableImage(0, 0));
    root->addSubview(imagess);

    _TableView = part("table", std::make_shared<ui::TableView>());
    _TableView->setBackgroundColor(ui::Color::white());
    _TableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _TableView->setScrollsToTop(true);
    _TableView->setDataSource(weak);
    _TableView->setTableDelegate(weak);

    tableviewBacktop = std::make_shared<ui::View>();
    tableviewBacktop->setHidden(true);
    tableviewBacktop->setBackgroundColor(ui::Color::white(0.4, 0.8));
    // The bar needs its frame before the button is made, since the button copies its width from
    // it.
    placeBackTopBar();
    auto top = ui::Button::create(ui::ButtonType::Custom,
                                  {0, 0, tableviewBacktop->frame().size.width, 39});
    top->setTitle("回到顶部");
    top->setTitleColor(ui::Color::white());
    top->titleLabel()->setFont(ui::Font::withName("Helvetica Neue", 16));
    top->setBackgroundColor(ui::Color::clear());
    top->addTarget(ui::TouchDown, [weak] {
        if (auto s = weak.lock()) s->doloaf();
    });
    tableviewBacktop->addSubview(top);

    Screen_adaptation();

    // The type is checked before the loading sign is shown, so an unusable code sends no request.
    // The table has not been added to the page yet, so the message stands alone.
    tyteclass_ = typeNumber(codestring_);
    if (tyteclass_ < 1 || tyteclass_ > 7) {
        // No business code answers such a type: the page says it has no records.
        showNodata();
        return;
    }
    CommonClass::showLoading();
    request(6300 + tyteclass_, &NoticeDetailViewController::receivePersonalListData);
}

// With the table 804 high, the bar runs from y 864 to 904, over the foot of the table, which ends
// at 903. With a height of 556 it runs from 616 to 656.
void NoticeDetailViewController::placeBackTopBar() {
    const ui::Rect t = _TableView->frame();
    tableviewBacktop->setFrame({9, t.size.height + 60, t.size.width + 4, 40});
}

// Table heights here match those in the layout, so the bar placed earlier from the table's height
// stays right.
void NoticeDetailViewController::Screen_adaptation() {
    const auto o = ui::Application::shared().statusBarOrientation();
    imagess->setFrame(kNoticeDetailLayout.find("picture")->frameFor(o));
    _TableView->setFrame(ui::isPortrait(o) ? ui::Rect{9, 99, 470, 804} : ui::Rect{9, 99, 470, 556});
}

void NoticeDetailViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                           double) {
    // Before the view loads there is neither table nor bar to place. Afterwards the bar follows
    // whatever frame the table has at this moment.
    if (!isViewLoaded()) return;
    placeBackTopBar();
}

void NoticeDetailViewController::receivePersonalListData(
    std::shared_ptr<dataflow::DataStruct> data) {
    const core::Value* answer = acceptAnswer(data);
    if (!answer) return;
    const core::Value& list = (*answer)["DetailList"];
    // A missing or wrongly typed list becomes an empty array, so it ends in the no-records
    // message.
    listdata_ = list.isArray() ? list : core::Value::array();
    // Seven records make page_ 7; forty-five leave it at 20.
    if (recordCount() < page_) page_ = recordCount();
    if (recordCount() == 0) {
        showNodata();
        return;
    }
    // The bar is added after the table so that it lies on top of it.
    view()->addSubview(_TableView);
    view()->addSubview(tableviewBacktop);
    reloadTable();
}

void NoticeDetailViewController::showNodata() {
    noDataView = std::make_shared<ui::View>(ui::Rect{0, 60, 477, 673});
    noDataView->setBackgroundColor(ui::Color::clear());
    noDataView->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("ico_exclamationPoint.png")), {203, 180, 70, 70}));
    auto text =
        ui::makeLabel(looks::greyLabel(18, 0.4).text("尊敬的用户，您本月暂无该类详单记录。"),
                      ui::Rect{10, 345, 460, 46});
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setNumberOfLines(0);
    text->setLineBreakMode(ui::LineBreakMode::WordWrap);
    noDataView->addSubview(text);
    view()->addSubview(noDataView);
}

// This must not return page_: cellForRow raises page_ while the table is asking for rows, and the
// table would then be told of rows it was not loaded with.
int NoticeDetailViewController::numberOfRows(ui::TableView&, int) {
    return rowsShown_;
}

void NoticeDetailViewController::reloadTable() {
    // The one place where a grown page_ takes effect.
    rowsShown_ = page_;
    _TableView->reloadData();
}

double NoticeDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    cellheight_ = cellHeightForType(codestring_);
    return cellheight_;
}

double NoticeDetailViewController::heightForHeader(ui::TableView&, int) {
    return page_ > 0 ? kHeaderHeight : 0;
}

ui::ViewPtr NoticeDetailViewController::viewForHeader(ui::TableView& table, int) {
    if (page_ <= 0) return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 3, 320, 52});
    header->setBackgroundColor(ui::Color::white());
    header->addSubview(ui::makeLabel(
        looks::greyLabel(14, 0.6).text("客户姓名：" +
                                       CommonClass::getLocCommonDict().string("B003-1")),
        ui::Rect{5, 3, 300, 25}));
    header->addSubview(ui::makeLabel(
        looks::greyLabel(14, 0.6).text("手机号码：" + CommonClass::getMainMobileNumber()),
        ui::Rect{5, 25, 200, 25}));
    auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 54, table.frame().size.width, 1});
    line->setImage(ui::Image::named("Pay_segmentLine.png"));
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> NoticeDetailViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& ip) {
    cellheight_ = cellHeightForType(codestring_);
    auto cell = std::dynamic_pointer_cast<NoticeCell>(
        table.dequeueReusableCell(NoticeCell::kRecordIdentifier));
    // All rows of a page share one type and so one height, which lets a reused cell keep the
    // layout it was built with.
    if (!cell)
        cell = std::make_shared<NoticeCell>(ui::TableViewCellStyle::Default,
                                            NoticeCell::kRecordIdentifier, cellheight_);
    cell->showRecord(codestring_, listdata_[static_cast<std::size_t>(ip.row)]);
    // Set on each use, because a reused cell still has the shade of its former row.
    cell->backgdetailimage->setBackgroundColor(ip.row % 2 == 1 ? ui::Color::white(0.95, 1)
                                                               : ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->imagedown->setImage(ui::Image::named("Pay_segmentLine.png"));

    // The last row shown grows the page; all records are held already.
    if (ip.row == page_ - 1) {
        // With 45 records, building row 19 raises page_ from 20 to 40 and adds the footer. After
        // the reload, row 39 raises it to 60, which is cut to 45. Until a reload, row 19 no longer
        // matches page_ - 1, so building it again does not grow the page twice.
        page_ += kPageStep;
        if (page_ > recordCount()) {
            page_ = recordCount();
            // Nothing to pull up for when the shown rows fit in the table below its header.
            const double room = table.frame().size.height - kHeaderHeight;
            // With a table 804 high and rows of 80, (804 - 55) / 80 gives 9 whole rows: nine
            // records or fewer block the pull, ten do not.
            loadingMore_ = page_ <= static_cast<int>(room / cellheight_);
        } else {
            createTableFooter();
        }
    }
    // This is the row built last, not the highest so far, so it falls again when earlier rows are
    // rebuilt on the way up.
    scroll_ = ip.row + 1;
    return cell;
}

void NoticeDetailViewController::createTableFooter() {
    footer_ = std::make_shared<ui::View>(ui::Rect{0, 0, _TableView->frame().size.width, 40});
    footer_->setBackgroundColor(ui::Color::clear());
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{140, 5, 15, 30});
    arrow->setImage(ui::Image::named("upmark.png"));
    footer_->addSubview(arrow);
    footer_->addSubview(ui::makeLabel(looks::greyLabel(14, 0.6).text("向上滑动刷新更多"),
                                      ui::Rect{170, 0, 150, 40}));
    _TableView->setTableFooterView(footer_);
}

void NoticeDetailViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (loadingMore_) return;
    const double y = scroll.contentOffset().y;
    const double height = scroll.frame().size.height;
    // The first test means the table was pulled past its end; the second, that page_ rows are
    // taller than the table, as 20 rows of 80 (1600) are against 804.
    if (y > scroll.contentSize().height - height &&
        std::floor(height) < static_cast<double>(cellheight_) * page_)
        loadDataBegin();
}

void NoticeDetailViewController::loadDataBegin() {
    if (loadingMore_) return;
    loadingMore_ = true;
    if (footer_) {
        auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray,
                                                               ui::Rect{75, 0, 20, 20});
        spinner->startAnimating();
        footer_->addSubview(spinner);
    }
    // The reload runs before loadDataEnd, so a drag that ends during it is ignored. No request is
    // made, as listdata_ already holds the records.
    reloadTable();
    loadDataEnd();
}

void NoticeDetailViewController::loadDataEnd() {
    loadingMore_ = false;
    // A fresh footer replaces the one used during the reload; scrollViewDidScroll removes it once
    // the last record's row is the latest built.
    createTableFooter();
}

void NoticeDetailViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double y = scroll.contentOffset().y;
    const double height = scroll.frame().size.height;
    // At the end of the records the bar depends only on depth, not direction: it shows once the
    // offset exceeds one table height. The hint to pull for more is removed.
    if (scroll_ == recordCount()) {
        tableviewBacktop->setHidden(!(y > height));
        loadingMore_ = false;
        if (footer_) {
            footer_.reset();
            _TableView->setTableFooterView(nullptr);
        }
        return;
    }
    if (y <= height) {
        tableviewBacktop->setHidden(true);
        loadingMore_ = false;
        return;
    }
    // Moving down hides the bar and allows loading. Moving up by more than 10 points between two
    // calls shows it and blocks loading: 1000 to 985 does, 1000 to 995 changes neither. The stored
    // offset moves on each time, so small steps do not add up.
    if (y >= previousOffsetY) {
        tableviewBacktop->setHidden(true);
        loadingMore_ = false;
    } else if (previousOffsetY - y > 10) {
        tableviewBacktop->setHidden(false);
        loadingMore_ = true;
    }
    previousOffsetY = y;
}

void NoticeDetailViewController::doloaf() {
    // The target is the top of the section header, so the customer's name and number come back
    // into view.
    _TableView->setContentOffset({0, _TableView->rectForHeaderInSection(0).origin.y}, false);
    tableviewBacktop->setHidden(true);
}

void NoticeDetailViewController::enterFromFather(
    const std::shared_ptr<ui::ViewController>& parent) {
    if (!parent) return;
    // The layout is applied before the view is added, and the transition is set on the parent's
    // view before its content changes. The appearance calls come in a begin and end pair, as in
    // goBack.
    applyLayout();
    ui::fade(*parent->view(), ui::Transition::kFromRight, 0.4, "animation");
    parent->view()->addSubview(view());
    parent->addChildViewController(shared_from_this());
    setSuperViewController(parent);
    beginAppearance(true, false);
    endAppearance(false);
}

void NoticeDetailViewController::goBack() {
    // Leaving the parent may drop the last reference to this controller; this one keeps it alive
    // for the calls that follow.
    auto keep = shared_from_this();
    beginAppearance(false, false);
    // The superview has to be read before the view is removed, as there is none afterwards.
    if (auto superview = view()->superview())
        ui::fade(*superview, ui::Transition::kFromLeft, 0.4, "animation");
    removeFromParentViewController();
    view()->removeFromSuperview();
    endAppearance(false);
    // Posted last, when the page is already out of its parent and off the screen.
    core::NotificationCenter::defaultCenter().post(kAddParentGesture);
}

core::Value NoticeDetailViewController::valueForKey(std::string_view key) const {
    if (key == "_codestring") return codestring_;
    if (key == "littview") return littview_;
    return shell::OverTimeViewController::valueForKey(key);
}

bool NoticeDetailViewController::setValueForKey(std::string_view key, const core::Value& value) {
    // Only littview can be written here. The type code is derived from it when the view loads, so
    // a write to "_codestring" goes to the base class.
    if (key == "littview") {
        littview_ = value;
        return true;
    }
    return shell::OverTimeViewController::setValueForKey(key, value);
}

}  // namespace queries
