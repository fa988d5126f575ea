// The favourites, the gift pictures pager and the parameters page in the running client against
// the stand-in: the subscriber's favourites loaded page by page, two deleted, a gift's pictures
// paged and its parameters asked for; a gift of 900 pictures paged with pictures downloaded and
// then, the picture setting turned off, from the cache. Shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A copy of the stand-in's demo data in `folder` whose gift pictures also answer the names of a
// picture trial of `kind` ("<kind>-NNNN.jpg"): each of the three sizes of the n-th picture is a
// link to one of the demo pictures, so that every page of a gift of many pictures has an
// address of its own.
fs::path demoWithPictures(const fs::path& folder, const std::string& kind, int count) {
    const fs::path demo = folder / "demo";
    fs::copy(fs::path(SELFSERVICE_E2E_DIR) / ".." / ".." / "standin" / "data", demo,
             fs::copy_options::recursive);
    const fs::path ware = demo / "mall" / "pic" / "ware";
    for (int n = 0; n < count; ++n)
        for (const char* size : {"_110", "_240", "_480"}) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%04d%s.jpg", kind.c_str(), n, size);
            fs::create_symlink(ware / ("ware0" + std::to_string(n % 8 + 1) + size + ".jpg"),
                               ware / name);
        }
    return demo;
}

// The pictures of one size the client asked for, by their number.
std::set<int> picturesAsked(standin::Server& server, const std::string& kind,
                            const std::string& size) {
    std::set<int> out;
    const std::string prefix = "/pic/ware/" + kind + "-";
    for (const auto& r : server.received()) {
        if (r.path.rfind(prefix, 0) != 0 || r.path.find(size + ".jpg") == std::string::npos)
            continue;
        out.insert(std::atoi(r.path.c_str() + prefix.size()));
    }
    return out;
}

TEST(GiftPicturesEndToEnd, FavouritesPagerAndParameters) {
    e2e::Client client("giftpics-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("giftpics.script"), 0);
    client.expectShots({"giftpics-favourites-landscape.png", "giftpics-favourites-portrait.png",
                        "giftpics-favourites-second-page-landscape.png",
                        "giftpics-favourites-editing-landscape.png",
                        "giftpics-favourites-deleted-landscape.png", "giftpics-gift-landscape.png",
                        "giftpics-pager-landscape.png", "giftpics-pager-portrait.png",
                        "giftpics-parameters-landscape.png", "giftpics-parameters-portrait.png"});
    const auto lists = e2e::mallBeans(client.server(), {"sclb"});
    const auto deletions = e2e::mallBeans(client.server(), {"scsclp"});
    std::vector<nlohmann::json> parameters;
    for (auto& bean : e2e::mallBeans(client.server(), {"lpxqym"}))
        if (bean.value("switchPara", 0) == 2) parameters.push_back(std::move(bean));
    ASSERT_GE(lists.size(), 3u);
    EXPECT_EQ(lists[0]["pageNo"], 1);
    EXPECT_EQ(lists[1]["pageNo"], 2);
    EXPECT_EQ(lists.back()["pageNo"], 1);  // asked again after the deletion
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0]["wareIds"], nlohmann::json::array({"W0019", "W0018"}));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]["wareId"], "W0002");
}

TEST(GiftPicturesEndToEnd, AGiftOf900PicturesPagedWithPicturesOnThenFromTheCache) {
    testsupport::TempDir data("manypictures-demo");
    testsupport::StandIn::Options options;
    options.demoDir = demoWithPictures(data.path(), "many", 900).string();
    e2e::Client client("manypictures-e2e", options);
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    client.server().mall().setGiftPictureTrial("many", 900);

    EXPECT_EQ(client.play("manypictures.script"), 0);
    client.expectShots(
        {"manypictures-gift-landscape.png", "manypictures-strip-landscape.png",
         "manypictures-pager-first-landscape.png", "manypictures-pager-landscape.png",
         "manypictures-pager-portrait.png", "manypictures-settings-landscape.png",
         "manypictures-cached-gift-landscape.png", "manypictures-cached-gift-portrait.png",
         "manypictures-cached-pager-first-landscape.png",
         "manypictures-cached-pager-button-landscape.png",
         "manypictures-cached-pager-button-portrait.png",
         "manypictures-cached-pager-loaded-landscape.png"});
    // Downloaded: the pages shown (1 to 4) and their neighbours, then the one page whose load
    // button was tapped; the main picture of the first; the thumbnails near the strip's view
    // before and after its flick. Nothing from the cache was asked for again.
    EXPECT_EQ(picturesAsked(client.server(), "many", "_480"), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(picturesAsked(client.server(), "many", "_240"), (std::set<int>{0}));
    const auto thumbnails = picturesAsked(client.server(), "many", "_110");
    ASSERT_FALSE(thumbnails.empty());
    EXPECT_EQ(*thumbnails.begin(), 0);
    EXPECT_LT(*thumbnails.rbegin(), 30);
    EXPECT_LT(thumbnails.size(), 30u);
}

}  // namespace
