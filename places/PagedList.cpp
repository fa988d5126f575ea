/*
 * Tracks the position in a list fetched page by page: received() takes over an answer's total, and
 * advance() moves to the next page while rows are missing.
 */
#include "places/PagedList.h"

#include <algorithm>
#include <cstdlib>

namespace places {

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
    cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [this](const core::Notification&) { isLoading = false; });
}

bool PagedList::received(const core::Value& data) {
    const bool first = isFirstLoading == 0;
    isFirstLoading = 1;
    // A missing or non-text total counts as 0, which stops advance().
    receiveCount = std::atoi(textOf(data, "TotalCount").c_str());
    currentPage = std::atoi(requestPage.c_str());
    return first;
}

bool PagedList::advance(std::size_t held) {
    // With a total of 45, 40 rows held allow another page and 45 do not. A negative total is
    // raised to 0 before the unsigned comparison.
    if (isLoading || held >= std::size_t(std::max(receiveCount, 0))) return false;
    requestPage = std::to_string(std::atoi(requestPage.c_str()) + 1);
    return true;
}

core::Value PagedList::valueForKey(std::string_view key) const {
    if (key == "requestPage") return core::Value(requestPage);
    if (key == "countPerPage") return core::Value(countPerPage);
    return core::Value();
}

}  // namespace places
