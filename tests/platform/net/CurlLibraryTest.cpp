// libcurl is loaded by the first call a program makes to it, not with the program: a client
// start maps none of its libraries before the first request. A libcurl that is missing or too
// old leaves the HTTP client standing, failing each request at once, with no worker turning.
#include "tests/support/CaseCopy.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* kCopy = "CURL_LIBRARY_TEST_COPY";
// Names the library the loader takes instead of libcurl.
constexpr const char* kLibraryFile = "SELFSERVICE_LIBCURL";

bool mapsLibcurl() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl.so") != std::string::npos) return true;
    return false;
}

// Plays the running case in a fresh copy of the program with `roleEnv` and expects it to pass.
void passesInFreshCopy(const std::vector<std::string>& roleEnv) {
    using namespace std::chrono_literals;
    const auto status = testsupport::runCaseInFreshCopy(roleEnv, 120s);
    ASSERT_TRUE(status) << "the copy never ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
}

}  // namespace

TEST(CurlLibrary, LoadedByTheFirstCallNotWithTheProgram) {
    if (std::getenv(kCopy) == nullptr) {
        // Played in a fresh copy of the program, where no other case has called libcurl.
        passesInFreshCopy({std::string(kCopy) + "=1"});
        return;
    }
    EXPECT_FALSE(mapsLibcurl()) << "libcurl was loaded with the program";
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    EXPECT_TRUE(mapsLibcurl());
    EXPECT_EQ(curllib::unavailable(), nullptr);
    // Options reach libcurl as given.
    int mine = 0;
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_PRIVATE, &mine), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 1500L), CURLE_OK);
    void* back = nullptr;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_PRIVATE, &back), CURLE_OK);
    EXPECT_EQ(back, &mine);
    curl_easy_cleanup(curl);
}

// Without a usable libcurl (none at the named file, or one without the multi wait) no worker
// runs: a request fails at once as a network failure that says why, and so does the next,
// while the worker's loop takes no turn.
TEST(HttpClientWithoutCurl, EachRequestFailsAtOnceAndNoWorkerTurns) {
    using namespace std::chrono_literals;
    if (std::getenv(kCopy) == nullptr) {
        const testsupport::TempDir empty;
        const struct {
            const char* what;
            std::string file;
        } libraries[] = {
            {"no library at the file", empty.path() / "libcurl.so.4"},
            {"a libcurl without curl_multi_poll", SELFSERVICE_CURL_WITHOUT_POLL},
        };
        ASSERT_TRUE(std::filesystem::exists(SELFSERVICE_CURL_WITHOUT_POLL))
            << "the old libcurl was not built";
        for (const auto& library : libraries) {
            SCOPED_TRACE(library.what);
            passesInFreshCopy(
                {std::string(kCopy) + "=1", std::string(kLibraryFile) + "=" + library.file});
        }
        return;
    }
    testsupport::TempDir home;
    core::RunLoop::main();  // the test thread is the main thread
    core::AppPaths::setHomeForTesting(home.path() / "home");
    {
        net::HttpClient client(net::HttpClient::Options{"", std::chrono::minutes(10)});
        const auto failure = [&client] {
            std::optional<net::HttpResult> result;
            client.start(net::HttpRequest::get("http://127.0.0.1:9/"),
                         [&](const net::HttpResult& r) { result = r; });
            EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
            return result.value_or(net::HttpResult{});
        };
        const net::HttpResult first = failure();
        EXPECT_EQ(first.error, net::HttpErrorKind::Network);
        EXPECT_EQ(first.errorMessage, "libcurl could not be loaded");
        const auto turns = client.workerTurnsForTesting();
        const net::HttpResult second = failure();
        EXPECT_EQ(second.error, net::HttpErrorKind::Network);
        EXPECT_EQ(second.errorMessage, "libcurl could not be loaded");
        EXPECT_EQ(client.workerTurnsForTesting(), turns) << "the worker turned with no transfer";
        EXPECT_EQ(client.runningCount(), 0u);
    }
    // The loader used nothing of the library: every call fails as with none.
    EXPECT_NE(curllib::unavailable(), nullptr);
    EXPECT_EQ(curl_multi_init(), nullptr);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "libcurl could not be loaded");
    core::AppPaths::setHomeForTesting({});
}
