/*
 * Shows the gift categories as a three-level tree that opens and closes inside one flat table.
 * mallCategoryRows turns the answer into linked nodes, and rows_ holds just the nodes visible at
 * the moment, beginning with the top level. Tapping a node with a child list inserts its children
 * below it or removes them with everything under them; tapping a node of the lowest level opens
 * the gift list. Nodes are shared pointers and are compared by identity, so two categories with
 * equal texts remain separate rows. rows_ and the table must change together.
 */
#include "mall/frame/finding/ROZavuHDGiftCategoryVC.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Look.h"
#include "platform/ui/TableViewCell.h"
#include "shell/FeatureScreens.h"

#include <algorithm>

namespace mall::frame {

namespace {

// The list and the retry panel fill the content pane under the mall bar, so that the bar's
// back button leaves the screen; the retry button sits at ((W - 100) / 2, (H - 30) / 2 - 50)
// of the screen's size.
const ui::Layout kCategoryLayout{
    {"categoryTable", {0, 0, 742, 883}, {0, 0, 742, 630}},
    {"retryPanel", {0, 0, 742, 883}, {0, 0, 742, 630}},
    {"retry", {321, 397.5, 100, 40}, {321, 271, 100, 40}},
};

// Moves `from` to `to` (the old member goes); a missing member moves as "".
void rename(nlohmann::json& record, const char* from, const char* to) {
    // The value is copied before the old member is erased. The two names must differ, or the erase
    // would remove what was just written.
    auto it = record.find(from);
    record[to] = it == record.end() ? nlohmann::json("") : *it;
    record.erase(from);
}

// A missing member or one that is not an array gives an empty array, so the loops over children
// need no checks of their own.
nlohmann::json arrayMember(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_array() ? *it : nlohmann::json::array();
}

}  // namespace

// Only the top-level nodes are returned; the others hang below them in objects. One big kind with
// two middle kinds gives a single row whose objects has two entries. Elements that are not JSON
// objects are skipped together with their children.
std::vector<MallCategoryRow> mallCategoryRows(const nlohmann::json& retInfo) {
    std::vector<MallCategoryRow> out;
    if (!retInfo.is_array()) return out;
    for (const auto& bigIn : retInfo) {
        if (!bigIn.is_object()) continue;
        auto big = std::make_shared<MallCategoryNode>(MallCategoryNode{bigIn, {}});
        // An existing list, even an empty one, marks a node that can open. Small nodes never get
        // one, and that is how didSelectRow recognises a leaf.
        big->objects.emplace();
        for (const auto& middleIn : arrayMember(bigIn, "middleKindDTOs")) {
            if (!middleIn.is_object()) continue;
            auto middle = std::make_shared<MallCategoryNode>(MallCategoryNode{middleIn, {}});
            middle->objects.emplace();
            for (const auto& smallIn : arrayMember(middleIn, "smallKindDTOs")) {
                if (!smallIn.is_object()) continue;
                auto small = std::make_shared<MallCategoryNode>(MallCategoryNode{smallIn, {}});
                // All three levels end up with the same member names, so the cells and the tap
                // handling can read KindName and KindId without knowing the level.
                rename(small->record, "smallKindName", "KindName");
                rename(small->record, "smallKindCode", "KindCode");
                rename(small->record, "smallKindId", "KindId");
                small->record["KindLevel"] = "4";
                middle->objects->push_back(small);
            }
            rename(middle->record, "middleKindName", "KindName");
            rename(middle->record, "middleKindCode", "KindCode");
            rename(middle->record, "middleKindId", "KindId");
            // The level sets font and indentation in cellForRow. FLAG "1" means closed and draws
            // the down arrow, "0" means open and draws the up arrow.
            middle->record["KindLevel"] = "2";
            middle->record["FLAG"] = "1";
            big->objects->push_back(middle);
        }
        rename(big->record, "bigKindName", "KindName");
        rename(big->record, "bigKindId", "KindId");
        big->record["KindLevel"] = "0";
        big->record["FLAG"] = "1";
        out.push_back(big);
    }
    return out;
}

ROZavuHDGiftCategoryVC::ROZavuHDGiftCategoryVC() {
    addLayout(kCategoryLayout);
}

ROZavuHDGiftCategoryVC::~ROZavuHDGiftCategoryVC() {
    // An answer that arrives after the screen is gone must not be delivered to it.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
}

MallAnswerHandler ROZavuHDGiftCategoryVC::handler() const {
    return MallAnswerHandler(MallAnswerHandling::publicScreen(mallFailureTag(className())));
}

void ROZavuHDGiftCategoryVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    size_ = ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? ui::Size(742, 672)
                                                                              : ui::Size(742, 925);
    // The screen's own title; the mall bar keeps the base's "积分商城".
    setTitle("礼品分类列表");
    // One session object serves the first request and the retries; grabURLInBackground uses it
    // without a null check, so it is created before that call.
    userAuthentication_ = std::make_shared<ROZavuHDUserAuthentication>();
    rows_.clear();
    table_ = part("categoryTable",
                  std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    // The screen owns the table, so the table refers back to it weakly.
    table_->setDataSource(weakSelf<ui::TableViewDataSource>());
    table_->setTableDelegate(weakSelf<ui::TableViewDelegate>());
    table_->setBackgroundColor(ui::Color::clear());
    detailView()->addSubview(table_);
    vaVazoLoadingshow();
    tempView_ = part("retryPanel",
                     ui::makeView(ui::Look().backgroundColor(ui::Color::white()).hidden(true)));
    reload_ = part("retry", ui::makeButton(ui::Look().title("再试试").background(
                                ui::Picture::plain("rozavuHD_button-blue-320.png"))));
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftCategoryVC::reload));
    tempView_->addSubview(reload_);
    // Added after the table, so the white panel covers the list when it is shown.
    detailView()->addSubview(tempView_);
    // Sent last, since the answer handlers touch the table and the panel directly.
    grabURLInBackground();
}

void ROZavuHDGiftCategoryVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDGiftCategoryVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 925);
}

void ROZavuHDGiftCategoryVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    // This height fits the retry button's landscape place: (672 - 30) / 2 - 50 = 271.
    size_ = ui::Size(742, 672);
}

void ROZavuHDGiftCategoryVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    // In portrait, (925 - 30) / 2 - 50 = 397.5 matches the layout.
    size_ = ui::Size(742, 925);
}

void ROZavuHDGiftCategoryVC::grabURLInBackground() {
    MallRequestBean bean = userAuthentication_->getHttpPostParamData("lpdzxlcqjk");
    // The extra member has to be set before the bean is turned into text in the next statement.
    bean["kindParentId"] = "1";
    userAuthentication_->getRequest("lpdzxlcqjk", mall::frame::mallBeanText(bean),
                                    weakSelf<MallRequestReceiver>().lock());
}

void ROZavuHDGiftCategoryVC::reload() {
    tempView_->setHidden(true);
    vaVazoLoadingshow();
    grabURLInBackground();
}

void ROZavuHDGiftCategoryVC::showAlert(const MallAlert& alert) {
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDGiftCategoryVC::requestFinished(const MallFinishedRequest& request) {
    const MallAnswerOutcome outcome = handler().finished(*userAuthentication_, request);
    if (outcome.action == MallAnswerAction::Payload) {
        // Rows are appended, not replaced. A retry follows a failure, and a failure adds no rows,
        // so the list is not doubled.
        for (auto& row : mallCategoryRows(outcome.retInfo)) rows_.push_back(std::move(row));
        table_->reloadData();
    } else {
        showAlert(outcome.alert);
        tempView_->setHidden(false);
    }
    vaVazoLoadingdismiss();
}

void ROZavuHDGiftCategoryVC::requestFailed(const MallFinishedRequest&) {
    // Both answer paths end the loading display; here that happens before the alert appears.
    vaVazoLoadingdismiss();
    showAlert(handler().failed(*userAuthentication_).alert);
    tempView_->setHidden(false);
}

std::shared_ptr<ui::TableViewCell> ROZavuHDGiftCategoryVC::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& ip) {
    // Cells are reused across levels, so font, background, arrow, text and indentation are all set
    // again on each pass; anything left out would show the previous row's state.
    auto cell = table.dequeueReusableCell("cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        // The arrow view is added once, when the cell is created, and found by its tag from then
        // on. It ends 20 points before the right edge of a 742-point row.
        cell->contentView()->addSubview(
            ui::makeImageView(ui::Look().tag(kArrowTag), ui::Rect(701, 11.5, 21, 21)));
    }
    if (ip.row < 0 || size_t(ip.row) >= rows_.size()) return cell;
    const nlohmann::json& row = rows_[size_t(ip.row)]->record;
    const std::string level = mallGiftText(row, "KindLevel");
    auto arrow =
        std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kArrowTag));
    const bool leaf = level == "4";
    cell->textLabel()->setFont(level == "0" ? ui::Font::boldSystemFont(17)
                                            : ui::Font::systemFont(leaf ? 15 : 17));
    if (leaf) {
        // Clears the background that a reused cell may still carry from a big or middle kind.
        cell->setBackgroundView(nullptr);
    } else {
        cell->setBackgroundView(ui::makeImageView(
            ui::Look().image(ui::Picture::plain("rozavu_giftcategorylist_bg.png"))));
    }
    if (arrow)
        arrow->setImage(ui::Image::named(leaf ? "rozavu_arrow_forward.png"
                                         : mallGiftText(row, "FLAG") == "1"
                                             ? "rozavu_arrow_down.png"
                                             : "rozavu_arrow_up.png"));
    cell->textLabel()->setText(mallGiftText(row, "KindName"));
    // The indentation follows the level: 0 for big, 2 for middle and 4 for small kinds.
    cell->setIndentationLevel(leaf ? 4 : level == "2" ? 2 : 0);
    return cell;
}

// Changes the picture on an existing cell without reloading the row. If the table has no cell for
// the row, nothing is lost, because cellForRow later picks the arrow from FLAG; callers therefore
// set FLAG first.
void ROZavuHDGiftCategoryVC::setArrow(const ui::IndexPath& ip, const char* picture) {
    if (auto cell = table_->cellForRow(ip))
        if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(
                cell->contentView()->viewWithTag(kArrowTag)))
            arrow->setImage(ui::Image::named(picture));
}

void ROZavuHDGiftCategoryVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (ip.row < 0 || size_t(ip.row) >= rows_.size()) return;
    // The shared pointer is copied, because inserting into or erasing from rows_ below would
    // invalidate a reference to its element.
    const MallCategoryRow d = rows_[size_t(ip.row)];
    if (!d->objects) {
        // The common names are turned back into the smallKind names that the gift list's query
        // uses.
        const core::Value query =
            core::Value::dictionary({{"smallKindId", mallGiftText(d->record, "KindId")},
                                     {"smallKindCode", mallGiftText(d->record, "KindCode")},
                                     {"smallKindName", mallGiftText(d->record, "KindName")},
                                     {"sortWay", "DESC"},
                                     {"sortColumn", "SALE_AMOUNT"},
                                     {"interfaceName", "lpxlcxlpjk"}});
        auto nav = navigationController();
        if (!nav) return;
        ui::ViewController::Ptr list = shell::FeatureScreens::make("ROZavuHDGiftListVC");
        if (!list) return;
        // The query goes in before the push, so that it is present when the list's view loads.
        if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(list))
            in->setSmallWareListInDict(query);
        nav->pushViewController(list, true);
        return;
    }
    const std::vector<MallCategoryRow> children = *d->objects;
    // A node counts as open if at least one of its children is among the visible rows. The search
    // can skip the first row, since a child stands below its parent; the range check above ensures
    // that rows_ is not empty.
    const bool open = std::any_of(children.begin(), children.end(), [&](const MallCategoryRow& c) {
        return std::find(rows_.begin() + 1, rows_.end(), c) != rows_.end();
    });
    if (open) {
        d->record["FLAG"] = "1";
        // Closing a big kind also hides the children of its middle kinds, so their flags go back
        // to closed. Otherwise they would come back with an up arrow and no rows under them.
        if (mallGiftText(d->record, "KindLevel") == "0")
            for (const auto& c : children) c->record["FLAG"] = "1";
        setArrow(ip, "rozavu_arrow_down.png");
        miniMizeThisRows(children);
        return;
    }
    d->record["FLAG"] = "0";
    setArrow(ip, "rozavu_arrow_up.png");
    // The children go directly below the tapped row: for row 2 with three children, the new rows
    // are 3, 4 and 5. rows_ changes before the table is told, so the table finds the new data when
    // it asks for cells.
    rows_.insert(rows_.begin() + ip.row + 1, children.begin(), children.end());
    std::vector<ui::IndexPath> inserted;
    for (size_t k = 0; k < children.size(); ++k)
        inserted.push_back(ui::IndexPath{0, ip.row + 1 + int(k)});
    if (!inserted.empty()) table_->insertRows(inserted);
}

// Removes the given nodes and everything visible beneath them, deepest first. Nodes that are not
// in rows_, such as the children of a closed middle kind, are passed over.
void ROZavuHDGiftCategoryVC::miniMizeThisRows(const std::vector<MallCategoryRow>& list) {
    for (const auto& e : list) {
        if (e->objects && !e->objects->empty()) miniMizeThisRows(*e->objects);
        // The position is looked up anew for each node because every removal shifts the rows after
        // it: with children at rows 1 and 2, removing the first moves the second to row 1, and row
        // 1 is deleted twice.
        auto at = std::find(rows_.begin(), rows_.end(), e);
        if (at == rows_.end()) continue;
        const int position = int(at - rows_.begin());
        rows_.erase(at);
        // One table deletion follows each erase, so rows_ and the table agree again before the
        // next node is handled.
        table_->deleteRows({ui::IndexPath{0, position}});
    }
}

}  // namespace mall::frame
