// The running client end to end: the stand-in servers in this process on free ports, the
// client program in a real window on a virtual display driven by a script. The client must
// reach the home page, take its shots in both orientations, and the stand-in must have
// received the cache-information request before the client start. The stand-in's own start
// answer offers a start picture at its address: it is downloaded into the cache root.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(StartEndToEnd, ClientStartsAgainstTheStandInAndShowsTheHomePage) {
    e2e::Client client("start-e2e");
    // The demo's own client-start answer: no update, one start picture.
    ASSERT_TRUE(client.start()) << client.server().lastError();

    const int status = client.play("start.script");
    EXPECT_EQ(status, 0);
    client.expectShots({"home-landscape.png", "home-portrait.png"});
    const std::string portrait = testsupport::readFile(client.output() / "home-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos) << portrait;

    std::vector<std::string> codes;
    for (const auto& r : client.server().received()) codes.push_back(r.header("Code"));
    auto cache = std::find(codes.begin(), codes.end(), "55");
    auto start = std::find_if(codes.begin(), codes.end(),
                              [](const std::string& c) { return c == "1" || c == "5401"; });
    ASSERT_NE(cache, codes.end());
    ASSERT_NE(start, codes.end());
    EXPECT_LT(cache - codes.begin(), start - codes.begin());

    // The start picture was asked of the stand-in and stored under its recorded name (the
    // script's waits for rest wait for the download).
    bool asked = false;
    for (const auto& r : client.server().received())
        asked = asked || r.path == "/pictures/start-1.jpg";
    EXPECT_TRUE(asked);
    std::filesystem::path stored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(client.home()))
        if (e.path().filename() == "Default-1@2x.png") stored = e.path();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.parent_path().filename(), "cusionFile");
    EXPECT_EQ(testsupport::readFile(stored).substr(0, 2), "\xFF\xD8");
}

}  // namespace
