/*
 * Table tests for the functions that decide what the web pages may do, with no screen, network or
 * web engine involved. Each function takes an address, and where needed the showing page, a host
 * list or a set of facts, and returns plain data that a row compares. The bridge tests go from
 * splitting a message, through building and escaping the answer, to the navigation decision that
 * joins these steps. The guide, microblog and address helper tests have the same form, and no
 * state passes between tests.
 */
#include "content/web/WebRules.h"

#include <gtest/gtest.h>

namespace content::web {
namespace {

// The payload is percent-decoded first and then cut at its colons, not parsed as JSON; the
// function is the first character of the second field. {"CODE":1:"x":"y"} gives {"CODE" and 1 as
// its first two fields, so the function is '1'. At least three fields are needed, and the second
// must not be empty.
TEST(WebRulesBridge, PayloadsTable) {
    struct Case {
        const char* url;
        bool message;
        char function;
    };
    const Case cases[] = {
        {"mobilefunc:%7B%22CODE%22%3A1%3A%22x%22%3A%22y%22%7D", true, '1'},
        {"mobilefunc:%7B%22CODE%22%3A2%3A%22x%22%7D", true, '2'},
        {"mobilefunc:%7B%22CODE%22%3A3%3A%22x%22%7D", true, '3'},
        {"mobilefunc:%7B%22CODE%22%3A4%3A%22x%22%7D", true, '4'},
        {"mobilefunc:%7B%22CODE%22%3A5%3A%22x%22%7D", true, '5'},
        {"mobilefunc:%7B%22CODE%22%3A6%3A%22x%22%7D", true, '6'},
        {"mobilefunc:%7B%22CODE%22%3A7%3A%22x%22%7D", true, '7'},
        {"mobilefunc:a%3Ab%3Ac", true, 'b'},
        {"mobilefunc:a%3A%22q%3Ac", true, '"'},
        // Unescaped colons are fields too.
        {"mobilefunc:{\"CODE\":1:\"x\"}", true, '1'},
        // UTF-8 fields.
        {"mobilefunc:%E4%B8%AD%3A1%3A%E6%96%87", true, '1'},
        // Two fields, an empty second field, no payload, another scheme.
        {"mobilefunc:%7B%22CODE%22%3A1%7D", false, 0},
        {"mobilefunc:a%3A%3Ac", false, 0},
        {"mobilefunc:", false, 0},
        {"mobilefunc", false, 0},
        {"http://localhost/x:1:2", false, 0},
        {"MOBILEFUNC:a%3A1%3Ac", false, 0},
        // Bad escapes and bytes that are not UTF-8.
        {"mobilefunc:a%3A1%3Ac%", false, 0},
        {"mobilefunc:a%3A1%3Ac%4", false, 0},
        {"mobilefunc:a%3A1%3A%ZZ", false, 0},
        {"mobilefunc:a%3A1%3A%FF", false, 0},
        {"mobilefunc:a%3A1%3A%E4%B8", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto m = parseBridgeMessage(c.url);
        ASSERT_EQ(m.has_value(), c.message);
        if (m) {
            EXPECT_EQ(m->function, c.function);
            EXPECT_GE(m->fields.size(), 3u);
        }
    }
}

// None of these values holds a character that JSON or a script string must escape, so answers
// built from them can be compared literally. Tests that need another value change their own copy.
BridgeFacts ordinaryFacts() {
    BridgeFacts f;
    f.appVersion = "2.1.0";
    f.screenWidth = 768;
    f.screenHeight = 1024;
    f.systemVersion = "6.1";
    f.phoneNumber = "13800138000";
    f.loginState = "0";
    f.token = "JSESSIONID=abc;TicketID=t1";
    return f;
}

TEST(WebRulesBridge, AnswersWithOrdinaryValuesAreTheExactScripts) {
    const BridgeFacts f = ordinaryFacts();
    const std::pair<char, const char*> cases[] = {
        {'1', R"({"RESULT":"ok","CODE":1,"APPVERSIONCODE":"2.1.0","OSTYPE":"ios"})"},
        {'2', R"({"RESULT":"ok","CODE":2,"RESLOUTION":"768*1024","SYSVERSION":"6.1"})"},
        {'3', R"({"RESULT":"ok","CODE":3,"USERPHONENUM":"13800138000","USERLOGINSTATE":"0"})"},
        {'4', R"({"RESULT":"ok","CODE":4,"TOKEN":"JSESSIONID=abc;TicketID=t1"})"},
    };
    for (const auto& [function, json] : cases) {
        SCOPED_TRACE(function);
        EXPECT_EQ(bridgeAnswer(function, f), json);
        EXPECT_EQ(invokeScript(json), std::string("mobileInvoke('") + json + "');");
    }
    // Only functions 1 to 4 have an answer here. The others give an empty optional, not an empty
    // text, so a caller has to check before dereferencing the result.
    for (char other : {'0', '5', '6', '7', 'a', '"'}) EXPECT_FALSE(bridgeAnswer(other, f));

    BridgeFacts guest = f;
    guest.phoneNumber = "";
    guest.loginState = "1";
    EXPECT_EQ(bridgeAnswer('3', guest),
              R"({"RESULT":"ok","CODE":3,"USERPHONENUM":"","USERLOGINSTATE":"1"})");
}

// Two layers of escaping apply, JSON first and the single-quoted script string second. For a"b
// JSON gives a\"b, and the script layer doubles the backslash to a\\"b; when the script runs, one
// layer comes off and valid JSON is left. An apostrophe needs only the script layer. The slash of
// a closing script tag also gets a single backslash, so the text cannot end a script element.
TEST(WebRulesBridge, ValuesAreEscapedForJsonAndTheScriptString) {
    struct Case {
        const char* token;
        const char* script;
    };
    const Case cases[] = {
        {"a\"b", R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"a\\"b"}');)"},
        {"a\\b", R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"a\\\\b"}');)"},
        {"a\nb", R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"a\\nb"}');)"},
        {"a'b", R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"a\'b"}');)"},
        {"a\xE2\x80\xA8"
         "b",
         R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"a\\u2028b"}');)"},
        {"</script>", R"(mobileInvoke('{"RESULT":"ok","CODE":4,"TOKEN":"<\/script>"}');)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        BridgeFacts f = ordinaryFacts();
        f.token = c.token;
        EXPECT_EQ(invokeScript(*bridgeAnswer('4', f)), c.script);
    }
    BridgeFacts f = ordinaryFacts();
    f.phoneNumber = "138\"00\r\n";
    EXPECT_EQ(
        invokeScript(*bridgeAnswer('3', f)),
        R"(mobileInvoke('{"RESULT":"ok","CODE":3,"USERPHONENUM":"138\\"00\\r\\n","USERLOGINSTATE":"0"}');)");
    // A raw line end never reaches the script text.
    f.phoneNumber = std::string("\x01\r\n\xE2\x80\xA9", 6);
    const std::string script = invokeScript(*bridgeAnswer('3', f));
    EXPECT_EQ(script.find_first_of("\r\n\x01"), std::string::npos);
    EXPECT_EQ(script.find("\xE2\x80\xA9"), std::string::npos);
}

TEST(WebRulesBridge, HostsTable) {
    struct Case {
        const char* page;
        const char* list;
        bool allowed;
    };
    const Case cases[] = {
        {"http://localhost:8080/pages/zone.html", "localhost", true},
        {"https://LOCALHOST/x", "localhost", true},
        {"http://wap.op.cn/a", "localhost, wap.op.cn", true},
        {"http://wap.op.cn/a", "https://wap.op.cn", false},
        {"https://wap.op.cn/a", "https://wap.op.cn", true},
        {"http://user@localhost/x", "localhost", true},
        {"http://localhost.evil.cn/x", "localhost", false},
        {"http://evil.cn/?localhost", "localhost", false},
        {"http://localhost@evil.cn/", "localhost", false},
        {"file:///localhost/x", "localhost", false},
        {"about:blank", "localhost", false},
        {"", "localhost", false},
        {"http://localhost/x", "", false},
        {"http://[::1]:8080/x", "::1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " / " + c.list);
        EXPECT_EQ(isBridgeHost(c.page, c.list), c.allowed);
    }
}

TEST(WebRulesBridge, SpecialZoneNavigation) {
    using Action = BridgeDecision::Action;
    const BridgeFacts f = ordinaryFacts();
    const std::string page = "http://localhost:8080/pages/zone-1.html";
    struct Case {
        const char* url;
        std::string page;
        Action action;
        bool allow;
    };
    // allow tells the web view whether to follow the address. An answered message is refused,
    // because its script takes the place of the navigation; sign-out, close and messages without
    // an effect are let through.
    const Case cases[] = {
        {"mobilefunc:%7B%22CODE%22%3A1%3A%22x%22%3A%22y%22%7D", page, Action::Answer, false},
        {"mobilefunc:%7B%22CODE%22%3A4%3A%22x%22%7D", page, Action::Answer, false},
        {"mobilefunc:%7B%22CODE%22%3A5%3A%22x%22%7D", page, Action::SignOut, true},
        {"mobilefunc:%7B%22CODE%22%3A6%3A%22x%22%7D", page, Action::Close, true},
        {"mobilefunc:%7B%22CODE%22%3A7%3A%22x%22%7D", page, Action::None, true},
        {"mobilefunc:%7B%22CODE%22%3A1%7D", page, Action::None, true},
        // From a foreign page nothing is answered and nothing is done.
        {"mobilefunc:%7B%22CODE%22%3A4%3A%22x%22%7D", "http://evil.cn/", Action::None, true},
        {"mobilefunc:%7B%22CODE%22%3A5%3A%22x%22%7D", "http://evil.cn/", Action::None, true},
        {"http://localhost:8080/pages/zone-2.html", page, Action::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto d = specialZoneNavigation(c.url, c.page, "localhost", f);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.allow, c.allow);
        EXPECT_EQ(d.script.empty(), c.action != Action::Answer);
    }
}

TEST(WebRulesBridge, NextPageOnlyAtTheLastCellBelowTheTotalWithNoRequestRunning) {
    // The arguments are the row, the entries held, the total and whether a request is running. Row
    // 9 is the last of 10, and 10 is below 25, so a page is due. Row -1 of an empty list would
    // pass the same arithmetic, as -1 is 0 - 1 and 0 is below 5, so it has to be refused
    // separately.
    EXPECT_TRUE(shouldRequestNextPage(9, 10, 25, false));
    EXPECT_FALSE(shouldRequestNextPage(9, 10, 25, true));
    EXPECT_FALSE(shouldRequestNextPage(8, 10, 25, false));
    EXPECT_FALSE(shouldRequestNextPage(9, 10, 10, false));
    EXPECT_FALSE(shouldRequestNextPage(24, 25, 25, false));
    EXPECT_FALSE(shouldRequestNextPage(-1, 0, 5, false));
}

TEST(WebRulesScripts, ExactTexts) {
    EXPECT_EQ(viewportScript(700),
              "document.getElementsByName(\"viewport\")[0].content = \"width=700.000000, "
              "initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no\"");
    EXPECT_EQ(startMessageScript(),
              R"(mobileInvoke('{"CODE":0,"BUSINESSNAME":"initJS","OSTYPE":"ios"}');)");
}

TEST(WebRulesGuide, MessagesTable) {
    struct Case {
        const char* url;
        bool message;
        std::optional<std::string> title;
        bool hall;
    };
    // The title is the third field without its first character and without the closing quotation
    // mark and brace, which must both be there. "Guide"} gives Guide and ""} gives an empty title,
    // but "} alone gives none, as no first character is left to drop. Whole UTF-8 characters are
    // cut: 中文"} loses 中 and keeps 文. Function 0 shows the hall button with or without a title.
    const Case cases[] = {
        // {"CODE":0,"TITLE":"营业厅查询"}
        {"mobilefunc:%7B%22CODE%22%3A0%2C%22TITLE%22%3A%22%E8%90%A5%E4%B8%9A%E5%8E%85%E6%9F%A5"
         "%E8%AF%A2%22%7D",
         true, "营业厅查询", true},
        {"mobilefunc:%7B%22CODE%22%3A1%2C%22TITLE%22%3A%22Guide%22%7D", true, "Guide", false},
        // No closing quotation mark and brace: the title stays.
        {"mobilefunc:%7B%22CODE%22%3A0%2C%22TITLE%22%3A%22Guide", true, std::nullopt, true},
        {"mobilefunc:%7B%22CODE%22%3A0%2C%22T%22%3A%22%7D", true, std::nullopt, true},
        {"mobilefunc:%7B%22CODE%22%3A0%2C%22T%22%3A%22%22%7D", true, "", true},
        {"mobilefunc:a%3A0%3A%22%7D", true, std::nullopt, true},
        {"mobilefunc:a%3A0%3A%E4%B8%AD%E6%96%87%22%7D", true, "文", true},
        {"mobilefunc:%7B%22CODE%22%3A0%7D", false, std::nullopt, false},
        {"mobilefunc:%7B%22CODE%22%3A0%3A%ZZ", false, std::nullopt, false},
        {"http://localhost/", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto m = guideMessage(c.url);
        ASSERT_EQ(m.has_value(), c.message);
        if (!m) continue;
        EXPECT_EQ(m->title, c.title);
        EXPECT_EQ(m->showHall, c.hall);
    }
}

TEST(WebRulesGuide, LinksTable) {
    using Kind = GuideLinkDecision::Kind;
    struct Case {
        const char* url;
        bool tapped;
        Kind kind;
        const char* target;
    };
    const Case cases[] = {
        {"https://www.op.cn/a", true, Kind::OpenInSystemOrAllow, "https://www.op.cn/a"},
        {"https://www.op.cn/a", false, Kind::Allow, ""},
        {"mailto:kf@op.cn", true, Kind::OpenInSystemOrAllow, "mailto:kf@op.cn"},
        {"mailto:kf@op.cn", false, Kind::Allow, ""},
        {"http://localhost:8080/pages/x.html", true, Kind::Allow, ""},
        {"http://wap.op.cn/a", false, Kind::Allow, ""},
        {"http://wap.op.cn/a", true, Kind::OpenInSystemAndRefuse, "http://wap.op.cn/a"},
        {"http://www.op.cn/a", true, Kind::OpenInSystemAndRefuse, "http://www.op.cn/a"},
        {"http://www.op.cn/a%E2%80%9Cquoted%E2%80%9D", true, Kind::OpenInSystemAndRefuse,
         "http://www.op.cn/a"},
        {"http://wap.op.cn/a%e2%80%9cq", true, Kind::OpenInSystemAndRefuse, "http://wap.op.cn/a"},
        {"www.op.cn/a", true, Kind::OpenInSystemAndRefuse, "http://www.op.cn/a"},
        // Short remainders stay in the guide.
        {"w%E2%80%9Cwww", true, Kind::Allow, ""},
        {"%E2%80%9Cwap", true, Kind::Allow, ""},
        {"wa%E2%80%9Cwap", true, Kind::OpenInSystemAndRefuse, "http://wa"},
        {"mobilefunc:%7B%22CODE%22%3A0%7D", true, Kind::Allow, ""},
        {"mobilefunc:%7B%22CODE%22%3A0%7D", false, Kind::Allow, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.tapped ? " tapped" : ""));
        const auto d = guideLinkRule(c.url, c.tapped);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.url, c.target);
    }
}

TEST(WebRulesMicroblog, AuthorisationAddress) {
    const core::Value params = core::Value::dictionary({{"client_id", "3712094856"},
                                                        {"response_type", "code"},
                                                        {"redirect_uri", "http://127.0.0.1/cb/"},
                                                        {"display", "mobile"}});
    // forcelogin=true comes first and the parameters follow in the order given, with their values
    // percent-encoded, so the slashes and colon of the redirect address stay inside its value.
    EXPECT_EQ(authorizationAddress("https://h/2/oauth2/authorize", params),
              "https://h/2/oauth2/authorize?forcelogin=true&client_id=3712094856"
              "&response_type=code&redirect_uri=http%3A%2F%2F127.0.0.1%2Fcb%2F&display=mobile");
    EXPECT_EQ(authorizationAddress("https://h/2/oauth2/authorize", core::Value()),
              "https://h/2/oauth2/authorize?forcelogin=true");
    // Only the last path segment goes, and the slash before it stays. Both paths also contain auth
    // further left, so cutting at the first match would remove too much.
    EXPECT_EQ(oauthBaseAddress("https://h:9/2/oauth2/authorize"), "https://h:9/2/oauth2/");
    EXPECT_EQ(oauthBaseAddress("https://h/auth/authorize"), "https://h/auth/");
}

TEST(WebRulesMicroblog, RedirectsTable) {
    using Kind = RedirectDecision::Kind;
    const std::string redirect = "http://127.0.0.1/cb/";
    const std::string base = "https://h/2/oauth2/";
    struct Case {
        std::string url;
        Kind kind;
        const char* code;
    };
    // An address counts as the return address if it begins with the redirect, or with the base
    // directly followed by the redirect. There an error wins over a code, and having neither means
    // refuse. A redirect inside another host's query does not count. An empty redirect would be a
    // prefix of every address, so the check at the end of this test expects Allow for it.
    const Case cases[] = {
        {redirect + "?code=abc%2F1", Kind::Code, "abc/1"},
        {base + redirect + "?code=xyz", Kind::Code, "xyz"},
        {redirect + "?error_code=21330&error=access_denied", Kind::Error, ""},
        {redirect + "?code=abc&error_code=21330", Kind::Error, ""},
        {redirect + "?state=1", Kind::Refuse, ""},
        {redirect, Kind::Refuse, ""},
        {base + "authorize?forcelogin=true&client_id=1", Kind::Allow, ""},
        {"https://h/login?code=abc", Kind::Allow, ""},
        {"http://evil.cn/?r=" + redirect + "&code=1", Kind::Allow, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto d = authorizationRedirect(c.url, redirect, base);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.code, c.code);
    }
    const auto error = authorizationRedirect(
        redirect +
            "?error=access_denied&error_code=21330&error_description=user%20denied&"
            "error_uri=%2Foauth2%2Fauthorize",
        redirect, base);
    EXPECT_EQ(error.error, core::Value::dictionary({{"error", "access_denied"},
                                                    {"error_uri", "/oauth2/authorize"},
                                                    {"error_code", "21330"},
                                                    {"error_description", "user denied"}}));
    // Without a return address nothing is taken over.
    EXPECT_EQ(authorizationRedirect(redirect + "?code=1", "", base).kind, Kind::Allow);
}

TEST(WebRulesUrl, HelpersTable) {
    // A space becomes %20 and not a plus sign, and decoding leaves a plus sign alone to match.
    EXPECT_EQ(percentEncode("a b/中~"), "a%20b%2F%E4%B8%AD~");
    EXPECT_EQ(percentDecode("a%20b%2F%E4%B8%AD+"), "a b/中+");
    EXPECT_FALSE(percentDecode("%G0"));
    // The first of two equal names wins, so a is 1. A name without = is present with an empty
    // value, a value with a bad escape is kept undecoded, and the query ends at the # sign.
    const auto q = queryParameters("http://h/p?a=1&b=x%20y&a=2&c&d=%ZZ#frag=1");
    EXPECT_EQ(q.at("a"), "1");
    EXPECT_EQ(q.at("b"), "x y");
    EXPECT_EQ(q.at("c"), "");
    EXPECT_EQ(q.at("d"), "%ZZ");
    EXPECT_EQ(q.count("frag"), 0u);
    for (const char* ok : {"http://h/x", "HTTPS://h/"}) EXPECT_TRUE(isLoadablePageURL(ok)) << ok;
    for (const char* bad :
         {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://h/", "h/x", "http://"})
        EXPECT_FALSE(isLoadablePageURL(bad)) << bad;
}

}  // namespace
}  // namespace content::web
