// The routes the allowance and data-usage pages take into the running client's sections: the
// client's own routes (not recorders), against the stand-in.
#include "queries/QueriesScreens.h"
#include "queries/business/BussinessViewController.h"
#include "shell/ShellScreens.h"
#include "shell/ShellScreensRegistry.h"
#include "DataFlow/RequestData.h"
#include "queries/package/PackageRoutes.h"
#include "tests/shell/LoginStandInFixture.h"

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;

class ClientRoutes : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        // The client's own sections: the query menu and the catalogue.
        shell::registerShellScreens();
        queries::registerScreens();
        launchToHome();
        serviceLogin("13800138000", "123456");
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 15000ms);
    }
    void TearDown() override {
        queries::package::PackageRoutes::reset();
        LoginStandInFixture::TearDown();
    }
    std::shared_ptr<queries::BussinessViewController> catalogue() {
        return std::dynamic_pointer_cast<queries::BussinessViewController>(
            shell::ShellServices::shared().section(3));
    }
    static bool loadingShown() {
        auto v = ui::testing::findByText("加载中...");
        return v && ui::testing::isVisible(*v);
    }
    int shownSection() {
        auto panel = shell::ShellServices::shared().sidePanel();
        return panel ? panel->currentSection() : 0;
    }
};

TEST_F(ClientRoutes, CatalogueWithoutProductHidesTheBusyIndicatorOnALoadedCatalogue) {
    // The catalogue has its first level already.
    queries::package::PackageRoutes::openBusinessSection();
    ASSERT_TRUE(pump([&] { return catalogue() && catalogue()->isNeedForRequest() > 0; }, 60s));
    ASSERT_TRUE(pump([] { return !loadingShown(); }, 60s));

    CommonClass::showLoading();
    ASSERT_TRUE(loadingShown());
    queries::package::PackageRoutes::openCatalogue(std::nullopt);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(shownSection(), 3);
}

TEST_F(ClientRoutes, CatalogueHearsOfTheProductBeforeItsSectionOpens) {
    ASSERT_TRUE(catalogue());
    ASSERT_LT(catalogue()->isNeedForRequest(), 1);
    CommonClass::showLoading();
    queries::package::PackageRoutes::openCatalogue(std::string("P1001"));
    // The section's first appearance asks for the first level under its own busy indicator,
    // which the product's hand-over (made before) does not take down.
    EXPECT_EQ(shownSection(), 3);
    EXPECT_TRUE(loadingShown());
    ASSERT_TRUE(pump([&] { return catalogue()->isNeedForRequest() > 0; }, 60s));
    ASSERT_TRUE(pump([&] { return catalogue()->bussinessDirCode_() == "P1001"; }, 60s));
}

TEST_F(ClientRoutes, DataUsageOpensTheQueryMenuOnItsDataUsageTab) {
    queries::package::PackageRoutes::openDataUsage();
    EXPECT_EQ(shownSection(), 2);
    // The data-usage page of the query menu asks for its figures and shows them.
    ASSERT_TRUE(pump(
        [] {
            auto v = ui::testing::findByText("数据流量总量");
            return v && ui::testing::isVisible(*v);
        },
        60s));
}

}  // namespace
