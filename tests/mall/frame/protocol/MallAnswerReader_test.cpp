// The shape checks every mall answer passes before a screen reads it: the nesting pre-scan
// (with the handler's outcome for a text nested past it) and the payload shapes by interface.
#include "mall/frame/protocol/MallAnswerReader.h"

#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace mall::frame {
namespace {

using Json = nlohmann::json;

std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(MallAnswerReader, DepthPreScanCountsBracketsOutsideStrings) {
    const struct {
        const char* what;
        std::string text;
        bool within;
    } cases[] = {
        {"flat", R"({"a":[1,2,{"b":"c"}]})", true},
        {"at the bound", nested(kMallMaxJsonDepth), true},
        {"one past the bound", nested(kMallMaxJsonDepth + 1), false},
        {"objects past the bound", std::string(65, '{'), false},
        {"brackets inside a string", "[\"" + nested(1000) + "\"]", true},
        {"an escaped quote keeps the string open", R"(["a\"[[[[)" + std::string(100, '[') + R"("])",
         true},
        {"an escaped backslash ends it", R"(["a\\")" + nested(100), false},
        {"unbalanced closers", std::string(1000, ']') + nested(3), true},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mallJsonWithinBounds(c.text), c.within);
    }
}

// 10,000 levels overflowed the stack when the payload was copied to the screen (an interface
// read tolerantly, whose payload has no shape to refuse); the answer is now no JSON at all, and
// every screen shows the failure alert for it.
TEST(MallAnswerReader, NestingPastTheBoundIsAnUnreadableAnswer) {
    core::RunLoop::main();
    testsupport::TempDir home("mall-reader");
    core::AppPaths::setHomeForTesting(home.path());
    ROZavuHDUserAuthentication::resetForTesting();
    ROZavuHDUserAuthentication session;
    for (std::size_t depth : {std::size_t{65}, std::size_t{10000}, std::size_t{200000}}) {
        SCOPED_TRACE(depth);
        const std::string body =
            R"({"isSuccess":"1","isLogin":"ok","retInfo":)" + nested(depth) + "}";
        EXPECT_FALSE(MallAnswer::parse(body).isJson);
        const auto outcome = MallAnswerHandler().read(session, "yfcx", body);
        EXPECT_EQ(outcome.action, MallAnswerAction::Error);
        EXPECT_EQ(outcome.alert.tag, kMallErrorAlertTag);
        EXPECT_EQ(outcome.alert.text, kMallStandardText);
    }
    ROZavuHDUserAuthentication::resetForTesting();
    core::AppPaths::setHomeForTesting({});
}

// A body whose "retInfo" is a list of `rows` copies of `row`: 4 + rows × (values of a row)
// values (the answer, its "isSuccess" and "isLogin" texts, the list).
std::string listBody(std::size_t rows, const std::string& row) {
    std::string body = R"({"isSuccess":"1","isLogin":"ok","retInfo":[)";
    body.reserve(body.size() + rows * (row.size() + 1) + 2);
    for (std::size_t i = 0; i < rows; ++i) {
        if (i > 0) body += ',';
        body += row;
    }
    return body + "]}";
}

TEST(MallAnswerReader, ValuePreScanCountsValuesNotKeys) {
    const struct {
        const char* what;
        std::string text;
        std::size_t values;  // exactly what the text holds
    } cases[] = {
        {"one number", "12", 1},
        {"literals and numbers", "[true,false,null,-1.5e3,0]", 6},
        {"keys are not values", R"({"a":1,"b":"x","c":{}})", 4},
        {"white space around a key's colon", "{ \"a\" :\n\"b\" , \"c\"\t: [ 1 , 2 ] }", 5},
        {"a last string value", R"(["a","b"])", 3},
        {"brackets, colons and commas inside strings", R"(["[{:,}]","\"{"])", 3},
        {"empty containers", "[{},[],{}]", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(mallJsonWithinBounds(c.text, kMallMaxJsonDepth, c.values));
        EXPECT_FALSE(mallJsonWithinBounds(c.text, kMallMaxJsonDepth, c.values - 1));
        // The count agrees with the tree the library builds.
        std::size_t built = 0;
        const Json tree = Json::parse(c.text, [&](int, Json::parse_event_t event, Json&) {
            built += event == Json::parse_event_t::value ||
                     event == Json::parse_event_t::object_start ||
                     event == Json::parse_event_t::array_start;
            return true;
        });
        EXPECT_FALSE(tree.is_discarded());
        EXPECT_EQ(built, c.values);
    }
}

// The bound on values keeps the tree of any answer the byte bound admits near 32 MB: one
// 8.3 MB answer of 2 million empty objects built some 280 MB. An answer past the bound is read
// as no answer at all, and every screen shows the failure alert for it.
TEST(MallAnswerReader, ValuesPastTheBoundAreAnUnreadableAnswer) {
    core::RunLoop::main();
    testsupport::TempDir home("mall-reader-values");
    core::AppPaths::setHomeForTesting(home.path());
    ROZavuHDUserAuthentication::resetForTesting();
    ROZavuHDUserAuthentication session;
    const struct {
        const char* what;
        std::string body;
        bool read;
    } cases[] = {
        {"at the bound", listBody(kMallMaxJsonValues - 4, "0"), true},
        {"one past the bound", listBody(kMallMaxJsonValues - 3, "0"), false},
        {"members at the bound", listBody((kMallMaxJsonValues - 4) / 2, R"({"a":{}})"), true},
        {"members past the bound", listBody((kMallMaxJsonValues - 4) / 2 + 1, R"({"a":{}})"),
         false},
        {"2 million empty objects", listBody(2'000'000, "{}"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = MallAnswer::parse(c.body);
        EXPECT_EQ(answer.isJson, c.read);
        const auto outcome = MallAnswerHandler().read(session, "yfcx", c.body);
        if (c.read) {
            EXPECT_EQ(outcome.action, MallAnswerAction::Payload);
        } else {
            EXPECT_EQ(outcome.action, MallAnswerAction::Error);
            EXPECT_EQ(outcome.alert.tag, kMallErrorAlertTag);
            EXPECT_EQ(outcome.alert.text, kMallStandardText);
        }
    }
    ROZavuHDUserAuthentication::resetForTesting();
    core::AppPaths::setHomeForTesting({});
}

// A read that runs out of memory part way (the library's reader throws at the n-th value) frees
// the tree it built so far and is an answer that could not be read, at any point of the build.
TEST(MallAnswerReader, ATreeThatFailsToBuildIsFreedAndReadAsNoAnswer) {
    core::RunLoop::main();
    testsupport::TempDir home("mall-reader-build");
    core::AppPaths::setHomeForTesting(home.path());
    ROZavuHDUserAuthentication::resetForTesting();
    ROZavuHDUserAuthentication session;
    const std::string body =
        R"({"isSuccess":"1","retInfo":{"wareId":"W1","wareName":"礼品","rows":)" +
        listBody(300, R"({"a":[1,{"b":"文字很长的一段说明文字很长的一段说明"}],"c":{}})") + "}}";
    for (std::size_t failAt :
         {std::size_t{1}, std::size_t{4}, std::size_t{700}, std::size_t{1800}}) {
        SCOPED_TRACE(failAt);
        MallAnswer::setBuildFailureForTesting(failAt);
        EXPECT_FALSE(MallAnswer::parse(body).isJson);
        const auto outcome = MallAnswerHandler().read(session, "lpxqym", body);
        EXPECT_EQ(outcome.action, MallAnswerAction::Error);
        EXPECT_EQ(outcome.alert.tag, kMallErrorAlertTag);
        EXPECT_EQ(outcome.alert.text, kMallStandardText);
    }
    MallAnswer::setBuildFailureForTesting(0);
    EXPECT_TRUE(MallAnswer::parse(body).isJson);
    ROZavuHDUserAuthentication::resetForTesting();
    core::AppPaths::setHomeForTesting({});
}

Json giftRows(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back({{"wareId", "W" + std::to_string(i)}, {"wareName", "礼品"}});
    return rows;
}

TEST(MallAnswerReader, PayloadShapesByInterface) {
    const std::string page20 = R"({"busicode":"lpxlcxlpjk","pageNum":20,"pageNo":2})";
    const Json address = {{"addressId", "A1"},
                          {"receiverName", "张三"},
                          {"receiverTel", "13800138000"},
                          {"receiverAddress", "一号"}};
    auto without = [](Json record, const char* key) {
        record.erase(key);
        return record;
    };
    auto with = [](Json record, const char* key, Json value) {
        record[key] = std::move(value);
        return record;
    };
    auto pictures = [](int n) {
        Json list = Json::array();
        for (int i = 0; i < n; ++i) list.push_back({{"fileName", "p.jpg"}});
        return list;
    };
    const Json gift = {{"wareId", "W1"}, {"wareName", "充电宝"}};
    const struct {
        const char* what;
        const char* busicode;
        Json retInfo;
        std::string bean;
        bool accepted;
    } cases[] = {
        // Gift pages: a list, or a record holding it; at most the rows asked for.
        {"a page", "lpxlcxlpjk", giftRows(20), page20, true},
        {"a page in its holder", "lppplb", {{"wareInfoDTOList", giftRows(3)}}, page20, true},
        {"an empty page", "lpssjk", Json::array(), page20, true},
        {"more rows than asked", "lpxlcxlpjk", giftRows(21), page20, false},
        {"100,000 rows", "bdlp", giftRows(100000), page20, false},
        {"a holder without its list", "lppplb", Json::object(), page20, false},
        {"no list", "lpxlcxlpjk", nullptr, page20, false},
        {"text for a list", "wndhlp", "", page20, false},
        {"a number as a name", "sclb", Json::array({with(gift, "wareName", 123456789)}), page20,
         false},
        {"a gift without its id", "sclb", Json::array({without(gift, "wareId")}), page20, false},
        {"a ranking page of twenty", "lpph", giftRows(20), "{}", true},
        {"a ranking page of 21", "lpph", giftRows(21), "{}", false},
        {"recommendations unpaged", "lptj", giftRows(int(kMallMaxListRows)), "{}", true},
        {"recommendations past the bound", "lptj", giftRows(int(kMallMaxListRows) + 1), "{}",
         false},
        // Records.
        {"addresses", "cxshdz", Json::array({address, address}), "{}", true},
        {"a null telephone", "cxshdz", Json::array({with(address, "receiverTel", nullptr)}), "{}",
         false},
        {"an array as an address", "cxshdz",
         Json::array({with(address, "receiverAddress", Json::array({"一号"}))}), "{}", false},
        {"a placed order", "ddqr", {{"ordSeq", "O0001"}}, "{}", true},
        {"an empty record for a placed order", "ddqr", Json::object(), "{}", false},
        {"a number as the order number", "ddqr", {{"ordSeq", 12345}}, "{}", false},
        {"an empty order number", "ddqr", {{"ordSeq", ""}}, "{}", false},
        {"an order list row without number", "ddcx", Json::array({Json::object()}), "{}", false},
        {"an order's detail", "ddxq", {{"subOrdInfoBeans", Json::array()}}, "{}", true},
        {"an order's detail as text", "ddxq", "O1", "{}", false},
        {"a gift", "lpxqym", gift, "{}", true},
        {"a gift as null", "lpxqym", nullptr, "{}", false},
        {"a gift without a name", "lpxqym", without(gift, "wareName"), "{}", false},
        {"a gift with 900 pictures", "lpxqym",
         with(gift, "wareImages", pictures(int(kMallMaxGiftPictures))), "{}", true},
        {"a gift with 901 pictures", "lpxqym",
         with(gift, "wareImages", pictures(int(kMallMaxGiftPictures) + 1)), "{}", false},
        {"a gift's parameters", "lpxqym", {{"htmlDesc", "<p>参数</p>"}}, R"({"switchPara":2})",
         true},
        {"parameters where the gift was asked", "lpxqym", {{"htmlDesc", "<p>参数</p>"}},
         R"({"switchPara":3})", false},
        {"brands", "lppptj", Json::array({{{"wareBrandId", "B1"}, {"wareBrandName", "星光"}}}),
         "{}", true},
        {"a brand without name", "lppptj", Json::array({{{"wareBrandId", "B1"}}}), "{}", false},
        // Interfaces the screens read tolerantly, with the defaults their pages give.
        {"a delivery fee without its value", "yfcx", Json::object(), "{}", true},
        {"a user record as text", "hqyhxx", "", "{}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mallPayloadAccepted(c.busicode, c.retInfo, c.bean), c.accepted);
    }
}

TEST(MallAnswerReader, AdvertisementsPastTheirBoundAreRefused) {
    auto names = [](std::size_t n) {
        Json list = Json::array();
        for (std::size_t i = 0; i < n; ++i) list.push_back("ad" + std::to_string(i) + ".jpg");
        return list;
    };
    auto record = [&](std::size_t n, std::size_t links) {
        return Json{{"adFileNames", names(n)}, {"adUrls", names(links)}};
    };
    // `n` copies of one row, made at once (a row built from its members each time took most
    // of the case's time).
    auto rows = [&](std::size_t n) {
        return Json(n, Json{{"adFileNames", "a.jpg"}, {"adUrls", ""}});
    };
    const std::size_t bound = kMallMaxAdverts;
    const struct {
        const char* what;
        Json retInfo;
        bool accepted;
    } cases[] = {
        {"a record at the bound", record(bound, bound), true},
        {"a record one above", record(bound + 1, bound), false},
        {"links one above", record(3, bound + 1), false},
        {"a record of 100,000 names", record(100000, 0), false},
        {"rows at the bound", rows(bound), true},
        {"rows one above", rows(bound + 1), false},
        {"100,000 rows", rows(100000), false},
        {"rows whose lists add up past it", Json::array({record(bound, 0), record(1, 0)}), false},
        {"100,000 rows that are not records", Json(std::vector<int>(100000, 1)), false},
        {"no advertisements", Json::object(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mallPayloadAccepted("sygg", c.retInfo, "{}"), c.accepted);
    }
}

// Ids come as JSON numbers or texts and both are read; names, telephone numbers and
// addresses are texts, and ids are refused in any other kind.
TEST(MallAnswerReader, IdsAsNumberOrTextNamesAsText) {
    const Json gift = {{"wareId", "W1"}, {"wareName", "充电宝"}};
    const Json brand = {{"wareBrandId", "B1"}, {"wareBrandName", "星光"}};
    const Json kind = {{"bigKindId", "1001"}, {"bigKindName", "数码"}};
    const Json address = {{"addressId", "A1"},
                          {"receiverName", "张三"},
                          {"receiverTel", "13800138000"},
                          {"receiverAddress", "一号"}};
    const struct {
        const char* busicode;
        Json record;
        bool listed;  // the payload is a list of such records
        const char* key;
        bool id;
    } members[] = {
        {"lpxqym", gift, false, "wareId", true},
        {"lptj", gift, true, "wareId", true},
        {"lppptj", brand, true, "wareBrandId", true},
        {"lpdzxlcqjk", kind, true, "bigKindId", true},
        {"cxshdz", address, true, "addressId", true},
        {"lpxqym", gift, false, "wareName", false},
        {"lppptj", brand, true, "wareBrandName", false},
        {"lpdzxlcqjk", kind, true, "bigKindName", false},
        {"cxshdz", address, true, "receiverName", false},
        {"cxshdz", address, true, "receiverTel", false},
        {"cxshdz", address, true, "receiverAddress", false},
    };
    // An id goes back as it came; one that no 64-bit integer holds (as a number it has lost
    // its digits or can only go back as a text) is out of shape.
    const struct {
        const char* what;
        Json value;
        bool forId, forName;
    } forms[] = {
        {"text", "1001", true, true},
        {"whole number", 1001, true, false},
        {"floating number", 1001.5, true, false},
        {"array", Json::array({1001}), false, false},
        {"object", {{"id", 1001}}, false, false},
        {"null", nullptr, false, false},
        {"boolean", true, false, false},
        {"2^63-1 as number", Json::parse("9223372036854775807"), true, false},
        {"2^63-1 as text", "9223372036854775807", true, true},
        {"-2^63 as number", Json::parse("-9223372036854775808"), true, false},
        {"-2^63 as text", "-9223372036854775808", true, true},
        {"2^63 as number", Json::parse("9223372036854775808"), false, false},
        {"2^63 as text", "9223372036854775808", false, true},
        {"-2^63-1 as number", Json::parse("-9223372036854775809"), false, false},
        {"-2^63-1 as text", "-9223372036854775809", false, true},
        {"2^64-1 as number", Json::parse("18446744073709551615"), false, false},
        {"30 digits as number", Json::parse("123456789012345678901234567890"), false, false},
        {"30 digits as text", "123456789012345678901234567890", false, true},
        {"30 digits and a letter", "123456789012345678901234567890A", true, true},
        {"whole floating number past 2^63", 1e20, false, false},
    };
    for (const auto& m : members) {
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(m.busicode) + " " + m.key + " as " + f.what);
            Json record = m.record;
            record[m.key] = f.value;
            const Json payload = m.listed ? Json::array({record}) : record;
            EXPECT_EQ(mallPayloadAccepted(m.busicode, payload, "{}"), m.id ? f.forId : f.forName);
            if (!m.id) continue;
            // What goes back to the server: the id as it came, kind and all, or nothing.
            const Json back = mallIdMember(record, m.key);
            EXPECT_EQ(back, f.forId ? f.value : Json(""));
            EXPECT_EQ(back.type(), f.forId ? f.value.type() : Json::value_t::string);
        }
    }
}

// Ids also go back from payloads whose records no shape lists (the exchange check's gift and
// address, an added address, an order's gifts): wherever such an id stands, one that no 64-bit
// integer holds refuses the payload, and one at the bound passes.
TEST(MallAnswerReader, IdsPastSixtyFourBitsAnywhereInAPayload) {
    const Json at = Json::parse("9223372036854775807");
    const Json past = Json::parse("9223372036854775808");
    auto exchange = [](const Json& id) {
        return Json{{"wareInfo", {{"wareId", id}, {"wareName", "充电宝"}}},
                    {"userCurAddr", {{"addressId", "A1"}}},
                    {"sessionKey", "K"}};
    };
    auto order = [](const Json& id) {
        return Json{{"ordSeq", "O1"},
                    {"subOrders", Json::array({{{"wareId", "W1"}}, {{"wareId", id}}})}};
    };
    const struct {
        const char* what;
        const char* busicode;
        Json payload;
        bool accepted;
    } cases[] = {
        {"exchange check's gift at the bound", "zjdh", exchange(at), true},
        {"exchange check's gift past it", "zjdh", exchange(past), false},
        {"exchange check's gift, 30 digits as text", "zjdh",
         exchange("123456789012345678901234567890"), false},
        {"exchange check's address past it", "zjdh",
         Json{{"wareInfo", {{"wareId", "W1"}}}, {"userCurAddr", {{"addressId", past}}}}, false},
        {"added address at the bound", "tjshdz", Json{{"addressId", "-9223372036854775808"}},
         true},
        {"added address past it", "tjshdz", Json{{"addressId", "-9223372036854775809"}}, false},
        {"order's gift at the bound", "ddxq", order(at), true},
        {"order's gift, 30 digits as number", "ddxq",
         order(Json::parse("123456789012345678901234567890")), false},
        {"a name past the bound is no id", "zjdh",
         Json{{"wareInfo", {{"wareId", "W1"}, {"wareName", "9223372036854775808"}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mallPayloadAccepted(c.busicode, c.payload, "{}"), c.accepted);
    }
}

}  // namespace
}  // namespace mall::frame
