/*
 * Shows two stored message lists as one table, guest entries first and the signed-in number's
 * after them. viewDidLoad copies the lists from the store into two arrays, and entryAt maps a row
 * to an entry and the name of its list for both drawing and selection. Selecting an unread row
 * marks the copy at once, then the stored entry on a worker, and a successful write lowers the
 * badge and posts "messageReadChanged" on the main thread. The message's kind and type then decide
 * which page opens, if any.
 */
#include "shell/more/MessageCenterViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/Background.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "shell/widgets/Looks.h"
#include "shell/FeatureScreens.h"
#include "shell/Placeholders.h"

#include <system_error>

namespace shell {

using dataflow::CommonClass;
using dataflow::MessageStore;

namespace {

const ui::Color kMessageGrey2(0.2, 0.2, 0.2, 1);
const ui::Color kMessageGrey6(0.6, 0.6, 0.6, 1);
// Tags by which cellForRow finds a reused cell's three subviews again.
constexpr int kIconTag = 1, kNameTag = 2, kIntroTag = 3;

// The list without notices ("PushType" "2").
core::Array withoutNotices(const core::Array& list) {
    core::Array out;
    for (const auto& e : list)
        if (e["PushType"].toString() != "2") out.push_back(e);
    return out;
}

const ui::Layout kMessageCenterLayout{
    {"table", {40, 85, 680, 850}, {40, 85, 680, 577}},
    {"noData", {150, 60, 477, 673}, {150, 60, 477, 673}},
    {"noDataIcon", {190, 180, 70, 70}, {190, 180, 70, 70}},
    {"noDataText", {0, 345, 450, 46}, {0, 345, 450, 46}},
};

}  // namespace

// Adds this page's rows to those the base class has registered; layoutTable gives the same
// combination as a table.
MessageCenterViewController::MessageCenterViewController() {
    addLayout(kMessageCenterLayout);
}

const ui::Layout& MessageCenterViewController::layoutTable() {
    static const ui::Layout table = baseLayout().with(kMessageCenterLayout);
    return table;
}

// The base runs first, since the title label and background view used here come from it. The
// object must already be owned by a shared_ptr for shared_from_this.
void MessageCenterViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    if (titleLabel_()) titleLabel_()->setText("消息中心");
    table_ = part("table", std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_->setTableFooterView(std::make_shared<ui::View>());
    auto self = std::dynamic_pointer_cast<MessageCenterViewController>(shared_from_this());
    table_->setDataSource(self);
    table_->setTableDelegate(self);
    (backgroundView() ? backgroundView() : view())->addSubview(table_);
    // Has to precede reloadData, because the row count is taken from the arrays it fills.
    initPushData();
    table_->reloadData();
}

// The arrays are filtered copies, so a change to them does not reach the store; setReadForItem
// does that separately. With nobody signed in, the personal array is empty.
void MessageCenterViewController::initPushData() {
    messageLocArray_ = withoutNotices(MessageStore::list(MessageStore::kGuestList));
    const auto number = CommonClass::signedInNumber();
    messagePersonalArray_ = number ? withoutNotices(MessageStore::list(*number)) : core::Array{};
    // The placeholder appears when both lists are empty after filtering, so a store that holds
    // nothing but notices counts as empty here.
    if (messageLocArray_.empty() && messagePersonalArray_.empty()) showNodata();
}

void MessageCenterViewController::showNodata() {
    noData_ = part("noData", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    noData_->addSubview(part("noDataIcon", ui::makeImageView(ui::Look().image(
                                               ui::Picture::plain("ico_exclamationPoint.png")))));
    noData_->addSubview(part("noDataText", ui::makeLabel(looks::textLabel(18)
                                                             .textColor(ui::Color(0.4, 0.4, 0.4, 1))
                                                             .alignment(ui::TextAlignment::Center)
                                                             .lines(0)
                                                             .text("暂无消息"))));
    (backgroundView() ? backgroundView() : view())->addSubview(noData_);
}

int MessageCenterViewController::numberOfRows(ui::TableView&, int) {
    return int(messageLocArray_.size() + messagePersonalArray_.size());
}

// With 3 guest and 2 personal entries, row 4 gives r = 1, the second personal entry, and row 5
// gives r = 2 and null. The pointer leads into a member array, so it is valid until initPushData
// fills the arrays again. The list name is written just when an entry is found.
core::Value* MessageCenterViewController::entryAt(int row, std::string* list) {
    if (row < 0) return nullptr;
    if (size_t(row) < messageLocArray_.size()) {
        if (list) *list = MessageStore::kGuestList;
        return &messageLocArray_[size_t(row)];
    }
    const size_t r = size_t(row) - messageLocArray_.size();
    if (r >= messagePersonalArray_.size()) return nullptr;
    if (list) *list = CommonClass::signedInNumber().value_or("");
    return &messagePersonalArray_[r];
}

std::shared_ptr<ui::TableViewCell> MessageCenterViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    // The subviews are created once per cell; whatever depends on the message is set again below
    // for each use, so nothing stays over from an earlier row.
    auto cell = table.dequeueReusableCell("MessageCell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "MessageCell");
        auto icon = std::make_shared<ui::ImageView>();
        icon->setTag(kIconTag);
        auto name = std::make_shared<ui::Label>();
        name->setTag(kNameTag);
        name->setTextColor(kMessageGrey2);
        name->setFont(ui::Font::boldSystemFont(18));
        name->setBackgroundColor(ui::Color::clear());
        auto intro = std::make_shared<ui::Label>();
        intro->setTag(kIntroTag);
        intro->setTextColor(kMessageGrey6);
        intro->setFont(ui::Font::systemFont(14));
        intro->setBackgroundColor(ui::Color::clear());
        for (const auto& v : std::initializer_list<ui::ViewPtr>{icon, name, intro})
            cell->contentView()->addSubview(v);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    }
    std::string list;
    const core::Value* e = entryAt(ip.row, &list);
    // A row without an entry gets the bare cell instead of a null one.
    if (!e) return cell;
    const std::string kind = (*e)["PushKind"].toString();
    std::string title = (*e)["PushInfo"].toString();
    bool disclosure = true;
    // This reminder shows a fixed text in place of its PushInfo, and no arrow, because
    // didSelectRow opens no page for it.
    if (list == MessageStore::kGuestList && kind == "billPush") {
        title = "尊敬的用户，已到月末请查看您当前的套餐余量";
        disclosure = false;
    } else if (list != MessageStore::kGuestList && kind == "realRegisterPush") {
        title = "尊敬的用户，您的账户已经欠费，无法修改密码";
    }
    cell->setAccessoryType(disclosure ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                      : ui::TableViewCellAccessoryType::None);
    // The key's spelling "ReadStaus" is the one used in the stored entries; reading and marking
    // must both keep it.
    const bool unread = (*e)["ReadStaus"].toString() == "0";
    auto icon =
        std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kIconTag));
    // A null image removes the dot that a reused cell may still carry from an unread message.
    icon->setImage(unread ? ui::Image::named("messageUnreadPoint.png") : nullptr);
    icon->setFrame(ui::Rect(10, 25, 16, 16));
    // The dot covers x 10 to 26, so an unread title starts at 30; without a dot the text moves
    // left to 10.
    const double x = unread ? 30 : 10;
    auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    name->setFrame(ui::Rect(x, 10, 605, 30));
    name->setText(title);
    auto intro = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kIntroTag));
    intro->setFrame(ui::Rect(x, 40, 605, 20));
    intro->setText((*e)["PushTime"].toString());
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

// Searches the named list inside MessageStore::update and changes one entry at most. It is static
// and uses nothing of the page, so it can run on a worker thread.
bool MessageCenterViewController::setReadForItem(const std::string& list,
                                                 const core::Value& entry) {
    const std::string kind = entry["PushKind"].toString();
    const std::string pushId = entry["PushId"].toString();
    const std::string time = entry["PushTime"].toString();
    return MessageStore::update([&](core::Dictionary& store) {
        core::Value* stored = store.find(list);
        // A list that is absent or not an array leaves the store as it is.
        if (!stored || !stored->isArray()) return false;
        for (auto& e : stored->mutableArray()) {
            // The opened entry itself: its kind and push id (entries without an id, such as
            // the month-end reminder, by their time).
            const bool same = e["PushKind"].toString() == kind &&
                              (pushId.empty() ? e["PushTime"].toString() == time
                                              : e["PushId"].toString() == pushId);
            if (!same) continue;
            // An entry already read ends the search with false, so the caller does not lower the
            // badge a second time for it.
            if (e["ReadStaus"].toString() == "1") return false;
            e.set("ReadStaus", "1");
            return true;
        }
        return false;
    });
}

void MessageCenterViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    std::string list;
    core::Value* e = entryAt(ip.row, &list);
    if (!e) return;
    // The page's own copy is marked first so that the row loses its dot without waiting for the
    // store.
    if ((*e)["ReadStaus"].toString() == "0") {
        e->set("ReadStaus", "1");
        table_->reloadData();
        selectItem_ = ip.row;
        // Written on a worker; the badge and the "more" list change on the main thread.
        auto mark = [list, entry = *e] {
            // Works on captured copies of the list name and entry, not on the page, which may be
            // gone by then. The copy already says "1", which does no harm: the match uses kind, id
            // and time, not the read state. When nothing was changed, badge and observers are left
            // alone.
            if (!setReadForItem(list, entry)) return;
            core::RunLoop::main().post([] {
                // The count is lowered from 1 upwards only, so it cannot go negative.
                auto& n = core::LocalNotifications::shared();
                if (n.applicationIconBadgeNumber() >= 1)
                    n.setApplicationIconBadgeNumber(n.applicationIconBadgeNumber() - 1);
                core::NotificationCenter::defaultCenter().post("messageReadChanged");
            });
        };
        // With no worker to be had the entry is marked here rather than left unread.
        try {
            core::background::run(mark);
        } catch (const std::system_error&) {
            // The same closure runs on this thread, so the store is written either way.
            mark();
        }
    }
    // The pointer e still holds after reloadData, which reads the arrays through the data source
    // but does not refill them.
    const std::string kind = (*e)["PushKind"].toString();
    if (list == MessageStore::kGuestList && kind == "billPush") return;
    if (list != MessageStore::kGuestList && kind == "realRegisterPush") {
        // The account-state message, which is recognised outside the guest list, leads to the
        // lottery page and not to a detail page.
        lotteryPressed();
        return;
    }
    const std::string type = (*e)["PushType"].toString();
    if (type != "1" && type != "2") return;
    // A null result means that no such screen could be made; a placeholder with the message's
    // title takes its place.
    auto page = FeatureScreens::make("DetailPresentViewController");
    if (!page) page = std::make_shared<PlaceholderScreen>((*e)["PushInfo"].toString());
    // The detail page shows itself over its super controller (this page) with its fade.
    auto detail = std::dynamic_pointer_cast<OverTimeViewController>(page);
    if (detail) detail->setSuperViewController(shared_from_this());
    // The page's fields are set by name, so this file needs no knowledge of its class; a page
    // without named properties is skipped.
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(page)) {
        props->setValueForKey("bussinessDirCode_", (*e)["PushId"]);
        props->setValueForKey("mainTitle_", (*e)["PushInfo"]);
        props->setValueForKey("onlineDate_", (*e)["PushTime"]);
    }
    // A page that is not an OverTimeViewController is put into the view by hand and kept as a
    // child controller.
    if (!detail) {
        page->view()->setFrame(ui::Rect(0, 0, 1000, 1000));
        view()->addSubview(page->view());
        addChildViewController(page);
    }
    // Comes last on purpose: by now the page has its parent and the three values above. Type "1"
    // passes 36, type "2" passes 35.
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(page))
        props->setValueForKey("requestDataByCode",
                              core::Value(std::int64_t(type == "1" ? 36 : 35)));
}

// A detail page enters through its own enterFromFather; another kind, such as the placeholder, is
// added as a subview and child.
void MessageCenterViewController::lotteryPressed() {
    auto page = FeatureScreens::make("LotteryViewController");
    if (!page) page = std::make_shared<PlaceholderScreen>("抽奖");
    if (auto detail = std::dynamic_pointer_cast<DetailBaseViewController>(page)) {
        detail->enterFromFather(shared_from_this());
        return;
    }
    page->view()->setFrame(ui::Rect(0, 0, 1000, 1000));
    view()->addSubview(page->view());
    addChildViewController(page);
}

}  // namespace shell
