// libcurl is loaded by the first call a program makes to it, not with the program: a client
// start maps none of its libraries before the first request.
#include "tests/support/CaseCopy.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* kCopy = "CURL_LIBRARY_TEST_COPY";

bool mapsLibcurl() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl.so") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(CurlLibrary, LoadedByTheFirstCallNotWithTheProgram) {
    using namespace std::chrono_literals;
    if (std::getenv(kCopy) == nullptr) {
        // Played in a fresh copy of the program, where no other case has called libcurl.
        const auto status = testsupport::runCaseInFreshCopy({std::string(kCopy) + "=1"}, 120s);
        ASSERT_TRUE(status) << "the copy never ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
        return;
    }
    EXPECT_FALSE(mapsLibcurl()) << "libcurl was loaded with the program";
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    EXPECT_TRUE(mapsLibcurl());
    // Options reach libcurl as given.
    int mine = 0;
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_PRIVATE, &mine), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 1500L), CURLE_OK);
    void* back = nullptr;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_PRIVATE, &back), CURLE_OK);
    EXPECT_EQ(back, &mine);
    curl_easy_cleanup(curl);
}
