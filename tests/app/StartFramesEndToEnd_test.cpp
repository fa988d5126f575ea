// The start screens end to end in both orientations: the new-version guide, the home page
// with the side panel, the panel in its popover, the signed-in panel and the settings sheet
// it opens. The dumps carry every frame (compare two builds with SELFSERVICE_E2E_KEEP).
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartFramesEndToEnd, StartScreensInBothOrientations) {
    e2e::Client client("startframes-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("startframes.script"), 0);
    client.expectShots({"frames-guide.png", "start-landscape.png", "start-portrait.png",
                        "start-popover.png", "signed-landscape.png", "signed-popover.png",
                        "frames-settings.png"});
    // The dumps give window frames, below the 64-point bar. Landscape: the side panel stands
    // at the left of the section container; back from portrait it stands there again.
    for (const char* dump : {"start-landscape.txt", "start-back.txt"}) {
        const std::string landscape = testsupport::readFile(client.output() / dump);
        EXPECT_NE(landscape.find("View (0, 63, 250, 748)"), std::string::npos) << landscape;
        EXPECT_NE(landscape.find("View (250, 64, 800, 748)"), std::string::npos) << landscape;
    }
    // Portrait: the container takes the whole width; the panel is the popover's content.
    const std::string portrait = testsupport::readFile(client.output() / "start-portrait.txt");
    EXPECT_NE(portrait.find("View (0, 64, 768, 960)"), std::string::npos) << portrait;
    EXPECT_EQ(portrait.find("250, 748)"), std::string::npos) << portrait;
    const std::string popover = testsupport::readFile(client.output() / "start-popover.txt");
    EXPECT_NE(popover.find("PopoverPanel (10, 71, 250, 704)"), std::string::npos) << popover;
}

}  // namespace
