/*
 * Keeps the paging arithmetic of a list. `advance` compares the rows held with the last total and
 * picks the page to ask for, and `received` makes that page the current one and stores the new
 * total.
 */
#include "shell/widgets/PagedList.h"

#include "DataFlow/RequestNames.h"

#include <algorithm>
#include <cstdlib>

namespace shell {

std::string textOf(const core::Value& data, const char* key) {
    const core::Value& v = data[key];
    return v.isString() ? v.asString() : std::string();
}

void PagedList::reset() {
    countPerPage = "20";
    currentPage = 1;
    requestPage = "1";
}

void PagedList::observeCancel() {
    // The callback holds a raw pointer to this list, so the list must stay at its address while
    // registered.
    cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [this](const core::Notification&) { isLoading = false; });
}

bool PagedList::received(const core::Value& data) {
    const bool first = isFirstLoading == 0;
    isFirstLoading = 1;
    // A missing or non-numeric total becomes 0, which makes the next `advance` answer false.
    receiveCount = std::atoi(textOf(data, "TotalCount").c_str());
    currentPage = std::atoi(requestPage.c_str());
    return first;
}

bool PagedList::advance(std::size_t held) {
    // A negative total is raised to 0 before the cast, which would otherwise turn it into a huge
    // count. With a total of 45, 20 rows held and page 1 answered, page "2" is next; with 45 held
    // nothing is.
    if (isLoading || held >= std::size_t(std::max(receiveCount, 0))) return false;
    // The page after the last one answered: after a failed page that page itself again.
    requestPage = std::to_string(isFirstLoading ? currentPage + 1 : 1);
    return true;
}

core::Value PagedList::valueForKey(std::string_view key) const {
    if (key == dataflow::names::requestPage) return core::Value(requestPage);
    if (key == dataflow::names::countPerPage) return core::Value(countPerPage);
    return core::Value();
}

}  // namespace shell
