// The stand-in's real-name registry: which upload forms it accepts, and the state an accepted
// upload leaves behind.
#include "standin/RealnameRegistry.h"

#include "shell/realname/IdPictureUpload.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The tests build multipart requests with the client's own IdPictureUpload, hand them straight to
// a registry writing under a fresh temporary directory, and look at what comes back. One runs good
// and damaged forms through upload() and compares response codes, then looks for the stored
// pictures. The other reads a number's status text before and after an upload.
const std::vector<std::uint8_t> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1};
const std::vector<std::uint8_t> kJpeg{0xFF, 0xD8, 0xFF, 2};

standin::HttpRequest upload(std::string body, std::string type = shell::IdPictureUpload::contentType()) {
    standin::HttpRequest r;
    r.method = "POST";
    r.path = "/Authentication/work";
    r.headers = {{"Content-Type", std::move(type)}};
    r.body = std::move(body);
    return r;
}

TEST(RealnameRegistry, AcceptsOnlyWellFormedUploads) {
    testsupport::TempDir dir("realname-registry");
    standin::RealnameRegistry registry(STANDIN_TEST_DEMO_DIR, dir.str());
    const std::string good = shell::IdPictureUpload::body("11", "13800138000", kPng, kJpeg);
    // Only the 11 characters of the number are cut out, so the rest of the body stays as built. If
    // the body lacked the number, find would give npos and replace would throw.
    std::string noNumber = good;
    noNumber.replace(noNumber.find("13800138000"), 11, "");
    struct Case {
        const char* what;
        standin::HttpRequest request;
        int status;
    } cases[] = {
        {"well formed", upload(good), 200},
        {"other boundary", upload(good, "multipart/form-data;Opt_Flag=upload; boundary=xyz"), 400},
        {"no flag", upload(good, "multipart/form-data; boundary=--------abcdefg"), 400},
        {"no number", upload(noNumber), 400},
        {"not a picture", upload(shell::IdPictureUpload::body("11", "13800138000", {'x'}, kJpeg)),
         400},
        {"cut short", upload(good.substr(0, good.size() - 10)), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(registry.upload(c.request).status, c.status);
    }
    // The extension follows each picture's leading bytes: kPng was passed first and is stored as
    // Picture1.png, kJpeg second as Picture2.jpg.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "realname/13800138000-Picture1.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "realname/13800138000-Picture2.jpg"));
}

TEST(RealnameRegistry, AcceptedUploadPutsAnOpenRegistrationUnderReview) {
    testsupport::TempDir dir("realname-registry");
    standin::RealnameRegistry registry(STANDIN_TEST_DEMO_DIR, dir.str());
    struct Case {
        const char* number;
        const char* before;
        const char* after;
    } cases[] = {{"13800138000", "N", "W"}, {"13912345678", "F", "W"}, {"13800000002", "P", "P"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Asks the registry afresh on each call, so the two checks see the state before and after
        // the upload.
        auto status = [&] { return registry.status(c.number).second; };
        // The closing "<" makes the whole value match: "<STATUS>N<" is not found in a longer value
        // that merely begins with N.
        EXPECT_NE(status().find(std::string("<STATUS>") + c.before + "<"), std::string::npos);
        // The response is not checked here, because the row starting at P must stay at P whatever
        // the upload answers.
        registry.upload(upload(shell::IdPictureUpload::body("11", c.number, kPng, kPng)));
        EXPECT_NE(status().find(std::string("<STATUS>") + c.after + "<"), std::string::npos);
    }
    EXPECT_EQ(registry.status("13700000000").first, 1);  // not a demo number: refused
}

}  // namespace
