// The home functions that ask for a login, in the client with its own screens against the
// stand-in: 特色专区 and 实名登记 open once after the login they asked for, a first (a guest)
// or a second one (an SMS-password user confirming with the service password); a login whose
// province offer stays unknown lands on 首页; and what was asked for before a logout, a session
// time-out or a cancelled login is opened for no one.
#include "LoginStandInFixture.h"

#include "content/ContentScreens.h"
#include "interface/iface_transport.h"
#include "platform/core/FileWriter.h"
#include "places/PlacesScreens.h"
#include "queries/QueriesScreens.h"
#include "shell/home/MainPageViewController.h"
#include "shell/ShellScreensRegistry.h"
#include "tests/support/TestFiles.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using O = ui::InterfaceOrientation;

constexpr const char* kZhang = "13800138000";
constexpr const char* kZhangPassword = "123456";

// A home tile that asks for a login, and the page it opens.
struct Tile {
    const char* title;
    const char* page;
};
constexpr Tile kSpecialZone{"特色专区", "SpecialZoneViewController"};
constexpr Tile kRealname{"实名登记", "RealnameRegisterViewController"};

class HomeTargetLogin : public LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        shell::registerShellScreens();
        queries::registerScreens();
        places::registerScreens();
        content::registerScreens();
    }
    void launch(O orientation) {
        ASSERT_NO_FATAL_FAILURE(launchToHome());
        if (ui::Application::shared().statusBarOrientation() != orientation) {
            ASSERT_TRUE(ui::testing::rotate(orientation));
        }
        settle();
    }
    ui::ViewPtr tileView(const Tile& tile) const {
        return tile.page == kSpecialZone.page ? home()->specialBusinessBtView()
                                               : home()->realRegisterBtView();
    }
    void tapTile(const Tile& tile) {
        auto view = tileView(tile);
        ASSERT_FALSE(view->isHidden()) << tile.title << " is not offered";
        ASSERT_TRUE(ui::testing::tap(view)) << tile.title;
        ui::testing::finishAnimations();
    }
    // The pages opened over the home page, by class.
    std::vector<std::string> pagesOverHome() const {
        std::vector<std::string> out;
        for (const auto& child : home()->childViewControllers())
            if (child->isViewLoaded() && child->view()->window()) out.push_back(child->className());
        return out;
    }
    // Every road of a login has had its turn: the requests are answered and the home page's
    // check has nothing more to call.
    void loginRoadsDone() {
        ASSERT_TRUE(pump([&] { return homeCheckDone(); }, 60s));
        settle();
    }
    void guestChooses(const char* province) {
        ASSERT_TRUE(ui::testing::tap(root()->provinceBt()));
        ui::testing::finishAnimations();
        ASSERT_TRUE(ui::testing::tap(ui::testing::findByText(province, nullptr, true)));
        settle();
    }
    // Logs in on the open login page with the service password.
    void loginOnPage(const std::string& number, const std::string& password) {
        ASSERT_TRUE(pageShown());
        if (ui::testing::findByTag(shell::LoginViewController::kGuideTag))
            page()->viewControlPressed();
        if (page()->userNumbers()->isEnabled()) {
            page()->userNumbers()->setText("");
            typeInto(page()->userNumbers(), number);
        }
        typeInto(page()->userPwd(), password);
        page()->loginPressed();
        ASSERT_TRUE(pump([&] { return !pageShown() && !CommonClass::isGuest(); }, 60s))
            << "the login did not go through";
    }
    // A login with an SMS password, from the side panel's login button.
    void smsLogin(const std::string& number) {
        panel()->goLoginView(-1);
        ASSERT_TRUE(pageShown());
        if (ui::testing::findByTag(shell::LoginViewController::kGuideTag))
            page()->viewControlPressed();
        page()->smsPwdLogin();
        page()->userNumbers()->setText("");
        typeInto(page()->userNumbers(), number);
        page()->checkCodePressed();
        const auto codeFile = server->folder() / "sms" / (number + ".txt");
        ASSERT_TRUE(pump([&] { return std::filesystem::exists(codeFile); }, 60s));
        typeInto(page()->userPwd(), testsupport::readFile(codeFile));
        page()->loginPressed();
        ASSERT_TRUE(pump([&] { return !pageShown() && !CommonClass::isGuest(); }, 60s));
        ASSERT_EQ(CommonClass::getLocCommonDict().string("loginType"), "2");
        loginRoadsDone();
    }
    size_t received(const std::string& code) const {
        const auto codes = receivedCodes();
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
    void expectNothingPending() const {
        EXPECT_EQ(panel()->loginGridCount_(), 0);
        EXPECT_EQ(panel()->loginSecondGridCount_(), 0);
    }
    // The next login on the open page, by `name`, opens nothing: 首页 with nothing over it.
    void expectTheNextLoginOpensNothing(const std::string& number, const std::string& password,
                                        const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(loginOnPage(number, password));
        ASSERT_NO_FATAL_FAILURE(loginRoadsDone());
        EXPECT_EQ(panel()->userName_()->text(), name);
        expectPlainHome();
    }
    // The user is on 首页 with nothing over it.
    void expectPlainHome() {
        EXPECT_EQ(panel()->currentSection(), 1);
        EXPECT_TRUE(home()->view()->window()) << "the home page is not shown";
        EXPECT_EQ(pagesOverHome(), std::vector<std::string>{});
        EXPECT_FALSE(pageShown());
        expectNothingPending();
    }
};

struct AskedRoad {
    const char* name;
    O orientation;
    Tile tile;
    bool secondLogin;  // an SMS-password user confirms with the service password
};

void PrintTo(const AskedRoad& road, std::ostream* out) {
    *out << road.name;
}

class HomeTargetAsked : public HomeTargetLogin, public ::testing::WithParamInterface<AskedRoad> {};

TEST_P(HomeTargetAsked, OpensTheAskedPageOnceForTheUserWhoAsked) {
    const AskedRoad& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(road.orientation));
    if (road.secondLogin) {
        ASSERT_NO_FATAL_FAILURE(smsLogin(kZhang));
    } else if (road.tile.page == kRealname.page) {
        // 全国 does not offer the real-name registration; the subscriber's province does.
        ASSERT_NO_FATAL_FAILURE(guestChooses("北京"));
    }
    server->clearReceived();
    ASSERT_NO_FATAL_FAILURE(tapTile(road.tile));
    ASSERT_TRUE(pageShown()) << "no login asked for";
    EXPECT_EQ(pagesOverHome(), std::vector<std::string>{});
    if (road.secondLogin) {
        EXPECT_FALSE(page()->userNumbers()->isEnabled()) << "not a second login";
    }
    ASSERT_NO_FATAL_FAILURE(loginOnPage(kZhang, kZhangPassword));
    ASSERT_TRUE(pump([&] { return !pagesOverHome().empty(); }, 60s))
        << road.tile.title << " did not open";
    ASSERT_NO_FATAL_FAILURE(loginRoadsDone());

    EXPECT_EQ(pagesOverHome(), std::vector<std::string>{road.tile.page});
    EXPECT_EQ(panel()->currentSection(), 1);
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
    expectNothingPending();
    if (road.tile.page == kSpecialZone.page) {
        EXPECT_EQ(received("91"), 1u) << "the special zone's list was asked for more than once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, HomeTargetAsked,
    ::testing::Values(AskedRoad{"SpecialZoneFirstLandscape", O::LandscapeRight, kSpecialZone, false},
                      AskedRoad{"RealnameFirstLandscape", O::LandscapeRight, kRealname, false},
                      AskedRoad{"SpecialZoneSecondLandscape", O::LandscapeRight, kSpecialZone, true},
                      AskedRoad{"RealnameSecondLandscape", O::LandscapeRight, kRealname, true},
                      AskedRoad{"SpecialZoneSecondPortrait", O::Portrait, kSpecialZone, true},
                      AskedRoad{"RealnameFirstPortrait", O::Portrait, kRealname, false}),
    [](const ::testing::TestParamInfo<AskedRoad>& info) { return std::string(info.param.name); });

// A copy of the demo data in which 张明's province is one the client's province file does not
// know.
std::filesystem::path demoWithUnknownProvince(const std::filesystem::path& folder) {
    const char* source = std::getenv("SELFSERVICE_SOURCE_DIR");
    const auto demo = folder / "demo";
    std::filesystem::copy(std::filesystem::path(source ? source : ".") / "standin" / "data", demo,
                          std::filesystem::copy_options::recursive);
    const auto file = demo / "subscribers.json";
    auto data = nlohmann::json::parse(testsupport::readFile(file));
    for (auto& subscriber : data["subscribers"])
        if (subscriber["number"] == kZhang) subscriber["province"] = "77";
    std::ofstream(file, std::ios::trunc) << data.dump(2);
    return demo;
}

// The province's offer stays unknown: the code-98 answer fails, or the subscriber's province
// is one the client does not know. The special zone asked for by a guest is not left pending:
// the user lands on 首页, as when the province does not offer it.
class HomeTargetUnknownOffer : public HomeTargetLogin, public ::testing::WithParamInterface<bool> {};

TEST_P(HomeTargetUnknownOffer, LandsOnTheHomeSection) {
    const bool unknownProvince = GetParam();
    if (unknownProvince) {
        server->stop();
        testsupport::StandIn::Options options;
        options.demoDir = demoWithUnknownProvince(dir_.path()).string();
        server = std::make_unique<testsupport::StandIn>(dir_.path() / "standin-unknown", options);
        ASSERT_TRUE(server->start()) << server->lastError();
        ASSERT_TRUE(server->configure());
        answerStartsWithoutUpdate(*server);
    }
    ASSERT_NO_FATAL_FAILURE(launch(O::LandscapeRight));
    ASSERT_EQ(home()->provinceID(), "9999");
    if (!unknownProvince) {
        // The list the start brought is gone (the session's and the answer cache's copies),
        // and asking again fails.
        CommonClass::getLocCommonDict().remove("ProvinceCodeList");
        ASSERT_TRUE(core::FileWriter::shared().flush());
        std::filesystem::remove_all(std::filesystem::path(iface_cache_root()) / "98");
        standin::Override failure;
        failure.rspCode = 1;
        server->setOverride("98", failure);
    }
    ASSERT_NO_FATAL_FAILURE(tapTile(kSpecialZone));
    ASSERT_NO_FATAL_FAILURE(loginOnPage(kZhang, kZhangPassword));
    if (!unknownProvince) {
        ASSERT_TRUE(pump([&] { return received("98") > 0; }, 60s))
            << ::testing::PrintToString(receivedCodes());
    }
    ASSERT_NO_FATAL_FAILURE(loginRoadsDone());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("LocProvince"), unknownProvince ? "77" : "11");
    expectPlainHome();
    EXPECT_EQ(received("91"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, HomeTargetUnknownOffer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ProvinceUnknownToTheClient"
                                                           : "ProvinceListFailed");
                         });

// A target asked for and then left: the next login, whoever makes it, opens only what that user
// asked for (nothing here).
TEST_F(HomeTargetLogin, WhatWasAskedBeforeALogoutATimeOutOrACancelIsOpenedForNoOne) {
    ASSERT_NO_FATAL_FAILURE(launch(O::LandscapeRight));
    const char* kWang = "13600136000";
    const char* kWangPassword = "246810";

    SCOPED_TRACE("logout: 切换账号 with the special zone pending");
    serviceLogin(kZhang, kZhangPassword);
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    ASSERT_NO_FATAL_FAILURE(loginRoadsDone());
    panel()->setLoginGridCount_(1);  // as a screen records what to open after a login
    panel()->setSecondGridCount(1);
    ASSERT_TRUE(ui::testing::tap(panel()->login_()));
    ASSERT_TRUE(ui::testing::answerAlert(1));  // "确定"
    ASSERT_TRUE(CommonClass::isGuest());
    expectNothingPending();
    expectTheNextLoginOpensNothing(kWang, kWangPassword, "王芳");

    SCOPED_TRACE("time-out: the session expires while the second login for 实名登记 is asked");
    panel()->switchUser();
    page()->backToMainView();
    ASSERT_NO_FATAL_FAILURE(smsLogin(kZhang));
    ASSERT_NO_FATAL_FAILURE(tapTile(kRealname));
    ASSERT_TRUE(pageShown());
    server->setLoginIdleTimeout(0ms);
    std::shared_ptr<DataStruct> expired;
    CommonClass::dataRequest(701, nullptr, [&](std::shared_ptr<DataStruct> r) { expired = r; });
    ASSERT_TRUE(pump([&] { return expired != nullptr; }, 60s));
    ASSERT_EQ(expired->intReturn(), shell::OverTimeViewController::kTimeOutTag);
    server->setLoginIdleTimeout(600s);
    home()->showErrorAlert(*expired);  // as the screen whose request timed out shows it
    ASSERT_TRUE(ui::testing::answerAlert(0));  // "确定": logged out
    ASSERT_TRUE(CommonClass::isGuest());
    expectNothingPending();
    // The login page stayed open with the number of the session that expired: a login again.
    expectTheNextLoginOpensNothing(kZhang, kZhangPassword, "张明");

    SCOPED_TRACE("cancel: a guest asks for the special zone and cancels the login");
    panel()->switchUser();
    page()->backToMainView();
    ASSERT_NO_FATAL_FAILURE(tapTile(kSpecialZone));
    ASSERT_TRUE(pageShown());
    ASSERT_TRUE(ui::testing::tap(page()->BT_CancelLogin()));
    EXPECT_FALSE(pageShown());
    expectNothingPending();
    panel()->goLoginView(1);
    expectTheNextLoginOpensNothing(kWang, kWangPassword, "王芳");
    EXPECT_EQ(received("91"), 0u);
}

}  // namespace
}  // namespace shelltest
