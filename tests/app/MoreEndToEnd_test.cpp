// Search and the "more" section in the running client: a function found and opened from the
// search window, the settings opened from the "more" section with the month-end reminder
// turned off; shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MoreEndToEnd, SearchOpensAFunctionAndSettingsChangeASwitch) {
    e2e::Client client("more-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("more.script"), 0);
    for (const char* shot : {"search-landscape.png", "search-opened.png", "more-landscape.png",
                             "settings-landscape.png", "settings-portrait.png",
                             "more-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    bool searched = false;
    for (const auto& r : client.server().received())
        searched = searched || (r.header("Code") == "80" && r.body.find("wlan") != std::string::npos);
    EXPECT_TRUE(searched);
}

}  // namespace
