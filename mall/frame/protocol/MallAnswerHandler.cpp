/*
 * Turns a server answer, a failed request or a missing login into one outcome that tells the
 * screen what to do next. `finished` and the text overload of `read` both end in the `read` that
 * takes a parsed answer, where the order of checks decides which alert wins. The session is
 * changed along the way, so reading the same answer twice is not neutral. The alert's tag later
 * comes back through `alertClicked`, which is where a time-out really ends the session.
 */
#include "mall/frame/protocol/MallAnswerHandler.h"

#include "mall/frame/protocol/ROZavuHDUtil.h"

#include <utility>

namespace mall::frame {

int mallFailureTag(std::string_view screen) {
    for (const auto& entry : kMallFailureTags) {
        if (screen == entry.screen) return entry.tag;
    }
    return 0;
}

MallAnswerOutcome::~MallAnswerOutcome() {
    // The payload sits in `retInfo` after a success and in `answer.retInfo` after any other
    // result, so both are released; a moved-from tree is null.
    releaseMallTree(retInfo, bodyBytes);
    releaseMallTree(answer.retInfo, bodyBytes);
    releaseMallTree(answer.userInfo, bodyBytes);
}

MallAnswerHandler::MallAnswerHandler(MallAnswerHandling handling)
    : handling_(std::move(handling)) {}

MallAlert MallAnswerHandler::loginAlert() {
    return {kMallLoginAlertTag, kMallLoginPromptText, {"取消", "登录"}};
}

MallAnswerOutcome MallAnswerHandler::finished(ROZavuHDUserAuthentication& session,
                                              const MallFinishedRequest& request) const {
    return read(session, request.request.busicode, request.takeAnswer());
}

MallAnswerOutcome MallAnswerHandler::read(ROZavuHDUserAuthentication& session,
                                          const std::string& busicode, const std::string& body,
                                          const std::string& beanText) const {
    return read(session, busicode, MallReadAnswer::read(busicode, body, beanText));
}

MallAnswerOutcome MallAnswerHandler::read(ROZavuHDUserAuthentication& session,
                                          const std::string& busicode, MallReadAnswer read) const {
    // Done before any check, so it holds for every return below, successes included.
    if (handling_.clearsHandover) session.setIsLoginOK(false);
    MallAnswerOutcome outcome;
    outcome.bodyBytes = read.bodyBytes;
    outcome.answer = std::move(read.answer);
    MallAnswer& answer = outcome.answer;

    if (answer.succeeded()) {
        // The login check comes before the payload check: an answer for an unknown user leads to
        // the login prompt even if its payload is also out of shape.
        if (handling_.loginBound) {
            if (!answer.loggedIn()) {
                session.rozavuSetNoAuthentication();
                outcome.action = MallAnswerAction::LoginPrompt;
                outcome.alert = loginAlert();
                return outcome;
            }
        }
        // A payload out of the shape its screens read is refused like an unreadable answer:
        // the failure alert with the standard text, and no user record taken from it.
        if (!read.payloadAccepted) {
            outcome.action = MallAnswerAction::Error;
            outcome.alert = {kMallErrorAlertTag, ROZavuHDUtil::ReturnMessage("", ""), {"确认"}};
            return outcome;
        }
        if (handling_.takesUserInfo && answer.hasUserInfo())
            session.takeUserInfo(MallUserInfo::from(answer.userInfo));
        // This must read `retInfo` before it is moved out below. It runs after the "userInfo"
        // step, so when an answer carries both, this record is taken last.
        if (handling_.loginBound && busicode == "hqyhxx")
            session.takeUserInfo(MallUserInfo::from(answer.retInfo));
        outcome.action = MallAnswerAction::Payload;
        // Moved, never copied: the payload is handed on whole to the screen.
        outcome.retInfo = std::move(answer.retInfo);
        return outcome;
    }

    const std::string text = ROZavuHDUtil::ReturnMessage(answer.retCode, answer.msg);
    // The first matching row wins, and it goes ahead of the built-in time-out: a row for "1619"
    // decides the action and tag even when `timeOutBranch` is off.
    for (const auto& row : handling_.rows) {
        if (row.retCode != answer.retCode) continue;
        outcome.action = row.action;
        outcome.alert = {row.tag, text, {"确认"}};
        return outcome;
    }
    if (handling_.timeOutBranch && answer.retCode == "1619") {
        outcome.action = MallAnswerAction::TimeOut;
        outcome.alert = {kMallTimeOutAlertTag, text, {"确认"}};
        return outcome;
    }
    outcome.action = MallAnswerAction::Error;
    outcome.alert = {kMallErrorAlertTag, text, {"确认"}};
    return outcome;
}

MallAnswerOutcome MallAnswerHandler::failed(ROZavuHDUserAuthentication& session) const {
    if (handling_.clearsHandover) session.setIsLoginOK(false);
    MallAnswerOutcome outcome;
    outcome.action = MallAnswerAction::Error;
    outcome.alert = {
        handling_.failureTag, ROZavuHDUtil::ReturnMessage("", "网络异常，请重试！"), {"确认"}};
    return outcome;
}

MallAnswerOutcome MallAnswerHandler::loginRequired(ROZavuHDUserAuthentication& session) const {
    // Conditional here, whereas `read` forgets the login whenever the server reports the user as
    // not logged in. The pending hand-over is not cleared on this path.
    if (handling_.loginPromptForgetsSession) session.rozavuSetNoAuthentication();
    MallAnswerOutcome outcome;
    outcome.action = MallAnswerAction::LoginPrompt;
    outcome.alert = loginAlert();
    return outcome;
}

MallAlertFollowUp MallAnswerHandler::alertClicked(ROZavuHDUserAuthentication& session, int tag,
                                                  int buttonIndex) const {
    if (tag == kMallLoginAlertTag) {
        // Index 1 is the second button of `loginAlert`, the one that logs in; reordering the
        // buttons there would swap the meaning.
        return buttonIndex == 1 ? MallAlertFollowUp::Login : MallAlertFollowUp::Nothing;
    }
    bool timeOut = tag == kMallTimeOutAlertTag && handling_.timeOutBranch;
    for (const auto& row : handling_.rows) {
        // Rows are matched by tag alone, so a `TimeOut` row needs a tag of its own. Left at the
        // default 1001, it would make closing an ordinary error alert end the session.
        timeOut = timeOut || (row.tag == tag && row.action == MallAnswerAction::TimeOut);
    }
    if (timeOut) {
        // The session ends when the alert is answered, not when the time-out answer is read, and
        // whichever button index is passed.
        session.rozavuSetNoAuthenticationByTimeOut();
        return MallAlertFollowUp::TimeOutLogout;
    }
    return MallAlertFollowUp::Nothing;
}

}  // namespace mall::frame
