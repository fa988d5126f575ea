// Real-name registration end to end: signed in with the service password of a demo number
// whose registration is open, the home page's tile opens the status page, which shows the
// state, both ID photos are taken with the camera stand-in and submitted; the stand-in
// receives exactly one upload and records both pictures.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(RealnameEndToEnd, LoginStatusPagePhotosAndUpload) {
    e2e::Client client("realname-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("realname.script"), 0);
    client.expectShots({"realname-landscape.png", "realname-portrait.png", "photos-empty.png",
                        "camera.png", "camera-accept.png", "photos-filled.png", "submitted.png",
                        "home-after.png"});
    // The content view is 925 points high in portrait.
    const std::string portrait = testsupport::readFile(client.output() / "realname-portrait.txt");
    EXPECT_NE(portrait.find("742, 925"), std::string::npos) << portrait;
    // Both pages closed after the acceptance.
    const std::string after = testsupport::readFile(client.output() / "home-after.txt");
    EXPECT_EQ(after.find("登记状态"), std::string::npos) << after;
    EXPECT_EQ(after.find("上传正面"), std::string::npos) << after;

    const auto received = client.server().received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const auto& r) { return r.path == "/Authentication/work"; }),
              1);
    for (const char* picture : {"Picture1", "Picture2"}) {
        SCOPED_TRACE(picture);
        const auto folder = client.output() / "standin" / "realname";
        const std::string name = std::string("13800138000-") + picture;
        EXPECT_TRUE(std::filesystem::exists(folder / (name + ".png")) ||
                    std::filesystem::exists(folder / (name + ".jpg")));
    }
}

}  // namespace
