/*
 * Loads people from a property list and lets the user pick one, then one of that person's
 * properties. A single table serves both steps: `shown_` is empty for the list of people and
 * otherwise holds an index into `people_`, and refresh brings title, back button and rows into
 * line with it. A tap goes from Rows to selectPerson or selectProperty, where the delegate can
 * stop the default action. That action is to show the person's details, or to open a phone or mail
 * URL.
 */
#include "platform/ui/ContactPicker.h"

#include "platform/core/Config.h"
#include "platform/core/Plist.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <mutex>

namespace ui {

namespace {

// Anything but an array gives an empty list, and an entry whose "value" is empty is dropped, so
// positions in the result can differ from those in the file.
std::vector<LabeledValue> labeledValues(const core::Value& list) {
    std::vector<LabeledValue> out;
    if (!list.isArray()) return out;
    for (const auto& item : list.asArray()) {
        // A plain text stands for a value without a label.
        if (item.isString()) {
            out.push_back({"", item.asString()});
        } else if (!item["value"].toString().empty()) {
            out.push_back({item["label"].toString(), item["value"].toString()});
        }
    }
    return out;
}

// The birthday text is returned after the switch, so every path through the function returns a
// label.
const char* propertyLabel(PersonProperty p) {
    switch (p) {
        case PersonProperty::Phone:
            return "电话";
        case PersonProperty::Email:
            return "电子邮件";
        case PersonProperty::Birthday:
            break;
    }
    return "生日";
}

}  // namespace

// A file that cannot be read or does not hold an array gives an empty book, with no error
// reported.
std::vector<Person> AddressBook::load() {
    static std::once_flag once;
    std::call_once(once,
                   [] { core::Config::registerDefault(kFileKey, "<home>/AddressBook.plist"); });
    std::vector<Person> people;
    auto book = core::Plist::readFile(core::Config::shared().string(kFileKey));
    if (!book || !book->isArray()) return people;
    for (const auto& entry : book->asArray()) {
        if (!entry.isDictionary()) continue;
        Person p;
        // The id is the person's position in the returned list, not in the file: if the second of
        // three entries is not a dictionary, the other two get 0 and 1.
        p.id = static_cast<int>(people.size());
        p.name = entry["name"].toString();
        p.phones = labeledValues(entry["phones"]);
        p.emails = labeledValues(entry["emails"]);
        p.birthday = entry["birthday"].toString();
        people.push_back(std::move(p));
    }
    return people;
}

// The table's rows: the people, or the shown person's properties.
struct PeoplePickerController::Rows : TableViewDataSource, TableViewDelegate {
    // A plain back pointer, set in the controller's constructor and cleared in its destructor. The
    // methods below use it unchecked, so it has to be set whenever the table calls them.
    PeoplePickerController* owner = nullptr;

    int numberOfRows(TableView&, int) override {
        return static_cast<int>(owner->shown_ ? owner->detailRows().size() : owner->people_.size());
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value2, "row");
        if (owner->shown_) {
            // Copied because detailRows returns a temporary vector; a reference to its element
            // would dangle after this statement.
            const Row row = owner->detailRows().at(static_cast<size_t>(ip.row));
            cell->textLabel()->setText(row.label);
            cell->detailTextLabel()->setText(row.value);
        } else {
            cell->textLabel()->setText(owner->people_.at(static_cast<size_t>(ip.row)).name);
        }
        return cell;
    }
    void didSelectRow(TableView& table, const IndexPath& ip) override {
        // Comes first because picking a person reloads the table, after which the same index path
        // would mean a different row.
        table.deselectRow(ip, false);
        // Selecting calls the delegate, which may let go of the picker; this reference keeps it
        // alive until the method ends.
        auto keep = owner->shared_from_this();
        if (owner->shown_) {
            const Row row = owner->detailRows().at(static_cast<size_t>(ip.row));
            owner->selectProperty(row.property, row.index);
        } else {
            owner->selectPerson(static_cast<size_t>(ip.row));
        }
    }
};

PeoplePickerController::PeoplePickerController() : rows_(std::make_shared<Rows>()) {
    rows_->owner = this;
    setContentSizeForViewInPopover({320, 480});
}

// Rows is held by shared_ptr and could outlive the controller, so the back pointer must not be
// left dangling.
PeoplePickerController::~PeoplePickerController() {
    rows_->owner = nullptr;
}

// The order given here is the order of the detail rows. Before the view is loaded this only stores
// the list, since refresh then does nothing.
void PeoplePickerController::setDisplayedProperties(std::vector<PersonProperty> p) {
    displayed_ = std::move(p);
    refresh();
}

// The pointer leads into `people_` and is valid only as long as that vector is unchanged.
const Person* PeoplePickerController::shownPerson() const {
    return shown_ ? &people_[*shown_] : nullptr;
}

// Rebuilt on each call. `index` counts within one property, not within the table: with two phones
// and one email displayed in that order, row 2 is the email with index 0. An empty birthday gets
// no row, and a value without a label shows the property's name.
std::vector<PeoplePickerController::Row> PeoplePickerController::detailRows() const {
    std::vector<Row> rows;
    const Person* p = shownPerson();
    if (!p) return rows;
    for (PersonProperty property : displayed_) {
        if (property == PersonProperty::Birthday) {
            if (!p->birthday.empty())
                rows.push_back({property, 0, propertyLabel(property), p->birthday});
            continue;
        }
        const auto& values = property == PersonProperty::Phone ? p->phones : p->emails;
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string label =
                values[i].label.empty() ? propertyLabel(property) : values[i].label;
            rows.push_back({property, i, label, values[i].value});
        }
    }
    return rows;
}

void PeoplePickerController::loadView() {
    people_ = AddressBook::load();
    const Size size = contentSizeForViewInPopover();
    auto root = View::make(Rect{0, 0, size.width, size.height});
    root->setBackgroundColor(Color::white());
    auto bar = View::make(Rect{0, 0, size.width, kBarHeight});
    bar->setBackgroundColor(Color::rgb255(247, 247, 247));
    auto title = View::make<Label>(Rect{90, 0, size.width - 180, kBarHeight});
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    title_ = title;
    std::weak_ptr<PeoplePickerController> weak =
        std::static_pointer_cast<PeoplePickerController>(shared_from_this());
    auto back = Button::create(ButtonType::RoundedRect, Rect{6, 7, 88, 30});
    back->setTitle("所有联系人");
    back->addTarget(TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->showList();
    });
    backButton_ = back;
    auto cancelButton = Button::create(ButtonType::RoundedRect, Rect{size.width - 66, 7, 60, 30});
    cancelButton->setTitle("取消");
    cancelButton->addTarget(TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    bar->addSubview(title);
    bar->addSubview(back);
    bar->addSubview(cancelButton);
    // Assigned after `title_` and `backButton_`, which lets refresh test this one pointer for all
    // three.
    table_ = View::make<TableView>(Rect{0, kBarHeight, size.width, size.height - kBarHeight});
    table_->setDataSource(rows_);
    table_->setTableDelegate(rows_);
    root->addSubview(table_);
    root->addSubview(bar);
    setView(root);
    // Has to come last: it fills the title, hides the back button and loads the rows for the
    // current state.
    refresh();
}

void PeoplePickerController::refresh() {
    if (!table_) return;
    static_cast<Label&>(*title_).setText(shown_ ? people_[*shown_].name : "所有联系人");
    backButton_->setHidden(!shown_);
    table_->reloadData();
}

// Without a delegate the details are shown. When the delegate answers false, the list stays as it
// is.
void PeoplePickerController::selectPerson(size_t index) {
    if (index >= people_.size()) return;
    auto keep = shared_from_this();
    const auto d = delegate();
    if (d && !d->shouldContinueAfterSelectingPerson(*this, people_[index])) return;
    shown_ = index;
    refresh();
}

void PeoplePickerController::selectProperty(PersonProperty property, size_t index) {
    const Person* p = shownPerson();
    if (!p) return;
    // Copied because the delegate could cause `people_` to be reloaded, while the values are still
    // needed after it returns.
    const Person person = *p;
    auto keep = shared_from_this();
    const auto d = delegate();
    if (d && !d->shouldContinueAfterSelectingProperty(*this, person, property, index)) return;
    // A phone value "123" opens "tel:123"; the stored text is used unchanged. A birthday, or an
    // index past the end, opens nothing.
    if (property == PersonProperty::Phone && index < person.phones.size()) {
        core::SystemHooks::openURL("tel:" + person.phones[index].value);
    } else if (property == PersonProperty::Email && index < person.emails.size()) {
        core::SystemHooks::openURL("mailto:" + person.emails[index].value);
    }
}

void PeoplePickerController::showList() {
    shown_.reset();
    refresh();
}

// Only tells the delegate, which has to do the dismissing; without one the picker stays open.
void PeoplePickerController::cancel() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->didCancel(*this);
}

}  // namespace ui
