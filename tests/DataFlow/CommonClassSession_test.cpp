// Who is logged in, the remembered password and auto-login, network type, URLs, position.
#include "DataFlow/CommonClass.h"
#include "DataFlow/StoredSecret.h"
#include "TestHome.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Codec.h"
#include "platform/core/SystemHooks.h"

#include <fstream>

namespace dataflow {
namespace {

using testing::TestHome;

class CommonClassSession : public TestHome {
  protected:
    // The hooks hold process-wide state such as the reachability set by a test, which would
    // otherwise carry over into the next one.
    void TearDown() override {
        core::SystemHooks::resetForTesting();
        TestHome::TearDown();
    }
    // Remembers `number`'s account as the login page does.
    static void rememberAccount(const std::string& number, const std::string& password,
                                const std::string& autoLogin) {
        // Starting from the stored list and setting one key leaves other remembered accounts in
        // place.
        core::Value accounts = CommonClass::settingsForType(SettingClientList);
        // The account sits under its number, with its fields one level down in "F001": "F001-3"
        // holds the password in its stored form and "F001-4" the auto-login flag.
        accounts.set(number,
                     core::Value::dictionary(
                         {{"F001", core::Value::dictionary(
                                       {{"MobileNo", number},
                                        {"F001-3", CommonClass::storedPasswordForm(password)},
                                        {"F001-4", autoLogin},
                                        {"F001-5", "YES"}})},
                          {"lastLoginTime", "2026-01-01 10:00"}}));
        CommonClass::settingValued(accounts, SettingClientList);
    }
};

TEST_F(CommonClassSession, GuestAndMainNumber) {
    struct Case {
        std::optional<std::string> logOn;
        bool guest;
        const char* mainNumber;
    };
    // This is the remembered number that a guest falls back to. A real login, as in the last case,
    // takes precedence over it.
    CommonClass::setKeyWords("13900000001", "F001-1");
    const Case cases[] = {
        {std::nullopt, true, "13900000001"},
        {"1", true, "13900000001"},
        {"中", true, "13900000001"},  // one character, however many bytes
        {"13800000000", false, "13800000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logOn.value_or("nil"));
        CommonClass::setLogOnNumber(c.logOn);
        EXPECT_EQ(CommonClass::isGuest(), c.guest);
        EXPECT_EQ(CommonClass::getUserState(), c.guest ? "1" : "0");
        EXPECT_EQ(CommonClass::getMainMobileNumber(), c.mainNumber);
    }
    // The loop ends with a logged-in number, so the guest state is set again before the token is
    // read; a guest gets the fixed text "Token".
    CommonClass::setLogOnNumber("1");
    EXPECT_EQ(CommonClass::getToken(), "Token");
}

// With neither a login nor a remembered number, the readers give empty strings and false instead
// of failing.
TEST_F(CommonClassSession, MainNumberOfAFreshInstallationIsEmpty) {
    EXPECT_EQ(CommonClass::getMainMobileNumber(), "");
    EXPECT_EQ(CommonClass::getMainMobileNumberPswd(), "");
    EXPECT_FALSE(CommonClass::isAutoLogin());
}

// The password mixes ASCII with a multi-byte character, so the round trip also shows that sealing
// works on bytes without damaging UTF-8.
TEST_F(CommonClassSession, RememberedPasswordIsSealedAtRest) {
    CommonClass::setKeyWords("13900000001", "F001-1");
    rememberAccount("13900000001", "pass中1", "YES");
    EXPECT_EQ(CommonClass::getMainMobileNumberPswd(), "pass中1");
    // The login page fills its password field through the same reader.
    EXPECT_EQ(CommonClass::passwordFromStoredForm(CommonClass::storedPasswordForm("x")), "x");

    // Neither the plain text nor its Base64 form is in the settings file.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    // The file is read only after the flush above, because an older state of it would make the
    // searches below prove nothing.
    const auto file = core::readFileBytes(core::UserDefaults::standard().file());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->find("pass"), std::string::npos);
    EXPECT_EQ(file->find(core::Codec::base64Encode(std::string_view("pass中1"))),
              std::string::npos);

    // The key file is private to the user.
    const auto perms = std::filesystem::status(home_ / StoredSecret::kKeyFileName).permissions();
    // The mask keeps just the group and other bits: 0600 leaves none, while 0640 would leave 040
    // and fail.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(CommonClassSession, ForeignOrDamagedPasswordReadsEmpty) {
    CommonClass::setKeyWords("13900000001", "F001-1");
    // One value is well-formed Base64 that storedPasswordForm did not make, one is not Base64 and
    // one is empty. All must read as an empty password, not as garbage or an error.
    for (const char* stored : {"cGFzcw==", "not base64!", ""}) {
        SCOPED_TRACE(stored);
        // The list is built by hand so that the raw value reaches the settings without passing
        // through storedPasswordForm.
        core::Value accounts = core::Value::dictionary(
            {{"13900000001",
              core::Value::dictionary({{"F001", core::Value::dictionary({{"F001-3", stored}})}})}});
        CommonClass::settingValued(accounts, SettingClientList);
        EXPECT_EQ(CommonClass::getMainMobileNumberPswd(), "");
    }
}

// The flag is compared exactly, so "yes" counts as off just like "NO".
TEST_F(CommonClassSession, AutoLoginOnlyWithUpperCaseYes) {
    CommonClass::setKeyWords("13900000001", "F001-1");
    for (const auto& [flag, expected] :
         std::vector<std::pair<std::string, bool>>{{"YES", true}, {"yes", false}, {"NO", false}}) {
        SCOPED_TRACE(flag);
        rememberAccount("13900000001", "p", flag);
        EXPECT_EQ(CommonClass::isAutoLogin(), expected);
    }
}

TEST_F(CommonClassSession, NetworkType) {
    using core::NetworkStatus;
    // The texts are codes of their own: "0" for no network, "1" for mobile data and "2" for Wi-Fi.
    // Both kinds of link count as connected.
    const std::pair<NetworkStatus, const char*> cases[] = {
        {NetworkStatus::NotReachable, "0"},
        {NetworkStatus::ReachableViaWiFi, "2"},
        {NetworkStatus::ReachableViaWWAN, "1"},
    };
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(text);
        core::SystemHooks::setReachability(status);
        EXPECT_EQ(CommonClass::getNetType(), text);
        EXPECT_EQ(CommonClass::connectedToNetWork(), status != NetworkStatus::NotReachable);
    }
}

TEST_F(CommonClassSession, OpenMyUrlTrimsAndRefusesNonUrls) {
    // The list of opened addresses starts empty so that the comparison at the end sees this test's
    // calls alone.
    core::SystemHooks::clearOpenedURLs();
    EXPECT_TRUE(CommonClass::openMyURL(" \ttel://10086 \t"));
    EXPECT_FALSE(CommonClass::openMyURL("   "));
    EXPECT_FALSE(CommonClass::openMyURL("not a url"));
    EXPECT_FALSE(CommonClass::openMyURL("http://a b"));
    // A single trimmed entry shows that the three refused texts were never handed on for opening.
    EXPECT_EQ(core::SystemHooks::openedURLs(), std::vector<std::string>{"tel://10086"});
}

// The pair (0, 0) is taken as no position, so the one set before it stays.
TEST_F(CommonClassSession, PositionIgnoresZeroZero) {
    CommonClass::myLocationSet(39.9, 116.4);
    CommonClass::myLocationSet(0, 0);
    EXPECT_EQ(CommonClass::myLocationing(), (CommonClass::Coordinate{39.9, 116.4}));
    // Beijing to Shanghai is about 1067 km.
    const double d = CommonClass::getDistancefrom({39.9042, 116.4074}, {31.2304, 121.4737});
    // Distances are in metres. The tolerance of 10 km, about 1 percent, leaves room for different
    // earth models.
    EXPECT_NEAR(d, 1067000, 10000);
}

}  // namespace
}  // namespace dataflow
