// The table-family operations with codecs of their own (package usage, content search, the
// after-login report) through the stand-in.
#include <gtest/gtest.h>

#include "interface/direct/iface_direct.h"
#include "tests/interface/op_table_fixture.h"

using namespace table_test;

namespace {

// Checks operations whose answers hold their fields beside the header instead of in a body member.
// Texts are compared as C strings and lists are followed from the answer itself. The server's
// overrides, kept per interface code, switch one operation from its normal answer to a broken and
// then a refused one. The code is read from the request's Code header, since the body does not
// name the operation.
class OwnCodecOperations : public TableOperationTest {};

}  // namespace

// Queries the same code three times; each setting replaces the one before it, so the order of the
// steps decides which answer is read.
TEST_F(OwnCodecOperations, PackageUsageReadsItsCategories) {
    call(iface_query_package_usage, iface_query_package_usage_free, header("2801"),
         [](PackageUsageAnswer& a) {
             EXPECT_EQ(a.header.status, 200);
             EXPECT_STREQ(a.header.messageText, "提交成功！");
             ASSERT_NE(a.voice, nullptr);
             ASSERT_NE(a.voice->totals, nullptr);
             EXPECT_STREQ(a.voice->code, "01");
             ASSERT_NE(a.SMS, nullptr);
             EXPECT_STREQ(a.SMS->totals->used, "23");
         });
    EXPECT_EQ(lastCode(), "2801");
    EXPECT_EQ(lastBody(), "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<LOC_CITY>1101</LOC_CITY>\n"
                          "<LOC_PROVINCE>11</LOC_PROVINCE>\n</ROOT>\n");

    // A reader failure is the status; a refusal reads its message code; nothing leaks.
    answerWith("2801", "<QryInfoRsp><OprTime>t</OprTime>");
    call(iface_query_package_usage, iface_query_package_usage_free, header("2801"),
         [](PackageUsageAnswer& a) {
             EXPECT_EQ(a.header.status, 6);
             // The text breaks off after a readable OprTime, yet no category may be left in the
             // answer.
             EXPECT_EQ(a.voice, nullptr);
         });
    // Set up directly because answerWith fills in just the body, while a refusal needs a response
    // code and a message code.
    standin::Override refused;
    refused.rspCode = 1;
    refused.messageCode = "7292";
    server().setOverride("2801", refused);
    call(iface_query_package_usage, iface_query_package_usage_free, header("2801"),
         [](PackageUsageAnswer& a) {
             EXPECT_EQ(a.header.status, 220);
             EXPECT_STREQ(a.header.messageCode, "7292");
         });
}

TEST_F(OwnCodecOperations, ContentSearchAndLoginReport) {
    ContentSearchRequest search{};
    // SECH_TYPE stays unfilled and is expected as an empty element. The header's number is not
    // part of this request's body.
    search.header = header("80");
    put(search.LOC_CITY, "1101");
    put(search.LOC_PROVINCE, "11");
    put(search.KEY_NAME, "夜间");
    put(search.CUR_PAGE, "1");
    call(iface_search_content, iface_search_content_free, search, [](ContentSearchAnswer& a) {
        EXPECT_EQ(a.header.status, 200);
        EXPECT_STREQ(a.TOTAL_COUNT, "3");
        ASSERT_NE(a.businessList, nullptr);
        EXPECT_STREQ(a.businessList->PRODUCT_ID, "1007");
        // One search fills two separate lists, so both are checked for the same keyword.
        ASSERT_NE(a.announcementList, nullptr);
        EXPECT_STREQ(a.announcementList->PRODUCT_NAME, "夜间流量包正式上线");
    });
    EXPECT_EQ(lastCode(), "80");
    EXPECT_EQ(lastBody(),
              "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n"
              "<KEY_NAME>夜间</KEY_NAME>\n<SECH_TYPE></SECH_TYPE>\n<CUR_PAGE>1</CUR_PAGE>\n"
              "</ROOT>\n");

    LoginReportRequest report{};
    report.header = header("69");
    put(report.STRJOIN, "a|b|c");
    call(iface_report_login, iface_report_login_free, report, [](AnswerHeader& a) {
        EXPECT_EQ(a.status, 200);
    });
    EXPECT_EQ(lastCode(), "69");
    EXPECT_EQ(server().received().back().path, "/Behavior/work");
    // Looks for the joined text alone and leaves the rest of the body open.
    EXPECT_NE(lastBody().find("a|b|c"), std::string::npos);
}
