// The package pages end to end: the client against the stand-in, signed in through the
// login page that the allowance tab asks for, shows the allowance, data-usage and
// subscribed-service pages with the demo answers in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(PackageEndToEnd, SignedInUserSeesThePackagePages) {
    e2e::Client client("package-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("package.script"), 0);
    client.expectShots(
        {"package-allowance-landscape.png", "package-allowance-data-landscape.png",
         "package-allowance-portrait.png", "package-data-usage-portrait.png",
         "package-services-portrait.png", "package-services-value-added-portrait.png",
         "package-services-value-added-landscape.png", "package-services-raised-landscape.png",
         "package-business-section-landscape.png"});
    std::vector<std::string> codes;
    for (const auto& r : client.server().received()) codes.push_back(r.header("Code"));
    // Each page asks once: the allowance page keeps its answer when shown again.
    for (const char* code : {"2801", "68", "2701"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1);
    }
    const std::string allowance =
        testsupport::readFile(client.output() / "package-allowance-landscape.txt");
    EXPECT_NE(allowance.find("140分钟/400分钟"), std::string::npos) << allowance;
    // 套餐余量's data tab and 流量查询 show the same data total, use and share of it.
    const std::string dataTab =
        testsupport::readFile(client.output() / "package-allowance-data-landscape.txt");
    for (const char* figure : {"\"72.50MB/120.75MB\"", "\"60%\""})
        EXPECT_NE(dataTab.find(figure), std::string::npos) << figure << "\n" << dataTab;
    const std::string dataUsage =
        testsupport::readFile(client.output() / "package-data-usage-portrait.txt");
    for (const char* figure : {"\"72.50\"", "\"120.75\"", "\"60%\""})
        EXPECT_NE(dataUsage.find(figure), std::string::npos) << figure << "\n" << dataUsage;
    const std::string portrait =
        testsupport::readFile(client.output() / "package-services-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos) << portrait;
}

// A subscriber without a package: the WLAN offer asks for the recommendation and opens the
// catalogue on the recommended product, whose detail the catalogue asks for.
TEST(PackageEndToEnd, WlanOfferOpensTheCatalogueOnItsProduct) {
    e2e::Client client("package-offers-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    standin::Override noPackage;
    noPackage.body = "<QryInfoRsp>\n<OprTime>2026-12-12 10:20:30</OprTime>\n</QryInfoRsp>\n";
    client.server().setOverride("2801", noPackage);

    EXPECT_EQ(client.play("package-offers.script"), 0);
    client.expectShots({"package-offer-landscape.png", "package-offer-catalogue-landscape.png",
                        "package-offer-catalogue-portrait.png"});
    std::vector<std::string> codes;
    bool productDetail = false;
    for (const auto& r : client.server().received()) {
        codes.push_back(r.header("Code"));
        if (r.header("Code") == "70" && r.body.find("P1001") != std::string::npos)
            productDetail = true;
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "203"), 1);
    EXPECT_TRUE(productDetail);
    const std::string catalogue =
        testsupport::readFile(client.output() / "package-offer-catalogue-landscape.txt");
    EXPECT_NE(catalogue.find("58元畅聊套餐"), std::string::npos) << catalogue;
}

}  // namespace
