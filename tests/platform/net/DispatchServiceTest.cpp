// The dispatch stand-in as the client's screens meet it: the signed payment page, the
// ID-picture upload's checks, and pages that stay inside their folder.
#include <string>

#include "platform/core/Codec.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using net::HttpRequest;

class DispatchServiceTest : public DispatchFixture {};

TEST_F(DispatchServiceTest, PaymentPageShowsASignedRequestAndRefusesAnUnsignedOne) {
    const std::string merc = "427163058416370", sn = "S20130101", mobile = "13800000000",
                      money = "50.00";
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
        EXPECT_NE(result.response.body.find("<span id=\"mobile\">13800000000</span>"),
                  std::string::npos);
    }
}

TEST_F(DispatchServiceTest, IdPictureUploadNeedsItsFlagAndBothPictures) {
    auto body = [](bool second) {
        std::string b = "\r\n----------abcdefg\r\nContent-Disposition:form-data;name=\"xmlKey\"\r\n"
                        "\r\n<Custmsg><ProvinceCode>11</ProvinceCode><IDItemRange>13800138000"
                        "</IDItemRange></Custmsg>\r\n----------abcdefg\r\nContent-Disposition:"
                        "form-data;name=\"Picture1\"\r\n\r\n\x89PNG\r\n\x1a\nP1";
        if (second) b += "\r\n----------abcdefg\r\nContent-Disposition:form-data;name=\"Picture2\"\r\n\r\n\xff\xd8\xffP2";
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
        const std::string type =
            std::string("multipart/form-data;Opt_Flag=") + c.flag + "; boundary=--------abcdefg";
        EXPECT_EQ(run(HttpRequest::rawPost(https("/Authentication/work"), body(c.both), type))
                      .response.status,
                  c.status);
    }
}

TEST_F(DispatchServiceTest, PagesAndPicturesStayInsideTheirFolders) {
    for (const char* path : {"/pages/..%2F..%2Fsubscribers.json", "/pictures/..%2Fpages%2Ffaq.html",
                             "/pages/%2E%2E"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(run(HttpRequest::get(http(path))).response.status, 404);
    }
    EXPECT_EQ(run(HttpRequest::get(http("/pages/faq.html"))).response.header("Content-Type"),
              "text/html;charset=utf-8");
}

}  // namespace
