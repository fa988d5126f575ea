// MallAnswerHandler: the answer handling every mall screen applies before it reads its payload,
// built once and configured per screen. It reads the envelope, moves the class-wide login state
// and says what the screen does next: hand the payload to its own reading, or show one of the
// fixed alerts (login prompt 51, time-out 1500, error 1001, or the screen's own tag for a
// request without answer). It draws nothing: the screen shows the alert it is given, hides its
// busy indicator and passes the alert's button back through `alertClicked`.
// Thread rule: main thread only, like the session state it moves.
#pragma once

#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace mall::frame {

// The alert tags of the answer handling.
inline constexpr int kMallLoginAlertTag = 51;
inline constexpr int kMallTimeOutAlertTag = 1500;
inline constexpr int kMallErrorAlertTag = 1001;
// The login prompt's text.
inline constexpr const char* kMallLoginPromptText = "您还未登录，请先登录后再查看！";

// The tag of each screen's alert for a request that got no answer.
struct MallFailureTag {
    const char* screen;
    int tag;
};
inline constexpr MallFailureTag kMallFailureTags[] = {
    {"ROZavuHDAddAddressVC", 2010},        {"ROZavuHDCollectGift", 2011},
    {"ROZavuHDDisplayAddressVC", 2013},    {"ROZavuHDEditAddressVC", 2014},
    {"ROZavuHDGiftBrandListVC", 2015},     {"ROZavuHDGiftCategoryVC", 2016},
    {"ROZavuHDGiftDetailWebViewVC", 2017}, {"ROZavuHDGiftDetialVC", 2018},
    {"ROZavuHDGiftListSortVC", 2020},      {"ROZavuHDGiftListVC", 2021},
    {"ROZavuHDMyAddressVC", 2022},         {"ROZavuHDOrderConfirmVC", 2023},
    {"ROZavuHDOrderInfoVC", 2024},         {"ROZavuHDOrderListVC", 2025},
    {"ROZavuHDSearchGiftVC", 2026},
};
// The failure tag of a screen by class name; 0 for a screen without one.
int mallFailureTag(std::string_view screen);

enum class MallAnswerAction {
    Payload,      // hand `retInfo` to the screen's own reading
    LoginPrompt,  // alert 51: the server does not know the user
    TimeOut,      // alert 1500: the mall session timed out
    Error,        // an error alert (1001, or the screen's tag for a request without answer)
};

// An alert without title; the screen is its delegate.
struct MallAlert {
    int tag = 0;
    std::string text;
    std::vector<std::string> buttons;
};

// A failure answer's return code that a screen singles out, with the action and alert tag it
// leads to (the time-out row is one of these).
struct MallAnswerRow {
    std::string retCode;
    MallAnswerAction action = MallAnswerAction::Error;
    int tag = kMallErrorAlertTag;
};

// How one screen handles its answers.
struct MallAnswerHandling {
    // Login-bound screens check "isLogin" (and take "hqyhxx"'s record from "retInfo").
    bool loginBound = true;
    // A successful answer with "isHasUserInfo" "1" confirms the session with its "userInfo",
    // login-bound or public (the gift detail's "lpxqym" and "yfcx" carry it too).
    bool takesUserInfo = true;
    // The screen clears the pending hand-over at every answer or failure it reads.
    bool clearsHandover = true;
    // Return code "1619" leads to the time-out alert (else to the error alert).
    bool timeOutBranch = true;
    // The screen's `toLoginViewController` forgets the mall login before the prompt.
    bool loginPromptForgetsSession = true;
    // The tag of the alert for a request without answer.
    int failureTag = 0;
    // Further return codes the screen singles out (tested before the time-out row).
    std::vector<MallAnswerRow> rows;

    // A screen open to guests (lists, search, brands, categories): no "isLogin" check, no user
    // record taken, the hand-over left alone, "1619" an error like any other.
    static MallAnswerHandling publicScreen(int failureTag) {
        MallAnswerHandling h;
        h.loginBound = false;
        h.takesUserInfo = false;
        h.clearsHandover = false;
        h.timeOutBranch = false;
        h.failureTag = failureTag;
        return h;
    }
};

// What the screen does with one answer. The payload a screen leaves in it is freed as it goes,
// off the main thread for a large answer (`releaseMallTree`); a screen that keeps the payload
// moves it out.
struct MallAnswerOutcome {
    MallAnswerAction action = MallAnswerAction::Error;
    MallAlert alert;         // empty for `Payload`
    nlohmann::json retInfo;  // the payload for `Payload` (moved out of `answer`)
    MallAnswer answer;       // the envelope as read
    bool hideBusy = true;    // always: every path hides the busy indicator
    std::size_t bodyBytes = 0;  // the size of the body the answer was read from

    MallAnswerOutcome() = default;
    MallAnswerOutcome(const MallAnswerOutcome&) = default;
    MallAnswerOutcome(MallAnswerOutcome&&) noexcept = default;
    MallAnswerOutcome& operator=(const MallAnswerOutcome&) = default;
    MallAnswerOutcome& operator=(MallAnswerOutcome&&) noexcept = default;
    ~MallAnswerOutcome();
};

// What a button of one of the handling's alerts asks for.
enum class MallAlertFollowUp {
    Nothing,
    Login,          // the screen hands the login to the main application (`moYunLogin`)
    TimeOutLogout,  // the mall session was ended and the main application told
};

class MallAnswerHandler {
  public:
    explicit MallAnswerHandler(MallAnswerHandling handling = {});

    const MallAnswerHandling& handling() const { return handling_; }

    // An answer arrived (`requestFinished`). A status outside 200-299 counts as an answer
    // without "retCode".
    MallAnswerOutcome finished(ROZavuHDUserAuthentication& session,
                               const MallFinishedRequest& request) const;
    // Reads an answer body of interface `busicode` (the same handling); `beanText` is the
    // request's bean (a paged list is bounded by the page size it asked for).
    MallAnswerOutcome read(ROZavuHDUserAuthentication& session, const std::string& busicode,
                           const std::string& body, const std::string& beanText = {}) const;
    // The same for an answer already read (`MallReadAnswer`, read off the main thread).
    MallAnswerOutcome read(ROZavuHDUserAuthentication& session, const std::string& busicode,
                           MallReadAnswer read) const;
    // No answer arrived (`requestFailed`).
    MallAnswerOutcome failed(ROZavuHDUserAuthentication& session) const;
    // `toLoginViewController`: a login-bound request had no login and was not sent.
    MallAnswerOutcome loginRequired(ROZavuHDUserAuthentication& session) const;
    // A button of an alert of this handling was pressed.
    MallAlertFollowUp alertClicked(ROZavuHDUserAuthentication& session, int tag,
                                   int buttonIndex) const;

    static MallAlert loginAlert();

  private:
    MallAnswerHandling handling_;
};

}  // namespace mall::frame
