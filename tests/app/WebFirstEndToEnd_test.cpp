// The FAQ and the service guide each as the process's first web page, in the running client
// against the stand-in: the page opens with its busy state while the web engine loads on a
// worker, then makes its page's view, which loads the operator's page (read from the stand-in's
// request log and the dump of the view tree once it is at rest). The shots show the busy state
// and the page.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool webFirstRequested(standin::Server& server, const std::string& path) {
    for (const auto& r : server.received())
        if (r.path == path) return true;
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
        std::string dump = c.pageShot;
        dump.replace(dump.size() - 3, 3, "txt");
        const std::string tree = testsupport::readFile(client.output() / dump);
        EXPECT_NE(tree.find(" loaded page="), std::string::npos) << tree;
    }
}

}  // namespace
