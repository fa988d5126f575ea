// Fixture of the transport suites: one stand-in interface server for the suite on free ports
// (its test CA trusted through iface_set_endpoints), and for every test a fresh cache root and
// session folder handed to iface_setup.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "interface/iface_transport.h"
#include "platform/core/FileWriter.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"
#include "tests/support/TestFiles.h"

namespace transport_test {

using testsupport::readFile;
using testsupport::writeFile;

inline bool fileExists(const std::filesystem::path& p) {
    return std::filesystem::exists(p);
}

// Waits until `pred` holds or `limit` has passed; true when it holds.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct PostResult {
    int status = 0;
    bool hasAnswer = false;
    std::string answer;
    std::size_t length = 0;
};

constexpr const char* kRequest = "<ROOT>\n<TEL_NO>13800000000</TEL_NO>\n</ROOT>\n";
constexpr const char* kAck = "<ROOT>\n<RESULT>0</RESULT>\n</ROOT>\n";

inline PostResult post(const char* code, const char* request = kRequest) {
    RequestHeader header{};
    char* answer = nullptr;
    PostResult r;
    r.status = iface_post(header, request, 0, code, &answer, &r.length);
    if (answer != nullptr) {
        r.hasAnswer = true;
        r.answer = answer;
        std::free(answer);
    }
    return r;
}

class TransportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new testsupport::StandIn();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        server_->stop();
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        std::filesystem::create_directories(root_ / "cusionFile");
        std::filesystem::create_directories(root_ / "checkFilePath");
        useServer(*server_);
        iface_set_proxy("", "");
        ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
        server_->clearOverrides();
        server_->forgetRequests();
        server_->clearReceived();
    }
    void TearDown() override {
        iface_shutdown();
        core::FileWriter::shared().flush();  // before the folder goes
        server_->clearOverrides();
    }

    static void useServer(const standin::Server& s) {
        iface_set_endpoints(serviceUrl(s).c_str(), behaviourUrl(s).c_str(),
                            server_->caCertPath().c_str());
    }
    static std::string serviceUrl(const standin::Server& s) {
        return "https://localhost:" + std::to_string(s.httpsPort()) + "/tcpbus/mobile";
    }
    static std::string behaviourUrl(const standin::Server& s) {
        return "http://127.0.0.1:" + std::to_string(s.httpPort()) + "/Behavior/work";
    }

    // The folders as they are on disk, once the file writer wrote what waits.
    std::string cacheRoot() const {
        core::FileWriter::shared().flush();
        return (root_ / "cusionFile").string();
    }
    std::string sessionFolder() const {
        core::FileWriter::shared().flush();
        return (root_ / "checkFilePath").string();
    }
    // The session files as they are on disk, once the file writer wrote what waits.
    std::filesystem::path cookieFile() const {
        core::FileWriter::shared().flush();
        return root_ / "checkFilePath" / "cookie.txt";
    }
    std::filesystem::path ticketFile() const {
        core::FileWriter::shared().flush();
        return root_ / "checkFilePath" / "ticketid.txt";
    }

    static testsupport::StandIn& server() { return *server_; }

    testsupport::TempDir dir_{"transport"};
    std::filesystem::path root_ = dir_.path();
    static inline testsupport::StandIn* server_ = nullptr;
};

}  // namespace transport_test
