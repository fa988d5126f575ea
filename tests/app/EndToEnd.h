// The running client end to end: the stand-in servers in the test's process on free ports, a
// fresh home whose configuration points at them, and the client program in a real window on
// a virtual display, driven by a script of tests/app. Each end-to-end suite uses this.
#pragma once

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "standin/MallService.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace e2e {

// Runs a program and waits for it; its exit status, or -1. `settings` ("NAME=value") are
// added to the test's environment, over a variable of the same name.
inline int run(std::vector<std::string> args, std::vector<std::string> settings = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view variable(*e);
        const auto name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& s : settings) replaced = replaced || s.rfind(name, 0) == 0;
        if (!replaced) envp.push_back(*e);
    }
    for (auto& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bodies of the interface requests with business code `code` the stand-in received.
inline std::vector<std::string> requested(standin::Server& server, const std::string& code) {
    std::vector<std::string> bodies;
    for (const auto& r : server.received())
        if (r.header("Code") == code) bodies.push_back(r.body);
    return bodies;
}

// The beans (the "paramdata" JSON) of the mall requests the stand-in received, in order, whose
// "busicode" is one of `names`.
inline std::vector<nlohmann::json> mallBeans(standin::Server& server,
                                             std::initializer_list<std::string_view> names) {
    std::vector<nlohmann::json> beans;
    for (const auto& r : server.received()) {
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(standin::mallFormField(r.body, "paramdata").value_or(""),
                                          nullptr, false);
        if (!bean.is_object()) continue;
        const std::string name = bean.value("busicode", "");
        for (std::string_view wanted : names) {
            if (name != wanted) continue;
            beans.push_back(std::move(bean));
            break;
        }
    }
    return beans;
}

// The dump's line of the first web view (empty when it holds none).
inline std::string webViewLine(const std::string& dump) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find("WebView ") != std::string::npos) return line;
    return {};
}

// One end-to-end run: a temporary folder with the stand-in's data, the client's home, the
// script and what the script saves (shots, dumps).
class Client {
  public:
    explicit Client(const std::string& name, testsupport::StandIn::Options options = {})
        : dir_(name),
          server_(std::make_unique<testsupport::StandIn>(dir_.path() / "standin", options)) {}
    // With SELFSERVICE_E2E_KEEP set to a folder, the run's shots and dumps are copied there (to
    // look at them, or to compare the shots of two builds).
    ~Client() {
        const char* keep = std::getenv("SELFSERVICE_E2E_KEEP");
        if (!keep || !*keep) return;
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        for (const auto& e : std::filesystem::directory_iterator(dir_.path(), ec))
            if (e.path().extension() == ".png" || e.path().extension() == ".txt")
                std::filesystem::copy_file(e.path(),
                                           std::filesystem::path(keep) / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing, ec);
    }

    // Starts the stand-in and writes the client's configuration for it. False on failure.
    bool start() { return server_->start() && server_->configureHome(home()); }
    // The same, with the stand-in's client-start answer offering no newer version, so that
    // the client enters without the update prompt (what most suites play past).
    bool startWithoutUpdate() {
        if (!start()) return false;
        shelltest::answerStartsWithoutUpdate(*server_);
        return true;
    }

    // Plays the script of tests/app named `script` in the client; the client's exit status.
    // The shared steps of tests/app (*.inc) are copied beside it, so that its `include`s find
    // them. `settings` ("NAME=value") are added to the client's environment.
    int play(const std::string& script, std::vector<std::string> settings = {}) {
        const auto copy = dir_.path() / script;
        std::filesystem::copy_file(std::string(SELFSERVICE_E2E_DIR) + "/" + script, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        for (const auto& e : std::filesystem::directory_iterator(SELFSERVICE_E2E_DIR))
            if (e.path().extension() == ".inc")
                std::filesystem::copy_file(e.path(), dir_.path() / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        // A virtual display of its own, so that suites may play at the same time.
        return run({SELFSERVICE_DISPLAY_RUN, SELFSERVICE_CLIENT, "--home", home().string(),
                    "--script", copy.string()},
                   std::move(settings));
    }

    testsupport::StandIn& server() { return *server_; }
    std::filesystem::path home() const { return dir_.path() / "home"; }
    // Where the script's shots and dumps are saved.
    std::filesystem::path output() const { return dir_.path(); }
    // A saved shot exists and is not empty.
    bool hasShot(const std::string& name) const {
        const auto png = dir_.path() / name;
        return std::filesystem::exists(png) && std::filesystem::file_size(png) > 1000u;
    }
    // Each of the shots was saved (a missing one is named in the failure).
    void expectShots(std::initializer_list<const char*> names) const {
        for (const char* shot : names) {
            SCOPED_TRACE(shot);
            EXPECT_TRUE(hasShot(shot));
        }
    }

  private:
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::StandIn> server_;
};

// The interface stand-in answers every search (business code "80") with no result, so that a
// script's search text opens what its row offers rather than a list of finds.
inline void searchFindsNothing(Client& client) {
    standin::Override nothingFound;
    nothingFound.body = "<ROOT>\n<TOTAL_COUNT>0</TOTAL_COUNT>\n</ROOT>\n";
    client.server().setOverride("80", nothingFound);
}

}  // namespace e2e
