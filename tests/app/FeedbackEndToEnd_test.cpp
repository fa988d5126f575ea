// The feedback form and its history in the running client: opened from the "more" page, a
// type and an album picture chosen, the picture uploaded and the feedback sent with its
// reference, the history's first page shown; shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string element(const std::string& body, const std::string& name) {
    const auto at = body.find("<" + name + ">");
    if (at == std::string::npos) return "";
    const auto from = at + name.size() + 2;
    return body.substr(from, body.find("</" + name + ">", from) - from);
}

TEST(FeedbackEndToEnd, FormSendsATypeAndAPictureAndTheHistoryPages) {
    e2e::Client client("feedback-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // A demo picture in the photo album.
    const auto album = client.home() / "album";
    std::filesystem::create_directories(album);
    std::filesystem::copy_file(
        std::string(SELFSERVICE_E2E_DIR) + "/../../resources/AboutUs_logo.png", album / "demo.png");
    core::AppPaths::setHomeForTesting(client.home());
    auto& config = core::Config::shared();
    config.reload();
    config.set("PhotoAlbumFolder", album.string());
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("feedback.script"), 0);
    client.expectShots({"feedback-landscape.png", "feedback-chooser.png", "feedback-album.png",
                        "feedback-filled.png", "feedback-sent.png", "history-landscape.png",
                        "history-pulled-up.png", "history-portrait.png", "feedback-portrait.png",
                        "more-after-feedback.png"});
    // What the servers received: the picture, then the feedback with its reference and the
    // chosen type, then the history's first page.
    int uploads = 0;
    std::vector<std::string> feedbacks, pages;
    for (const auto& r : client.server().received()) {
        if (r.path == "/file.php") ++uploads;
        if (r.header("Code") == "26")
            feedbacks.push_back(element(r.body, "MESSTYPE") + " " + element(r.body, "SCORE") + " " +
                                element(r.body, "URLAD") + " " + element(r.body, "CONTENT"));
        if (r.header("Code") == "96") pages.push_back(element(r.body, "PAGE"));
    }
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(feedbacks, std::vector<std::string>{"3 5 feedback/1.png 营业厅地图定位不准确"});
    // The first page, the pull-down's page 1 again, then the pull-up's next page.
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], "1");
    EXPECT_EQ(pages[1], "1");
    EXPECT_EQ(pages[2], "2");
}

// The count beside the text stops at its limit: an emoji with one unit left is refused, and
// the form sends exactly the text counted.
TEST(FeedbackEndToEnd, TextStopsAtItsLimitAndIsSentAsCounted) {
    e2e::Client client("feedbacklimit-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("feedbacklimit.script"), 0);
    client.expectShots({"feedback-limit.png"});
    const std::string dump = testsupport::readFile(client.output() / "feedback-limit.txt");
    EXPECT_NE(dump.find("\"70/70\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("71/70"), std::string::npos) << dump;
    std::string typed;
    for (int i = 0; i < 69; ++i) typed += "好";
    std::vector<std::string> contents;
    for (const auto& r : client.server().received())
        if (r.header("Code") == "26") contents.push_back(element(r.body, "CONTENT"));
    EXPECT_EQ(contents, std::vector<std::string>{typed + "!"});
}

}  // namespace
