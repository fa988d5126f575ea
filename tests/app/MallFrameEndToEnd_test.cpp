// The points mall's frame in the running client against the stand-in: the frame screen, the
// busy pop-up over a slow mall request, the pick list, the paged list dragged to its end, the
// advertisement page (its page fetched from the stand-in's web host) and the sample table
// opened by name; shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(MallFrameEndToEnd, FrameScreenPopUpPickListListAdvertisementAndSampleTable) {
    e2e::Client client("mallframe-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The busy pop-up's request answers late, so that the pop-up can be closed before it.
    standin::MallOverride late;
    late.delay = std::chrono::milliseconds(2500);
    client.server().mall().setOverride("sygg", late);

    EXPECT_EQ(client.play("mallframe.script"), 0);
    client.expectShots({"mallframe-home-landscape.png", "mallframe-busy-landscape.png",
                        "mallframe-home-portrait.png", "mallframe-pick-landscape.png",
                        "mallframe-list-loading-landscape.png",
                        "mallframe-list-second-page-landscape.png",
                        "mallframe-advert-landscape.png", "mallframe-advert-portrait.png",
                        "mallframe-root-table-landscape.png", "mallframe-root-table-portrait.png"});
    // Dragged to its end, the list shows its last row (the next page, due 2 s later, may
    // already be in on a loaded machine).
    const std::string loading =
        testsupport::readFile(client.output() / "mallframe-list-loading-landscape.txt");
    EXPECT_NE(loading.find("\"礼品 10\""), std::string::npos) << loading;
    // The advertisement page was fetched from the stand-in's web host.
    bool fetched = false;
    for (const auto& r : client.server().received()) fetched |= r.path == "/ware/W0001.html";
    EXPECT_TRUE(fetched);
}

}  // namespace
