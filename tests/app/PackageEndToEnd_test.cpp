// The package pages end to end: the client against the stand-in, signed in through the
// login page that the allowance tab asks for, shows the allowance, data-usage and
// subscribed-service pages with the demo answers in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct RowPartFrame {
    double x = 0, y = 0, width = 0, height = 0;
    double bottom() const { return y + height; }
};

// The allowance rows of a dump, each with the window frames of its shown parts.
struct AllowanceRow {
    RowPartFrame frame;
    std::vector<std::pair<std::string, RowPartFrame>> parts;
};

std::vector<AllowanceRow> allowanceRows(const std::string& dump) {
    std::vector<AllowanceRow> rows;
    std::istringstream lines(dump);
    std::size_t rowDepth = 0;
    bool inRow = false;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t depth = line.find_first_not_of(' ');
        const auto open = line.find(" (");
        if (depth == std::string::npos || open == std::string::npos) continue;
        RowPartFrame f;
        if (std::sscanf(line.c_str() + open, " (%lf, %lf, %lf, %lf)", &f.x, &f.y, &f.width,
                        &f.height) != 4)
            continue;
        const std::string name = line.substr(depth, open - depth);
        if (inRow && depth <= rowDepth) inRow = false;
        if (name == "MealCustomCell") {
            rows.push_back({f, {}});
            rowDepth = depth;
            inRow = true;
        } else if (inRow && line.find("[hidden]") == std::string::npos) {
            rows.back().parts.emplace_back(line.substr(depth), f);
        }
    }
    return rows;
}

// The rows follow each other without overlapping and every shown part of a row, its open
// sub-items included, ends inside it.
void expectRowsHoldTheirParts(const std::string& dump, std::size_t count) {
    auto rows = allowanceRows(dump);
    ASSERT_EQ(rows.size(), count) << dump;
    // The table lists its cells in no particular order: they are compared top to bottom.
    std::sort(rows.begin(), rows.end(),
              [](const AllowanceRow& a, const AllowanceRow& b) { return a.frame.y < b.frame.y; });
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        if (r + 1 < rows.size()) {
            EXPECT_LE(rows[r].frame.bottom(), rows[r + 1].frame.y);
        }
        bool subItems = false;
        for (const auto& [line, part] : rows[r].parts) {
            EXPECT_LE(part.bottom(), rows[r].frame.bottom()) << line;
            subItems = subItems || line.rfind("MealContentView", 0) == 0;
        }
        EXPECT_TRUE(subItems) << "the row is open on its sub-items";
    }
}

TEST(PackageEndToEnd, SignedInUserSeesThePackagePages) {
    e2e::Client client("package-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("package.script"), 0);
    client.expectShots(
        {"package-allowance-landscape.png", "package-allowance-data-landscape.png",
         "package-allowance-wlan-landscape.png", "package-allowance-wlan-portrait.png",
         "package-allowance-portrait.png", "package-data-usage-portrait.png",
         "package-services-portrait.png", "package-services-value-added-portrait.png",
         "package-services-value-added-landscape.png", "package-business-section-landscape.png"});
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
    // The WLAN tab's two rows and the data tab's one hold their open sub-items in either
    // orientation; a figure shown in a row and in its sub-item reads alike.
    for (const char* name : {"package-allowance-wlan-landscape.txt",
                             "package-allowance-wlan-portrait.txt"}) {
        SCOPED_TRACE(name);
        const std::string wlan = testsupport::readFile(client.output() / name);
        expectRowsHoldTheirParts(wlan, 2);
        const auto first = wlan.find("\"100.50MB/2048.00MB\"");
        ASSERT_NE(first, std::string::npos) << wlan;
        EXPECT_NE(wlan.find("\"100.50MB/2048.00MB\"", first + 1), std::string::npos) << wlan;
        EXPECT_EQ(wlan.find("\"100.5MB/2048MB\""), std::string::npos) << wlan;
        EXPECT_NE(wlan.find("\"30分钟/600分钟\""), std::string::npos) << wlan;
    }
    for (const char* name :
         {"package-allowance-data-landscape.txt", "package-allowance-data-portrait.txt"}) {
        SCOPED_TRACE(name);
        expectRowsHoldTheirParts(testsupport::readFile(client.output() / name), 1);
    }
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
