// The routes the allowance and data-usage pages take into the running client's sections: the
// client's own routes (not recorders), against the stand-in.
#include "queries/QueriesScreens.h"
#include "queries/business/BussinessViewController.h"
#include "shell/ShellScreens.h"
#include "tests/queries/package/PackageFixture.h"

namespace packagetest {
namespace {

class ClientRoutes : public PackageFixture {
  protected:
    void SetUp() override {
        PackageFixture::SetUp();
        queries::installPackageRoutes();
    }
    std::shared_ptr<queries::BussinessViewController> catalogue() {
        return std::dynamic_pointer_cast<queries::BussinessViewController>(
            shell::ShellServices::shared().section(3));
    }
    static bool loadingShown() { return visibleText("加载中..."); }
    int shownSection() {
        auto panel = shell::ShellServices::shared().sidePanel();
        return panel ? panel->currentSection() : 0;
    }
};

TEST_F(ClientRoutes, CatalogueWithoutProductHidesTheBusyIndicatorOnALoadedCatalogue) {
    // The catalogue has its first level already.
    queries::package::PackageRoutes::openBusinessSection();
    ASSERT_TRUE(pump([&] { return catalogue() && catalogue()->isNeedForRequest() > 0; }, 10000ms));
    ASSERT_TRUE(pump([] { return !loadingShown(); }, 10000ms));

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
    ASSERT_TRUE(pump([&] { return catalogue()->isNeedForRequest() > 0; }, 10000ms));
    ASSERT_TRUE(pump([&] { return catalogue()->bussinessDirCode_() == "P1001"; }, 10000ms));
}

TEST_F(ClientRoutes, DataUsageOpensTheQueryMenuOnItsDataUsageTab) {
    queries::package::PackageRoutes::openDataUsage();
    EXPECT_EQ(shownSection(), 2);
    auto menu = std::dynamic_pointer_cast<shell::SectionScreen>(
        shell::ShellServices::shared().section(2));
    ASSERT_TRUE(menu);
}

}  // namespace
}  // namespace packagetest
