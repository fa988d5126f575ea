// The running client end to end: the stand-in servers in this process on free ports, the
// client program in a real window on a virtual display driven by a script. The client must
// reach the home page, take its shots in both orientations, and the stand-in must have
// received the cache-information request before the client start.
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "standin/Server.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartEndToEnd, ClientStartsAgainstTheStandInAndShowsTheHomePage) {
    testsupport::TempDir dir("start-e2e");
    const auto home = dir.path() / "home";
    standin::Server::Options options;
    options.dataDir = (dir.path() / "standin").string();
    options.httpsPort = 0;
    options.httpPort = 0;
    standin::Server server(options);
    ASSERT_TRUE(server.start()) << server.lastError();
    // A client start without an update (the demo answer's update flag "0" is a forced one).
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    server.setOverride("1", noUpdate);

    // The client's configuration points at this stand-in.
    core::AppPaths::setHomeForTesting(home);
    auto& config = core::Config::shared();
    config.reload();
    config.set(core::Config::kServicePort, server.httpsPort());
    config.set(core::Config::kBehaviourPort, server.httpPort());
    config.set(core::Config::kCABundle, server.caCertPath());
    config.set(core::Config::kDispatchURL,
               "https://localhost:" + std::to_string(server.httpsPort()));
    config.set(core::Config::kMallURL, "http://localhost:" + std::to_string(server.httpPort()));
    core::AppPaths::setHomeForTesting({});

    const auto script = dir.path() / "start.script";
    std::filesystem::copy_file(SELFSERVICE_E2E_SCRIPT, script);
    const int status = run({XVFB_RUN, "-a", "-s", "-screen 0 1280x1024x24", SELFSERVICE_CLIENT,
                            "--home", home.string(), "--script", script.string()});
    EXPECT_EQ(status, 0);
    for (const char* shot : {"home-landscape.png", "home-portrait.png"}) {
        SCOPED_TRACE(shot);
        const auto png = dir.path() / shot;
        ASSERT_TRUE(std::filesystem::exists(png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    const std::string portrait = testsupport::readFile(dir.path() / "home-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos) << portrait;

    std::vector<std::string> codes;
    for (const auto& r : server.received()) codes.push_back(r.header("Code"));
    auto cache = std::find(codes.begin(), codes.end(), "55");
    auto start = std::find_if(codes.begin(), codes.end(),
                              [](const std::string& c) { return c == "1" || c == "5401"; });
    ASSERT_NE(cache, codes.end());
    ASSERT_NE(start, codes.end());
    EXPECT_LT(cache - codes.begin(), start - codes.begin());
    server.stop();
}

}  // namespace
