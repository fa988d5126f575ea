// Dragging in the running client against the stand-in, through the shared login steps: the
// query menu's column dragged to "交费历史", which opens the payment history with the
// subscriber's payments, and the home page's grid dragged to its second page; shots in both
// orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DragEndToEnd, QueryColumnToThePaymentHistoryAndHomeGridToItsSecondPage) {
    e2e::Client client("drag-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("drag.script"), 0);
    client.expectShots({"drag-query-column-landscape.png", "drag-pay-history-landscape.png",
                        "drag-pay-history-portrait.png", "drag-home-second-page-landscape.png",
                        "drag-home-portrait.png"});
    // Before the drag the tab lay below the column's visible part; after it, a tap reaches it.
    const std::string column =
        testsupport::readFile(client.output() / "drag-query-column-landscape.txt");
    const auto tab = column.find("\"交费历史\"");
    ASSERT_NE(tab, std::string::npos) << column;
    EXPECT_EQ(column.substr(tab, column.find('\n', tab) - tab), "\"交费历史\"");
    // The payments of the last months, each channel named by its code.
    const std::string history =
        testsupport::readFile(client.output() / "drag-pay-history-portrait.txt");
    for (const char* shown :
         {"\"随身服务站\"", "\"50.00\"", "\"营业厅\"", "\"100.00\"", "\"银行\"", "\"200.00\""})
        EXPECT_NE(history.find(shown), std::string::npos) << shown << "\n" << history;
    EXPECT_EQ(history.find("无交费历史"), std::string::npos) << history;
    // The grid's second page shows its tiles in landscape (each title lies under its tile's
    // button), the first page's tiles have left the screen.
    const std::string home =
        testsupport::readFile(client.output() / "drag-home-second-page-landscape.txt");
    const auto lineOf = [&home](const std::string& text) {
        const auto at = home.find("\"" + text + "\"");
        return at == std::string::npos ? std::string() : home.substr(at, home.find('\n', at) - at);
    };
    EXPECT_EQ(lineOf("个人信息"), "\"个人信息\" [covered by Button]") << home;
    EXPECT_EQ(lineOf("我的账单"), "\"我的账单\" [off-screen]") << home;
}

}  // namespace
