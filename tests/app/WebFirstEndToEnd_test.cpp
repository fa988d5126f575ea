// The FAQ, the service guide and the recharge section's payment page each as the process's
// first web page, in the running client against the stand-in: the page opens with its busy
// state while the web engine loads on a worker, then shows its page's view, which loads the
// operator's page (read from the stand-in's request log and the dump of the view tree once it
// is at rest). The shots show the busy state and the page.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

bool webFirstRequested(standin::Server& server, const std::string& path) {
    for (const auto& r : server.received())
        if (r.path == path) return true;
    return false;
}

// A busy wheel or the loading frame's text shows in the dump.
bool showsBusy(const std::string& dump) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.find("[hidden]") != std::string::npos) continue;
        if (line.find("ActivityIndicator ") != std::string::npos ||
            line.find("\"加载中...\"") != std::string::npos)
            return true;
    }
    return false;
}

TEST(WebFirstEndToEnd, FirstWebPageOfAProcessOnEachRoad) {
    struct Case {
        const char* script;
        const char* loadingShot;
        const char* pageShot;
        const char* path;
    };
    const Case cases[] = {
        {"webfirst.script", "faq-first-loading.png", "faq-first-page.png",
         "/comsMobile/pages/busFaqInfo/busFaqInfo_list.jsp"},
        {"guidefirst.script", "guide-first-loading.png", "guide-first-page.png",
         "/comsMobile/pages/busSvcInfo.jsp"},
        {"rechargefirst.script", "recharge-first-loading.png", "recharge-first-page.png",
         "/payment/wuxian_center.jsp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        e2e::Client client(std::string("web-first-") + c.script);
        ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
        EXPECT_EQ(client.play(c.script), 0);
        client.expectShots({c.loadingShot, c.pageShot});
        EXPECT_TRUE(webFirstRequested(client.server(), c.path));
        // At rest, the page's view stands loaded (the guide at the in-place page its own page
        // follows by itself).
        // The busy state shows while the page loads.
        std::string loading = c.loadingShot;
        loading.replace(loading.size() - 3, 3, "txt");
        const std::string busy = testsupport::readFile(client.output() / loading);
        EXPECT_TRUE(showsBusy(busy)) << busy;
        std::string dump = c.pageShot;
        dump.replace(dump.size() - 3, 3, "txt");
        const std::string tree = testsupport::readFile(client.output() / dump);
        EXPECT_NE(tree.find(" loaded page="), std::string::npos) << tree;
    }
}

}  // namespace
