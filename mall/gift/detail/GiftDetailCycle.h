// The gift detail screen's place in the mall request cycle: one row for each interface it
// sends, read by the screen and by its tests. Each row configures the shared answer handling
// (`mall::frame::MallAnswerHandler`) and names the screen's departures from the reference
// cycle; nothing here reads an answer.
//
// How a later mall screen uses the cycle (orders, addresses, the order confirmation):
//   1. A table like this one: per interface, login-bound or public, whether "1619" leads to the
//      time-out alert, and the screen's own departures (follow-up requests, rows of
//      `MallAnswerHandling::rows` for return codes with their own alert).
//   2. `handlingFor(row, failureTag)` gives the `MallAnswerHandling` of that interface; the
//      screen's `requestFinished` runs `MallAnswerHandler(h).finished(session, request)` and
//      acts on the outcome: `Payload` to its own reading of "retInfo", any other action shows
//      `outcome.alert` (the screen is the alert's delegate and passes the button back through
//      `alertClicked`, which ends the mall session for the time-out alert).
//   3. Answers are told apart by the interface name and request id that travel with them
//      (`MallFinishedRequest::request`), never by the screen's last name sent: the screen keeps
//      the id of the latest request per name and drops an answer to an older one, after the
//      hand-over flag has been cleared.
//   4. The screen's session object detaches every outstanding request when the screen goes.
// Thread rule: constant data.
#pragma once

#include "mall/frame/protocol/MallAnswerHandler.h"

#include <span>
#include <string_view>

namespace mall::gift {

struct GiftDetailInterfaceRow {
    const char* name;
    // The answer's "isLogin" is tested and its user record taken.
    bool loginBound;
    // Return code "1619" leads to the time-out alert (1500); otherwise every failure to 1001.
    bool timeOutBranch;
    // Every answer or failure is followed by the page request "lpxqym", sent without the busy
    // indicator, which the page answer then hides.
    bool pageFollows;
    // A failure answer or a request without answer forgets the mall session first.
    bool failureForgetsSession;
};

// The interfaces of the gift detail, with their departures from the reference cycle.
inline constexpr GiftDetailInterfaceRow kGiftDetailCycle[] = {
    // name      login  1619   page   forgets
    {"lpxqym", false, true, false, false},
    {"hqyhxx", true, true, true, true},
    {"yfcx", false, false, false, false},
    {"zjdh", true, true, false, false},
    {"tjsc", true, true, false, false},
};

// The tag of the gift detail's alert for a request without answer.
inline constexpr int kGiftDetailFailureTag = 2018;

inline const GiftDetailInterfaceRow* giftDetailRow(std::string_view name) {
    for (const auto& row : kGiftDetailCycle) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// The answer handling of one row: the hand-over flag is cleared by every answer and failure,
// the login prompt forgets the session, a request without answer gets `failureTag`.
inline frame::MallAnswerHandling handlingFor(const GiftDetailInterfaceRow& row,
                                             int failureTag = kGiftDetailFailureTag) {
    frame::MallAnswerHandling h;
    h.loginBound = row.loginBound;
    h.clearsHandover = true;
    h.timeOutBranch = row.timeOutBranch;
    h.loginPromptForgetsSession = true;
    h.failureTag = failureTag;
    return h;
}

}  // namespace mall::gift
