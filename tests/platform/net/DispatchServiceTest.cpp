// The dispatch stand-in as the client's screens meet it: the signed payment page and the
// page its form leads to, the ID-picture upload's checks, and pages that stay inside their
// folder.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Codec.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using net::HttpRequest;

class DispatchServiceTest : public DispatchFixture {};

TEST_F(DispatchServiceTest, PaymentPageShowsASignedRequestAndRefusesAnUnsignedOne) {
    const std::string merc = "427163058416370", sn = "S20130101", mobile = "13800000000",
                      money = "50.00";
    // The signature covers the bare values joined without separators in the order merc, sn,
    // mobile, money, then the suffix. The query below lists them in another order, which does not
    // matter, but changing the order here gives another digest and a 403.
    const std::string ha =
        core::Codec::md5Hex(merc + sn + mobile + money + standin::DispatchService::kPaymentSuffix);
    const std::string query = "/payment/wuxian_center.jsp?mobile=" + mobile + "&money=" + money +
                              "&merc=" + merc + "&sn=" + sn + "&ha=";
    struct Case {
        std::string signature;
        long status;
        const char* shown;
    };
    for (const Case& c : {Case{ha, 200, "请确认充值信息"}, Case{"0000", 403, "签名错误"}}) {
        SCOPED_TRACE(c.signature);
        const auto result = run(HttpRequest::get(https(query + c.signature)));
        EXPECT_EQ(result.response.status, c.status);
        EXPECT_NE(result.response.body.find(c.shown), std::string::npos);
        // Checked for both rows: the refusal page also has to show the mobile number.
        EXPECT_NE(result.response.body.find("<span id=\"mobile\">13800000000</span>"),
                  std::string::npos);
    }
}

// Pays on the payment page as a browser does: the page's form, its hidden fields as they come
// and with one changed on the way, posted to the form's address as the form says.
TEST_F(DispatchServiceTest, PaymentPageFormLeadsToAPagePayingOrRefusingThePayment) {
    const std::string merc = "427163058416370", sn = "P800001", mobile = "13800138000",
                      money = "50.00";
    const std::string ha =
        core::Codec::md5Hex(merc + sn + mobile + money + standin::DispatchService::kPaymentSuffix);
    const auto page = run(
        HttpRequest::get(https("/payment/wuxian_center.jsp?mobile=" + mobile + "&money=" + money +
                               "&merc=" + merc + "&sn=" + sn + "&ha=" + ha)));
    ASSERT_EQ(page.response.status, 200);
    // A reference is enough because `page` lives to the end of the test. The match and the
    // iterators below point into this string, so it must not be a temporary.
    const std::string& html = page.response.body;
    std::smatch form;
    ASSERT_TRUE(
        std::regex_search(html, form, std::regex(R"re(<form action="([^"]+)" method="post">)re")))
        << html;
    // Copied out as a string of its own. It is a path, since `https` and `http` put the scheme,
    // host and port in front of it.
    const std::string action = form[1];
    using Fields = std::vector<std::pair<std::string, std::string>>;
    Fields fields;
    // Kept in a named variable because the iterator stores a pointer to the regex. A name needs at
    // least one character while a value may be empty.
    const std::regex hidden(R"re(<input type="hidden" name="([^"]+)" value="([^"]*)">)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), hidden);
         it != std::sregex_iterator(); ++it)
        fields.emplace_back((*it)[1], (*it)[2]);
    const Fields expected = {
        {"mobile", mobile}, {"money", money}, {"merc", merc}, {"sn", sn}, {"ha", ha}};
    // Compares vectors, so the order of the hidden fields counts too, and a missing, extra or
    // repeated field fails.
    EXPECT_EQ(fields, expected);

    struct Case {
        const char* changed;
        const char* to;
        long status;
        const char* shown;
    };
    // The empty name matches no field, so the first row posts the form untouched. The second
    // raises money from 50.00 to 500.00 but keeps the `ha` signed for 50.00, so the digest no
    // longer fits and the answer is 403.
    for (const Case& c :
         {Case{"", "", 200, "<h1>交费成功</h1>"}, Case{"money", "500.00", 403, "<h1>交费失败</h1>"},
          Case{"ha", "0000", 403, "签名错误，请重新发起充值"}}) {
        SCOPED_TRACE(c.changed);
        auto sent = fields;
        for (auto& [name, value] : sent)
            if (name == c.changed) value = c.to;
        const auto paid = run(HttpRequest::formPost(https(action), sent));
        EXPECT_EQ(paid.response.status, c.status);
        EXPECT_NE(paid.response.body.find(c.shown), std::string::npos) << paid.response.body;
        // A leftover `${` would mean that a template placeholder reached the page unfilled, on
        // success or refusal.
        EXPECT_EQ(paid.response.body.find("${"), std::string::npos) << paid.response.body;
    }
    // What the paid page shows of the payment.
    const auto paid = run(HttpRequest::formPost(https(action), fields));
    // This is the second post of the same signed fields, after the first row above, so the service
    // has to accept a repeated payment with the same `sn`.
    EXPECT_NE(paid.response.body.find("您的交费已成功"), std::string::npos);
    EXPECT_NE(paid.response.body.find("<span id=\"money\">50.00</span>"), std::string::npos);
    EXPECT_NE(paid.response.body.find("<span id=\"sn\">P800001</span>"), std::string::npos);
    // The payment site is HTTPS only.
    EXPECT_EQ(run(HttpRequest::formPost(http(action), fields)).response.status, 404);
}

TEST_F(DispatchServiceTest, IdPictureUploadNeedsItsFlagAndBothPictures) {
    // Builds the multipart body by hand. Each delimiter is two dashes plus the declared boundary:
    // eight dashes and `abcdefg` in the header become ten dashes here, and the last one ends in
    // two more. The literals must hold no zero byte, which would cut them short, and a hex escape
    // must not be followed by a hex digit, which it would swallow.
    auto body = [](bool second) {
        std::string b =
            "\r\n----------abcdefg\r\nContent-Disposition:form-data;name=\"xmlKey\"\r\n"
            "\r\n<Custmsg><ProvinceCode>11</ProvinceCode><IDItemRange>13800138000"
            "</IDItemRange></Custmsg>\r\n----------abcdefg\r\nContent-Disposition:"
            "form-data;name=\"Picture1\"\r\n\r\n\x89PNG\r\n\x1a\nP1";
        if (second)
            b += "\r\n----------abcdefg\r\nContent-Disposition:form-data;name="
                 "\"Picture2\"\r\n\r\n\xff\xd8\xffP2";
        return b + "\r\n----------abcdefg--\r\n";
    };
    struct Case {
        const char* flag;
        bool both;
        long status;
    };
    for (const Case& c : {Case{"upload", true, 200}, Case{"delete", true, 200},
                          Case{"upload", false, 400}, Case{"other", true, 400}}) {
        SCOPED_TRACE(std::string(c.flag) + (c.both ? " both" : " one"));
        // The flag travels as a parameter of the content type, not as a form field, so the request
        // needs `rawPost` with a type written out in full.
        const std::string type =
            std::string("multipart/form-data;Opt_Flag=") + c.flag + "; boundary=--------abcdefg";
        EXPECT_EQ(run(HttpRequest::rawPost(https("/Authentication/work"), body(c.both), type))
                      .response.status,
                  c.status);
    }
}

TEST_F(DispatchServiceTest, PagesAndPicturesStayInsideTheirFolders) {
    // `%2F` keeps the slashes from splitting the path before the server decodes it: the first
    // entry becomes `/pages/../../subscribers.json`, and `%2E%2E` becomes `..`.
    for (const char* path : {"/pages/..%2F..%2Fsubscribers.json", "/pictures/..%2Fpages%2Ffaq.html",
                             "/pages/%2E%2E"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(run(HttpRequest::get(http(path))).response.status, 404);
    }
    // An ordinary page is still served, so the 404s for `/pages/` above do not come from a missing
    // route.
    EXPECT_EQ(run(HttpRequest::get(http("/pages/faq.html"))).response.header("Content-Type"),
              "text/html;charset=utf-8");
}

}  // namespace

namespace {

TEST_F(DispatchServiceTest, GuideFaqAndBridgeReportAtTheOperatorsPaths) {
    using standin::DispatchService;
    const auto guide = run(HttpRequest::get(http(DispatchService::kGuidePath)));
    EXPECT_EQ(guide.response.status, 200);
    EXPECT_NE(guide.response.body.find("mobilefunc:"), std::string::npos);
    // Its outside links lead to the stand-in itself.
    EXPECT_NE(guide.response.body.find("\"http://localhost:" + std::to_string(server_->httpPort()) +
                                       "/pages/outside.html?channel=wap\""),
              std::string::npos);
    EXPECT_EQ(guide.response.body.find("${"), std::string::npos);
    const auto faq = run(HttpRequest::get(http(DispatchService::kFaqPath)));
    EXPECT_EQ(faq.response.status, 200);
    EXPECT_NE(faq.response.body.find("常见问题"), std::string::npos);
    EXPECT_EQ(run(HttpRequest::get(http("/zone/report?answer=x"))).response.status, 204);
    // The operator's pages are plain HTTP only.
    EXPECT_EQ(run(HttpRequest::get(https(DispatchService::kGuidePath))).response.status, 404);
}

TEST_F(DispatchServiceTest, AuthorizePageOffersACodeAndARefusalOrRedirectsAnError) {
    // Fills only the method, path and target, with the query carried in `target` alone. `path` has
    // to be set first because `target` is built from it.
    auto ask = [](const std::string& query) {
        standin::HttpRequest r;
        r.method = "GET";
        r.path = standin::DispatchService::kAuthorizePath;
        r.target = r.path + "?" + query;
        return r;
    };
    standin::DispatchService& dispatch = server_->dispatch();
    const auto page = dispatch.answer(
        ask("forcelogin=true&client_id=3712094856&response_type=code&redirect_uri=http%3A%2F%2F127."
            "0.0.1%2Fcb%2F&display=mobile"));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("href=\"http://127.0.0.1/cb/?code=SZCODE"), std::string::npos);
    // The ampersand is expected as `&amp;` because the address stands inside the page's HTML,
    // whereas the redirect below carries its address in a header.
    EXPECT_NE(page.body.find("http://127.0.0.1/cb/?error=access_denied&amp;error_code=21330"),
              std::string::npos);
    // This query has no `client_id`, yet its return address is usable, so the error goes back
    // there by redirect instead of being shown as a page.
    const auto error =
        dispatch.answer(ask("response_type=code&redirect_uri=http%3A%2F%2F127.0.0.1%2Fcb%2F"));
    EXPECT_EQ(error.status, 302);
    // Stops the test before `headers[0]` would read from an empty list.
    ASSERT_FALSE(error.headers.empty());
    // `rfind` with position 0 tests for a prefix, so more parameters may follow. The address has
    // to be in the first header, so a header added ahead of it breaks this check.
    EXPECT_EQ(error.headers[0].second.rfind("http://127.0.0.1/cb/?error=invalid_request", 0), 0u);
    // A return address that is not a web address is refused.
    EXPECT_EQ(
        dispatch.answer(ask("client_id=1&response_type=code&redirect_uri=javascript%3Ax")).status,
        400);
}

}  // namespace
