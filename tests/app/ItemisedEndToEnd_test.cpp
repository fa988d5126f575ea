// The itemised bill end to end: the client program against the stand-in in this process,
// driven by tests/app/itemised.script under a virtual display: the access check, then last
// month's records of every category.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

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

}  // namespace
