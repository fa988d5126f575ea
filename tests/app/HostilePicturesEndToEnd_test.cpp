// Gift pages whose picture host turns hostile, in the running client against the stand-in:
// 900 pictures of 4096 x 4096 in small files, and pictures that are never answered. The
// client's peak memory is printed for the performance notes (not checked here).
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

int picturesAsked(standin::Server& server, const std::string& prefix) {
    int n = 0;
    for (const auto& r : server.received()) n += r.path.rfind(prefix, 0) == 0;
    return n;
}

// The largest resident size of the programs this test ran (the client, under its display).
long peakChildKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(HostilePicturesEndToEnd, AGiftOf900HugePicturesShows) {
    e2e::Client client("hugepictures-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    client.server().mall().setGiftPictureTrial("huge", 900);

    EXPECT_EQ(client.play("hugepictures.script"), 0);
    client.expectShots({"hugepictures-mall-landscape.png", "hugepictures-gift-landscape.png",
                        "hugepictures-gift-portrait.png"});
    EXPECT_GT(picturesAsked(client.server(), "/pic/ware/huge-"), 6);
    std::printf("huge pictures asked: %d, peak resident size of the client: %ld MB\n",
                picturesAsked(client.server(), "/pic/ware/huge-"), peakChildKilobytes() / 1024);
}

// Without the page's downloads ending, the ranking's pictures would wait behind the stalled
// ones for their time-out, long after the script has ended.
TEST(HostilePicturesEndToEnd, AGiftListAfterAPageOfStalledPicturesShowsItsPictures) {
    e2e::Client client("stalledpictures-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    client.server().mall().setGiftPictureTrial("stall", 12);

    EXPECT_EQ(client.play("stalledpictures.script"), 0);
    client.expectShots(
        {"stalledpictures-gift-landscape.png", "stalledpictures-ranking-landscape.png"});
    EXPECT_GE(picturesAsked(client.server(), "/pic/ware/stall-"), 6);
    // The ranking's own pictures, asked after the stalled page had gone.
    bool stalledSeen = false;
    int askedAfter = 0;
    for (const auto& r : client.server().received()) {
        if (r.path.rfind("/pic/ware/stall-", 0) == 0)
            stalledSeen = true;
        else if (stalledSeen && r.path.rfind("/pic/ware/ware", 0) == 0)
            ++askedAfter;
    }
    EXPECT_GT(askedAfter, 0);
}

}  // namespace
