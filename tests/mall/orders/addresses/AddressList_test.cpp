// The address list and the address view against the stand-in mall server in this process:
// rows and the empty text, row colours and region lines (also for codes the region file does
// not have), the add button's login test and limit, leaving with and without "ddqr", failures
// (answers of the wrong shape among them) keeping the rows, a superseded answer; the view's
// confirmations, the default-address rule, the make-default bean, answers outside an action, the
// login that lands on the list; and every control of both screens.
#include "tests/mall/orders/addresses/AddressFixture.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/orders/addresses/ROZavuHDDisplayAddressVC.h"
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

#include <functional>

namespace mallframetest {
namespace {

using mall::orders::ROZavuHDDisplayAddressVC;
using mall::orders::ROZavuHDMyAddressVC;
using Strings = std::vector<std::string>;

// Expected when an answer brings no usable message of its own: the connection is closed, the body
// is not JSON, or the data has the wrong shape.
const char* kDefaultText =
    "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。";

// The divisor is 255.0 so that the fraction survives: 34 becomes about 0.133, while an integer
// division would turn each part below 255 into 0.
ui::Color rgb(int r, int g, int b) {
    return ui::Color(r / 255.0, g / 255.0, b / 255.0);
}

// A "cxshdz" answer of the signed-in subscriber with `n` addresses.
std::string answerWithRows(int n, const std::string& number) {
    // Starts as an array, not as null, so `n` = 0 still gives an empty list. A null "retInfo" is
    // something else: the failure test expects it to be refused.
    Json rows = Json::array();
    // Only row 0 is the default address. The ids "B0", "B1" and so on differ from the demo
    // subscriber's "A1001", and `i % 10` keeps the telephone at eleven digits: row 12 gets
    // 13800000002.
    for (int i = 0; i < n; ++i)
        rows.push_back({{"addressId", "B" + std::to_string(i)},
                        {"receiverName", "收件人" + std::to_string(i)},
                        {"receiverTel", "1380000000" + std::to_string(i % 10)},
                        {"receiverAddress", "某路" + std::to_string(i) + "号"},
                        {"receiverPostCode", "100000"},
                        {"provinceCode", "11"},
                        {"cityCode", "1101"},
                        {"countyCode", "110101"},
                        {"mainFlag", i == 0 ? "1" : "0"}});
    // `number` goes out as the "userMobile" of the answer; the tests pass the number they signed
    // in with.
    return Json{
        {"isSuccess", "1"},     {"isLogin", "ok"},
        {"isHasUserInfo", "1"}, {"userInfo", {{"userScore", "3280"}, {"mobileProvince", "11"}}},
        {"retInfo", rows},      {"userMobile", number}}
        .dump();
}

// The same answer with its "retInfo" changed by `change`.
std::string answerChanged(int n, const std::function<void(Json&)>& change) {
    // The text is parsed back into a tree so that `change` gets "retInfo" itself by reference: it
    // can replace the whole list, as with null, or alter one field of one record, and the rest of
    // the answer stays valid.
    Json answer = Json::parse(answerWithRows(n, "13800138000"));
    change(answer["retInfo"]);
    return answer.dump();
}

// Stands in for the order confirmation that opened the list. It keeps each call in order, so a
// test that compares the whole vector also notices a call too many or one with the wrong value.
class FakeConfirmation : public mall::orders::ROZavuHDMyAddressDelegate {
  public:
    void setUserCurAddr(const mall::orders::MallAddressRecord& a) override { given.push_back(a); }
    void setIsManagerAddress(bool m) override { managed.push_back(m); }
    std::vector<Json> given;
    std::vector<bool> managed;
};

// Steps shared by the tests: sign in, open the list, go on to a row's view. Tests read the rows
// directly after `openList` or `listOf` returns, without a settle of their own, so the first
// answer must be in by then.
class AddressList : public AddressFixture {
  protected:
    std::shared_ptr<ROZavuHDMyAddressVC> openList() {
        // The screen is made by its registered name, as the shell does it, and then cast; a name
        // that gives nothing or another class ends up as null here.
        auto screen = std::dynamic_pointer_cast<ROZavuHDMyAddressVC>(
            shell::FeatureScreens::make("ROZavuHDMyAddressVC"));
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void. The null goes back to the caller.
        EXPECT_TRUE(screen);
        if (screen) push(screen);
        return screen;
    }
    // Asks the list again, as a return to it does.
    void reappear(const std::shared_ptr<ROZavuHDMyAddressVC>& list) {
        // Called directly, without leaving the screen, so the navigation stack stays as it is;
        // `settle` then waits for the answer to this second query.
        list->viewDidAppear(false);
        settle(list);
    }
    static std::shared_ptr<ui::Label> rowLabel(const std::shared_ptr<ROZavuHDMyAddressVC>& list,
                                               int row, int tag) {
        // Gives null when the row has no cell or when the view with this tag is not a label, so a
        // caller has to check it or be sure of the row.
        auto cell = list->listTableView()->cellForRow({0, row});
        if (!cell) return nullptr;
        return std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(tag));
    }
    std::shared_ptr<ROZavuHDDisplayAddressVC> openRow(
        const std::shared_ptr<ROZavuHDMyAddressVC>& list, int row) {
        // Selects through the list's own handler instead of a tap. The push has to finish before
        // the top screen is read; the result is null when something other than the address view is
        // on top.
        list->didSelectRow(*list->listTableView(), {0, row});
        ui::testing::finishAnimations();
        return std::dynamic_pointer_cast<ROZavuHDDisplayAddressVC>(
            navigation()->topViewController());
    }
    std::shared_ptr<ROZavuHDMyAddressVC> listOf(const std::string& number,
                                                const std::string& password) {
        // The sign-in must come first: the list asks the server as soon as it appears, and signed
        // out it would show the login prompt instead of sending.
        signIn(number, password);
        return openList();
    }
};

// ---- The list ----

TEST_F(AddressList, AsksOnEveryAppearanceAndShowsRowsOrTheEmptyText) {
    // This subscriber has no addresses, so the first answer is a successful one with an empty
    // list, not a failure.
    auto list = listOf("13600136000", "246810");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->titleLabel()->text(), "我的地址");
    // Exactly one request: appearing for the first time must not ask twice.
    ASSERT_EQ(names(), Strings{"cxshdz"});
    EXPECT_EQ(beans()[0].value("userMobile", ""), "13600136000");
    // No rows: only the text, 530 x 540 in the panel.
    EXPECT_FALSE(list->listTableView()->superview());
    ASSERT_TRUE(list->promptView());
    EXPECT_EQ(list->promptView()->superview(), list->backView());
    EXPECT_EQ(list->promptView()->text(), "暂无地址，请点击右上角新增按钮添加！");
    EXPECT_EQ(list->promptView()->frame(), ui::Rect(0, 0, 530, 540));
    // The loading view must be closed as often as it was shown; unequal counts would mean it is
    // still covering the screen.
    EXPECT_EQ(loadingShown, loadingClosed);

    // A later answer with rows brings the table back and takes the text away.
    standin::MallOverride rows;
    rows.body = answerWithRows(2, "13600136000");
    server_->mall().setOverride("cxshdz", rows);
    reappear(list);
    // The list of requests was not cleared, so it holds the first query and the one from the
    // return.
    EXPECT_EQ(names(), (Strings{"cxshdz", "cxshdz"}));
    EXPECT_EQ(list->listTableView()->superview(), list->backView());
    EXPECT_FALSE(list->promptView()->superview());
    EXPECT_EQ(list->listTableView()->numberOfRows(0), 2);
    EXPECT_EQ(loadingShown, loadingClosed);
}

TEST_F(AddressList, RowsShowNamesRegionsAndTheDefaultInBlue) {
    auto list = listOf("13800138000", "123456");
    ASSERT_EQ(list->listTableView()->numberOfRows(0), 3);
    // `dark` is the colour of name and telephone, `light` that of the region line. The default
    // address in row 0 has the same blue in both, which is how it stands out from the two greys of
    // the other rows.
    struct Row {
        int row;
        std::string name, tel, line;
        ui::Color dark, light;
    } rows[] = {
        {0, "张明", "13800138000", "北京北京市朝阳区建国路88号现代城5号楼1201室", rgb(34, 119, 189),
         rgb(34, 119, 189)},
        {1, "张丽", "010-65001234", "上海上海市浦东新区世纪大道100号环球金融中心20层",
         rgb(51, 51, 51), rgb(102, 102, 102)},
        {2, "张强", "13700137000", "广东广州市天河区天河路385号太古汇一座3008室", rgb(51, 51, 51),
         rgb(102, 102, 102)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto cell = list->listTableView()->cellForRow({0, r.row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->frame().size.height, 100);
        auto name = rowLabel(list, r.row, ROZavuHDMyAddressVC::kNameLabelTag);
        auto tel = rowLabel(list, r.row, ROZavuHDMyAddressVC::kTelLabelTag);
        auto line = rowLabel(list, r.row, ROZavuHDMyAddressVC::kRegionLabelTag);
        // Checked before use because `rowLabel` may give null; a missing label ends the test here
        // instead of crashing it.
        ASSERT_TRUE(name && tel && line);
        EXPECT_EQ(name->text(), r.name);
        EXPECT_EQ(tel->text(), r.tel);
        EXPECT_EQ(line->text(), r.line);
        EXPECT_EQ(name->textColor(), r.dark);
        EXPECT_EQ(tel->textColor(), r.dark);
        EXPECT_EQ(line->textColor(), r.light);
        EXPECT_EQ(name->frame().origin, ui::Point(15, 20));
        EXPECT_EQ(tel->frame().origin, ui::Point(120, 20));
        EXPECT_EQ(line->frame().origin, ui::Point(15, 55));
        // The text decides the width, so only its upper limit is fixed: starting at 15, the line
        // may end at 485 at most.
        EXPECT_LE(line->frame().size.width, 470);
    }
}

TEST_F(AddressList, ACodeNotInTheRegionFileShowsNoNameForItsLevelAndBelow) {
    // Reader cases: each row is looked up afresh.
    const auto tree = mall::frame::MallAreaTree::read(mall::frame::MallAreaTree::File::Full);
    // Each level is looked up below the one before it, and the first unknown code ends the line.
    // City 4401 exists, but not in province 11, so 11/4401/440106 gives only "北京"; with province
    // 99 unknown nothing is shown, although 1101 and 110105 are good codes elsewhere.
    struct Case {
        const char *province, *city, *county, *line;
    } cases[] = {
        {"11", "1101", "110105", "北京北京市朝阳区"},
        {"11", "1101", "110199", "北京北京市"},
        {"11", "4401", "440106", "北京"},
        {"99", "1101", "110105", ""},
        {"", "", "", ""},
        {"44", "4406", "440606", "广东佛山市顺德区"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The record has nothing but the three codes, so the expected line ends with the region
        // names and has no street.
        EXPECT_EQ(mall::orders::addressRegionLine(tree, Json{{"provinceCode", c.province},
                                                             {"cityCode", c.city},
                                                             {"countyCode", c.county}}),
                  c.line);
    }
    // The demo subscriber whose first address names a county the file does not have; the
    // next row is not coloured by the first one's lookup.
    auto list = listOf("13600136001", "112233");
    ASSERT_EQ(list->listTableView()->numberOfRows(0), 2);
    // The unknown county is left out and the street follows the city directly. Tag 1 is the label
    // of the region line.
    EXPECT_EQ(rowLabel(list, 0, 1)->text(), "北京北京市望京街9号");
    EXPECT_EQ(rowLabel(list, 1, 1)->text(), "四川成都市武侯区武侯祠大街231号");
    auto view = openRow(list, 0);
    ASSERT_TRUE(view);
    // The view puts two spaces before the value and shows the region alone; the street has a line
    // of its own there.
    EXPECT_EQ(view->locationLabel->text(), "  北京北京市");
}

TEST_F(AddressList, AddButtonTestsTheLoginAndTheLimitOfTen) {
    // An `alertTag` of 0 with an empty text stands for no alert at all, which goes together with
    // the form being opened.
    struct Case {
        const char* what;
        int rows;  // -1: the subscriber's own ten
        int alertTag;
        std::string alertText;
        bool formOpened;
    } cases[] = {
        {"ten", -1, 3, "您的收货地址不可再增加!", false},
        {"nine", 9, 0, "", true},
        {"eleven from the server", 11, 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An override outlives the case that set it, so it is removed before the next sign-in;
        // otherwise the new list would load the rows of the case before.
        server_->mall().clearOverrides();
        if (c.rows >= 0) {
            standin::MallOverride o;
            o.body = answerWithRows(c.rows, "13912345678");
            server_->mall().setOverride("cxshdz", o);
        }
        // The override has to be in place by now, since opening the list already fetches the rows
        // that the add button counts.
        auto list = listOf("13912345678", "135790");
        ASSERT_TRUE(list);
        ASSERT_TRUE(ui::testing::tap(list->addButton()));
        ui::testing::finishAnimations();
        EXPECT_EQ(alertTag(), c.alertTag);
        EXPECT_EQ(alertText(), c.alertText);
        const auto top = navigation()->topViewController();
        EXPECT_EQ(top != list, c.formOpened);
        if (c.formOpened) {
            EXPECT_STREQ(top->className(), "ROZavuHDAddAddressVC");
        }
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        // Back to the root and signed out, so that the next case signs in and opens a fresh list
        // instead of stacking a second one on this one.
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
    // Signed out: the session object asks for the login instead of sending, and the add button
    // gives the same prompt without resetting anything.
    server_->mall().clearOverrides();
    // Forgets the queries of the three cases above, so that an empty list of names below proves
    // that the signed-out screen sent nothing.
    server_->clearReceived();
    auto list = openList();
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(alertTag(), 51);
    EXPECT_EQ(alertText(), "您还未登录，请先登录后再查看！");
    // The first prompt is answered before the tap; if it stayed up, the tag read after the tap
    // could still be that of the old alert.
    ui::testing::answerAlert(0);
    ui::testing::tap(list->addButton());
    EXPECT_EQ(alertTag(), 51);
    EXPECT_EQ(navigation()->topViewController(), list);
    EXPECT_EQ(loadingShown, loadingClosed);
}

TEST_F(AddressList, LeavingTellsTheConfirmationOnlyWithDdqr) {
    for (const bool ddqr : {true, false}) {
        SCOPED_TRACE(ddqr);
        signIn("13800138000", "123456");
        auto confirmation = std::make_shared<FakeConfirmation>();
        // Built by hand and not with `openList`, because the delegate and the select tag must be
        // set before the screen is pushed.
        auto list = std::dynamic_pointer_cast<ROZavuHDMyAddressVC>(
            shell::FeatureScreens::make("ROZavuHDMyAddressVC"));
        auto* input = dynamic_cast<mall::orders::MallAddressListInput*>(list.get());
        ASSERT_TRUE(input);
        input->setDelegate(confirmation);
        if (ddqr) input->setSelectTag("ddqr");
        push(list);
        // A row still opens the view, whoever opened the list.
        auto view = openRow(list, 1);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->data().value("addressId", ""), "A1002");
        // The view is told how many addresses there are, as text. Its rule for deleting the
        // default address depends on this count.
        EXPECT_EQ(view->addressNum(), "3");
        view->backToPreviousView();
        ui::testing::finishAnimations();
        // Going back to the list makes it ask again; that answer is awaited before the list itself
        // is left.
        settle(list);
        ASSERT_TRUE(ui::testing::tap(list->backButton()));
        ui::testing::finishAnimations();
        EXPECT_NE(navigation()->topViewController(), list);
        // With "ddqr" exactly one call with true, without it none. Comparing the whole vector
        // would also show a second call or a false.
        EXPECT_EQ(confirmation->managed, ddqr ? std::vector<bool>{true} : std::vector<bool>{});
        // Opening a row and coming back is not a choice: no address may be handed to the
        // confirmation by it.
        EXPECT_TRUE(confirmation->given.empty());
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(AddressList, FailuresKeepTheRows) {
    struct Case {
        const char* what;
        std::optional<std::string> retCode, msg, body, isLogin;
        bool hangUp;
        int tag;
        std::string text;
        // Only the closed connection hides the add button, and only the answer "no" for the login
        // takes the confirmed state away; the other failures leave both alone.
        bool addShown, confirmedAfter;
    } cases[] = {
        {"no answer", {}, {}, {}, {}, true, 2022, kDefaultText, false, true},
        {"time-out",
         "1619",
         "超时",
         {},
         {},
         false,
         1500,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录",
         true,
         true},
        {"server message", "1001", "系统繁忙", {}, {}, false, 1001, "系统繁忙", true, true},
        {"not JSON", {}, {}, "<html/>", {}, false, 1001, kDefaultText, true, true},
        // Answers of the wrong shape are refused, never shown as data (no "no addresses", no
        // number printed as a name or a telephone number).
        {"no list",
         {},
         {},
         answerChanged(2, [](Json& r) { r = nullptr; }),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"a number as a name",
         {},
         {},
         answerChanged(2, [](Json& r) { r[1]["receiverName"] = 123456789; }),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"a record without its telephone",
         {},
         {},
         answerChanged(2, [](Json& r) { r[0].erase("receiverTel"); }),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"a null id",
         {},
         {},
         answerChanged(2, [](Json& r) { r[0]["addressId"] = nullptr; }),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"a row that is no record",
         {},
         {},
         answerChanged(2, [](Json& r) { r[1] = "A2"; }),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"more rows than a list holds",
         {},
         {},
         answerWithRows(501, "13800138000"),
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"nesting 10,000 levels deep",
         {},
         {},
         R"({"isSuccess":"1","isLogin":"ok","retInfo":)" + std::string(10000, '[') +
             std::string(10000, ']') + "}",
         {},
         false,
         1001,
         kDefaultText,
         true,
         true},
        {"server does not know the user",
         {},
         {},
         {},
         "no",
         false,
         51,
         "您还未登录，请先登录后再查看！",
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->mall().clearOverrides();
        auto list = listOf("13800138000", "123456");
        // The three demo rows have to be there before the failure, otherwise finding three
        // afterwards would prove nothing. That is why the override is set only after the list has
        // loaded.
        ASSERT_EQ(list->myAddressList().size(), 3u);
        standin::MallOverride o;
        o.retCode = c.retCode;
        o.msg = c.msg;
        o.body = c.body;
        o.isLogin = c.isLogin;
        o.closeConnection = c.hangUp;
        server_->mall().setOverride("cxshdz", o);
        reappear(list);
        EXPECT_EQ(alertTag(), c.tag);
        EXPECT_EQ(alertText(), c.text);
        // The records and the table are checked separately: a failure must neither empty the data
        // nor leave the table showing something else.
        EXPECT_EQ(list->myAddressList().size(), 3u);
        EXPECT_EQ(list->listTableView()->numberOfRows(0), 3);
        EXPECT_EQ(!list->addButton()->isHidden(), c.addShown);
        // Such an object is made on the spot and thrown away; the login state it reads is shared
        // by all of them, so the values set elsewhere show up here.
        EXPECT_EQ(ROZavuHDUserAuthentication().getIsAuthenticate(), c.confirmedAfter);
        EXPECT_EQ(loadingShown, loadingClosed);
        if (c.hangUp) {
            // The next successful answer shows the add button again.
            server_->mall().clearOverrides();
            ui::testing::answerAlert(0);
            reappear(list);
            EXPECT_FALSE(list->addButton()->isHidden());
        }
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(AddressList, AnOlderAnswerAfterANewerOneIsDropped) {
    auto list = listOf("13800138000", "123456");
    // Drops the query sent while opening, so that only the two queries below are counted.
    server_->clearReceived();
    standin::MallOverride slow;
    // Must stay well above the 250 ms waited below plus the time of the second answer. Then the
    // one-row answer comes last, and a list that took it would end with 1 row instead of 3.
    slow.delay = std::chrono::milliseconds(600);
    slow.body = answerWithRows(1, "13800138000");
    server_->mall().setOverride("cxshdz", slow);
    list->grabURLInBackground();
    // The slow request reaches the server (which reads the override on arrival) first.
    pump([] { return false; }, std::chrono::milliseconds(250));
    // The first request has already picked up its delay and its body, so clearing now affects only
    // the second one, which gets the three demo rows at once.
    server_->mall().clearOverrides();
    list->grabURLInBackground();
    settle(list);
    EXPECT_EQ(names(), (Strings{"cxshdz", "cxshdz"}));
    EXPECT_EQ(list->myAddressList().size(), 3u);
    EXPECT_EQ(list->listTableView()->numberOfRows(0), 3);
}

// ---- The view ----

TEST_F(AddressList, ViewShowsFiveLinesAndAsksBeforeEachAction) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleLabel()->text(), "查看收货地址");
    EXPECT_EQ(view->backView()->tag(), 50);
    const std::pair<int, const char*> captions[] = {{30, "收货人姓名："},
                                                    {32, "联系电话："},
                                                    {34, "所在地区："},
                                                    {36, "详细地址："},
                                                    {37, "邮政编码："}};
    for (const auto& [tag, text] : captions) {
        auto caption = std::dynamic_pointer_cast<ui::Label>(view->backView()->viewWithTag(tag));
        ASSERT_TRUE(caption) << tag;
        EXPECT_EQ(caption->text(), text);
    }
    // The two leading spaces belong to the label's text and set the value off from the edge, so
    // they have to be part of the comparison.
    EXPECT_EQ(view->nameInfo->text(), "  张丽");
    EXPECT_EQ(view->phoneNumber->text(), "  010-65001234");
    EXPECT_EQ(view->locationLabel->text(), "  上海上海市浦东新区");
    EXPECT_EQ(view->addressInfo->text(), "  世纪大道100号环球金融中心20层");
    EXPECT_EQ(view->postNumber->text(), "  200120");

    // Both questions are tried on the same view, one after the other: a cancelled question must
    // leave the screen ready for the next.
    struct Case {
        std::shared_ptr<ui::Button> button;
        int tag;
        const char* text;
    } cases[] = {{view->defaultButton, 6, "确定将该地址设为默认地址？"},
                 {view->deleteButton, 5, "确定将该地址删除？"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        server_->clearReceived();
        ASSERT_TRUE(ui::testing::tap(c.button));
        EXPECT_EQ(alertTag(), c.tag);
        EXPECT_EQ(alertText(), c.text);
        // Fixes the order of the buttons. The other tests rely on it when they answer with 1 to go
        // ahead and with 0 to cancel.
        ASSERT_EQ(ui::testing::topAlert()->buttonTitleAtIndex(0), "取消");
        ASSERT_EQ(ui::testing::topAlert()->buttonTitleAtIndex(1), "确定");
        ui::testing::answerAlert(0);  // "取消"
        // The condition is never true, so the loop runs for the full 100 ms. A request sent by
        // mistake gets time to arrive; checking at once could miss it.
        core::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_TRUE(names().empty());
        // 0 means that no action is in flight; confirming the make-default question sets it to 2.
        EXPECT_EQ(view->interfaceFlag(), 0);
        EXPECT_EQ(navigation()->topViewController(), view);
    }
}

// The panel's background is the address picture as a pattern. One tile covers the whole
// panel in both orientations, so the picture's frame runs once around the panel; a smaller
// tile repeats its frame lines across the panel, through the captions and values.
TEST_F(AddressList, ViewPanelShowsItsFramePictureOnce) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 1);
    ASSERT_TRUE(view);
    const auto& tile = view->backView()->backgroundColor().patternImage();
    // A plain colour has no pattern picture, so this is checked before name and size are read.
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->name(), "rozavuHD_addresslist_bg.png");
    for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        // Read after each rotation, because the panel may have another size in the other
        // orientation.
        const ui::Size panel = view->backView()->bounds().size;
        EXPECT_GE(tile->size().width, panel.width);
        EXPECT_GE(tile->size().height, panel.height);
    }
}

TEST_F(AddressList, TheDefaultAddressIsKeptWhileOthersExist) {
    // Deleting is refused only for an address with mainFlag "1" while others exist. The only
    // address may go even if it is the default, and a record without mainFlag counts as an
    // ordinary one.
    struct Case {
        const char* what;
        std::string mainFlag, addressNum;
        bool sent;
        // Held as Json so that one table can carry both 1003 and "1003"; the two are different
        // values when compared.
        Json id;  // the address's id as the server gave it (a number at the stand-in)
    } cases[] = {
        {"default among three", "1", "3", false, 1003},
        {"default alone", "1", "1", true, 1003},
        {"ordinary among three", "0", "3", true, 1003},
        {"ordinary, its id as text", "0", "3", true, "1003"},
        {"without mainFlag", "", "2", true, 1003},
    };
    signIn("13800138000", "123456");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::resetMallAddresses();
        auto view = std::make_shared<ROZavuHDDisplayAddressVC>();
        Json record = {{"addressId", c.id}, {"receiverName", "张强"}};
        // An empty text in the table means that the key is left out of the record, not that it is
        // sent empty.
        if (!c.mainFlag.empty()) record["mainFlag"] = c.mainFlag;
        view->setData(record);
        view->setAddressNum(c.addressNum);
        push(view);
        // No list was opened here whose answer could confirm the login, so the confirmed state is
        // set by hand before the button is used.
        ROZavuHDUserAuthentication().setIsAuthenticate(true);
        server_->clearReceived();
        ui::testing::tap(view->deleteButton);
        // Button 1 confirms the question. The refusal for the default address is expected only
        // after this, not in place of the question.
        ui::testing::answerAlert(1);
        settle(view);
        if (c.sent) {
            ASSERT_EQ(names(), Strings{"scshdz"});
            EXPECT_EQ(beans()[0]["addressId"], c.id);  // a number stays a number
            EXPECT_EQ(alertTag(), 1);
            EXPECT_EQ(alertText(), "删除成功!");
            ui::testing::answerAlert(0);
            ui::testing::finishAnimations();
            // Answering the success alert closes the view, since its address no longer exists.
            EXPECT_NE(navigation()->topViewController(), view);
        } else {
            EXPECT_TRUE(names().empty());
            EXPECT_EQ(alertTag(), 4);
            EXPECT_EQ(alertText(), "不可删除默认地址！");
            ui::testing::answerAlert(0);
        }
        EXPECT_EQ(loadingShown, loadingClosed);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(AddressList, MakeDefaultSendsTheRecordAndTheListShowsTheNewDefault) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 2);
    ASSERT_TRUE(view);
    server_->clearReceived();
    ui::testing::tap(view->defaultButton);
    ui::testing::answerAlert(1);
    // Has to be read before `settle`: the flag marks the action while its request is under way.
    EXPECT_EQ(view->interfaceFlag(), 2);
    settle(view);
    ASSERT_EQ(names(), Strings{"xgshdz"});
    const Json bean = beans()[0];
    EXPECT_EQ(bean["isDefaultAddr"], true);  // a JSON truth value, not a text
    // The stand-in keeps this address's id as a number: it goes back as one.
    EXPECT_EQ(bean["addressId"], 1003);
    // Some keys change their names on the way: the record's "countyCode" goes out as
    // "districtCode" and "receiverPostCode" as "postCode". "province" is 11 while "provinceCode"
    // is 44, so the two must not be mixed up: only the second belongs to the address.
    const std::pair<const char*, const char*> keys[] = {
        {"userMobile", "13800138000"},
        {"province", "11"},       {"receiverTel", "13700137000"},
        {"receiverName", "张强"}, {"receiverAddress", "天河路385号太古汇一座3008室"},
        {"postCode", "510620"},   {"provinceCode", "44"},
        {"cityCode", "4401"},     {"districtCode", "440106"}};
    // The fallback "?" makes a missing key fail the comparison under its own name instead of
    // ending the loop with an exception.
    for (const auto& [key, value] : keys) EXPECT_EQ(bean.value(key, "?"), value) << key;
    // The record's old names must not travel along beside the new ones.
    EXPECT_FALSE(bean.contains("countyCode"));
    EXPECT_FALSE(bean.contains("receiverPostCode"));
    EXPECT_EQ(alertTag(), 2);
    EXPECT_EQ(alertText(), "设为默认地址成功!");
    ui::testing::answerAlert(0);
    ui::testing::finishAnimations();
    ASSERT_EQ(navigation()->topViewController(), list);
    settle(list);
    // Asked again on the way back: the new default is blue, the old one is not.
    EXPECT_EQ(names(), (Strings{"xgshdz", "cxshdz"}));
    // Tag 2 is one of the labels in the darker colour, hence 51, 51, 51 for the former default and
    // not the 102 of the region line.
    EXPECT_EQ(rowLabel(list, 2, 2)->textColor(), rgb(34, 119, 189));
    EXPECT_EQ(rowLabel(list, 0, 2)->textColor(), rgb(51, 51, 51));
    EXPECT_EQ(loadingShown, loadingClosed);
}

TEST_F(AddressList, ViewAnswersOutsideAnActionAndFailures) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 1);
    ASSERT_TRUE(view);
    // An answer while no action is in flight is not read.
    mall::frame::MallFinishedRequest stray;
    stray.request.busicode = "scshdz";
    // A complete, successful answer to a delete. If the view read it without a pending action, it
    // would announce a deletion nobody asked for.
    stray.result.response.status = 200;
    stray.result.response.body = R"({"isSuccess":"1","isLogin":"ok"})";
    view->requestFinished(stray);
    EXPECT_FALSE(ui::testing::topAlert());

    // None of these answers deletes the address or closes the view, so one view serves all three
    // cases.
    struct Case {
        const char* what;
        std::optional<std::string> retCode, msg;
        bool hangUp;
        int tag;
        std::string text;
        // The value of the login hand-over flag after the answer: a closed connection leaves it as
        // it was, an answer carrying an error code clears it.
        bool handOverAfter;
    } cases[] = {
        {"no answer", {}, {}, true, 2013, kDefaultText, true},
        {"server message", "1001", "地址不存在", false, 1001, "地址不存在", false},
        {"time-out", "1619", "超时", false, 1500,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::MallOverride o;
        o.retCode = c.retCode;
        o.msg = c.msg;
        o.closeConnection = c.hangUp;
        server_->mall().setOverride("scshdz", o);
        ui::testing::tap(view->deleteButton);
        ui::testing::answerAlert(1);
        // Set between the confirmation and the answer, so the value read after `settle` shows what
        // handling this answer did to it.
        ROZavuHDUserAuthentication().setIsLoginOK(true);
        settle(view);
        EXPECT_EQ(alertTag(), c.tag);
        EXPECT_EQ(alertText(), c.text);
        EXPECT_EQ(ROZavuHDUserAuthentication().getIsLoginOK(), c.handOverAfter);
        ROZavuHDUserAuthentication().setIsLoginOK(false);
        EXPECT_EQ(navigation()->topViewController(), view);  // the screen stays
        EXPECT_EQ(loadingShown, loadingClosed);
        int switched = 0;
        // Watches only while the alert is being answered. The registration lives as long as the
        // token, and emptying the token below ends it before `switched` goes out of scope.
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            "switchUser", nullptr, [&](const core::Notification&) { ++switched; });
        ui::testing::answerAlert(0);
        token = {};
        // Only the time-out alert leads to a change of user, and it must ask for it exactly once.
        EXPECT_EQ(switched, c.tag == 1500 ? 1 : 0);
        // Restored for the next case, whose tap on delete should lead to its question and not to
        // the login prompt.
        ROZavuHDUserAuthentication().setIsAuthenticate(true);
    }
}

TEST_F(AddressList, ALoginFromTheViewLandsOnTheList) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 1);
    ASSERT_TRUE(view);
    // The mall session is gone: each action resets it and offers the login.
    ROZavuHDUserAuthentication().rozavuSetNoAuthentication();
    // Each prompt is answered before the next button is tapped, so each 51 belongs to its own
    // button; none of the three may leave the view or start its action.
    for (const auto& button : {view->defaultButton, view->deleteButton, view->editButton}) {
        ui::testing::tap(button);
        EXPECT_EQ(alertTag(), 51);
        ui::testing::answerAlert(0);
    }
    EXPECT_EQ(navigation()->topViewController(), view);
    server_->clearReceived();
    // Plays the part of a finished login by handing the view the subscriber's number. The view
    // then makes way for the list instead of repeating the action that was tapped.
    view->enterCertain(core::Value(core::Dictionary{{"userPhoneNumber", "13800138000"}}));
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->topViewController(), list);
    settle(list);
    // One query and no more, although the view closes and the list appears in the same step.
    EXPECT_EQ(names(), Strings{"cxshdz"});
    EXPECT_EQ(list->myAddressList().size(), 3u);
    // Nothing in this test sets the confirmed state after it was reset, so it has to come back
    // through the login and the list's answer.
    EXPECT_TRUE(ROZavuHDUserAuthentication().getIsAuthenticate());
}

// ---- Every control ----

TEST_F(AddressList, EveryControlDoesWhatItSays) {
    auto list = listOf("13800138000", "123456");
    auto view = openRow(list, 1);
    ASSERT_TRUE(view);
    // The view leaves the stack but `view` keeps it alive, so the cases below can push the same
    // screen again.
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    settle(list);
    // The control is fetched by a function at the moment of use, because the table may have built
    // new cells after the list asked again. `before` brings the right screen to the top and
    // `effect` is read once the animations are over.
    struct Control {
        const char* what;
        std::function<ui::ViewPtr()> control;
        std::function<void()> before;
        std::function<bool()> effect;
    } controls[] = {
        {"list: 新增地址", [&] { return list->addButton(); }, [] {},
         [&] {
             return std::string(navigation()->topViewController()->className()) ==
                    "ROZavuHDAddAddressVC";
         }},
        {"list: a row",
         [&] {
             return list->listTableView()->cellForRow({0, 0});
         },
         [] {},
         [&] {
             auto top = std::dynamic_pointer_cast<ROZavuHDDisplayAddressVC>(
                 navigation()->topViewController());
             return top && top->data().value("addressId", "") == "A1001";
         }},
        {"view: 修改地址", [&] { return view->editButton; },
         [&] { navigation()->pushViewController(view, false); },
         [&] {
             // Checks both the class name and that the screen accepts an address record, since an
             // edit form that cannot take the record would be of no use.
             auto top = std::dynamic_pointer_cast<mall::orders::MallAddressRecordInput>(
                 navigation()->topViewController());
             return top && std::string(navigation()->topViewController()->className()) ==
                               "ROZavuHDEditAddressVC";
         }},
        {"view: 设为默认收货地址", [&] { return view->defaultButton; },
         [&] { navigation()->pushViewController(view, false); }, [] { return alertTag() == 6; }},
        {"view: 删除收货地址", [&] { return view->deleteButton; },
         [&] { navigation()->pushViewController(view, false); }, [] { return alertTag() == 5; }},
        {"view: back", [&] { return view->backButton(); },
         [&] { navigation()->pushViewController(view, false); },
         [&] { return navigation()->topViewController() == list; }},
        {"list: back", [&] { return list->backButton(); }, [] {},
         [&] { return navigation()->topViewController() != list; }},
    };
    // "list: back" has to stay the last entry: it removes the list from the stack, and the other
    // cases start from the list.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        c.before();
        ui::testing::finishAnimations();
        // Coming back to the list after a case sends a new query; its answer is awaited so that
        // the rows do not change during the tap.
        settle(list);
        ASSERT_TRUE(ui::testing::tap(c.control()));
        ui::testing::finishAnimations();
        EXPECT_TRUE(c.effect());
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        // Pops until the list is on top again. After "list: back" the list is gone and popping
        // would never reach it, so that case is left out; the size test ends the loop at the root.
        while (navigation()->topViewController() != list &&
               navigation()->viewControllers().size() > 1 && std::string(c.what) != "list: back")
            navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
}

}  // namespace
}  // namespace mallframetest
