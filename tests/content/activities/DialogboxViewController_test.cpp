// The give-a-prize dialog: the checks of "赠送" over a table of numbers typed or taken from the
// address book, the input rule, the e-mail choice, cancelling and the panel's place.
#include "tests/content/activities/ActivitiesFixture.h"

#include "content/activities/DialogboxViewController.h"
#include "platform/core/Plist.h"

namespace activitiestest {
namespace {

using content::activities::DialogboxViewController;
using content::activities::DialogboxViewDelegate;

// Keeps each answer as a pair in order of arrival, so a test can check both the content and that
// there was exactly one or none. Kind 1 comes with the accepted number, kind 0 with an empty
// string.
struct Answers : DialogboxViewDelegate {
    void dialogResponseData(int kind, const std::string& number) override {
        got.emplace_back(kind, number);
    }
    std::vector<std::pair<int, std::string>> got;
};

// Puts the dialog straight into the key window, without an activity page behind it, and records
// what it answers to its delegate. Tests fill the number field directly, by typing, or through the
// picker, which reads a one-person address book written beforehand, and then tap a button. A
// refused number shows in the message label and leaves the recorder empty; an accepted one or a
// cancel reaches the recorder.
class GiveDialog : public ActivitiesFixture {
  protected:
    void SetUp() override {
        ActivitiesFixture::SetUp();
        dialog = std::make_shared<DialogboxViewController>();
        dialog->setSelDelegate(delegate_);
        dialog->setFrameFlag(0);
        ui::Application::shared().keyWindow()->addSubview(dialog->view());
    }
    // Replaces the whole book with one person who has the given phones and one e-mail address, so
    // index 0 is valid for the person and the e-mail, and for a phone when the list is not empty.
    // Call it before the picker is opened.
    void writeBook(std::vector<std::string> phones) {
        core::Value list = core::Value::array();
        for (const auto& p : phones)
            list.push(core::Value::dictionary({{"label", "手机"}, {"value", p}}));
        core::Value book = core::Value::array({core::Value::dictionary(
            {{"name", "王芳"},
             {"phones", list},
             {"emails", core::Value::array({core::Value::dictionary(
                            {{"label", "工作"}, {"value", "wf@example.com"}})})}})});
        ASSERT_TRUE(core::Plist::writeFileAtomic(dir_.path() / "AddressBook.plist", book));
    }
    // Null when nothing is presented or when the presented controller is of another class.
    std::shared_ptr<ui::PeoplePickerController> picker() const {
        return std::dynamic_pointer_cast<ui::PeoplePickerController>(
            dialog->presentedViewController());
    }
    // Declared before the dialog, so on destruction the fixture lets go of the dialog first and
    // the recorder is still there.
    std::shared_ptr<Answers> delegate_ = std::make_shared<Answers>();
    std::shared_ptr<DialogboxViewController> dialog;
};

TEST_F(GiveDialog, BuildsThePanelAtItsPlace) {
    EXPECT_EQ(dialog->view()->frame(), ui::Rect(0, 0, 1000, 1000));
    EXPECT_EQ(dialog->dialogView()->frame(), ui::Rect(404, 262, 465, 310));
    EXPECT_EQ(dialog->userIphoneTel()->placeholder(), "请输入您要赠送的11位澜川号码");
    EXPECT_EQ(dialog->userIphoneTel()->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(dialog->cancelButton()->tag(), 1);
    EXPECT_EQ(dialog->okButton()->titleForState(ui::StateNormal).value_or(""), "赠送");
    EXPECT_EQ(dialog->cancelButton()->titleForState(ui::StateNormal).value_or(""), "取消");
    EXPECT_TRUE(ui::testing::findByText("从通讯录调取", dialog->view()));
    // The flag moves the panel sideways only: x goes from 404 to 152, while y 262 and the size 465
    // by 310 stay.
    dialog->setDialogFrame(true);
    EXPECT_EQ(dialog->frameFlag(), 1);
    EXPECT_EQ(dialog->dialogView()->frame(), ui::Rect(152, 262, 465, 310));
    dialog->setDialogFrame(false);
    EXPECT_EQ(dialog->frameFlag(), 0);
    EXPECT_EQ(dialog->dialogView()->frame(), ui::Rect(404, 262, 465, 310));
}

TEST_F(GiveDialog, NumbersTypedOrTakenFromTheBook) {
    struct Case {
        const char* name;
        const char* book;  // the address book's entry, or null: typed as it stands
        const char* typed;
        const char* message;  // null: accepted
    };
    const char* length = DialogboxViewController::kLengthMessage;
    const char* notOurs = DialogboxViewController::kNotOurNumberMessage;
    // Length is judged on the text after dashes are dropped, and the prefix matters only at eleven
    // characters. "139-1234-5678" has 13 characters and becomes 11, so it passes; "139 1234 5678"
    // keeps its blanks and stays at 13, and "+8613912345678" stays at 14, so both get the length
    // message.
    const std::vector<Case> cases = {
        {"empty", nullptr, "", length},
        {"ten digits", nullptr, "1380013800", length},
        {"eleven digits accepted", nullptr, "13912345678", nullptr},
        {"eleven digits refused", nullptr, "12345678901", notOurs},
        {"another refused prefix", nullptr, "13012345678", notOurs},
        {"dashes dropped", "139-1234-5678", nullptr, nullptr},
        {"blanks kept", "139 1234 5678", nullptr, length},
        {"country prefix kept", "+8613912345678", nullptr, length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all the rows. Without this an answer from an accepted row would still
        // be there when the next row expects none.
        delegate_->got.clear();
        // Neighbouring rows can expect the same message, as the first two do, so an old text left
        // in the label would let a row pass without a new check.
        dialog->messageLable()->setText("");
        if (c.book) {
            ASSERT_NO_FATAL_FAILURE(writeBook({c.book}));
            ASSERT_TRUE(ui::testing::tap(dialog->selectPersonTelButton()));
            auto p = picker();
            ASSERT_TRUE(p);
            p->view();
            p->selectPerson(0);
            // Choosing a phone fills the field and closes the picker; the closing is complete only
            // once the animations are finished.
            p->selectProperty(ui::PersonProperty::Phone, 0);
            ui::testing::finishAnimations();
            EXPECT_FALSE(dialog->presentedViewController());
        } else {
            dialog->userIphoneTel()->setText(c.typed);
        }
        ASSERT_TRUE(ui::testing::tap(dialog->okButton()));
        if (c.message) {
            EXPECT_EQ(dialog->messageLable()->text(), c.message);
            EXPECT_TRUE(delegate_->got.empty());
        } else {
            ASSERT_EQ(delegate_->got.size(), 1u);
            // Both accepted rows, the typed one and the one with dashes, end in the same eleven
            // digits, so one constant serves.
            EXPECT_EQ(delegate_->got[0], std::make_pair(1, std::string("13912345678")));
        }
    }
}

TEST_F(GiveDialog, TheFieldTakesDigitsUpToEleven) {
    ui::TextField& field = *dialog->userIphoneTel();
    // The field is empty during these direct calls, so the verdict comes from the range and the
    // replacement text. Inserting at 10 gives the eleventh digit and is allowed, at 11 it would be
    // the twelfth and is refused. An empty replacement is a deletion and passes even at 11.
    EXPECT_TRUE(dialog->shouldChangeCharactersInRange(field, {0, 0}, "1"));
    EXPECT_TRUE(dialog->shouldChangeCharactersInRange(field, {10, 0}, "9"));
    EXPECT_FALSE(dialog->shouldChangeCharactersInRange(field, {11, 0}, "9"));
    EXPECT_FALSE(dialog->shouldChangeCharactersInRange(field, {0, 0}, "a"));
    EXPECT_FALSE(dialog->shouldChangeCharactersInRange(field, {0, 0}, "-"));
    EXPECT_TRUE(dialog->shouldChangeCharactersInRange(field, {11, 1}, ""));
    // Typing through the field: the twelfth digit and letters are dropped.
    ASSERT_TRUE(ui::testing::tap(dialog->userIphoneTel()));
    // "139" goes in, "a" is dropped, "12345678" fills the field to eleven, and the last "9" and
    // "0" no longer fit.
    ui::testing::typeText("139a1234567890");
    EXPECT_EQ(field.text(), "13912345678");
}

TEST_F(GiveDialog, EmailChoiceKeepsThePickerOpenAndEmptiesTheMessage) {
    ASSERT_NO_FATAL_FAILURE(writeBook({"13912345678"}));
    // Tapping with an empty field first puts a message in the label, so that its emptying by the
    // e-mail choice can be seen.
    ASSERT_TRUE(ui::testing::tap(dialog->okButton()));
    ASSERT_EQ(dialog->messageLable()->text(), DialogboxViewController::kLengthMessage);
    ASSERT_TRUE(ui::testing::tap(dialog->selectPersonTelButton()));
    auto p = picker();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->displayedProperties(),
              (std::vector<ui::PersonProperty>{ui::PersonProperty::Phone, ui::PersonProperty::Email,
                                               ui::PersonProperty::Birthday}));
    p->view();
    p->selectPerson(0);
    p->selectProperty(ui::PersonProperty::Email, 0);
    EXPECT_EQ(dialog->presentedViewController(), p);
    EXPECT_EQ(dialog->messageLable()->text(), "");
    EXPECT_EQ(dialog->userIphoneTel()->text(), "");
    // Cancelling the picker closes it and keeps the field.
    p->cancel();
    ui::testing::finishAnimations();
    EXPECT_FALSE(dialog->presentedViewController());
    EXPECT_TRUE(delegate_->got.empty());
}

TEST_F(GiveDialog, CancelAnswersKindZero) {
    // The field holds a valid number, which shows that cancelling answers with an empty string and
    // does not pass on what was entered.
    dialog->userIphoneTel()->setText("13912345678");
    ASSERT_TRUE(ui::testing::tap(dialog->cancelButton()));
    ASSERT_EQ(delegate_->got.size(), 1u);
    EXPECT_EQ(delegate_->got[0], std::make_pair(0, std::string()));
}

}  // namespace
}  // namespace activitiestest
