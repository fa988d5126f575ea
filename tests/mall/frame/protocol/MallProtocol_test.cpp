// The mall protocol without a network: the endpoint rule, the interface catalogue and the
// beans built by it, the return-code texts, and the answer handling as a table of envelopes
// and screen configurations.
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "mall/frame/protocol/MallServerProtocol.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

// Under the sanitizers the allocator calls these hooks for every allocation of the process: a
// case counts the allocations its own thread makes while it asks (`mallProtocolAllocations`).
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MALL_PROTOCOL_COUNTS_ALLOCATIONS 1
namespace {
// Both values are per thread, so allocations made meanwhile by workers or other threads never
// enter the count. They sit at global scope because the hooks below must be plain C functions
// outside `mall::frame`.
thread_local bool mallProtocolCounting = false;
thread_local std::size_t mallProtocolAllocated = 0;
}  // namespace
// Runs inside the allocator, so it may only touch plain thread-local values: an allocation made
// here would call the hook again. It counts calls and ignores the size, and outside a measured
// stretch it does nothing.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t) {
    if (mallProtocolCounting) ++mallProtocolAllocated;
}
// Frees are not counted. The counter therefore never goes down, and a block that is allocated and
// freed again within a measured stretch still counts as one.
extern "C" void __sanitizer_free_hook(const volatile void*) {}
#endif
#endif

namespace mall::frame {
namespace {

using namespace std::chrono_literals;

// The text used when a code has no wording of its own. It is a `std::string` so that the expected
// texts below can be joined as `"[1002]" + S`.
const std::string S = kMallStandardText;

// Gives each case its own home directory and a logged-out session. `home_` is built before `SetUp`
// and destroyed after `TearDown`, so the path handed to `AppPaths` belongs to a live directory for
// as long as it is set.
class MallProtocol : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        core::AppPaths::setHomeForTesting(home_.path());
        // The login state belongs to the class and not to one object, so a login left by an
        // earlier case in the same process would otherwise show here. `TearDown` resets it again
        // for suites that do not use this fixture.
        ROZavuHDUserAuthentication::resetForTesting();
    }
    void TearDown() override {
        ROZavuHDUserAuthentication::resetForTesting();
        core::AppPaths::setHomeForTesting({});
    }
    testsupport::TempDir home_{"mall-protocol"};
};

TEST_F(MallProtocol, EndpointRuleByAccessAndLoginState) {
    using E = MallEndpoint;
    // The expected rule has two steps. `lpssjk` and `fskmjk` go to the plain endpoint whatever the
    // login state. The other names need a login: a confirmed one gives the plain endpoint and wins
    // over a pending one, a pending one alone gives the secure endpoint, and neither gives no
    // endpoint at all. So `hqyhxx` with (true, true) is plain, with (false, true) secure, and with
    // (false, false) `nullopt`.
    struct Case {
        const char* name;
        bool confirmed;
        bool pending;
        std::optional<E> expected;
    } cases[] = {
        {"lpssjk", false, false, E::MallPlainEndpoint},
        {"lpssjk", false, true, E::MallPlainEndpoint},
        {"lpssjk", true, false, E::MallPlainEndpoint},
        {"fskmjk", false, false, E::MallPlainEndpoint},
        {"hqyhxx", true, false, E::MallPlainEndpoint},
        {"hqyhxx", true, true, E::MallPlainEndpoint},
        {"hqyhxx", false, true, E::MallSecureEndpoint},
        {"hqyhxx", false, false, std::nullopt},
        {"bdlp", false, false, std::nullopt},
        {"wndhlp", false, true, E::MallSecureEndpoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " confirmed " + std::to_string(c.confirmed) +
                     " pending " + std::to_string(c.pending));
        EXPECT_EQ(mallEndpointFor(c.name, c.confirmed, c.pending), c.expected);
    }
}

TEST_F(MallProtocol, EndpointAddressesFollowTheConfiguration) {
    auto& config = core::Config::shared();
    // This base ends in a slash and the plain one below does not. The expected addresses have
    // exactly one slash before `mPhoneServer` in both cases, so the builder has to accept either
    // form.
    config.set(core::Config::kMallURL, "https://mall.example:9443/");
    config.set(core::Config::kMallPlainURL, "http://mall.example:8080");
    EXPECT_EQ(mallEndpointURL(MallEndpoint::MallPlainEndpoint),
              "https://mall.example:9443/mPhoneServer/httpReceiver");
    EXPECT_EQ(mallEndpointURL(MallEndpoint::MallSecureEndpoint),
              "https://mall.example:9443/mPhoneServer/httpReceiver");
    // The switch moves the plain endpoint alone. Before it is set, both endpoints share the
    // `kMallURL` base; afterwards the secure one must still stay there, since it carries the calls
    // of a login that is not yet confirmed.
    config.set(core::Config::kMallUsePlainURL, true);
    EXPECT_EQ(mallEndpointURL(MallEndpoint::MallPlainEndpoint),
              "http://mall.example:8080/mPhoneServer/httpReceiver");
    EXPECT_EQ(mallEndpointURL(MallEndpoint::MallSecureEndpoint),
              "https://mall.example:9443/mPhoneServer/httpReceiver");
}

// Every mall picture address comes from one builder: gift and brand pictures on the web host,
// advertisements on the asset host, the server's name checked segment by segment and encoded.
TEST_F(MallProtocol, PictureAddressesAreCheckedEncodedAndOnTheirHost) {
    auto& config = core::Config::shared();
    config.set(core::Config::kMallWebURL, "http://web.example/");
    config.set(core::Config::kMallAssetURL, "http://asset.example");
    // The size goes in front of every ".jpg", not just the last: "a.jpg.jpg" with "_240" becomes
    // "a_240.jpg_240.jpg". A slash in the name stays a separator, while a space, "?" and "#" are
    // encoded; a bare "?" or "#" would start a query or a fragment. An empty result means refused:
    // a ".." segment, an empty segment (a leading slash or "a//b"), a backslash or an empty name.
    // The folder is held to the same rule, as the last row shows.
    struct Case {
        const char* folder;
        const char* name;
        const char* size;
        std::string expected;
    } cases[] = {
        {"ware", "ware01.jpg", "", "http://web.example/pic/ware/ware01.jpg"},
        {"ware", "ware01.jpg", "_110", "http://web.example/pic/ware/ware01_110.jpg"},
        {"ware", "a.jpg.jpg", "_240", "http://web.example/pic/ware/a_240.jpg_240.jpg"},
        {"brand", "b01.jpg", "", "http://web.example/pic/brand/b01.jpg"},
        {"market", "ad1.jpg", "", "http://asset.example/pic/market/ad1.jpg"},
        {"ware", "礼品 1.jpg", "_110",
         "http://web.example/pic/ware/%E7%A4%BC%E5%93%81%201_110.jpg"},
        {"ware", "a/b.jpg", "_110", "http://web.example/pic/ware/a/b_110.jpg"},
        {"ware", "a b/c?d#e.jpg", "", "http://web.example/pic/ware/a%20b/c%3Fd%23e.jpg"},
        {"ware", "../../../../etc/passwd", "", ""},
        {"market", "..", "", ""},
        {"brand", "a/../b.jpg", "", ""},
        {"ware", "/etc/passwd", "", ""},
        {"ware", "a//b.jpg", "", ""},
        {"ware", "a\\..\\b.jpg", "", ""},
        {"ware", "", "_110", ""},
        {"../ware", "a.jpg", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.name);
        EXPECT_EQ(mallPictureURL(c.folder, c.name, c.size), c.expected);
    }
    // Stands outside the table because a `const char*` would end at the NUL. The explicit length 7
    // keeps all of it: "a", the NUL and "b.jpg".
    EXPECT_EQ(mallPictureURL("ware", std::string("a\0b.jpg", 7)), "");
    // The share link uses the same web host, and a ".." in the id is refused with an empty
    // address, as for pictures.
    EXPECT_EQ(mallShareURL("W01"), "http://web.example/ware/W01.html");
    EXPECT_EQ(mallShareURL("../W01"), "");
}

// An id's text form ("%@") and the share link print whole numbers in plain digits; an id
// kept in a gift record and read back has the kind the server gave it.
TEST_F(MallProtocol, IdsKeepTheirKindAndPrintInPlainDigits) {
    // An empty `text` marks a value that is no id: null, a list or a boolean. Whole floating
    // numbers print without a fraction or exponent, so 1e3 gives "1000" and 1e20 gives all its 21
    // digits. `sentBack` is false where `mallIdMember` must answer "" although the value may have
    // a text form, as for the two numbers too large for a signed 64-bit integer.
    const struct {
        const char* what;
        nlohmann::json id;
        std::string text;
        std::string link;  // after "http://web.example/ware/"
        bool sentBack = true;  // an id that goes back unchanged (else "" goes back)
    } cases[] = {
        {"text", "W0037", "W0037", "W0037.html"},
        {"whole number", 37, "37", "37.html"},
        {"negative number", -5, "-5", "-5.html"},
        {"largest unsigned", 18446744073709551615ULL, "18446744073709551615",
         "18446744073709551615.html", false},
        {"whole floating number", 1e3, "1000", "1000.html"},
        {"floating number past 2^64", 1e20, "100000000000000000000",
         "100000000000000000000.html", false},
        {"fraction", 12.5, "12.5", "12.5.html"},
        {"null", nullptr, "", "", false},
        {"array", nlohmann::json::array({37}), "", "", false},
        {"boolean", true, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mallIdText(c.id), c.text);
        const std::string link = mallShareURL(c.id);
        if (c.link.empty()) {
            EXPECT_EQ(link, "");
        } else {
            // Only the end of the link is compared. This case sets no web address, so the host
            // depends on the configuration in force.
            EXPECT_TRUE(link.ends_with("/ware/" + c.link)) << link;
        }
        // Takes the id through `core::Value` and back, the way it travels inside a gift record.
        const nlohmann::json back = mallIdJson(mallIdValue(c.id));
        if (c.text.empty()) {
            EXPECT_EQ(back, "");
        } else if (c.id.is_number_unsigned()) {
            // Only the largest-unsigned row comes here, because a literal such as 37 is built as a
            // signed integer. That value does not fit a signed 64-bit integer, so what is required
            // is that its digits survive, not its kind.
            EXPECT_EQ(mallIdText(back), c.text);  // past the integers: its digits, as text
        } else {
            EXPECT_EQ(back, c.id);
            // The JSON library finds 1000 and 1000.0 equal, so the comparison above would not
            // notice a floating id that came back as an integer. The kind has to be compared on
            // its own.
            EXPECT_EQ(back.type(), c.id.type());
        }
        const nlohmann::json record = {{"wareId", c.id}};
        // `mallIdMember` is stricter than the round trip above: 1e20 passes through `core::Value`
        // unchanged, yet as a record's id it is answered with "".
        EXPECT_EQ(mallIdMember(record, "wareId"), c.sentBack ? c.id : nlohmann::json(""));
    }
    // A record without the member gives the same "" as a refused id, so a caller needs no check of
    // its own before asking.
    EXPECT_EQ(mallIdMember(nlohmann::json::object(), "wareId"), "");
}

// An id goes back in the text it came in: read from an answer, kept in a record (also as a
// `core::Value`, as a gift record is handed to the gift page), put in a bean and written.
TEST_F(MallProtocol, IdsGoBackInTheTextTheyCameIn) {
    // `token` is what must go back to the server byte for byte, `text` the normal form used for
    // comparing. For "1.50" these are 1.50 and "1.5"; for "1e3" they are 1e3 and "1000". Quoted
    // "1e3" is a text and keeps its form in both. Two rows are refused: 1e19 lies past 2^63, and a
    // text beginning with NUL would look the same as a number token, which is stored behind that
    // very mark.
    const struct {
        const char* what;
        std::string token;  // the id's JSON text in the answer
        std::string text;   // `mallIdText`: the form ids are compared and linked by
        bool accepted = true;
    } cases[] = {
        {"exponent", "1e3", "1000"},
        {"capital exponent with sign", "1E+3", "1000"},
        {"trailing zero of a fraction", "1.50", "1.5"},
        {"whole number with a fraction", "1000.0", "1000"},
        {"plain fraction", "12.5", "12.5"},
        {"whole number", "1000", "1000"},
        {"negative zero", "-0", "0"},
        {"negative whole number", "-17", "-17"},
        {"zero", "0", "0"},
        {"negative zero with a fraction", "-0.0", "-0"},
        {"text of an exponent", R"("1e3")", "1e3"},
        {"text", R"("W0037")", "W0037"},
        {"exponent past 2^63", "1e19", "", false},
        {"text beginning with NUL", R"("\u00001e3")", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The token is pasted into the raw text on purpose. Building the body with the JSON
        // library would write 1.50 as 1.5 and lose the difference this case is about.
        const std::string body =
            R"({"isSuccess":"1","retInfo":[{"addressId":)" + c.token +
            R"(,"receiverName":"张三","receiverTel":"1","receiverAddress":"一号"}]})";
        const MallReadAnswer read = MallReadAnswer::read("cxshdz", body, "{}");
        ASSERT_TRUE(read.answer.isJson);
        EXPECT_EQ(read.payloadAccepted, c.accepted);
        // The id is taken from a second, plain parse, because `read` drops the payload of a
        // refused answer and would leave nothing to look at. `parse` does no shape check, so the
        // id can be judged alone.
        const auto raw = MallAnswer::parse(body).retInfo[0]["addressId"];
        EXPECT_EQ(mallIsId(raw), c.accepted);
        // A refused answer has no rows left, so the steps below would index into null.
        if (!c.accepted) continue;
        const nlohmann::json& row = read.answer.retInfo[0];
        EXPECT_EQ(mallIdText(row["addressId"]), c.text);
        nlohmann::json bean = {{"busicode", "xgshdz"},
                               {"addressId", mallIdMember(row, "addressId")}};
        // The token must appear unquoted and unchanged. Members come out in alphabetical order
        // because the JSON library keeps objects sorted by key, hence `addressId` before
        // `busicode` although the bean names them the other way round.
        EXPECT_EQ(mallBeanText(bean), R"({"addressId":)" + c.token + R"(,"busicode":"xgshdz"})");
        // The longer route: from the record into a `core::Value`, and from there into a new bean
        // both as a single id and as an entry of an id list. The list mixes it with a text and an
        // ordinary integer to show that each entry is written by its own kind.
        const core::Value kept = mallIdValue(mallIdMember(row, "addressId"));
        bean = {{"wareId", mallIdJson(kept)}, {"wareIds", {mallIdJson(kept), "W1", 7}}};
        EXPECT_EQ(mallBeanText(bean),
                  R"({"wareId":)" + c.token + R"(,"wareIds":[)" + c.token + R"(,"W1",7]})");
    }
    // A member that is no id is written as it is.
    EXPECT_EQ(mallBeanText({{"note", std::string(1, kMallNumberTokenMark) + "1e3"}}),
              R"({"note":"\u00001e3"})");
}

// The mark of a number-token id is read on id members only: a text of any other member that
// begins with a NUL byte is read, shown and sent as it came; the entries of an id list
// ("wareIds") are ids, kept and sent back in the text they came in.
TEST_F(MallProtocol, TheIdMarkIsReadOnIdsAlone) {
    // The same spellings are placed under different keys, so that only the key can explain a
    // different result: 1e3 and -0 stand both in `wareIds` and in `other`, and the escaped NUL
    // texts stand under keys that are not ids.
    const std::string body =
        R"({"isSuccess":"1","retInfo":{"wareId":1e3,"wareName":"\u000012","price":"\u00001e3",)"
        R"("wareIds":[1e3,-0,"W1",7,1.50],"other":[-0,1e3]}})";
    const MallAnswer answer = MallAnswer::parse(body);
    ASSERT_TRUE(answer.isJson);
    const nlohmann::json& record = answer.retInfo;
    // Built from a one-character string plus the rest, since a literal beginning with NUL would
    // give an empty string.
    const std::string nulTwelve = std::string(1, '\0') + "12";
    const std::string nulExponent = std::string(1, '\0') + "1e3";
    const struct {
        const char* key;
        std::string text;  // `mallMemberText`
        std::optional<double> number;
    } cases[] = {
        {"wareId", "1e3", 1000.0},
        {"wareName", nulTwelve, std::nullopt},
        {"price", nulExponent, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(mallMemberText(record, c.key), c.text);
        // These three readers get the bare value without its key, so they cannot tell an id from
        // another member and are asked only about the members that are not ids. The price row
        // matters most: its text is a NUL followed by 1e3 and must not read as the number 1000.
        if (c.key != std::string_view("wareId")) {
            EXPECT_EQ(mallText(record[c.key]), c.text);
            EXPECT_EQ(mallNumber(record[c.key]), c.number);
            EXPECT_EQ(mallInteger(record[c.key]), std::nullopt);
        }
    }
    // Compare with the row above: `mallMemberText` gives the id as it came, "1e3", while
    // `mallIdText` gives the form ids are compared by, "1000".
    EXPECT_EQ(mallIdText(record["wareId"]), "1000");
    // Sent back: the id list as it came, the text as it came, another list of numbers as the
    // JSON writer writes numbers.
    const nlohmann::json bean = {{"wareIds", record["wareIds"]},
                                 {"wareName", record["wareName"]},
                                 {"other", record["other"]}};
    // In `other`, -0 has become the integer 0 and 1e3 the floating 1000.0, the JSON library's
    // usual writing. In `wareIds` the same two tokens come out as they went in.
    EXPECT_EQ(mallBeanText(bean),
              R"({"other":[0,1000.0],"wareIds":[1e3,-0,"W1",7,1.50],"wareName":"\u000012"})");
}

// A large tree handed aside on the main thread is freed by its worker, which holds the only
// reference to it, also when the worker is done before the hand-over has returned; when no
// thread can be made it is freed in place. Small trees, and trees off the main thread, are
// freed where they are.
TEST_F(MallProtocol, LargeTreesAreFreedByTheirWorkerAlone) {
    // The three ways a hand-over can go. `JoinedAtOnce` forces the extreme order in which the
    // worker has finished before `releaseMallTree` returns, which a real thread would reach only
    // by chance. `Background` leaves the normal start in place, and `NoThread` makes that start
    // fail.
    enum class Start { JoinedAtOnce, Background, NoThread };
    const struct {
        // The size that counts is the one passed in, not the tree's own: every row uses the same
        // 2000 entries. The limit is inclusive, so a body of exactly `kMallTreeReleasedAsideBytes`
        // is handed aside and one byte less is not. The small tree expects 0 and 0 because the
        // hook reports only trees that took the hand-over path, including its fallback on the main
        // thread.
        const char* what;
        Start start;
        std::size_t bodyBytes;
        int onMain, elsewhere;  // trees freed aside, by the thread they were freed on
    } cases[] = {
        {"worker done before the hand-over returns", Start::JoinedAtOnce,
         kMallTreeReleasedAsideBytes, 0, 1},
        {"a thread of its own", Start::Background, kMallTreeReleasedAsideBytes, 0, 1},
        {"no thread can be made", Start::NoThread, kMallTreeReleasedAsideBytes, 1, 0},
        {"small tree", Start::Background, kMallTreeReleasedAsideBytes - 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in every round: the start function set by the first row would otherwise also
        // serve the later ones, and the previous hook refers to counters that went out of scope
        // with its round.
        ROZavuHDUserAuthentication::resetForTesting();
        // Atomic because the hook may count on the worker while this thread is reading.
        std::atomic<int> onMain{0}, elsewhere{0};
        ROZavuHDUserAuthentication::setTreeFreedForTesting(
            [&] { ++(core::RunLoop::isMainThread() ? onMain : elsewhere); });
        if (c.start == Start::JoinedAtOnce) {
            // Joining inside the start function is what makes the order certain: by the time it
            // returns, the worker has run to its end.
            ROZavuHDUserAuthentication::setWorkerStartForTesting(
                [](std::function<void()> work) { std::thread(std::move(work)).join(); });
        }
        if (c.start == Start::NoThread) core::background::failNextRunsForTesting(1);
        nlohmann::json tree = nlohmann::json::array();
        for (int i = 0; i < 2000; ++i) tree.push_back({{"wareId", i}, {"wareName", "充电宝"}});
        releaseMallTree(tree, c.bodyBytes);
        // Clears a failure that was not used up, so it cannot hit a background run of a later row
        // or case.
        core::background::failNextRunsForTesting(0);
        // Holds for every row, whichever thread does the freeing: on return the caller's variable
        // is null, even if a worker is still busy with the old contents.
        EXPECT_TRUE(tree.is_null());
        // A worker of its own frees the tree when it runs; the others have freed it by now.
        if (c.start == Start::Background && c.elsewhere > 0) {
            // Only this row can get here before its tree is freed. The wait is on the counter and
            // not on a fixed delay; the 60 seconds merely bound a worker that never runs.
            ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return elsewhere.load() > 0; }, 60s));
        }
        EXPECT_EQ(onMain.load(), c.onMain);
        EXPECT_EQ(elsewhere.load(), c.elsewhere);
    }
    ROZavuHDUserAuthentication::resetForTesting();  // the seams hold this test's locals
}

#ifdef MALL_PROTOCOL_COUNTS_ALLOCATIONS
// The allocations `work` makes on this thread.
std::size_t mallProtocolAllocations(const std::function<void()>& work) {
    // The order matters: the caller has already built the `std::function`, so its own storage is
    // not counted, and the switch goes on last and off first around `work`. Calls must not be
    // nested, since an inner one would reset the counter and end the outer count.
    mallProtocolAllocated = 0;
    mallProtocolCounting = true;
    work();
    mallProtocolCounting = false;
    return mallProtocolAllocated;
}

// The trees of a refused answer are freed without allocating (the JSON library's own release
// gathers a container's children in a list it allocates): reading a refused answer allocates
// what its parse and shape check allocate, and nothing more.
TEST_F(MallProtocol, RefusedTreesAreFreedWithoutAllocating) {
    // Each row holds a nested list, so freeing has to go down several levels. Fifty rows make even
    // one extra allocation per container stand out clearly.
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 50; ++i)
        rows.push_back({{"addressId", i}, {"receiverTel", "1"}, {"extra", {1, 2, 3}}});
    const std::string body = nlohmann::json{
        {"isSuccess", "1"},
        {"isHasUserInfo", "1"},
        {"userInfo", {{"userScore", "1"}, {"a", {1, 2}}}},
        {"retInfo", rows}}.dump();  // the rows lack "receiverName": refused
    MallReadAnswer read;
    // The first measurement covers the whole `read`: parsing, checking and freeing the refused
    // trees. `read` is declared outside, so its own destruction is not part of the count.
    const std::size_t whole =
        mallProtocolAllocations([&] { read = MallReadAnswer::read("cxshdz", body, "{}"); });
    ASSERT_TRUE(read.answer.isJson);
    ASSERT_FALSE(read.payloadAccepted);
    EXPECT_TRUE(read.answer.retInfo.is_null());
    EXPECT_TRUE(read.answer.userInfo.is_null());
    MallAnswer answer;
    bool accepted = true;
    // The second measurement does the parse and the shape check by hand and frees nothing:
    // `answer` lives outside the lambda and keeps its trees. The difference between the two counts
    // is therefore what the freeing allocates.
    const std::size_t parts = mallProtocolAllocations([&] {
        answer = MallAnswer::parse(body);
        accepted = mallPayloadAccepted("cxshdz", answer.retInfo, "{}");
    });
    ASSERT_FALSE(accepted);
    ASSERT_TRUE(answer.retInfo.is_array());
    // Without this, a hook that is never called would give 0 on both sides and the final
    // comparison would pass without showing anything.
    ASSERT_GT(parts, 0u);  // the allocator's hook counts
    // Done after both counts are taken, so that it cannot change `parts`.
    mallFreeTree(answer.retInfo);
    mallFreeTree(answer.userInfo);
    EXPECT_EQ(whole, parts);
}
#endif

// The server's numbers read without undefined behaviour (UBSan runs this suite).
TEST_F(MallProtocol, NumbersOfAnyShapeReadSafely) {
    // Texts are read as far as they form a number, so "12abc" gives 12, and integers are cut
    // towards zero: "12.9" gives 12 and -3.7 gives -3. Not-a-number and infinities have no value
    // at all. Finite values outside the signed 64-bit range, such as 9.3e18, keep their floating
    // value but have no integer, because converting them is undefined. The largest signed integer
    // must be read as an integer: as a double it rounds up to 2^63, which no longer fits.
    struct Case {
        nlohmann::json value;
        std::optional<double> number;
        std::optional<long long> integer;
    } cases[] = {
        {12, 12.0, 12},
        {"12", 12.0, 12},
        {"12.9", 12.9, 12},
        {"12abc", 12.0, 12},
        {-3.7, -3.7, -3},
        {"1e3", 1000.0, 1000},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-infinity", std::nullopt, std::nullopt},
        {"1e300", 1e300, std::nullopt},
        {1e300, 1e300, std::nullopt},
        {-1e300, -1e300, std::nullopt},
        {9.3e18, 9.3e18, std::nullopt},
        {18446744073709551615ULL, 18446744073709551615.0, std::nullopt},
        {9223372036854775807LL, 9223372036854775807.0, 9223372036854775807LL},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {true, std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
        {nlohmann::json::array({1}), std::nullopt, std::nullopt},
        {nlohmann::json::object(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(mallNumber(c.value), c.number);
        EXPECT_EQ(mallInteger(c.value), c.integer);
        // The member form has no way to say "no number", so whatever `mallInteger` refuses becomes
        // 0. A caller that must tell a real 0 from a bad value has to use `mallInteger`.
        EXPECT_EQ(mallIntegerMember(nlohmann::json{{"k", c.value}}, "k"), c.integer.value_or(0));
    }
    // A missing key, and in the next line a value that is not an object, also give 0 instead of an
    // exception from the JSON library.
    EXPECT_EQ(mallIntegerMember(nlohmann::json{{"k", 12}}, "other"), 0);
    EXPECT_EQ(mallIntegerMember(nlohmann::json::array({12}), "k"), 0);
}

// The refresh flags: a login taken over by a mall screen sets the home's, forgetting the
// session clears it, the home's own take-over leaves it; a time-out sets the gift lists'.
TEST_F(MallProtocol, RefreshFlagsFollowLoginsAndTimeOuts) {
    ROZavuHDUserAuthentication::resetForTesting();
    ROZavuHDUserAuthentication session;
    const core::Value handover = core::Value::dictionary({{"userPhoneNumber", "13800138000"}});
    EXPECT_FALSE(session.getIsRefreshHome());
    // Goes first because the flag is still clear: if the home's own take-over set it, the next
    // line would show it. After the mall screen's call that could no longer be seen.
    session.rozavuHomeSetUserPhoneNumberByLogin(handover);
    EXPECT_FALSE(session.getIsRefreshHome());
    session.rozavuSetUserPhoneNumberByLogin(handover);
    // Asked of a newly made object, so the flag must have come from the class and not from
    // `session`.
    EXPECT_TRUE(ROZavuHDUserAuthentication().getIsRefreshHome());  // class-wide
    session.rozavuSetNoAuthentication();
    EXPECT_FALSE(session.getIsRefreshHome());
    EXPECT_FALSE(session.getIsRefreshGiftList());
    // The plain forgetting just above leaves the gift lists' flag alone. Only the time-out variant
    // sets it, and it ends the confirmed login as well.
    session.rozavuSetNoAuthenticationByTimeOut();
    EXPECT_TRUE(session.getIsRefreshGiftList());
    EXPECT_FALSE(session.getIsAuthenticate());
    ROZavuHDUserAuthentication::resetForTesting();
}

TEST_F(MallProtocol, CatalogueAgreesWithThePublicListAndHasThirtyNames) {
    // Collects the names while looping. `insert` reports false for a name already present, so a
    // duplicate fails at its own entry, and the size checked afterwards counts distinct names.
    std::set<std::string_view> names;
    for (const auto& entry : kMallInterfaceCatalogue) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_TRUE(names.insert(entry.name).second);
        EXPECT_EQ(entry.access == MallAccess::Public, isMallPublicInterface(entry.name));
    }
    EXPECT_EQ(names.size(), 30u);
    // The other direction of the comparison: the loop above starts from the catalogue and would
    // not notice a public name that has no entry there.
    for (auto name : MallPublicInterfaces) EXPECT_NE(findMallInterface(name), nullptr) << name;
}

TEST_F(MallProtocol, BeanMembersAndKindsAreCheckedAgainstTheCatalogue) {
    ROZavuHDUserAuthentication session;
    session.setUserPhoneNumber("13800138000");
    session.setToken("JSESSIONID=A;TicketID=1");
    // These five members are put into every bean from the session and the interface name, so the
    // table below lists just what each interface adds.
    const MallRequestBean base = session.getHttpPostParamData("lpph");
    EXPECT_EQ(base["userMobile"], "13800138000");
    EXPECT_EQ(base["version"], "1.2.1");
    EXPECT_EQ(base["pattern"], "ios");
    EXPECT_EQ(base["busicode"], "lpph");
    EXPECT_EQ(base["token"], "JSESSIONID=A;TicketID=1");

    // `problem` is empty for a good bean, otherwise it names the one member at fault. Kinds are
    // strict and set per interface: `amount` is a number for `zjdh` but a text for `ddqr`, and "0"
    // does not pass for 0. Ids are the exception, taking texts or numbers but neither null nor a
    // list such as [37]. Members accepted both present and absent are optional, as `mobilePhone`
    // for `lpxqym` and `addressId` for `ddqr`.
    struct Case {
        const char* name;
        nlohmann::json members;
        std::string problem;
    } cases[] = {
        {"lpph", {{"topType", 0}, {"ioffset", 1}}, ""},
        {"lpph", {{"topType", "0"}, {"ioffset", 1}}, "wrong kind: topType"},
        {"lpph", {{"topType", 0}}, "missing ioffset"},
        {"lpph", {{"topType", 0}, {"ioffset", 1}, {"extra", "x"}}, "unknown member extra"},
        {"zjdh",
         {{"wareId", "W1"},
          {"amount", 1},
          {"wareBrand", "0"},
          {"userScore", 10},
          {"mobileProvince", "11"}},
         ""},
        {"ddqr",
         {{"wareId", "W1"},
          {"amount", 1},
          {"wareBrand", "0"},
          {"userScore", "10"},
          {"deliverTime", "01"},
          {"province", "11"},
          {"sessionKey", "k"},
          {"confirmCode", "1"},
          {"userLevel", "1"}},
         "wrong kind: amount"},
        // A physical gift's order with the gift's and the address's ids as numbers.
        {"ddqr",
         {{"wareId", 37},
          {"amount", "1"},
          {"addressId", 1003},
          {"deliverTime", "01"},
          {"wareBrand", "0"},
          {"userScore", "10"},
          {"province", "11"},
          {"sessionKey", "k"},
          {"confirmCode", "1"},
          {"userLevel", "1"}},
         ""},
        // A virtual gift's order carries neither an address nor a delivery time.
        {"ddqr",
         {{"wareId", "W1"},
          {"amount", "1"},
          {"wareBrand", "0"},
          {"userScore", "10"},
          {"province", "11"},
          {"sessionKey", "k"},
          {"confirmCode", "1"},
          {"userLevel", "1"}},
         ""},
        {"scsclp", {{"wareIds", {"W1", "W2"}}}, ""},
        // Ids go back as the server gave them: texts or numbers.
        {"scsclp", {{"wareIds", {"W1", 2}}}, ""},
        {"scsclp", {{"wareIds", {"W1", nullptr}}}, "wrong kind: wareIds"},
        {"scsclp",
         {{"wareIds", nlohmann::json::array({nlohmann::json{{"id", 2}}})}},
         "wrong kind: wareIds"},
        {"lpxqym", {{"wareId", 37}, {"switchPara", 3}}, ""},
        {"lpxqym", {{"wareId", {37}}, {"switchPara", 3}}, "wrong kind: wareId"},
        {"tjsc",
         {{"wareId", 37}, {"mobileProvince", "11"}, {"mobileBrand", "0"}, {"wareSupportBrand", {"H"}}},
         ""},
        {"tjsc",
         {{"wareId", 37}, {"mobileProvince", "11"}, {"mobileBrand", "0"}, {"wareSupportBrand", {1}}},
         "wrong kind: wareSupportBrand"},
        {"scshdz", {{"addressId", 1003}}, ""},
        {"scshdz", {{"addressId", nullptr}}, "wrong kind: addressId"},
        {"xgshdz",
         {{"addressId", "A"},
          {"isDefaultAddr", "1"},
          {"province", ""},
          {"receiverTel", ""},
          {"receiverName", ""},
          {"receiverAddress", ""},
          {"postCode", ""},
          {"provinceCode", ""},
          {"cityCode", ""},
          {"districtCode", ""}},
         "wrong kind: isDefaultAddr"},
        {"lpxqym", {{"wareId", "W1"}, {"switchPara", 3}}, ""},
        {"lpxqym", {{"wareId", "W1"}, {"switchPara", 3}, {"mobilePhone", "1"}}, ""},
        {"unknown", {}, "unknown busicode unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.members.dump());
        MallRequestBean bean = session.getHttpPostParamData(c.name);
        // Added on top of the common members, so a reported problem can only come from the row
        // itself.
        for (const auto& [key, value] : c.members.items()) bean[key] = value;
        EXPECT_EQ(mallBeanProblem(bean), c.problem);
    }
    MallRequestBean noToken = base;
    noToken.erase("token");
    EXPECT_EQ(mallBeanProblem(noToken), "missing token");
}

TEST_F(MallProtocol, ReturnMessageTableRowByRow) {
    const std::string wrongVersion =
        "尊敬的用户，由于您当前积分商城功能版本不正确，当前操作暂不可用，对您造成的不便敬请谅解。";
    // Most codes give the code in brackets and then a text. 1001 is the exception and passes on
    // the server's own message without a code, and the row for 1149 begins with a space that
    // belongs to the expected text. The last three rows are codes without an entry, which give the
    // bare standard text. Note that 33206 has an entry and 32206 has none.
    const std::pair<const char*, std::string> rows[] = {
        {"1000", "[1000]" + S},
        {"1001", "服务器的话"},
        {"1002", "[1002]" + S},
        {"1003", "[1003]" + S},
        {"1004", "[1004]" + S},
        {"1005", "[1005]" + S},
        {"9", "[9]" + S},
        {"1489", "[1489]" + S},
        {"1269", "[1269]" + S},
        {"24248", "[24248]" + S},
        {"1619",
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录"},
        {"1609", "[1609]" + S},
        {"1689", "[1689]" + wrongVersion},
        {"1639", "[1639]" + wrongVersion},
        {"1679", "[1679]" + wrongVersion},
        {"32105", "[32105]" + S},
        {"32106", "[32106]" + S},
        {"33206", "[33206]" + S},
        {"32107", "[32107]" + S},
        {"32108", "[32108]" + S},
        {"33678", "[33678]" + S},
        {"1149", " [1149]" + S},
        {"", S},
        {"32206", S},
        {"77", S},
    };
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ROZavuHDUtil::ReturnMessage(code, "服务器的话"), text);
    }
    // Matches the rows above without the last three: 25 rows less the empty code, 32206 and 77. An
    // entry added to the table without a row here fails at this line.
    EXPECT_EQ(ROZavuHDUtil::MallReturnMessageTable().size(), 22u);
}

// The session values an answer may change, to compare before and after.
struct SessionView {
    // `confirmed` is read from `getIsAuthenticate` and `pending` from `getIsLoginOK`; `score`
    // comes from `getUserValue`.
    bool confirmed;
    bool pending;
    std::string phone, token, score, province, brand, level, status;
    bool operator==(const SessionView&) const = default;
};
SessionView view(const ROZavuHDUserAuthentication& s) {
    // The values are matched to the fields by position. The last seven are all strings, so two of
    // them in the wrong order would still compile and only show as odd mismatches in the cases.
    return {s.getIsAuthenticate(), s.getIsLoginOK(), s.getUserPhoneNumber(),
            s.getToken(),          s.getUserValue(), s.getUserProvince(),
            s.getUserBrand(),      s.getUserLevel(), s.getUserStatus()};
}

TEST_F(MallProtocol, AnswerHandlingByEnvelopeAndScreenConfiguration) {
    // loginBound, takesUserInfo, clearsHandover, timeOutBranch, loginPromptForgetsSession,
    // failureTag, rows.
    const MallAnswerHandling loginBound{true, true, true, true, true, 2021, {}};
    // Not bound to a login: it ignores `isLogin`, takes no user record and leaves a pending login
    // pending, also after an error.
    const MallAnswerHandling publicOnly{false, false, false, true, false, 2015, {}};
    const MallAnswerHandling noTimeOutRow{true, true, true, false, true, 2026, {}};
    // A mix of the two: `isLogin` is ignored as on a public screen, yet a user record in the
    // answer is taken and confirms the pending login.
    const MallAnswerHandling giftDetailPublic{false, true, true, true, true, 2018, {}};
    const std::string user =
        R"({"userScore":3280,"mobileProvince":"11","wareBrand":"0","userLevel":"1","userStatus":"0"})";
    // The state in which each case starts; the loop below sets it up with the same number and
    // token. An expected `pending` thus means that the answer changed nothing.
    const SessionView pending{false, true, "13800138000", "T", "", "", "", "", ""};
    // Taking a user record turns the pending login into a confirmed one and fills the five user
    // fields. The score arrives as the number 3280 and is kept as the text "3280".
    const SessionView confirmedNow{true, false, "13800138000", "T", "3280", "11", "0", "1", "0"};
    // An answer that brings no usable user record, be it a payload or an error, ends the pending
    // login without confirming it. The number and the token stay, unlike in `forgotten`.
    const SessionView pendingEnded{false, false, "13800138000", "T", "", "", "", "", ""};
    const SessionView forgotten{false, false, "", "", "", "", "", "", ""};
    // A payload has tag 0 and no text. Otherwise the tag says which alert is shown: 51 for the
    // login prompt, 1500 for the time-out, 1001 for other errors. Code 1619 shows the use of the
    // configuration: with the time-out branch it gives `TimeOut` and 1500, without it an `Error`
    // with 1001 and the same text. In the wrong-shape row the user record itself is good but must
    // not be taken, so the payload has to be judged before the session is changed.
    struct Case {
        const char* label;
        MallAnswerHandling handling;
        std::string busicode;
        std::string body;
        MallAnswerAction action;
        int tag;
        std::string text;
        SessionView after;
    } cases[] = {
        {"payload with user record", loginBound, "wndhlp",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"1","userInfo":)" + user +
             R"(,"retInfo":{"wareInfoDTOList":[]}})",
         MallAnswerAction::Payload, 0, "", confirmedNow},
        {"hqyhxx carries the record as payload", loginBound, "hqyhxx",
         R"({"isSuccess":"1","isLogin":"ok","retInfo":)" + user + "}", MallAnswerAction::Payload, 0,
         "", confirmedNow},
        {"payload without user record keeps the user fields", loginBound, "bdlp",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"0","retInfo":[]})",
         MallAnswerAction::Payload, 0, "", pendingEnded},
        {"not logged in", loginBound, "bdlp", R"({"isSuccess":"1","isLogin":"no"})",
         MallAnswerAction::LoginPrompt, 51, kMallLoginPromptText, forgotten},
        {"time-out", loginBound, "bdlp", R"({"isSuccess":"0","retCode":"1619","msg":"x"})",
         MallAnswerAction::TimeOut, 1500,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录",
         pendingEnded},
        {"time-out without its row", noTimeOutRow, "bdlp", R"({"isSuccess":"0","retCode":"1619"})",
         MallAnswerAction::Error, 1001,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录",
         pendingEnded},
        {"server message", loginBound, "bdlp",
         R"({"isSuccess":"0","retCode":"1001","msg":"积分不足"})", MallAnswerAction::Error, 1001,
         "积分不足", pendingEnded},
        {"not JSON", loginBound, "bdlp", "<html>busy</html>", MallAnswerAction::Error, 1001, S,
         pendingEnded},
        {"JSON but not an object", loginBound, "bdlp", "[1,2]", MallAnswerAction::Error, 1001, S,
         pendingEnded},
        {"public screen ignores isLogin", publicOnly, "lppptj",
         R"({"isSuccess":"1","isLogin":"no","isHasUserInfo":"1","userInfo":)" + user +
             R"(,"retInfo":[]})",
         MallAnswerAction::Payload, 0, "", pending},
        {"gift detail's public interface takes the user record", giftDetailPublic, "lpxqym",
         R"({"isSuccess":"1","isLogin":"no","isHasUserInfo":"1","userInfo":)" + user +
             R"(,"retInfo":{"wareId":"W1","wareName":"礼品"}})",
         MallAnswerAction::Payload, 0, "", confirmedNow},
        {"a payload of the wrong shape takes no user record", loginBound, "bdlp",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"1","userInfo":)" + user +
             R"(,"retInfo":[{"wareId":1,"wareName":["礼品"]}]})",
         MallAnswerAction::Error, 1001, S, pendingEnded},
        {"public screen error", publicOnly, "lppptj", R"({"isSuccess":"0","retCode":"1002"})",
         MallAnswerAction::Error, 1001, "[1002]" + S, pending},
        // A user record promised by "isHasUserInfo" and not there is a wrong shape, never an
        // empty user (whose points would read as none).
        {"user record promised, null", loginBound, "wndhlp",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"1","userInfo":null,)"
         R"("retInfo":{"wareInfoDTOList":[]}})",
         MallAnswerAction::Error, 1001, S, pendingEnded},
        {"user record promised, absent", loginBound, "zjdh",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"1","retInfo":{}})",
         MallAnswerAction::Error, 1001, S, pendingEnded},
        {"user record promised, a text", giftDetailPublic, "lpxqym",
         R"({"isSuccess":"1","isHasUserInfo":"1","userInfo":"3280",)"
         R"("retInfo":{"wareId":"W1","wareName":"礼品"}})",
         MallAnswerAction::Error, 1001, S, pendingEnded},
        {"user record null, not promised", loginBound, "zjdh",
         R"({"isSuccess":"1","isLogin":"ok","isHasUserInfo":"0","userInfo":null,"retInfo":{}})",
         MallAnswerAction::Payload, 0, "", pendingEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The state is class-wide, so a new `session` object alone would still carry the login
        // left by the previous row.
        ROZavuHDUserAuthentication::resetForTesting();
        ROZavuHDUserAuthentication session;
        session.setIsLoginOK(true);
        session.setUserPhoneNumber("13800138000");
        session.setToken("T");
        const auto outcome = MallAnswerHandler(c.handling).read(session, c.busicode, c.body);
        EXPECT_EQ(outcome.action, c.action);
        EXPECT_EQ(outcome.alert.tag, c.tag);
        EXPECT_EQ(outcome.alert.text, c.text);
        // Expected for every outcome, errors and prompts included; otherwise a screen would keep
        // its busy sign after a failed request.
        EXPECT_TRUE(outcome.hideBusy);
        EXPECT_EQ(view(session), c.after);
        if (c.action == MallAnswerAction::Payload) {
            EXPECT_FALSE(outcome.retInfo.is_null());
        }
    }
}

TEST_F(MallProtocol, FailureLoginPromptAndAlertButtons) {
    ROZavuHDUserAuthentication session;
    // The last two values are what this case is about: the failure tag looked up by screen name,
    // checked as 2021 below, and one row of the screen's own that gives code 24248 the tag 3001 in
    // place of the common 1001.
    const MallAnswerHandler handler({true,
                                     true,
                                     true,
                                     true,
                                     true,
                                     mallFailureTag("ROZavuHDGiftListVC"),
                                     {{"24248", MallAnswerAction::Error, 3001}}});
    session.setIsLoginOK(true);
    session.setUserPhoneNumber("13800138000");
    // A request that brought no answer at all. It ends the pending login like an error answer
    // does, but keeps the number.
    auto failed = handler.failed(session);
    EXPECT_EQ(failed.alert.tag, 2021);
    EXPECT_EQ(failed.alert.text, S);
    EXPECT_EQ(failed.alert.buttons, std::vector<std::string>{"确认"});
    EXPECT_FALSE(session.getIsLoginOK());
    EXPECT_EQ(session.getUserPhoneNumber(), "13800138000");

    // A screen's own row comes before the common handling.
    auto row = handler.read(session, "bdlp", R"({"isSuccess":"0","retCode":"24248"})");
    EXPECT_EQ(row.alert.tag, 3001);
    // The screen's row changes the tag only; the text still comes from the return-code table.
    EXPECT_EQ(row.alert.text, "[24248]" + S);

    auto prompt = handler.loginRequired(session);
    EXPECT_EQ(prompt.alert.tag, 51);
    // The order of the buttons is part of the contract: `alertClicked` gets the index, so 0 is
    // cancel and 1 is login in the checks below.
    EXPECT_EQ(prompt.alert.buttons, (std::vector<std::string>{"取消", "登录"}));
    EXPECT_EQ(session.getUserPhoneNumber(), "");
    session.setUserPhoneNumber("13800138000");
    // With `loginPromptForgetsSession` off, the same prompt leaves the number in place.
    MallAnswerHandler({true, true, true, true, false, 0, {}}).loginRequired(session);
    EXPECT_EQ(session.getUserPhoneNumber(), "13800138000");

    int switchUser = 0;
    // Registered just before the clicks, so the count covers them alone.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "switchUser", nullptr, [&](const core::Notification&) { ++switchUser; });
    // Sets a confirmed login so that the clicks can be seen to leave it alone. Neither the login
    // prompt's buttons nor an ordinary error's button may end it; only confirming the time-out
    // alert does.
    session.setIsAuthenticate(true);
    EXPECT_EQ(handler.alertClicked(session, 51, 0), MallAlertFollowUp::Nothing);
    EXPECT_EQ(handler.alertClicked(session, 51, 1), MallAlertFollowUp::Login);
    EXPECT_EQ(handler.alertClicked(session, 1001, 0), MallAlertFollowUp::Nothing);
    EXPECT_TRUE(session.getIsAuthenticate());
    EXPECT_EQ(handler.alertClicked(session, 1500, 0), MallAlertFollowUp::TimeOutLogout);
    EXPECT_FALSE(session.getIsAuthenticate());
    EXPECT_EQ(session.getUserPhoneNumber(), "");
    // Posted once, by the time-out click. The three clicks before it must not announce a change of
    // user.
    EXPECT_EQ(switchUser, 1);
}

TEST_F(MallProtocol, ClassWideStateIsSharedAndForgettingKeepsTheHandOver) {
    ROZavuHDUserAuthentication first;
    ROZavuHDUserAuthentication second;
    // One object takes the hand-over and another is asked, since both share the class-wide state.
    // The result is a pending login, even though the dictionary says "Authenticate".
    first.rozavuSetUserPhoneNumberByLogin(core::Value(core::Dictionary{
        {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", "13800138000"}, {"token", "x"}}));
    EXPECT_TRUE(second.getIsLoginOK());
    EXPECT_EQ(second.getUserPhoneNumber(), "13800138000");
    EXPECT_EQ(second.getOldUserPhone(), "13800138000");
    // A guest's token: the hand-over takes the main application's token, not the dictionary's.
    EXPECT_EQ(second.getToken(), "Token");

    second.setUserValue("10");
    second.setIsAuthenticate(true);
    first.rozavuSetNoAuthentication();
    // Forgetting clears the confirmed login, the number, the token and the user fields, but the
    // pending flag stays true and so does the previous number. Ending the pending login is the
    // answer handler's part.
    EXPECT_EQ(view(second), (SessionView{false, true, "", "", "", "", "", "", ""}));
    EXPECT_EQ(second.getOldUserPhone(), "13800138000");

    // The home's variant leaves the previous number; a hand-over without number gives "".
    second.rozavuHomeSetUserPhoneNumberByLogin(core::Value(core::Dictionary{}));
    EXPECT_EQ(first.getUserPhoneNumber(), "");
    EXPECT_EQ(first.getOldUserPhone(), "13800138000");

    // The exception to the shared state: `Count` belongs to each object, so the second one still
    // has none. The first must return the very same dictionary, not an equal copy.
    auto count = std::make_shared<core::Dictionary>();
    first.setCount(count);
    EXPECT_EQ(first.Count(), count);
    EXPECT_EQ(second.Count(), nullptr);
}

TEST_F(MallProtocol, DisplayPictureFollowsTheSettingAtOnce) {
    ROZavuHDUserAuthentication session;
    auto& defaults = core::UserDefaults::standard();
    // A setting that was never made must count as pictures shown and so be told apart from a
    // stored 0, which hides them.
    defaults.removeObjectForKey("mallImageMode");
    EXPECT_TRUE(session.getIsDisplayPicture());
    // The same `session` object is asked again after each change, so a value remembered from the
    // first call would fail here.
    defaults.setInteger("mallImageMode", 0);
    EXPECT_FALSE(session.getIsDisplayPicture());
    defaults.setInteger("mallImageMode", 1);
    EXPECT_TRUE(session.getIsDisplayPicture());
}

TEST_F(MallProtocol, BrandNumbersAndLetters) {
    EXPECT_EQ(MallBrandCode("0"), "H");
    EXPECT_EQ(MallBrandCode("1"), "Q");
    // A number without a letter gives an empty text, not one of the known brands.
    EXPECT_EQ(MallBrandCode("2"), "R");
    EXPECT_EQ(MallBrandCode("3"), "");
    // The way back from letter to number, checked against the row for "2" above.
    EXPECT_EQ(mallBrandNumber("R"), "2");
}

}  // namespace
}  // namespace mall::frame
