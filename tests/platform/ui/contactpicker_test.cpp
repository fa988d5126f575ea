/*
 * Shows the people picker over an address book file and checks how the choice of a person, then of
 * a property, passes through the delegate. `SetUp` writes the book before a picker is made; a case
 * then picks by tap or by direct call and reads what `taker` has recorded. The taker's two flags
 * steer the picker: whether it opens the person's page, and whether it handles the chosen property
 * itself, which for a phone number means opening a tel: URL.
 */
#include "ServiceFixture.h"
#include "platform/core/Plist.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/ContactPicker.h"
#include "platform/ui/Testing.h"

#include <gtest/gtest.h>

namespace ui::test {
namespace {

using namespace ui::testing;

// A delegate as the recharge page has one: it takes phone numbers itself.
struct NumberTaker : PeoplePickerDelegate {
    // By default the picker opens the person's page but leaves a chosen property to this delegate.
    bool continueWithPerson = true;
    bool continueWithProperty = false;
    std::vector<std::string> numbers;
    std::vector<PersonProperty> others;
    int cancels = 0;
    bool shouldContinueAfterSelectingPerson(PeoplePickerController&, const Person&) override {
        return continueWithPerson;
    }
    // `index` counts within the person's phones. For other properties only the kind is recorded,
    // not the value.
    bool shouldContinueAfterSelectingProperty(PeoplePickerController&, const Person& p,
                                              PersonProperty property, size_t index) override {
        if (property == PersonProperty::Phone)
            numbers.push_back(p.phones.at(index).value);
        else
            others.push_back(property);
        return continueWithProperty;
    }
    void didCancel(PeoplePickerController&) override { ++cancels; }
};

class ContactPickerTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The record of opened URLs outlives a case, and one case expects it to be empty.
        core::SystemHooks::clearOpenedURLs();
        // The first person has phones in both accepted forms, a dictionary with a label and a
        // plain string; the second has a name and nothing else, so missing fields must not drop
        // him from the book.
        core::Value book = core::Value::array(
            {core::Value::dictionary(
                 {{"name", "张三"},
                  {"phones",
                   core::Value::array(
                       {core::Value::dictionary({{"label", "手机"}, {"value", "138-0000-1111"}}),
                        "0571-8888"})},
                  {"emails", core::Value::array({core::Value::dictionary(
                                 {{"label", "工作"}, {"value", "zs@example.com"}})})},
                  {"birthday", "1990-01-02"}}),
             core::Value::dictionary({{"name", "李四"}})});
        ASSERT_TRUE(core::Plist::writeFileAtomic(home.path() / "AddressBook.plist", book));
    }
    // The picker's view goes straight into the window without being presented; the delegate is set
    // before any row can be tapped.
    std::shared_ptr<PeoplePickerController> showPicker() {
        auto picker = ViewController::make<PeoplePickerController>();
        picker->setDelegate(taker);
        window->addSubview(picker->view());
        return picker;
    }
    // The view showing `text` in the picker, after the table has laid out its rows.
    ViewPtr shown(const std::shared_ptr<PeoplePickerController>& picker, const std::string& text) {
        window->layoutIfNeeded();
        return findByText(text, picker->view());
    }
    std::shared_ptr<NumberTaker> taker = std::make_shared<NumberTaker>();
};

TEST_F(ContactPickerTest, PersonThenPhoneNumberReachesTheDelegate) {
    auto picker = showPicker();
    ASSERT_EQ(picker->people().size(), 2u);
    // The second phone is the plain string in the book, a number that brings no label.
    EXPECT_EQ(picker->people()[0].phones[1].label, "");
    ASSERT_TRUE(tap(shown(picker, "张三")));
    ASSERT_TRUE(picker->shownPerson());
    EXPECT_TRUE(shown(picker, "1990-01-02"));
    EXPECT_TRUE(shown(picker, "zs@example.com"));

    ASSERT_TRUE(tap(shown(picker, "138-0000-1111")));
    // This tap works only because the delegate answered false to the phone number before it, and
    // the person's page stayed open.
    ASSERT_TRUE(tap(shown(picker, "zs@example.com")));
    EXPECT_EQ(taker->numbers, std::vector<std::string>{"138-0000-1111"});
    EXPECT_EQ(taker->others, std::vector<PersonProperty>{PersonProperty::Email});
    // The delegate kept the picker out of its own handling: nothing dialled.
    EXPECT_TRUE(core::SystemHooks::openedURLs().empty());
    EXPECT_TRUE(picker->shownPerson());

    // Goes back from the person's page to the list; only from there is the picker cancelled.
    ASSERT_TRUE(tap(shown(picker, "所有联系人")));
    EXPECT_FALSE(picker->shownPerson());
    ASSERT_TRUE(tap(shown(picker, "取消")));
    EXPECT_EQ(taker->cancels, 1);
}

TEST_F(ContactPickerTest, DelegateDecidesWhetherThePickerGoesOn) {
    auto picker = showPicker();
    taker->continueWithPerson = false;
    // The direct call asks the delegate just as a tap does; refused, no person's page opens.
    picker->selectPerson(0);
    EXPECT_FALSE(picker->shownPerson());

    taker->continueWithPerson = true;
    taker->continueWithProperty = true;
    // Limits the page to phones, so the e-mail address in the book must not show.
    picker->setDisplayedProperties({PersonProperty::Phone});
    picker->selectPerson(0);
    EXPECT_FALSE(shown(picker, "zs@example.com"));
    // Index 1 is the second phone, 0571-8888. With the delegate answering true the picker goes on
    // by itself and opens the number as a tel: URL.
    picker->selectProperty(PersonProperty::Phone, 1);
    EXPECT_EQ(core::SystemHooks::openedURLs(), std::vector<std::string>{"tel:0571-8888"});
}

TEST_F(ContactPickerTest, MissingOrBrokenBookIsEmpty) {
    for (const char* content : {"", "<plist><dict><key>x</key></dict>"}) {
        SCOPED_TRACE(content);
        // Replaces the good book that `SetUp` wrote, so an empty result can come only from content
        // that does not parse.
        testsupport::writeFile(home.path() / "AddressBook.plist", content);
        EXPECT_TRUE(AddressBook::load().empty());
    }
}

}  // namespace
}  // namespace ui::test
