// ContactPicker: the address book and the people picker. The address book is the property
// list "AddressBookFile" names (default "<home>/AddressBook.plist"): an array of people,
// each {"name", "phones": [{"label", "value"}], "emails": [{"label", "value"}],
// "birthday"}; a missing or unreadable file is an empty book. The picker lists the people
// under a bar with "取消"; choosing a person asks the delegate and, when it lets the picker
// go on, shows the person's displayed properties (phone numbers, e-mail addresses,
// birthday) with a "所有联系人" button back to the list; choosing a property asks the
// delegate again, and when it lets the picker go on the picker does the platform's own
// action (a phone number is dialled, an address opened in mail). The delegate dismisses.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

struct LabeledValue {
    std::string label;
    std::string value;
};

struct Person {
    int id = 0;  // position in the address book
    std::string name;
    std::vector<LabeledValue> phones;
    std::vector<LabeledValue> emails;
    std::string birthday;
};

enum class PersonProperty { Phone, Email, Birthday };

class AddressBook {
  public:
    static constexpr const char* kFileKey = "AddressBookFile";
    static std::vector<Person> load();
};

class PeoplePickerController;

class PeoplePickerDelegate {
  public:
    virtual ~PeoplePickerDelegate() = default;
    // true: the picker shows the person's properties.
    virtual bool shouldContinueAfterSelectingPerson(PeoplePickerController&, const Person&) {
        return true;
    }
    // `index`: which value of the property (0 for the birthday). true: the platform's
    // own action follows.
    virtual bool shouldContinueAfterSelectingProperty(PeoplePickerController&, const Person&,
                                                      PersonProperty, size_t /*index*/) {
        return true;
    }
    virtual void didCancel(PeoplePickerController&) {}
};

class PeoplePickerController : public ViewController {
  public:
    static constexpr double kBarHeight = 44;

    PeoplePickerController();
    ~PeoplePickerController() override;
    const char* className() const override { return "PeoplePickerController"; }

    std::shared_ptr<PeoplePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PeoplePickerDelegate> d) { delegate_ = std::move(d); }
    const std::vector<PersonProperty>& displayedProperties() const { return displayed_; }
    void setDisplayedProperties(std::vector<PersonProperty> p);

    // The book, read when the view loads.
    const std::vector<Person>& people() const { return people_; }
    // The person whose properties are shown, when one is.
    const Person* shownPerson() const;

    // What taps do: a person of the list, a property row of the details, the bar's buttons.
    void selectPerson(size_t index);
    void selectProperty(PersonProperty property, size_t index);
    void showList();
    void cancel();

    void loadView() override;

  private:
    struct Rows;
    struct Row {
        PersonProperty property;
        size_t index;
        std::string label, value;
    };
    std::vector<Row> detailRows() const;
    void refresh();

    std::weak_ptr<PeoplePickerDelegate> delegate_;
    std::vector<PersonProperty> displayed_{PersonProperty::Phone, PersonProperty::Email,
                                           PersonProperty::Birthday};
    std::vector<Person> people_;
    std::optional<size_t> shown_;
    std::shared_ptr<Rows> rows_;
    std::shared_ptr<TableView> table_;
    ViewPtr backButton_;
    std::shared_ptr<View> title_;
};

}  // namespace ui
