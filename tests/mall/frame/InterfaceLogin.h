// The interface session a mall case needs: the client's interface library pointed at the
// stand-in (its secure and plain addresses, its CA) with its files under the test home, and a
// number signed in with the service password as the main application's login does.
#pragma once

#include "DataFlow/CommonClass.h"
#include "interface/iface.h"
#include "platform/core/AppPaths.h"
#include "tests/support/StandInConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace mallframetest {

inline void connectInterface(const testsupport::StandIn& server) {
    const auto documents = core::AppPaths::documents();
    std::filesystem::create_directories(documents / "cusionFile");
    std::filesystem::create_directories(documents / "checkFilePath");
    iface_set_endpoints(
        ("https://localhost:" + std::to_string(server.httpsPort()) + "/tcpbus/mobile").c_str(),
        ("http://127.0.0.1:" + std::to_string(server.httpPort()) + "/Behavior/work").c_str(),
        server.caCertPath().c_str());
    ASSERT_EQ(
        iface_setup((documents / "cusionFile").c_str(), (documents / "checkFilePath").c_str(), 0),
        0);
}

inline void signInAtInterface(const std::string& number, const std::string& password) {
    LoginRequest request{};
    std::strncpy(request.header.phoneNumber, number.c_str(), sizeof request.header.phoneNumber - 1);
    std::strcpy(request.header.systemType, "7");
    std::strcpy(request.header.interfaceCode, "291");
    std::strncpy(request.PS, password.c_str(), sizeof request.PS - 1);
    std::strcpy(request.EB, "1");
    LoginAnswer* answer = nullptr;
    iface_login(&request, &answer);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->header.status, kStatusSuccess);
    iface_login_free(answer);
    dataflow::CommonClass::setLogOnNumber(number);
}

}  // namespace mallframetest
