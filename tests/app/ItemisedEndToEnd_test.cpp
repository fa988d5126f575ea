// The itemised bill end to end: the client program against the stand-in in this process,
// driven by scripts of tests/app under a virtual display: the access check, then last month's
// records of every category (itemised.script); and a guest's login asked for by the bill, which
// comes back to the query section with the check (itemisedlogin-*.script).
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(ItemisedEndToEnd, LastMonthsRecordsOfEveryCategory) {
    e2e::Client client("itemised-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The script cannot read the SMS code: the check takes any code and offers the demo
    // categories.
    standin::Override types;
    types.rspCode = 0;
    types.body =
        "<ROOT>\n<INFO_LIST>\n"
        "<ITEM><TP>01</TP><TP_NAME>套餐及固定费</TP_NAME></ITEM><ITEM><TP>02</"
        "TP><TP_NAME>通话详单</TP_NAME></ITEM><ITEM><TP>03</TP><TP_NAME>短信/彩信详单</TP_NAME></"
        "ITEM><ITEM><TP>04</TP><TP_NAME>上网详单</TP_NAME></ITEM><ITEM><TP>05</"
        "TP><TP_NAME>增值业务扣费</TP_NAME></ITEM><ITEM><TP>06</TP><TP_NAME>代收费业务扣费</"
        "TP_NAME></ITEM><ITEM><TP>07</TP><TP_NAME>其他费用</TP_NAME></ITEM>"
        "\n</INFO_LIST>\n</ROOT>\n";
    client.server().setOverride("64", types);

    EXPECT_EQ(client.play("itemised.script"), 0);
    for (const std::string shot :
         {"check-landscape", "types-landscape", "01-landscape", "02-landscape", "03-landscape",
          "04-landscape", "05-landscape", "06-landscape", "07-landscape", "02-portrait"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot("itemised-" + shot + ".png"));
    }
    // Every category was asked for once, for last month (the portrait calls come from the
    // answer cache of past months).
    std::string typesAsked;
    for (const auto& r : client.server().received()) {
        if (r.header("Code") != "63") continue;
        typesAsked += r.body.substr(r.body.find("<TYP>") + 5, 2);
        EXPECT_NE(r.body.find("<MTH>11</MTH>"), std::string::npos) << r.body;
    }
    EXPECT_EQ(typesAsked, "01020304050607");
}

// A guest's login asked for by the itemised bill comes back to the query section with the
// bill's access check over it, once, in both orientations; closing the check leaves the user
// in the section (tests/app/itemisedlogin-*.script).
TEST(ItemisedEndToEnd, GuestsLoginForTheItemisedBillComesBackToTheQuerySection) {
    // What the window holds: the query menu's column ("国漫热点" is its own tab), not the home
    // page's tiles ("充值卡充值" is its own tile).
    const auto expectQuerySection = [](const std::string& dump) {
        EXPECT_NE(dump.find("\"国漫热点\""), std::string::npos) << "the query menu";
        EXPECT_EQ(dump.find("\"充值卡充值\""), std::string::npos) << "the home page";
    };
    // The dump's buttons titled "点击获取" (not those they cover): one for each access check in
    // the window.
    const auto checks = [](const std::string& dump) {
        std::istringstream in(dump);
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("Button (") != std::string::npos &&
                line.find(") \"点击获取\"") != std::string::npos)
                ++n;
        return n;
    };
    for (const std::string orientation : {"landscape", "portrait"}) {
        SCOPED_TRACE(orientation);
        e2e::Client client("itemisedlogin-e2e");
        ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
        EXPECT_EQ(client.play("itemisedlogin-" + orientation + ".script"), 0);
        for (const std::string shot : {"check", "closed"})
            EXPECT_TRUE(client.hasShot("itemisedlogin-" + shot + "-" + orientation + ".png"))
                << shot;
        if (orientation == "portrait") {
            EXPECT_TRUE(client.hasShot("itemisedlogin-panel-portrait.png"));
        }

        const std::string check = testsupport::readFile(
            client.output() / ("itemisedlogin-check-" + orientation + ".txt"));
        expectQuerySection(check);
        EXPECT_EQ(checks(check), 1u);
        const std::string closed = testsupport::readFile(
            client.output() / ("itemisedlogin-closed-" + orientation + ".txt"));
        expectQuerySection(closed);
        EXPECT_EQ(closed.find("点击获取"), std::string::npos);
        EXPECT_NE(closed.find("\"当月\""), std::string::npos) << "the itemised bill's months";
    }
}

}  // namespace
