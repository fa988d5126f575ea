// The service-points page of the query menu in the running client against the stand-in: the
// halls list near the device, the map mode's pins, a hall's detail page, both orientations.
#include "tests/app/EndToEnd.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/Location.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(HallsEndToEnd, HallsListMapAndDetailInBothOrientations) {
    e2e::Client client("halls-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // A device whose user allows the location and whose position is the installation's
    // default, so that the map shows what a new user sees.
    core::AppPaths::setHomeForTesting(client.home());
    core::Config::shared().set(ui::DevicePosition::kAuthorizationKey, 3);
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("halls.script"), 0);
    client.expectShots({"halls-list-landscape.png", "halls-map-landscape.png",
                        "halls-map-portrait.png", "halls-detail-portrait.png",
                        "halls-detail-landscape.png"});
    // The list search, the map's search and the hall detail.
    std::set<std::string> codes;
    for (const auto& r : client.server().received()) codes.insert(r.header("Code"));
    for (const char* code : {"5", "4", "50"}) EXPECT_TRUE(codes.count(code)) << code;

    const std::string map = testsupport::readFile(client.output() / "halls-map-landscape.txt");
    EXPECT_NE(map.find("PinAnnotationView"), std::string::npos);
    EXPECT_NE(map.find("CalloutView"), std::string::npos) << "the tapped pin shows its callout";
    // The detail's name row holds the chosen hall's name.
    const std::string detail = testsupport::readFile(client.output() / "halls-detail-portrait.txt");
    const auto caption = detail.find("\"营业厅名称:\"");
    ASSERT_NE(caption, std::string::npos);
    EXPECT_NE(detail.find("\"朝阳门营业厅\"", caption), std::string::npos);
    EXPECT_NE(detail.find("\"H1001\""), std::string::npos);
}

}  // namespace
