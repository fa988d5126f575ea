// The shared paged-list helper: paging on, a failed or cancelled page freeing the list and
// asked for again, the names the request builder reads.
#include "shell/widgets/PagedList.h"

#include <gtest/gtest.h>

namespace {

core::Value page(const char* total) {
    return core::Value::dictionary({{"TotalCount", total}});
}

TEST(PagedList, FailedOrCancelledPageIsAskedForAgain) {
    shell::PagedList list;
    list.reset();
    list.observeCancel();
    list.begin();
    EXPECT_TRUE(list.received(page("45")));  // page 1 of 3
    list.isLoading = false;
    EXPECT_FALSE(list.advance(45));  // every entry held
    ASSERT_TRUE(list.advance(20));
    EXPECT_EQ(list.requestPage, "2");
    list.begin();
    EXPECT_FALSE(list.advance(20));  // one request at a time

    list.failed();
    EXPECT_FALSE(list.isLoading);
    ASSERT_TRUE(list.advance(20));
    EXPECT_EQ(list.requestPage, "2");  // the same page, not the one after it

    list.begin();
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    EXPECT_FALSE(list.isLoading);
    ASSERT_TRUE(list.advance(20));
    EXPECT_EQ(list.requestPage, "2");

    list.begin();
    EXPECT_FALSE(list.received(page("45")));
    list.isLoading = false;
    EXPECT_EQ(list.currentPage, 2);
    ASSERT_TRUE(list.advance(40));
    EXPECT_EQ(list.requestPage, "3");
    EXPECT_EQ(list.valueForKey("requestPage").asString(), "3");
    EXPECT_EQ(list.valueForKey("countPerPage").asString(), "20");
    EXPECT_TRUE(list.valueForKey("userNumbers").isNull());
}

}  // namespace
