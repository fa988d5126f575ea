// PagedList: the paging state of a list that the server delivers page by page (the common
// numbers, the roaming hot spots, and every paged list of the later screens): the page asked
// for and the page size as decimal texts, as the request builder reads them ("requestPage",
// "countPerPage"), the server's "TotalCount", and whether a page request runs.
//
// How a paged screen uses it: `reset()` and `observeCancel()` when its view is made;
// `begin()` before sending a page request; in the answer's callback `failed()` when the
// request routine gave no payload, else `received(data)` (true for the first page: drop the
// rows held) and then `isLoading = false`; `advance(rowsHeld)` when the last row is built,
// sending the next page when it answers true; `valueForKey` before the base's. A failed or
// cancelled page clears the loading state, and the next ask is for that same page again.
// Thread rule: main thread only (it belongs to one screen).
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// The text under `key` of an answer's dictionary; "" when it is missing or not a text.
std::string textOf(const core::Value& data, const char* key);

struct PagedList {
    std::string requestPage = "1";
    std::string countPerPage = "20";
    int currentPage = 1;     // the page of the last answer
    int receiveCount = 0;    // "TotalCount" of the last answer
    bool isLoading = false;  // a page request runs
    int isFirstLoading = 0;  // 1 once an answer has been received

    // Back to page 1 of 20 entries.
    void reset();
    // From now on a page request abandoned by closing the busy indicator
    // ("cancel_notification") frees the list for the next ask.
    void observeCancel();
    // A page request is sent.
    void begin() { isLoading = true; }
    // The page request failed (no answer, a failed status): the list is free again and the
    // same page is asked for next time.
    void failed() { isLoading = false; }
    // Takes an answer's "TotalCount" and the page it answers; true for the first answer.
    bool received(const core::Value& data);
    // With `held` entries: when no page request runs and the server has more, sets
    // `requestPage` to the page after the last one answered and answers true.
    bool advance(std::size_t held);
    // "requestPage" and "countPerPage" as texts; null for other names.
    core::Value valueForKey(std::string_view key) const;

  private:
    core::ObserverToken cancelObserver_;
};

}  // namespace shell
