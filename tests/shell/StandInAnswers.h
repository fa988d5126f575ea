// Answers the tests give the stand-in interface server in place of its demo answers.
#pragma once

#include "standin/Server.h"

#include <string>

namespace shelltest {

// A client start (code 1) with the update flag `downType` ("2": none, "0": forced) and
// without start pictures.
inline std::string startAnswer(const std::string& downType) {
    return "<ROOT>\n<CURSYS_DATE_TIME>2026-12-12 "
           "10:00:00</CURSYS_DATE_TIME>\n<CONF_VER>3</CONF_VER>\n"
           "<NEW_LOGIN_URL></NEW_LOGIN_URL>\n<CLIENT_VER>1.3.0</CLIENT_VER>\n<DOWN_TYPE>" +
           downType +
           "</DOWN_TYPE>\n<DOWN_URL>https://localhost/download/client</DOWN_URL>\n"
           "<UPDATE_MSG>新版本@修复问题</UPDATE_MSG>\n<NEW_USER_URL>https://localhost/guide</"
           "NEW_USER_URL>\n"
           "</ROOT>\n";
}

// Has the stand-in answer every client start with "no update", so that a run goes from the
// start straight to the pages it is about.
inline void answerStartsWithoutUpdate(standin::Server& server) {
    standin::Override noUpdate;
    noUpdate.body = startAnswer("2");
    server.setOverride("1", noUpdate);
}

}  // namespace shelltest
