// The home page through the real request road against the stand-in in this process: the
// adverts and tiles of a province, the tap statistics, and the stand-in's refusals, which
// leave the page as it was without an alert.
#include "LoginStandInFixture.h"
#include "MainPageFakes.h"

#include "shell/FeatureScreens.h"

namespace shelltest {
namespace {

using shell::MainPageViewController;

class HomeAgainstStandIn : public LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        // The library's folders and settings, as at the client's start.
        delegate = std::make_shared<shell::AppDelegate>();
        delegate->appInit();
        shell::FeatureScreens::registerFactory("DetailPresentViewController",
                                               [] { return std::make_shared<FakeDetailPage>(); });
        page->view();
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        page.reset();
        shell::FeatureScreens::reset();
        LoginStandInFixture::TearDown();
    }
    std::vector<std::string> bodies(const std::string& code) const {
        std::vector<std::string> out;
        for (const auto& r : server->received())
            if (r.header("Code") == code) out.push_back(r.body);
        return out;
    }
    bool idle() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }

    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<MainPageViewController> page = std::make_shared<MainPageViewController>(host);
};

TEST_F(HomeAgainstStandIn, ProvinceAdvertsTilesAndATappedAdvert) {
    page->passValue("北京");
    ASSERT_TRUE(pump([&] { return page->pageControl_()->numberOfPages() == 2; }, 60s));
    ASSERT_TRUE(pump([&] { return !page->lotteryBtView()->isHidden(); }, 60s));
    EXPECT_FALSE(page->realRegisterBtView()->isHidden());
    EXPECT_FALSE(page->detailBtView()->isHidden());  // offered nationwide
    ASSERT_EQ(bodies("97").size(), 1u);
    EXPECT_NE(bodies("97")[0].find("<LOC_PROVINCE>11</LOC_PROVINCE>"), std::string::npos);

    page->singleTapAction(1);
    ASSERT_TRUE(pump([&] { return bodies("102").size() == 1; }, 60s));
    EXPECT_NE(bodies("102")[0].find("<CODE>AD1102</CODE>"), std::string::npos);
    EXPECT_NE(bodies("102")[0].find("<CODE_NAME>积分兑好礼</CODE_NAME>"), std::string::npos);
    ASSERT_TRUE(idle());
}

TEST_F(HomeAgainstStandIn, RefusalsLeaveThePageWithoutAlert) {
    // Adverts of a province the server does not serve; the province list refused outright.
    standin::Override refused;
    refused.rspCode = 1;
    refused.messageCode = "other";
    server->setOverride("98", refused);
    page->passValue("台湾");
    ASSERT_TRUE(
        pump([&] { return bodies("97").size() == 1 && bodies("98").size() == 1; }, 60s));
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->pageControl_()->numberOfPages(), 4);  // the default pictures
    EXPECT_EQ(page->currentArray_(), nullptr);
    EXPECT_EQ(page->newGridCount_(), 11);
    EXPECT_FALSE(CommonClass::getLocCommonDict().contains("ProvinceCodeList"));
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

}  // namespace
}  // namespace shelltest
