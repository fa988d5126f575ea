// A guest's login asked for by the itemised bill, in the client with its own screens against the
// stand-in, in both orientations: the guest opens 查询, then 详单查询, logs in on the login page,
// and comes back to the query section on the itemised bill with its access check shown once,
// the section still shown after the check is closed. The home page continues this login once it
// knows the province's offer: at once when the subscriber's province is another than the one
// shown (the province list is at hand since the start), or by its province check a moment later
// when the guest had chosen the subscriber's province.
#include "LoginStandInFixture.h"

#include "places/PlacesScreens.h"
#include "queries/QueriesScreens.h"
#include "queries/itemised/NoticeViewController.h"
#include "shell/home/MainPageViewController.h"
#include "shell/query/QueryViewController.h"
#include "shell/ShellScreensRegistry.h"

#include <string>
#include <vector>

namespace shelltest {
namespace {

using O = ui::InterfaceOrientation;

struct Road {
    const char* name;
    O orientation;
    // The province the guest chose on the province page; none: the one shown since the start.
    const char* guestProvince;
};

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

class ItemisedLogin : public LoginStandInFixture, public ::testing::WithParamInterface<Road> {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        shell::registerShellScreens();
        queries::registerScreens();
        places::registerScreens();
        ASSERT_NO_FATAL_FAILURE(launchToHome());
        if (ui::Application::shared().statusBarOrientation() != GetParam().orientation) {
            ASSERT_TRUE(ui::testing::rotate(GetParam().orientation));
        }
        settle();
    }

    std::shared_ptr<shell::QueryViewController> menu() const {
        return std::dynamic_pointer_cast<shell::QueryViewController>(
            shell::ShellServices::shared().section(2));
    }
    // Taps a section button of the side panel, opening its popover first in portrait.
    void tapSection(int section) {
        if (ui::isPortrait(GetParam().orientation)) {
            ASSERT_TRUE(ui::testing::tap(root()->navBarBt()));
            ui::testing::finishAnimations();
        }
        ASSERT_TRUE(ui::testing::tap(ui::testing::findByTag(section, panel()->funcTabView())));
        settle();
    }
    // Taps a tab of the query menu, scrolling its column to the end when the tab lies below.
    void tapQueryTab(int tab) {
        auto button = ui::testing::findByTag(tab, menu()->funcTagScrollView());
        ASSERT_TRUE(button);
        if (!ui::testing::reach(button).reachable())
            menu()->funcTagScrollView()->setContentOffset(
                menu()->funcTagScrollView()->maxContentOffset());
        ASSERT_TRUE(ui::testing::tap(button));
        settle();
    }
    // The access checks shown: their "点击获取" buttons visible in the window.
    static std::vector<ui::ViewPtr> checksShown() {
        return ui::testing::findAll([](const ui::View& v) {
            return dynamic_cast<const ui::Button*>(&v) && ui::testing::textIs(v, "点击获取") &&
                   ui::testing::isVisible(v);
        });
    }
};

TEST_P(ItemisedLogin, ComesBackToTheQuerySectionWithTheAccessCheckOnce) {
    auto& session = CommonClass::getLocCommonDict();
    if (const char* province = GetParam().guestProvince) {
        ASSERT_TRUE(ui::testing::tap(root()->provinceBt()));
        ui::testing::finishAnimations();
        ASSERT_TRUE(ui::testing::tap(ui::testing::findByText(province, nullptr, true)));
        settle();
        ASSERT_EQ(home()->provinceID(), "11");
    }
    // The province list came with the start and is kept for the process.
    ASSERT_TRUE(session.contains("ProvinceCodeList"));

    ASSERT_NO_FATAL_FAILURE(tapSection(2));
    ASSERT_EQ(panel()->currentSection(), 2);
    ASSERT_NO_FATAL_FAILURE(tapQueryTab(15));
    ASSERT_TRUE(pageShown());
    EXPECT_TRUE(checksShown().empty());
    if (ui::testing::findByTag(shell::LoginViewController::kGuideTag)) page()->viewControlPressed();
    page()->userNumbers()->setText("");
    typeInto(page()->userNumbers(), "13800138000");
    typeInto(page()->userPwd(), "123456");
    page()->loginPressed();
    ASSERT_TRUE(pump([&] { return !CommonClass::isGuest() && !checksShown().empty(); }, 60s))
        << "no access check after the login";
    // The road taken: the province check's timer exactly when the guest had chosen the
    // subscriber's province.
    EXPECT_EQ(home()->enterTimer_() != nullptr, GetParam().guestProvince != nullptr);
    // Every road of the login has had its turn: the requests are answered and the home
    // page's check has nothing more to call.
    ASSERT_TRUE(pump([&] { return homeCheckDone(); }, 60s));
    settle();
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(session.string("LocProvince"), "11");

    EXPECT_EQ(panel()->currentSection(), 2);
    ASSERT_TRUE(panel()->currentBt());
    EXPECT_EQ(panel()->currentBt()->tag(), 2);
    EXPECT_TRUE(menu()->view()->window()) << "the query section is shown";
    EXPECT_FALSE(home()->view()->window()) << "the home page is shown";
    ASSERT_TRUE(menu()->currBt());
    EXPECT_EQ(menu()->currBt()->tag(), 15);
    auto bill = std::dynamic_pointer_cast<queries::NoticeViewController>(menu()->page(15));
    ASSERT_TRUE(bill);
    EXPECT_EQ(menu()->currentViewController(), bill);
    EXPECT_TRUE(bill->view()->window());
    // One check, the bill's own, over the section and within reach.
    const auto checks = checksShown();
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_TRUE(bill->billDetail()->isViewLoaded());
    EXPECT_TRUE(checks[0]->isDescendantOf(*bill->billDetail()->view()));
    EXPECT_TRUE(ui::testing::reach(checks[0]).reachable());
    EXPECT_EQ(panel()->loginGridCount_(), 0);
    EXPECT_EQ(panel()->loginSecondGridCount_(), 0);

    // Closed, the check leaves the user on the itemised bill in the query section.
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("关闭", bill->billDetail()->view())));
    settle();
    EXPECT_TRUE(checksShown().empty());
    EXPECT_EQ(panel()->currentSection(), 2);
    EXPECT_TRUE(menu()->view()->window());
    EXPECT_TRUE(bill->view()->window());
}

INSTANTIATE_TEST_SUITE_P(
    BothOrientations, ItemisedLogin,
    ::testing::Values(Road{"ProvinceListLandscape", O::LandscapeRight, nullptr},
                      Road{"ProvinceListPortrait", O::Portrait, nullptr},
                      Road{"ProvinceCheckLandscape", O::LandscapeRight, "北京"},
                      Road{"ProvinceCheckPortrait", O::Portrait, "北京"}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
