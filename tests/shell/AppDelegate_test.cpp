// The delegate: preparation, launching notification, notifications while running, the login
// page opener, open-URL routing, the orientation lock and termination.
#include "FakeScreens.h"
#include "ShellFixture.h"

#include "interface/iface.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"
#include "platform/ui/ShareKit.h"
#include "tests/support/TestFiles.h"

namespace shelltest {
namespace {

// Adds nothing to ShellFixture; the name of its own puts these tests in a suite of their own.
class AppDelegateTest : public ShellFixture {};

// Two launches run over the same home folder: the first finds nothing stored, the second finds
// what the first one left.
TEST_F(AppDelegateTest, FirstLaunchPreparesFoldersDictionariesAndStatistics) {
    // A badge of 3 beforehand makes the 0 checked below the work of the launch and not just the
    // starting value.
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    launch();
    const auto documents = core::AppPaths::documents();
    EXPECT_TRUE(std::filesystem::is_directory(documents / "cusionFile"));
    EXPECT_TRUE(std::filesystem::is_directory(documents / "checkFilePath"));
    EXPECT_EQ(std::string(iface_session_folder()), (documents / "checkFilePath").string());
    EXPECT_EQ(CommonClass::getCommonDict().string("lastProvinceId"), "9999");
    auto& session = CommonClass::getLocCommonDict();
    EXPECT_EQ(session.string("LocProvince"), "9999");
    EXPECT_EQ(session.string("LocCity"), "");
    EXPECT_TRUE(session.get("localCusion").isDictionary());
    const core::Dictionary toll = core::UserDefaults::standard().dictionaryForKey("tollIndex");
    EXPECT_TRUE(toll.contains("startTime"));
    // A first launch has no earlier start to record. The second one moves the old startTime here,
    // which is why the value is read before relaunching.
    EXPECT_FALSE(toll.contains("exceptionTime"));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(delegate->initStatusType(), 0);
    // The navigation bar is hidden until the home page is entered; the start picture covers all.
    EXPECT_TRUE(delegate->navController()->isNavigationBarHidden());
    EXPECT_TRUE(root()->startView() && root()->startView()->superview());

    // The next launch keeps the chosen province and records the previous start time.
    const std::string previousStart = toll.find("startTime")->toString();
    // lastProvinceId is the stored side and LocProvince the session side. The session dictionary
    // is cleared below, so "20" can get back into it only if the launch copies it over.
    CommonClass::setKeyWords("20", "lastProvinceId");
    delegate.reset();
    ui::Application::shared().reset();
    dataflow::SessionDictionary::shared().clear();
    launch();
    EXPECT_EQ(CommonClass::getLocCommonDict().string("LocProvince"), "20");
    EXPECT_EQ(core::UserDefaults::standard()
                  .dictionaryForKey("tollIndex")
                  .find("exceptionTime")
                  ->toString(),
              previousStart);
}

// The sweep has to tell leftovers from real files by name alone, and the folder modes have to come
// out right both for folders that exist and for new ones.
TEST_F(AppDelegateTest, LaunchSweepsStaleTemporaryFilesAndKeepsItsFoldersPrivate) {
    namespace fs = std::filesystem;
    const fs::path home = core::AppPaths::home();
    const fs::path documents = home / "Documents";
    // An earlier version made the two folders readable to others.
    for (const char* name : {"cusionFile", "checkFilePath"}) {
        fs::create_directories(documents / name);
        // Replacing sets the mode outright, whatever the umask was. 0755 lets others read and
        // enter, so the launch must tighten an existing folder to 0700 and not just create it that
        // way.
        fs::permissions(documents / name, fs::perms(0755), fs::perm_options::replace);
    }
    // What writes killed half-way left in every folder the client writes, beside real files.
    const std::vector<fs::path> stale = {
        home / ".config.plist.a1B2c3",
        home / ".secret.key.Zz9Yy8",
        documents / ".userinfo.plist.q1w2e3",
        documents / "cusionFile" / ".pushdata.plist.000000",
        documents / "cusionFile" / "30" / ".k.AbCdEf",
        documents / "checkFilePath" / ".ticketid.txt.xYz123",
    };
    // A leftover is a dot, the file's name, a dot and six letters or digits. Each name here misses
    // part of that: "k" has neither dot, ".hidden" has no ending, ".name.with.dots" ends in four
    // characters, and "plain.XXXXXX" has six but no leading dot.
    const std::vector<fs::path> kept = {
        documents / "cusionFile" / "30" / "k",
        documents / ".hidden",
        documents / ".name.with.dots",
        documents / "plain.XXXXXX",
    };
    // Both lists are planted in the same way with the same content, so nothing but the name can
    // decide which files go.
    for (const auto& files : {stale, kept}) {
        for (const auto& file : files) {
            // Makes nested folders such as "cusionFile/30" where needed and leaves existing ones
            // alone, so the 0755 set above stays until the launch.
            fs::create_directories(file.parent_path());
            testsupport::writeFile(file, "x");
        }
    }
    launch();
    for (const auto& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    for (const char* name : {"cusionFile", "checkFilePath"}) {
        EXPECT_EQ(fs::status(documents / name).permissions(), fs::perms::owner_all) << name;
    }

    // Folders made afresh are private too. What the launch still has to write lands first,
    // so nothing is written into the folder while it is removed.
    ASSERT_TRUE(testsupport::settleClient(delegate, 60000ms));
    fs::remove_all(documents);
    launch();
    for (const char* name : {"cusionFile", "checkFilePath"}) {
        EXPECT_EQ(fs::status(documents / name).permissions(), fs::perms::owner_all) << name;
    }
}

TEST_F(AppDelegateTest, LaunchFromANotificationOtherThanTheMonthEndReminder) {
    for (const char* kind : {"billPush", "loginPush"}) {
        SCOPED_TRACE(kind);
        // Starts every kind from a fresh fixture, so flags left in the session by one cannot pass
        // for the other's. The calls stay paired with the framework's: the first TearDown closes
        // its SetUp, and its own TearDown closes the last SetUp here.
        TearDown();
        SetUp();
        core::LocalNotification n;
        n.userInfo = core::Value::dictionary({{"PushKind", kind}, {"PushId", "7"}});
        delegate = std::make_shared<shell::AppDelegate>();
        delegate->didFinishLaunchingWithOptions(n);
        // False for "billPush", which must leave no trace in the session, and true for
        // "loginPush", which leaves both the flag "1" and the notification's details.
        const bool pending = std::string(kind) != "billPush";
        EXPECT_EQ(CommonClass::getLocCommonDict().string("ReadyForPush"), pending ? "1" : "");
        EXPECT_EQ(CommonClass::getLocCommonDict().contains("ReadyForPushInfo"), pending);
    }
}

TEST_F(AppDelegateTest, NotificationOpenedByTheUserIsHandedToTheRootController) {
    // The delegate's own badge accounting only (the push handling lowers it once more).
    shell::ShellScreens::shared().pushHandling = nullptr;
    launch();
    int clicks = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "clickPushNotification", nullptr, [&](const core::Notification&) { ++clicks; });
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    core::LocalNotification n;
    n.badgeNumber = 1;
    n.userInfo = core::Value::dictionary({{"PushKind", "loginPush"}});
    // Both deliveries lower the badge by one, from 3 to 2 here and from 2 to 1 below, but only the
    // one opened from outside posts the click.
    delegate->didReceiveLocalNotification(n, true);  // arrived while active
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 2);
    delegate->didReceiveLocalNotification(n, false);  // opened from outside
    EXPECT_EQ(clicks, 1);
    // The whole userInfo dictionary is kept, not just its kind.
    EXPECT_EQ(CommonClass::getLocCommonDict().get("ReadyForPushInfo"), n.userInfo);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 1);
}

TEST_F(AppDelegateTest, LoginPageOpensOnceOverEverything) {
    launch();
    delegate->goLoginView();
    // Asking again while the page is up must not stack a second one; the count by tag below has to
    // stay at 1.
    delegate->goLoginView();
    const auto& navView = delegate->navController()->view();
    EXPECT_EQ(std::count_if(navView->subviews().begin(), navView->subviews().end(),
                            [](const ui::ViewPtr& v) {
                                return v->tag() == shell::AppDelegate::kLoginViewTag;
                            }),
              1);
    // The last subview is drawn on top, so the end of the list is the place that covers the
    // others. The frame fills the landscape screen.
    EXPECT_EQ(navView->subviews().back()->tag(), shell::AppDelegate::kLoginViewTag);
    EXPECT_EQ(navView->subviews().back()->frame(), ui::Rect(0, 0, 1024, 768));
}

TEST_F(AppDelegateTest, OpenURLRoutedByTheLastShareTarget) {
    // Agrees to every address and notes what it was asked, so a false from the delegate cannot
    // have come from the panel.
    struct Panel : FakeSharePanel {
        bool handleOpenURL(const std::string& type, const std::string& url) override {
            handled.push_back(type + " " + url);
            return true;
        }
        std::vector<std::string> handled;
    };
    auto panel = std::make_shared<Panel>();
    // The factory hands out this same object, so the test can read afterwards what the delegate
    // passed to it.
    shell::ShellScreens::shared().sharePanel = [panel] { return panel; };
    launch();
    EXPECT_FALSE(delegate->handleOpenURL("wx123://oauth"));  // no share target yet
    delegate->setShareType("Weixin");
    EXPECT_TRUE(delegate->handleOpenURL("wx123://oauth"));
    delegate->setShareType("TencentWeibo");
    EXPECT_TRUE(delegate->handleOpenURL("tencent://back"));
    // The first microblog kit answers only its own return address.
    delegate->setShareType("Xinlang");
    EXPECT_FALSE(delegate->handleOpenURL("wx123://oauth"));
    // Two entries for four calls: neither the call without a share target nor the "Xinlang" one
    // reached the panel.
    EXPECT_EQ(panel->handled,
              (std::vector<std::string>{"Weixin wx123://oauth", "TencentWeibo tencent://back"}));
    // Asking twice must give the same kit, not a new one per call.
    EXPECT_EQ(delegate->weiboInit(), delegate->weiboInit());
}

TEST_F(AppDelegateTest, MicroblogKitTakesTheStoredAuthorisation) {
    // The record in the form the kit writes (its tokens sealed).
    {
        // This kit lives only inside the block. The delegate's kit is a different object, so the
        // token it shows after the launch has to come from the stored record.
        auto writer = ui::MicroblogKit::create("k", "s", "http://127.0.0.1/r/", {});
        writer->setAccessToken("tok-1");
        writer->setUserID("42");
        writer->setExpirationDate(std::chrono::system_clock::now() + std::chrono::hours(24));
        writer->saveStoredAuth();
    }
    const core::Value stored = core::UserDefaults::standard().objectForKey("SinaWeiboAuthData");
    // Looks at the raw record, where the token must not stand in plain text; the checks after the
    // launch show that it still opens to "tok-1".
    EXPECT_NE(stored["AccessTokenKey"].toString(), "tok-1");
    launch();
    auto kit = delegate->weiboInit();
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->accessToken(), "tok-1");
    EXPECT_EQ(kit->userID(), "42");
    EXPECT_TRUE(kit->isAuthValid());
}

TEST_F(AppDelegateTest, OrientationLockAllowsOnlyLandscape) {
    launch();
    using O = ui::InterfaceOrientation;
    // 1 is the lock, 0 the free state: the same delegate refuses portrait under the first and
    // accepts even upside-down portrait under the second.
    delegate->setInitStatusType(1);
    EXPECT_TRUE(delegate->supportsOrientation(O::LandscapeLeft));
    EXPECT_FALSE(delegate->supportsOrientation(O::Portrait));
    delegate->setInitStatusType(0);
    EXPECT_TRUE(delegate->supportsOrientation(O::PortraitUpsideDown));
}

TEST_F(AppDelegateTest, TerminationRecordsTheFailureCount) {
    launch();
    delegate->applicationWillTerminate();
    // The count goes into the same "tollIndex" record as the start time, as text. It is compared
    // with the live counter, so the test holds whatever the number is.
    EXPECT_EQ(
        core::UserDefaults::standard().dictionaryForKey("tollIndex").find("errorCnt")->toString(),
        std::to_string(iface_get_failure_count()));
}

TEST_F(AppDelegateTest, TerminationWritesTheStateFilesStillWaiting) {
    launch();
    auto& writer = core::FileWriter::shared();
    // Gets the launch's own writes out of the way first, so what is still waiting at the quit
    // comes from the changes below.
    ASSERT_TRUE(writer.flush());
    // Nothing would be due for an hour: only the quit can put these changes on disk.
    writer.setIntervalForTesting(std::chrono::hours(1));
    // The three changes land in three different files: the key word in 40517_data.conf, the
    // setting in UserDefaults.plist and the message in the message store's file.
    CommonClass::setKeyWords("13900000000", "F001-1");
    CommonClass::settingValued(core::Value("0"), dataflow::SettingLoginNotification);
    dataflow::MessageStore::addEntries("guest", {core::Value::dictionary({{"PushKind", "billPush"}})},
                                       false);
    const auto documents = core::AppPaths::documents();
    const auto saved = documents / "40517_data.conf";
    const auto settings = core::AppPaths::home() / "UserDefaults.plist";
    const auto messages = dataflow::MessageStore::filePath();
    // Reads the file itself, past any copy in memory. A file that cannot be read counts as an
    // empty value, so the comparison fails instead of the test breaking off.
    auto onDisk = [](const std::filesystem::path& path) {
        return core::Plist::readFile(path).value_or(core::Value());
    };
    // Shows that the change is still waiting; without this, an early write would let the test pass
    // with no help from the quit.
    EXPECT_NE(onDisk(saved)["F001-1"].toString(), "13900000000");

    // The files are read right after this call with no waiting, so the writes must be finished
    // before it returns.
    delegate->applicationWillTerminate();
    // The writer is shared by the whole process, so the one-hour interval would otherwise carry
    // over into later tests.
    writer.setIntervalForTesting(core::FileWriter::kDefaultInterval);
    EXPECT_EQ(onDisk(saved)["F001-1"].toString(), "13900000000");
    EXPECT_EQ(onDisk(settings)["loginNotification"].toString(), "0");
    EXPECT_EQ(onDisk(messages)["guest"].size(), 1u);
}

}  // namespace
}  // namespace shelltest
