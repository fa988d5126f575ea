// The failed answers every screen family is driven through: a business refusal (RspCode 1), an
// unknown RspCode (2 and -7), an HTTP failure without RspCode, a body that is no XML, and a
// successful RspCode whose body lacks elements the reader requires (`refusedBody`: an empty
// root, or for readers that take an empty root as an empty list, a list item without its
// required elements). Each must reach the screen as its failure alert (a message for the
// user), never as the screen's empty-data text.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Testing.h"
#include "standin/Server.h"

#include <string>
#include <vector>

namespace failuretest {

struct FailedAnswer {
    const char* name;
    standin::Override answer;
};

inline std::vector<FailedAnswer> failedAnswers(std::string refusedBody = "<ROOT></ROOT>") {
    auto rsp = [](int code) {
        standin::Override o;
        o.rspCode = code;
        return o;
    };
    standin::Override http;
    http.httpStatus = 500;
    http.body.emplace();  // an empty body
    standin::Override notXml = rsp(0);
    notXml.body = "<ROOT><unclosed";
    standin::Override missing = rsp(0);
    missing.body = std::move(refusedBody);
    return {{"RspCode 1", rsp(1)}, {"RspCode 2", rsp(2)}, {"RspCode -7", rsp(-7)},
            {"HTTP 500", http},    {"not XML", notXml},   {"elements missing", missing}};
}

// The failure alert on top with a message, dismissed so that the next case starts clean.
inline ::testing::AssertionResult failureAlertShown() {
    auto alert = ui::testing::topAlert();
    if (!alert) return ::testing::AssertionFailure() << "no failure alert";
    const std::string message = alert->message();
    ui::testing::answerAlert(0);
    if (message.empty()) return ::testing::AssertionFailure() << "failure alert without message";
    return ::testing::AssertionSuccess() << message;
}

}  // namespace failuretest
