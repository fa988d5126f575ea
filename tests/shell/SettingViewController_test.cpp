// The settings page: when each switch is written, the notification window, the cache size
// and its clearing, and the microblog binding row.
#include "KitChecks.h"
#include "MoreSectionFixture.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Switch.h"
#include "shell/more/MoreViewController.h"
#include "shell/more/SettingViewController.h"
#include "shell/widgets/MoreViewCell.h"

#include <filesystem>

#include <unistd.h>

namespace shelltest {
namespace {

// Works the settings page the way a user does, by tapping switches, selecting rows and answering
// alerts, and then checks what reached the stored defaults, the cache folder or the microblog kit.
// SetUp signs in and presents the page as a sheet, so fixture tests start with it open. Some
// settings are written as soon as they change and others only when close() runs closeWindow, which
// is why tests read stored() both before and after closing. The plain TEST cases check static
// functions that need no page.
class SettingsPage : public MoreSectionFixture {
  protected:
    void SetUp() override {
        MoreSectionFixture::SetUp();
        signIn();
        open();
    }
    // Animations are finished and the table is laid out before returning, so that its cells exist
    // when a test goes looking for rows or switches.
    void open() {
        page = shell::SettingViewController::initWithDefaultNib();
        page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        root()->presentModal(page, false);
        ASSERT_TRUE(ui::testing::finishAnimations());
        page->settingTableView()->layoutIfNeeded();
    }
    // Settings that wait for the page to close are written on this path, so a test must call it
    // before expecting them in the defaults.
    void close() {
        page->closeWindow();
        ASSERT_TRUE(ui::testing::finishAnimations());
    }
    // Tags used here: 1 and 5 are the login switches, 2 the activity push, 4 the month-end bill
    // and 6 the picture mode. An unknown tag gives null.
    std::shared_ptr<ui::Switch> switchTagged(int tag) {
        for (auto& s : ui::testing::findAllOf<ui::Switch>(page->view()))
            if (s->tag() == tag) return s;
        return nullptr;
    }
    // A key that was never written comes back as a null value, which the tests keep apart from a
    // stored "0".
    static core::Value stored(const char* key) {
        return core::UserDefaults::standard().objectForKey(key);
    }
    // Lays out the table first so that the cell reflects the latest reload. The result is null if
    // there is no such cell or it is of another class.
    std::shared_ptr<shell::MoreViewCell> row(int section, int r) {
        page->settingTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<shell::MoreViewCell>(
            page->settingTableView()->cellForRow(ui::IndexPath{section, r}));
    }
    std::shared_ptr<shell::SettingViewController> page;
};

TEST_F(SettingsPage, MonthEndSwitchIsWrittenAtOnceActivitySwitchOnClose) {
    auto bill = switchTagged(4), activity = switchTagged(2);
    ASSERT_TRUE(bill && activity);
    EXPECT_TRUE(bill->isOn());  // absent settings count as on

    // Switching off asks first; "取消" turns the switch back on and writes nothing.
    ASSERT_TRUE(ui::testing::tap(bill));
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    // Button 0 is "取消" and button 1 is "确定"; the same numbering holds for the other questions on
    // this page.
    ui::testing::answerAlert(0);
    EXPECT_TRUE(bill->isOn());
    EXPECT_TRUE(stored("pushBillNotification").isNull());
    // "确定": written at once.
    ASSERT_TRUE(ui::testing::tap(bill));
    ui::testing::answerAlert(1);
    EXPECT_EQ(stored("pushBillNotification").toString(), "0");

    ASSERT_TRUE(ui::testing::tap(activity));
    ui::testing::answerAlert(1);
    // The answer was the same as for the bill switch, yet nothing is stored until the page closes.
    EXPECT_TRUE(stored("pushNotification").isNull());
    close();
    EXPECT_EQ(stored("pushNotification").toString(), "0");
}

TEST_F(SettingsPage, ClosingUnchangedWritesNothing) {
    auto login = switchTagged(1);
    // This switch turns without a question, so the two taps need no alert answered in between.
    ASSERT_TRUE(ui::testing::tap(login));
    ASSERT_TRUE(ui::testing::tap(login));  // back as it was
    close();
    // The state at closing equals the state at opening, so the keys must stay absent; writing the
    // default "on" would already fail here.
    for (const char* key : {"loginNotification", "loginSMSNotification", "pushBillNotification",
                            "pushNotification", "pushNotifacationTime"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(stored(key).isNull());
    }
    EXPECT_TRUE(panel->remindShown.empty());
}

TEST_F(SettingsPage, LoginSwitchesAreWrittenOnCloseAndTheHintFollows) {
    ASSERT_TRUE(ui::testing::tap(switchTagged(1)));
    ASSERT_TRUE(ui::testing::tap(switchTagged(5)));
    ASSERT_TRUE(ui::testing::tap(switchTagged(6)));  // picture mode: at once
    EXPECT_EQ(stored("mallImageMode").toString(), "0");
    EXPECT_TRUE(stored("loginNotification").isNull());
    close();
    EXPECT_EQ(stored("loginNotification").toString(), "0");
    EXPECT_EQ(stored("loginSMSNotification").toString(), "0");
    // Two login switches changed, but the panel is told just once, on closing, that the hint is
    // off.
    EXPECT_EQ(panel->remindShown, std::vector<bool>{false});
}

TEST_F(SettingsPage, WindowRowIsDisabledWithBothPushSwitchesOff) {
    // The same cell object is read again after each switch, so the page has to update it in place
    // rather than swap in a new one.
    auto window = row(1, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->detailLabel()->text(), "09:00-20:00");
    EXPECT_TRUE(window->isUserInteractionEnabled());
    ASSERT_TRUE(ui::testing::tap(switchTagged(4)));
    ui::testing::answerAlert(1);
    // One push switch is still on, and that is enough to keep the window adjustable.
    EXPECT_TRUE(window->isUserInteractionEnabled());
    ASSERT_TRUE(ui::testing::tap(switchTagged(2)));
    ui::testing::answerAlert(1);
    EXPECT_FALSE(window->isUserInteractionEnabled());
    EXPECT_EQ(window->detailLabel()->textColor(), ui::Color(0.6, 0.6, 0.6, 1));
    page->settingTableView()->userSelectRow(ui::IndexPath{1, 2});
    // The picker's area has not been built in this test, so null shows that selecting the disabled
    // row did not open it.
    EXPECT_EQ(page->areaView(), nullptr);
}

TEST_F(SettingsPage, PickedWindowIsStoredAndShown) {
    page->settingTableView()->userSelectRow(ui::IndexPath{1, 2});
    ASSERT_NE(page->areaView(), nullptr);
    ASSERT_EQ(page->areaView()->superview(), page->view());
    // Row numbers equal hours, so the default 09:00-20:00 preselects 9 in the first column and 20
    // in the second.
    EXPECT_EQ(page->pickerView_()->selectedRowInComponent(0), 9);
    EXPECT_EQ(page->pickerView_()->selectedRowInComponent(1), 20);
    // The arguments are row, then column. 22 and 6 make a window running past midnight, which is
    // accepted, and the hours are stored with two digits.
    page->pickerView_()->userSelectRow(22, 0);
    page->pickerView_()->userSelectRow(6, 1);
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("确定", page->areaView())));
    EXPECT_EQ(stored("pushNotifacationTime").toString(), "22:00-06:00");
    EXPECT_EQ(row(1, 2)->detailLabel()->text(), "22:00-06:00");
    // Confirming takes the area off the page, but the object itself stays, so here the superview
    // is checked and not the pointer.
    EXPECT_EQ(page->areaView()->superview(), nullptr);
}

TEST_F(SettingsPage, CancelledPickerKeepsTheWindowAndPartsFollowTheTable) {
    const std::string shown = row(1, 2)->detailLabel()->text();
    // Taken before the picker opens, so the final comparison also holds when nothing has been
    // stored yet.
    const std::string kept = stored("pushNotifacationTime").toString();
    page->settingTableView()->userSelectRow(ui::IndexPath{1, 2});
    ASSERT_NE(page->areaView(), nullptr);
    // Done with the picker open so that its parts are on the page while the layout is checked.
    expectLayoutFollowsRotation(*page);
    page->pickerView_()->userSelectRow(3, 0);
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("取消", page->areaView())));
    EXPECT_EQ(page->areaView()->superview(), nullptr);
    EXPECT_EQ(row(1, 2)->detailLabel()->text(), shown);
    // Closing writes pending settings, so the stored window is compared only afterwards: the
    // abandoned choice of 3 must not slip in here.
    close();
    EXPECT_EQ(stored("pushNotifacationTime").toString(), kept);
}

TEST(SettingsWindow, OpenHours) {
    struct Case {
        const char *activity, *window;
        int hour;
        bool open;
    };
    // The start hour counts as open and the end hour as closed: in 09:00-20:00, 9 is open and 20
    // is not. A start later than the end wraps round midnight, so 22:00-06:00 takes in 23 and 5
    // but not 12. Equal hours mean the whole day, and activity "0" closes the window at any hour.
    const Case cases[] = {{"1", "22:00-06:00", 23, true},  {"1", "22:00-06:00", 5, true},
                          {"1", "22:00-06:00", 12, false}, {"1", "08:00-08:00", 3, true},
                          {"1", "09:00-20:00", 20, false}, {"1", "09:00-20:00", 9, true},
                          {"0", "09:00-20:00", 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.hour));
        EXPECT_EQ(shell::SettingViewController::isPushWindowOpen(c.activity, c.window, c.hour),
                  c.open);
    }
}

TEST(SettingsCache, SizeText) {
    EXPECT_EQ(shell::SettingViewController::cacheSizeText(0), "已使用0.0MB");
    EXPECT_EQ(shell::SettingViewController::cacheSizeText(1023), "已使用0.0MB");
    // A megabyte is 1024 x 1024 bytes here, so 1572864 / 1048576 = 1.5. One decimal is shown,
    // which is why 1023 bytes still read as 0.0.
    EXPECT_EQ(shell::SettingViewController::cacheSizeText(1572864), "已使用1.5MB");
}

TEST_F(SettingsPage, ClearingTheCacheRemovesTheFolderAndTheListsThatPointIntoIt) {
    const auto folder = *CommonClass::getCusionFilePath();
    testsupport::writeFile(folder / "picture.png", std::string(1572864, 'x'));
    CommonClass::setKeyWords(core::Value::array({"a"}), "searchKeyList");
    // The page was opened before the file existed, so the row has to be built again to show the
    // new size.
    page->settingTableView()->reloadData();
    EXPECT_EQ(row(0, 0)->detailLabel()->text(), "已使用1.5MB");
    page->settingTableView()->userSelectRow(ui::IndexPath{0, 0});
    auto ask = ui::testing::topAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->message(), "尊敬的用户，您确定清除所有的缓存数据吗？");
    ui::testing::answerAlert(1);
    EXPECT_FALSE(std::filesystem::exists(folder / "picture.png"));
    EXPECT_TRUE(CommonClass::getCommonDict().get("searchKeyList").isNull());
    // The launch picture goes back to the bundled one along with the lists, since a picture kept
    // in the emptied folder could no longer be loaded.
    EXPECT_EQ(CommonClass::getCommonDict().string("UILaunchImageFile"), "Default-Landscape~ipad.png");
    EXPECT_EQ(ui::testing::topAlert()->message(), "清除缓存成功!");
    EXPECT_EQ(row(0, 0)->detailLabel()->text(), "已使用0.0MB");
}

TEST_F(SettingsPage, FailedClearingIsReportedAsAFailure) {
    if (::geteuid() == 0) GTEST_SKIP() << "needs a user other than root: root removes read-only folders";
    const auto folder = *CommonClass::getCusionFilePath();
    std::filesystem::create_directories(folder / "sub");
    ASSERT_TRUE(std::filesystem::exists(folder / "sub"));
    testsupport::writeFile(folder / "sub" / "picture.png", std::string(4096, 'x'));
    // Without write permission on the folder its entries can be listed but not removed, which
    // makes the clearing fail halfway down the tree.
    std::filesystem::permissions(folder / "sub", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    page->dealCusion();
    // Restored before any assertion, because a failing ASSERT would leave the test at once and the
    // temporary folder could then not be deleted.
    std::filesystem::permissions(folder / "sub", std::filesystem::perms::owner_all);
    auto alert = ui::testing::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，清除缓存失败，请稍后再试");
}

TEST_F(SettingsPage, BoundMicroblogCanBeUnbound) {
    auto kit = delegate->weiboInit();
    ASSERT_NE(kit, nullptr);
    kit->setAccessToken("token");
    kit->setUserID("42");
    kit->setExpirationDate(core::Clock::now() + std::chrono::hours(24));
    // Setting 7 marks the account as bound and setting 8 holds the name shown in the middle of the
    // row.
    CommonClass::settingValued("1", 7);
    CommonClass::settingValued("演示用户", 8);
    page->settingTableView()->reloadData();
    auto cell = row(2, 0);
    EXPECT_EQ(cell->titleLabel()->text(), "新浪微博");
    EXPECT_EQ(cell->middleLable()->text(), "演示用户");
    EXPECT_EQ(cell->detailLabel()->text(), "取消绑定");
    page->settingTableView()->userSelectRow(ui::IndexPath{2, 0});
    ui::testing::answerAlert(1);
    // Unbinding has to clear both sides, the kit's authorisation and the stored mark, or the two
    // would disagree about the account.
    EXPECT_FALSE(kit->isAuthValid());
    EXPECT_EQ(CommonClass::settingsForType(7).toString(), "0");
    EXPECT_EQ(ui::testing::topAlert()->message(), "解除绑定成功");
    EXPECT_EQ(row(2, 0)->titleLabel()->text(), "绑定新浪微博");
}

// The border goes round the whole page, the sheet it is shown in included, so that the list's
// last row lies on the sheet's own ground.
TEST_F(SettingsPage, BorderGoesRoundTheWholeSheet) {
    std::shared_ptr<ui::ImageView> border;
    // The border is taken to be the first image view directly on the page, so another one placed
    // before it would be measured instead.
    for (const auto& v : page->view()->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v); image && !border)
            border = image;
    ASSERT_TRUE(border);
    // Placed as its openers place it, 532 x 630: the sheet grown by 14 on every side.
    page->placeModalSheet(ui::LayoutRow{"sheet", shell::MoreViewController::kSettingsPortrait,
                                        shell::MoreViewController::kSettingsLandscape},
                          ui::InterfaceOrientation::LandscapeRight);
    ASSERT_EQ(page->view()->bounds().size, ui::Size(532, 630));
    // Growing by 14 on each side gives 532 + 28 = 560 and 630 + 28 = 658, starting at -14.
    EXPECT_EQ(border->frame(), ui::Rect(-14, -14, 560, 658));
    // The last row ends above the border's foot.
    page->view()->layoutIfNeeded();
    auto& table = *page->settingTableView();
    // rectForRow answers in the table's coordinates, while the border's frame is in the page's, so
    // the row is converted first.
    const ui::Rect last =
        table.convertRectTo(table.rectForRow(ui::IndexPath{2, 0}), page->view().get());
    // The border's foot lies at -14 + 658 = 644, and 14 less is 630, the bottom edge of the sheet
    // itself.
    EXPECT_LT(last.maxY(), border->frame().maxY() - 14);
    // A sheet of another height takes the border with it.
    page->view()->setFrame(ui::Rect(0, 0, 532, 700));
    EXPECT_EQ(border->frame(), ui::Rect(-14, -14, 560, 728));
}

}  // namespace
}  // namespace shelltest
