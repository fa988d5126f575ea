// The mall's finding screens in the running client against the stand-in, as a guest: the gift
// search with a brand picked and the recommended gifts dragged across the wrap, the brand grid
// and a brand's gifts, the category tree from the home's "全部分类" down to a small kind's gifts;
// shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

namespace {

TEST(FindingEndToEnd, SearchPagerBrandsAndCategoryTree) {
    e2e::Client client("finding-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("finding.script"), 0);
    client.expectShots({"finding-search-result-landscape.png", "finding-search-landscape.png",
                        "finding-pager-wrapped-landscape.png", "finding-search-portrait.png",
                        "finding-brands-landscape.png", "finding-brands-portrait.png",
                        "finding-brand-gifts-landscape.png", "finding-overlay-landscape.png",
                        "finding-tree-landscape.png", "finding-tree-portrait.png",
                        "finding-tree-gifts-landscape.png"});
}

}  // namespace
