/*
 * Shows one after-sales point as a title, a back button and a table of field names with values.
 * The opener hands over the point type, list item and place codes first, because loading the view
 * reads the type for the title and sends the request. The answer fills listdic_, and the table is
 * added to the page only then. Each row takes its field name from rowFields and looks up its value
 * by that name, so row count, order, heights and frames all follow from the point type.
 */
#include "places/afterpoints/AfterpointDetailViewController.h"

#include "DataFlow/CommonClass.h"
#include "places/afterpoints/Aftercell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

namespace places {

using dataflow::CommonClass;

namespace {

// These texts are both captions and lookup keys into listdic_, so changing one also loses its
// value. The order matters too: rowFields picks by position, and the row code treats rows from 3
// on, and row 4, differently.
const char* const kFields[6] = {"网点名称", "营业时间", "详细地址",
                                "网点性质", "受理品牌", "服务热线"};

const ui::Layout kAfterpointDetailLayout{
    {"view", {0, 5, 495, 913}, {0, 5, 495, 660}},
    {"title", {100, 10, 300, 40}, {100, 10, 300, 40}},
    {"back", {1, 7, 100, 35}, {1, 7, 100, 35}},
    {"table", {0, 61, 485, 837}, {0, 61, 485, 560}},
};

}  // namespace

AfterpointDetailViewController::AfterpointDetailViewController()
    : OverTimeViewController("AfterpointDetailViewController") {
    addLayout(kAfterpointDetailLayout);
}

const ui::Layout& AfterpointDetailViewController::layoutTable() {
    return kAfterpointDetailLayout;
}

// With no list item handed over, listarray_ is empty and the point counts as own-brand, which
// gives the four-row form.
bool AfterpointDetailViewController::isTerminal() const {
    return !listarray_.empty() && listarray_[0].toString() == "0";
}

std::vector<std::string> AfterpointDetailViewController::rowFields() const {
    if (isTerminal()) return {kFields, kFields + 6};
    return {kFields[0], kFields[1], kFields[2], kFields[5]};
}

// The width of 390 equals that of the value label in cellForRow; the two must change together, or
// the measured height no longer fits the wrapped text.
double AfterpointDetailViewController::valueHeight(const std::string& text) {
    return ui::TextMetrics::current().measure(text, ui::Font::withName("arial", 20), 390).height;
}

// A height above 30 adds a line break and indent after the colon: 23 gives "field:", 46 gives
// "field:" followed by a second line.
std::string AfterpointDetailViewController::caption(const std::string& field, double height) {
    return height > 30 ? field + ":\n  " : field + ":";
}

// A field missing from the answer reads as an empty string, so its row still appears with a bare
// caption.
std::string AfterpointDetailViewController::valueOf(const std::string& field) const {
    const core::Value* v = listdic_.find(field);
    return v ? v->toString() : std::string();
}

void AfterpointDetailViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    auto root = part("view", view());
    root->setBackgroundColor({0.98, 0.98, 0.98, 1});
    root->addSubview(ui::makeImageView(shell::looks::separatorLine(), {0, 58, 485, 2}));
    title_ =
        part("title", ui::makeLabel(ui::Look()
                                        .font(ui::Font::withName("Helvetica Neue", 20))
                                        .alignment(ui::TextAlignment::Center)
                                        .text(isTerminal() ? "终端售后点" : "自主品牌终端售后点")));
    root->addSubview(title_);
    auto back =
        part("back", ui::makeButton(shell::looks::backButton().imageInsets({10, 0, 0, 75})));
    back->addTarget(ui::TouchDown, bindWeak(&AfterpointDetailViewController::goBack));
    root->addSubview(back);
    // shared_from_this needs a shared_ptr to own the page already, so this cannot move into the
    // constructor.
    const auto self = std::static_pointer_cast<AfterpointDetailViewController>(shared_from_this());
    tableview_ = part("table", std::make_shared<ui::TableView>());
    tableview_->setBackgroundColor(ui::Color::clear());
    tableview_->setRowHeight(80);
    tableview_->setScrollEnabled(false);
    tableview_->setAllowsSelection(false);
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableview_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    CommonClass::showLoading();
    request(89, &AfterpointDetailViewController::receivePersonalListData);
}

void AfterpointDetailViewController::receivePersonalListData(
    std::shared_ptr<dataflow::DataStruct> data) {
    const core::Value* accepted = acceptAnswer(data);
    if (!accepted) return;
    const core::Value& answer = *accepted;
    // An answer of another shape becomes an empty dictionary, which the next test treats as
    // nothing to show.
    listdic_ = answer.isDictionary() ? answer.asDictionary() : core::Dictionary{};
    if (!listdic_.empty() && isViewLoaded()) {
        tableview_->reloadData();
        // The superview test keeps a repeated answer from adding the table a second time.
        if (!tableview_->superview()) view()->addSubview(tableview_);
    }
}

int AfterpointDetailViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(rowFields().size());
}

// The first three rows are fixed at 80. Later rows add 55 to the text height, so a value 46 high
// gives a row of 101, and an empty one gives 55.
double AfterpointDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 3) return 80;
    const std::string value = valueOf(rowFields()[static_cast<size_t>(ip.row)]);
    return value.empty() ? 55 : valueHeight(value) + 55;
}

std::shared_ptr<ui::TableViewCell> AfterpointDetailViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<Aftercell>(table.dequeueReusableCell("call"));
    if (!cell) cell = std::make_shared<Aftercell>("call");
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const std::string field = rowFields()[static_cast<size_t>(ip.row)];
    const std::string value = valueOf(field);
    const double v = valueHeight(value);
    cell->name->setText(caption(field, v));
    cell->time->setText(value);
    cell->imagedown->setImage(ui::Image::named("Pay_segmentLine.png"));
    // Only a terminal point's detail lays its value rows out by their measured height.
    const bool measured = isTerminal() && ip.row >= 3;
    // Both branches set both frames, since a recycled cell still carries the frames of its former
    // row.
    if (measured) {
        const bool brands = isTerminal() && ip.row == 4;
        cell->time->setFrame({100, 10, 390, brands && v >= 30 ? v + 15 : v + 35});
        // The line sits on the last point of the row: for v = 46 it is at 100 in a row 101 high.
        cell->imagedown->setFrame({0, v + 54, 495, 1});
    } else {
        cell->time->setFrame({100, 10, 390, 60});
        cell->imagedown->setFrame({0, 79, 495, 1});
    }
    return cell;
}

// The layout is applied before the view joins the parent's view. Without a parent nothing happens.
void AfterpointDetailViewController::enterFromFather(
    const std::shared_ptr<ui::ViewController>& parent) {
    if (!parent) return;
    applyLayout();
    parent->view()->addSubview(view());
    parent->addChildViewController(shared_from_this());
    setSuperViewController(parent);
}

// Undoes enterFromFather: the controller link goes first, then the view, which is touched only if
// it was loaded.
void AfterpointDetailViewController::goBack() {
    removeFromParentViewController();
    if (isViewLoaded()) view()->removeFromSuperview();
}

core::Value AfterpointDetailViewController::valueForKey(std::string_view key) const {
    if (key == "listarray") return core::Value(listarray_);
    if (key == "ProvCode") return provCode_;
    if (key == "CityCode") return cityCode_;
    return OverTimeViewController::valueForKey(key);
}

}  // namespace places
