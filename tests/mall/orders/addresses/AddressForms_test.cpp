// The add-address and edit-address forms against the stand-in mall server in this process:
// the field rules as one table per field, the message places of both forms, typing limits,
// Save's tests (right after opening, no region, a field still being edited), the "tjshdz" and
// "xgshdz" beans, success with and without a delegate, the add form's answer to "1619", the
// locked province column, the edit form's unchanged Save and its region, the landscape moves,
// and every control of both forms.
#include "tests/mall/orders/addresses/AddressFixture.h"

#include "mall/orders/addresses/MallAddressRules.h"
#include "mall/orders/addresses/ROZavuHDAddAddressVC.h"
#include "mall/orders/addresses/ROZavuHDEditAddressVC.h"
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <functional>

namespace mallframetest {
namespace {

using mall::orders::AddressField;
using mall::orders::MallAddressForm;
using mall::orders::ROZavuHDAddAddressVC;
using mall::orders::ROZavuHDEditAddressVC;
using mall::orders::ROZavuHDMyAddressVC;
using Strings = std::vector<std::string>;

// The one message for a telephone text that is not empty yet breaks the format. Both the rules
// table and the placement test compare it whole, so a changed punctuation mark fails them; an
// empty telephone has a message of its own.
const char* kFormatMessage = "联系电话格式不正确！(例如：010-88888888;19900003333)";

// Stands in for the screen that asked for a new address. It keeps what the form hands over, so the
// test can look at it after the form has left the navigation.
class NewAddressReceiver : public mall::orders::ROZavuHDMyAddressDelegate {
  public:
    void setUserCurAddr(const mall::orders::MallAddressRecord& a) override { given.push_back(a); }
    void setIsManagerAddress(bool m) override { managed.push_back(m); }
    std::vector<Json> given;
    std::vector<bool> managed;
};

// The bar's "保存". (Headless, the root's search field lies over the mall bar's right end, as
// the layout audit notes; the running client's shots show the button free.)
void save(const std::shared_ptr<MallAddressForm>& form) {
    // Sends the button's action directly, so no hit test takes part and a field being edited is
    // still being edited when Save's handler starts. The post code step of
    // SaveSendsNothingUntilEveryFieldAndTheRegionAreGood depends on that.
    form->saveButton->sendActions(ui::TouchUpInside);
}

// Types `text` into `field` as a user does and ends its editing.
void enter(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // and fails at its own checks.
    ASSERT_TRUE(field->becomeFirstResponder());
    // Edit forms open with the record's texts, so the old text goes first. With an empty `text`
    // this leaves the field empty, which is how the "must not be empty" messages are reached.
    field->setText("");
    ui::testing::typeText(text);
    // Ending the editing is what runs the field's rules and shows or withholds its message.
    field->resignFirstResponder();
}

// Brings a form up the way a user reaches it, by way of the address list. Both open helpers clear
// the received requests last, so names() and beans() then hold just what was sent after the form
// appeared. A test that opens several forms in a loop has to pop to the root and reset the login
// between passes.
class AddressForms : public AddressFixture {
  protected:
    // Signs in, opens the address list and taps "新增地址".
    std::shared_ptr<ROZavuHDAddAddressVC> openAddForm(const std::string& number = "13800138000",
                                                      const std::string& password = "123456") {
        signIn(number, password);
        list_ = std::dynamic_pointer_cast<ROZavuHDMyAddressVC>(
            shell::FeatureScreens::make("ROZavuHDMyAddressVC"));
        // push() waits for the list's own query to end. The add button's answer depends on how
        // many addresses have arrived: with ten of them the list keeps the form shut.
        push(list_);
        ui::testing::tap(list_->addButton());
        ui::testing::finishAnimations();
        server_->clearReceived();
        // The cast gives null when something other than the add form is on top, for instance the
        // list after it refused an eleventh address. Callers therefore test the pointer before
        // using it.
        return std::dynamic_pointer_cast<ROZavuHDAddAddressVC>(navigation()->topViewController());
    }
    // The list, then the address view of `row`, then "修改地址".
    std::shared_ptr<ROZavuHDEditAddressVC> openEditForm(int row) {
        signIn("13800138000", "123456");
        list_ = std::dynamic_pointer_cast<ROZavuHDMyAddressVC>(
            shell::FeatureScreens::make("ROZavuHDMyAddressVC"));
        push(list_);
        // Calls the list's row handler itself instead of tapping a cell; the pair is section 0 and
        // the row.
        list_->didSelectRow(*list_->listTableView(), {0, row});
        ui::testing::finishAnimations();
        auto view = navigation()->topViewController();
        ui::testing::tap(ui::testing::findByText("修改地址", view->view()));
        ui::testing::finishAnimations();
        server_->clearReceived();
        // Null when the tap did not lead to the edit form, so callers check it as they do for
        // openAddForm().
        return std::dynamic_pointer_cast<ROZavuHDEditAddressVC>(navigation()->topViewController());
    }
    // Gives the four text fields values that pass their rules. The region is left alone, so an add
    // form filled this way still cannot be saved until pickRegion() has run.
    static void fill(const std::shared_ptr<MallAddressForm>& form) {
        enter(form->nameInfo, "王小明");
        enter(form->phoneNumber, "13912340000");
        enter(form->addressInfo, "中山路1号");
        enter(form->postNumber, "510000");
    }
    // Picks province, city and county rows in the picker and confirms them.
    static void pickRegion(const std::shared_ptr<MallAddressForm>& form, int p, int c, int k) {
        // The rows must be chosen from the province down, because a new province sets the city and
        // county back to their first rows. Rows 2, 1, 2 give 广东, 深圳市, 南山区; choosing the county
        // before the province would lose it.
        ui::testing::tap(form->selectProvince);
        form->locationPicker->userSelectRow(p, 0);
        form->locationPicker->userSelectRow(c, 1);
        form->locationPicker->userSelectRow(k, 2);
        // The codes are taken over by this tap. Until then the chosen rows are just a position in
        // the picker and provinceCode() does not change.
        ui::testing::tap(form->confirmItem);
    }

    // Set by the open helpers and null before. Tests compare it with the top screen to see that a
    // form went back to this very list, then read the reloaded addresses from it.
    std::shared_ptr<ROZavuHDMyAddressVC> list_;
};

// ---- The field rules ----

TEST(AddressRules, EachFieldsRulesInOrder) {
    // No message means the text is accepted. In the telephone rows the extension may have 24
    // digits and 25 are refused. The accepted one is 38 characters long, more than the 32 the
    // field lets a user type, so that bound can be tested here but not by typing. The other
    // refusals are a ten-digit mobile number, a local number starting with 0 and a mobile number
    // starting with 2.
    struct Case {
        AddressField field;
        std::string text;
        std::optional<std::string> message;
    } cases[] = {
        {AddressField::Name, "", "收货者姓名不能为空！"},
        {AddressField::Name, "王小明Li2", std::nullopt},
        {AddressField::Name, "王 小明", "您输入了非法字符！"},
        {AddressField::Name, "王小明。", "您输入了非法字符！"},
        {AddressField::Name, "龦", "您输入了非法字符！"},  // U+9FA6, just past the range
        {AddressField::Telephone, "", "联系电话不能空！"},
        {AddressField::Telephone, "19900003333", std::nullopt},
        {AddressField::Telephone, "010-88888888", std::nullopt},
        {AddressField::Telephone, "0755-12345678-123456789012345678901234", std::nullopt},
        {AddressField::Telephone, "1990000333", kFormatMessage},
        {AddressField::Telephone, "010-08888888", kFormatMessage},
        {AddressField::Telephone, "29900003333", kFormatMessage},
        {AddressField::Telephone, "0755-12345678-1234567890123456789012345", kFormatMessage},
        {AddressField::PostCode, "", "邮政编码不能为空！"},
        {AddressField::PostCode, "510000", std::nullopt},
        {AddressField::PostCode, "010000", "邮政编码格式不正确!"},
        {AddressField::PostCode, "51000", "邮政编码格式不正确!"},
        {AddressField::Address, "", "详细地址不能为空！"},
        {AddressField::Address, "中山路1号，二楼", std::nullopt},
        {AddressField::Address, std::string(50, 'a'), std::nullopt},
        {AddressField::Address, std::string(51, 'a'), "详细地址过长！"},
        {AddressField::Address, "中山路#1号", "您输入了非法字符！"},
        {AddressField::Address, "中山路1号！", "您输入了非法字符！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mall::orders::addressFieldMessage(c.field, c.text), c.message);
    }
    // Lengths count UTF-16 units: 50 ideographs pass, 51 are too long.
    std::string fifty;
    // Each "路" takes three bytes in UTF-8, so this string is 150 bytes long. A limit that counted
    // bytes would refuse it although it has just 50 characters.
    for (int i = 0; i < 50; ++i) fifty += "路";
    EXPECT_EQ(mall::orders::addressFieldMessage(AddressField::Address, fifty), std::nullopt);
    EXPECT_EQ(mall::orders::addressFieldMessage(AddressField::Address, fifty + "路"),
              "详细地址过长！");
}

TEST_F(AddressForms, MessagesInTheirPlacesOnBothForms) {
    // The field and its label are given as functions, because each case runs on two different
    // forms. `addY` and `editY` are the label's top on the add form and on the edit form; its left
    // edge is 180 on both.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ui::TextField>(MallAddressForm&)> field;
        std::function<std::shared_ptr<ui::Label>(MallAddressForm&)> label;
        std::string text, message;
        double addY, editY;
    } cases[] = {
        {"name", [](MallAddressForm& f) { return f.nameInfo; },
         [](MallAddressForm& f) { return f.promptNameInfo; }, "", "收货者姓名不能为空！", 135, 120},
        {"telephone empty", [](MallAddressForm& f) { return f.phoneNumber; },
         [](MallAddressForm& f) { return f.promptPhoneInfo; }, "", "联系电话不能空！", 201, 181},
        {"telephone format", [](MallAddressForm& f) { return f.phoneNumber; },
         [](MallAddressForm& f) { return f.promptPhoneInfo; }, "12", kFormatMessage, 200, 180},
        {"post code", [](MallAddressForm& f) { return f.postNumber; },
         [](MallAddressForm& f) { return f.promptPostInfo; }, "0", "邮政编码格式不正确!", 412, 362},
        {"address", [](MallAddressForm& f) { return f.addressInfo; },
         [](MallAddressForm& f) { return f.promptAddressInfo; }, "#", "您输入了非法字符！", 340,
         300},
    };
    auto add = openAddForm();
    ASSERT_TRUE(add);
    // Takes the add form off the navigation before the second sign-in. `add` keeps the object
    // alive, so its fields and labels can still be worked while the edit form is the one on
    // screen.
    navigation()->popToRootViewController(false);
    ui::testing::finishAnimations();
    // Drops the first login, so that openEditForm() signs in from a clean state.
    ROZavuHDUserAuthentication::resetForTesting();
    auto edit = openEditForm(0);
    ASSERT_TRUE(edit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (MallAddressForm* form : {static_cast<MallAddressForm*>(add.get()),
                                      static_cast<MallAddressForm*>(edit.get())}) {
            // Types the text and ends the editing, which makes the message appear. The empty cases
            // matter most on the edit form, where the field held a valid text before.
            enter(c.field(*form), c.text);
            auto label = c.label(*form);
            EXPECT_FALSE(label->isHidden());
            EXPECT_EQ(label->text(), c.message);
            // The origin is relative to the label's superview, so it means something only together
            // with the next check, that the superview is the form's panel.
            EXPECT_EQ(label->frame().origin, ui::Point(180, form == add.get() ? c.addY : c.editY));
            EXPECT_EQ(label->superview(), form->panel());
            // Editing again hides the message.
            c.field(*form)->becomeFirstResponder();
            EXPECT_TRUE(label->isHidden());
            c.field(*form)->resignFirstResponder();
        }
    }
}

TEST_F(AddressForms, TypingStopsAtEachFieldsLimit) {
    auto form = openAddForm();
    ASSERT_TRUE(form);
    struct Case {
        std::shared_ptr<ui::TextField> field;
        int limit;
    } cases[] = {{form->nameInfo, 16},
                 {form->phoneNumber, 32},
                 {form->postNumber, 6},
                 {form->addressInfo, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // The range is an insertion point with length 0. For the name, inserting at 15 makes the
        // sixteenth character and is allowed, while inserting at 16 would make a seventeenth and
        // is refused.
        EXPECT_TRUE(form->shouldChangeCharactersInRange(*c.field, {c.limit - 1, 0}, "1"));
        EXPECT_FALSE(form->shouldChangeCharactersInRange(*c.field, {c.limit, 0}, "1"));
    }
    ASSERT_TRUE(form->nameInfo->becomeFirstResponder());
    // Eighteen ideographs are typed and the first sixteen stay. The limit thus counts characters,
    // not bytes, and the surplus is dropped without touching what was typed before.
    ui::testing::typeText("一二三四五六七八九十一二三四五六七八");
    form->nameInfo->resignFirstResponder();
    EXPECT_EQ(form->nameInfo->text(), "一二三四五六七八九十一二三四五六");
}

// ---- The add form ----

TEST_F(AddressForms, SaveSendsNothingUntilEveryFieldAndTheRegionAreGood) {
    auto form = openAddForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleLabel()->text(), "新增地址");
    EXPECT_EQ(form->locationLabel->text(), "  请选择所在地区");
    // Right after opening.
    save(form);
    EXPECT_FALSE(form->promptAtLast->isHidden());
    EXPECT_EQ(form->promptAtLast->text(), "请将信息填写完整并按提示修改!");
    // Valid texts, no region confirmed ("取消" confirms nothing).
    fill(form);
    ui::testing::tap(form->selectProvince);
    // Row 2 is chosen and then cancelled, so the picker has moved but the form must still have no
    // province code.
    form->locationPicker->userSelectRow(2, 0);
    ui::testing::tap(form->cancelItem);
    EXPECT_TRUE(form->locationPicker->isHidden());
    EXPECT_EQ(form->provinceCode(), "");
    save(form);
    EXPECT_FALSE(form->promptAtLast->isHidden());
    // A field still being edited with a bad text: its rules run first.
    pickRegion(form, 2, 1, 2);
    // By now the four texts are valid and a region is confirmed, so the post code put in here is
    // the one thing wrong with the form.
    ASSERT_TRUE(form->postNumber->becomeFirstResponder());
    // Set without ending the editing, so the rules have not seen this text before Save. It has the
    // right length but starts with 0.
    form->postNumber->setText("012345");
    save(form);
    EXPECT_FALSE(form->promptPostInfo->isHidden());
    EXPECT_FALSE(form->promptAtLast->isHidden());
    // The condition never comes true, so this runs the loop for the full 100 milliseconds. A
    // request sent by mistake gets that time to reach the server; without the wait, the empty list
    // of names would prove little. The result is false by design and is ignored.
    pump([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(navigation()->topViewController(), form);
}

TEST_F(AddressForms, NewAddressIsSavedAndHandedOn) {
    for (const bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate);
        // The first pass adds an address. Without this reset the second pass would find five in
        // the list instead of the four expected below.
        standin::resetMallAddresses();
        auto form = openAddForm();
        ASSERT_TRUE(form);
        auto receiver = std::make_shared<NewAddressReceiver>();
        // The delegate has to be there before Save, since the record is handed on in the course of
        // a successful save.
        if (withDelegate) form->setDelegate(receiver);
        fill(form);
        pickRegion(form, 2, 1, 2);  // 广东 深圳市 南山区
        EXPECT_EQ(form->locationLabel->text(), "  广东深圳市南山区");
        save(form);
        settle(form);
        ASSERT_EQ(names(), Strings{"tjshdz"});
        const Json bean = beans()[0];
        EXPECT_EQ(bean["isDefaultAddr"], false);  // a JSON truth value
        // The post code goes out under two keys with the same value. "province" and "provinceCode"
        // differ on purpose: the first is the subscriber's own province, 11, the second the region
        // picked for the address, 44.
        const std::pair<const char*, const char*> keys[] = {
            {"userMobile", "13800138000"},
            {"province", "11"},  // the user's own province
            {"receiverTel", "13912340000"},
            {"receiverName", "王小明"},
            {"receiverAddress", "中山路1号"},
            {"postCode", "510000"},
            {"receiverPostCode", "510000"},
            {"provinceCode", "44"},
            {"cityCode", "4403"},
            {"districtCode", "440305"}};
        // A missing key yields "?", which matches none of the values, and the key is printed with
        // the failure.
        for (const auto& [key, value] : keys) EXPECT_EQ(bean.value(key, "?"), value) << key;
        EXPECT_EQ(alertTag(), 2);
        EXPECT_EQ(alertText(), "新增地址成功!");
        // Answering the success alert is what takes the form away; until then it stays on top of
        // the list.
        ui::testing::answerAlert(0);
        ui::testing::finishAnimations();
        ASSERT_EQ(navigation()->topViewController(), list_);
        if (withDelegate) {
            ASSERT_EQ(receiver->given.size(), 1u);
            const Json& given = receiver->given[0];
            // A search backwards from position 0 can match only at the start, so this asks whether
            // the id begins with "A". An empty or missing id fails.
            EXPECT_EQ(given.value("addressId", "").rfind("A", 0), 0u);
            EXPECT_EQ(given.value("provinceName", ""), "广东");
            EXPECT_EQ(given.value("cityName", ""), "深圳市");
            EXPECT_EQ(given.value("countyName", ""), "南山区");
            EXPECT_EQ(given.value("districtCode", ""), "440305");
            // The record handed on carries the county's code as "districtCode". That is not the
            // key of the records given to the edit form, which use "countyCode".
            EXPECT_FALSE(given.contains("countyCode"));
        } else {
            EXPECT_TRUE(receiver->given.empty());
        }
        // The list asks again and finds the new address.
        settle(list_);
        // Three demo addresses plus the new one, which comes last.
        EXPECT_EQ(list_->myAddressList().size(), 4u);
        EXPECT_EQ(list_->myAddressList().back().value("receiverName", ""), "王小明");
        // By now the form and the list have both settled, so showings and closings must balance.
        EXPECT_EQ(loadingShown, loadingClosed);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(AddressForms, AddFormRefusalsShowOnlyTheErrorAlert) {
    struct Case {
        const char* what;
        const char *number, *password;
        std::optional<std::string> retCode, msg;
        std::string text;
    } cases[] = {
        {"time-out code", "13800138000", "123456", "1619", "超时",
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录"},
        {"an eleventh address",
         "13912345678",
         "135790",
         {},
         {},
         "您的收货地址已达上限，不可再增加！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->mall().clearOverrides();
        auto form = openAddForm(c.number, c.password);
        if (!form) {
            // The list itself refuses the add form at ten addresses: open it directly.
            while (ui::testing::topAlert()) ui::testing::answerAlert(0);
            form = std::make_shared<ROZavuHDAddAddressVC>();
            push(form);
        }
        ASSERT_TRUE(form);
        // Overrides the answer to "tjshdz" alone, so the login and the list's query work as usual.
        // The message given here, "超时", does not reach the user: for this code the form shows a
        // text of its own with the code in front.
        if (c.retCode) {
            standin::MallOverride o;
            o.retCode = c.retCode;
            o.msg = c.msg;
            server_->mall().setOverride("tjshdz", o);
        }
        fill(form);
        pickRegion(form, 0, 0, 0);
        save(form);
        settle(form);
        // Tag 1001 marks the error alert; a successful save shows tag 2 instead.
        EXPECT_EQ(alertTag(), 1001);
        EXPECT_EQ(alertText(), c.text);
        int switched = 0;
        // Registered before the alert is answered, so that a notification posted by the answer is
        // counted.
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            "switchUser", nullptr, [&](const core::Notification&) { ++switched; });
        ui::testing::answerAlert(0);
        // Although the text advises signing in again, closing the alert starts no change of user.
        // The login stands and the form stays open with what was typed.
        EXPECT_EQ(switched, 0);
        EXPECT_TRUE(ROZavuHDUserAuthentication().getIsAuthenticate());
        EXPECT_EQ(navigation()->topViewController(), form);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(AddressForms, OnlyTrueLocksTheProvinceColumn) {
    struct Case {
        const char* tag;
        std::string userProvince;
        int provinces, cities;
        std::string first;
    } cases[] = {
        {"true", "44", 1, 3, "广东"},
        {"1", "44", 5, 1, "北京"},
        {"", "44", 5, 1, "北京"},
        {"true", "99", 0, 0, ""},  // the user's province is not in the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "/" + c.userProvince);
        ROZavuHDUserAuthentication user;
        user.setIsAuthenticate(true);
        user.setUserProvince(c.userProvince);
        auto form = std::make_shared<ROZavuHDAddAddressVC>();
        // Given before the push, so the tag is in place when the form loads and fills its picker.
        form->setSelectTag(c.tag);
        push(form);
        auto& picker = *form->locationPicker;
        // With "true" the subscriber's province is the single row, with its three cities beneath
        // it. Other tags, "1" included, leave all five provinces. An unknown province empties the
        // picker rather than opening it to all.
        EXPECT_EQ(picker.numberOfRowsInComponent(0), c.provinces);
        EXPECT_EQ(picker.numberOfRowsInComponent(1), c.cities);
        EXPECT_EQ(picker.titleForRow(0, 0), c.first);
        // Choosing another province resets the lower columns; nothing is confirmed before "确定".
        if (c.provinces > 1) {
            // Province row 2 and city row 1, then back to province row 0: the city must return to
            // 0 with it, so rows() gives 0, 0, 0 and not 0, 1, 0.
            picker.userSelectRow(2, 0);
            picker.userSelectRow(1, 1);
            picker.userSelectRow(0, 0);
            EXPECT_EQ(form->rows(), (mall::frame::MallAreaRows{0, 0, 0}));
            EXPECT_EQ(form->provinceCode(), "");
        }
        ui::testing::tap(form->selectProvince);
        ASSERT_TRUE(ui::testing::tap(form->confirmItem));
        // Confirming an empty picker must be harmless: with no provinces the code stays empty,
        // otherwise it is set.
        EXPECT_EQ(form->provinceCode().empty(), c.provinces == 0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

// ---- The edit form ----

TEST_F(AddressForms, EditFormStartsFilledAndUnchangedSaveGoesBackToTheList) {
    auto form = openEditForm(1);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleLabel()->text(), "修改地址");
    EXPECT_EQ(form->nameInfo->text(), "张丽");
    EXPECT_EQ(form->phoneNumber->text(), "010-65001234");
    EXPECT_EQ(form->locationLabel->text(), "  上海上海市浦东新区");
    EXPECT_EQ(form->nameInfo->textColor(), ui::Color(37 / 255.0, 96 / 255.0, 156 / 255.0));
    // The picker stands on the record's own region, 上海 in row 1 and 浦东新区 in row 2, so opening it
    // and confirming at once keeps the address as it was.
    EXPECT_EQ(form->locationPicker->selectedRowInComponent(0), 1);
    EXPECT_EQ(form->locationPicker->selectedRowInComponent(2), 2);
    // A change undone, then Save: nothing is sent, back to the list past the view.
    enter(form->nameInfo, "张");
    enter(form->nameInfo, "张丽");
    save(form);
    ui::testing::finishAnimations();
    EXPECT_FALSE(ui::testing::topAlert());
    EXPECT_EQ(navigation()->topViewController(), list_);
    settle(list_);
    // The one request is the list's query on coming back into view; an "xgshdz" here would mean
    // the unchanged record was sent.
    EXPECT_EQ(names(), Strings{"cxshdz"});
}

TEST_F(AddressForms, EditFormSendsTheChangeAndTheRecordsFlag) {
    // Row 0 is the default address and keeps its region; row 2 is not the default and gets a new
    // one. The form offers no control for the flag in these steps, so the bean has to carry the
    // record's.
    struct Case {
        int row;
        bool region;  // confirm another region
        bool isDefault;
    } cases[] = {{0, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        standin::resetMallAddresses();
        auto form = openEditForm(c.row);
        ASSERT_TRUE(form);
        enter(form->nameInfo, "新名字");
        if (c.region) pickRegion(form, 3, 1, 0);  // 江苏 苏州市 吴中区
        save(form);
        settle(form);
        ASSERT_EQ(names(), Strings{"xgshdz"});
        const Json bean = beans()[0];
        EXPECT_EQ(bean["isDefaultAddr"], c.isDefault);
        EXPECT_EQ(bean.value("receiverName", ""), "新名字");
        EXPECT_FALSE(bean.contains("receiverPostCode"));
        // Rows 3, 1, 0 confirm 320506 in city 3205. Without a new region the codes of the record,
        // 110105 in 1101, go out again.
        EXPECT_EQ(bean.value("districtCode", ""), c.region ? "320506" : "110105");
        EXPECT_EQ(bean.value("cityCode", ""), c.region ? "3205" : "1101");
        EXPECT_EQ(alertText(), "地址修改成功!");
        ui::testing::answerAlert(0);
        ui::testing::finishAnimations();
        ASSERT_EQ(navigation()->topViewController(), list_);
        settle(list_);
        // The edited address is expected in the row it had before, now with the new name.
        EXPECT_EQ(list_->myAddressList()[size_t(c.row)].value("receiverName", ""), "新名字");
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(AddressForms, ARecordCodeMissingFromTheFileStandsUnlessAnotherRegionIsConfirmed) {
    signIn("13600136001", "112233");
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    auto form = std::make_shared<ROZavuHDEditAddressVC>();
    // Given before the push, as the form fills its fields from it. The record names the county
    // "countyCode", while the bean sends it as "districtCode".
    form->setData(Json{{"addressId", "A4001"},
                       {"receiverName", "赵强"},
                       {"receiverTel", "13600136001"},
                       {"receiverAddress", "望京街9号"},
                       {"receiverPostCode", "100102"},
                       {"provinceCode", "11"},
                       {"cityCode", "1101"},
                       {"countyCode", "110199"},
                       {"mainFlag", "1"}});
    push(form);
    // The county's level shows its first entry; the record's code is still the one sent.
    EXPECT_EQ(form->locationLabel->text(), "  北京北京市东城区");
    EXPECT_EQ(form->countryCode(), "110199");
    // Some change is needed, since an unchanged form sends nothing on Save.
    enter(form->addressInfo, "望京街10号");
    save(form);
    settle(form);
    ASSERT_EQ(names(), Strings{"xgshdz"});
    // The label reads 东城区, yet 110199 is sent. Taking the code from the picker's row instead would
    // change the user's county without a word.
    EXPECT_EQ(beans()[0].value("districtCode", ""), "110199");
}

TEST_F(AddressForms, LandscapeMovesTheContentForAddressAndPostCode) {
    struct Case {
        bool edit;
        ui::InterfaceOrientation o;
        double move;
    } cases[] = {{false, ui::InterfaceOrientation::LandscapeLeft, 200},
                 {true, ui::InterfaceOrientation::LandscapeRight, 150},
                 {false, ui::InterfaceOrientation::Portrait, 0},
                 {true, ui::InterfaceOrientation::Portrait, 0}};
    // The forms are opened directly and send nothing here, so being marked as signed in is enough.
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        // The window turns before the form is made, so the resting position read below belongs to
        // this orientation.
        turn(c.o);
        std::shared_ptr<MallAddressForm> form;
        if (c.edit) {
            auto edit = std::make_shared<ROZavuHDEditAddressVC>();
            edit->setData(Json{{"receiverName", "张明"}, {"provinceCode", "11"}});
            form = edit;
        } else {
            form = std::make_shared<ROZavuHDAddAddressVC>();
        }
        push(form);
        const double y = form->detailView()->frame().origin.y;
        // Editing ends by a tap elsewhere, by the Return key, or by a tap on the strip below
        // the moved pane; either way the field's rules run and the content moves back.
        enum class End { Resign, Return, TapBelow };
        for (const End end : {End::Resign, End::Return, End::TapBelow})
            for (const auto& field : {form->addressInfo, form->postNumber}) {
                // Without a move there is no strip below the pane to tap.
                if (end == End::TapBelow && c.move == 0) continue;
                SCOPED_TRACE(end == End::Return   ? "return"
                             : end == End::Resign ? "resign"
                                                  : "below");
                // Hides the message left by the previous round; otherwise the check at the end of
                // the loop could pass on an old one.
                form->promptPostInfo->setHidden(true);
                field->becomeFirstResponder();
                EXPECT_EQ(form->detailView()->frame().origin.y, y - c.move);
                // The moved pane lies under the bar, whose title stays in view.
                const auto& siblings = form->view()->subviews();
                // The place among the subviews is the drawing order, a later one lying over an
                // earlier one.
                const auto at = [&](const ui::ViewPtr& v) {
                    return std::find(siblings.begin(), siblings.end(), v) - siblings.begin();
                };
                if (c.move > 0) {
                    EXPECT_GT(at(form->bar()), at(form->detailView()));
                }
                // "#" breaks the rules of the address and of the post code alike, so one text
                // serves both fields and shows that a refused text does not hold the pane up.
                field->setText("#");  // moves back whatever the outcome
                if (end == End::Return) {
                    field->pressReturn();
                } else if (end == End::Resign) {
                    field->resignFirstResponder();
                } else {
                    const auto& pane = form->detailView();
                    const ui::Rect moved = pane->convertRectTo(pane->bounds(), nullptr);
                    // The move uncovers a strip as high as the move itself. Half of that puts the
                    // tap in its middle, 100 below the pane's edge on the add form and 75 on the
                    // edit form.
                    ui::testing::tapAt({moved.midX(), moved.maxY() + c.move / 2});
                }
                EXPECT_FALSE(field->isEditing());
                EXPECT_EQ(form->detailView()->frame().origin.y, y);
                if (field == form->postNumber) {
                    EXPECT_FALSE(form->promptPostInfo->isHidden());
                }
            }
        // The name field is the counterexample: editing it leaves the pane where it is in either
        // orientation.
        form->nameInfo->becomeFirstResponder();
        EXPECT_EQ(form->detailView()->frame().origin.y, y);
        form->nameInfo->resignFirstResponder();
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
    // The last case ends in portrait, so the window is turned back to landscape.
    turn(ui::InterfaceOrientation::LandscapeLeft);
}

// ---- Every control ----

TEST_F(AddressForms, EveryControlDoesWhatItSays) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        std::shared_ptr<MallAddressForm> form;
        if (edit)
            form = openEditForm(0);
        else
            form = openAddForm();
        ASSERT_TRUE(form);
        // The rows are a script, not independent cases: each tap starts from the state the one
        // before left. "取消" and "确定" need the picker that the region field has just opened, and
        // the tap on the pane needs the post code still being edited. Save comes last because it
        // may leave the form.
        struct Control {
            const char* what;
            ui::ViewPtr control;
            std::function<bool()> effect;
        } controls[] = {
            {"region field", form->selectProvince,
             [&] {
                 return !form->locationPicker->isHidden() && !form->locationToolBar->isHidden();
             }},
            {"取消", form->cancelItem, [&] { return form->locationPicker->isHidden(); }},
            {"region field again", form->selectProvince,
             [&] { return !form->locationPicker->isHidden(); }},
            {"确定", form->confirmItem,
             [&] { return form->locationPicker->isHidden() && !form->provinceCode().empty(); }},
            {"name", form->nameInfo, [&] { return form->nameInfo->isEditing(); }},
            {"telephone", form->phoneNumber, [&] { return form->phoneNumber->isEditing(); }},
            {"address", form->addressInfo, [&] { return form->addressInfo->isEditing(); }},
            {"post code", form->postNumber, [&] { return form->postNumber->isEditing(); }},
            {"the pane", form->panel(), [&] { return !form->postNumber->isEditing(); }},
            {"保存", form->saveButton,
             [&] {
                 // On the edit form the region was confirmed without a move, so nothing has
                 // changed and Save returns to the list. The add form has a region but empty
                 // texts, so it stays and shows its prompt.
                 return edit ? navigation()->topViewController() == list_
                             : !form->promptAtLast->isHidden();
             }},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.what);
            if (navigation()->topViewController() != form) break;
            if (c.control == form->saveButton)
                save(form);
            else
                ASSERT_TRUE(ui::testing::tap(c.control));
            ui::testing::finishAnimations();
            EXPECT_TRUE(c.effect());
        }
        // The edit form has already gone with its Save, so the back button is tried on the add
        // form.
        if (!edit) {
            ASSERT_TRUE(ui::testing::tap(form->backButton()));
            ui::testing::finishAnimations();
            EXPECT_EQ(navigation()->topViewController(), list_);
        }
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

}  // namespace
}  // namespace mallframetest
