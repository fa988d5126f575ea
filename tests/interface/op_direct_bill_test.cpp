// The itemised bill: the SMS check code (61) and the access confirmation (64) with its
// session-folder cache, the seven detail queries sent with "Code" 63 and told apart by TYP, the
// past-month cache with its purge, and the detail answers' missing-element counts.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;
namespace fs = std::filesystem;

constexpr const char* kNumber = "13800138000";
constexpr const char* kOtherNumber = "13912345678";

// The request goes out under code 64, while BIZ_CODE names 63, the code of the detail queries that
// the confirmation opens. The braces zero the record, so fields not set here are empty.
BillDetailAccessRequest access(const std::string& password, const std::string& code,
                               const std::string& number = kNumber) {
    BillDetailAccessRequest r{};
    r.header = header("64", number);
    put(r.PS, password);
    put(r.SCRTCD, code);
    put(r.EB, "0");
    put(r.BIZ_CODE, "63");
    return r;
}

// The header code is 63 for each category, so a caller picks the category through the type alone
// and must pair it with the matching entry function.
BillDetailRequest detail(const std::string& month, const std::string& type,
                         const std::string& number = kNumber) {
    BillDetailRequest r{};
    r.header = header("63", number);
    put(r.MTH, month);
    put(r.TYP, type);
    return r;
}

using Entry = void (*)(const BillDetailRequest*, BillDetailAnswer**);
using Free = void (*)(BillDetailAnswer*);

// The code is not sent to the server: it names the category's folder in the month cache, while
// type is what goes into TYP. An answer must be released with the function that belongs to its
// entry.
struct Category {
    int code;
    const char* type;
    Entry entry;
    Free release;
};
const Category kCategories[] = {
    {6301, "01", iface_query_bill_fixed_fees, iface_query_bill_fixed_fees_free},
    {6302, "02", iface_query_bill_calls, iface_query_bill_calls_free},
    {6303, "03", iface_query_bill_messages, iface_query_bill_messages_free},
    {6304, "04", iface_query_bill_data, iface_query_bill_data_free},
    {6305, "05", iface_query_bill_value_added, iface_query_bill_value_added_free},
    {6306, "06", iface_query_bill_agency_fees, iface_query_bill_agency_fees_free},
    {6307, "07", iface_query_bill_other_fees, iface_query_bill_other_fees_free},
};

// The error code overload turns a missing folder into an empty set instead of an exception. A set
// also makes the comparison independent of the order in which the directory is read.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

class BillOps : public DirectOpTest {
  protected:
    void SetUp() override {
        DirectOpTest::SetUp();
        // This makes 03 the current month for the tests that keep the date. Months are two digits
        // without a year, so 02 and 01 are past months of this year, and 04 to 12 can only mean
        // last year.
        iface_set_server_date("2026-03-15");
    }
    // The cache's files as they are on disk, once the file writer wrote what waits.
    fs::path accessCache() const {
        // The confirmation is kept under the session folder and not under the cache root, which
        // ties its life to the session. The last path part is a file, named like the folder two
        // levels above it.
        core::FileWriter::shared().flush();
        return fs::path(sessionFolder()) / "64" / kNumber / "64";
    }
    // Gives the folder of one number within one category; each stored month is a file in it, named
    // by its two digits.
    fs::path monthFolder(int code, const std::string& number = kNumber) const {
        core::FileWriter::shared().flush();
        return fs::path(cacheRoot()) / std::to_string(code) / number;
    }
    std::unique_ptr<Owned<BillDetailAnswer>> calls(const BillDetailRequest& request) {
        return run(iface_query_bill_calls, iface_query_bill_calls_free, request);
    }
};

TEST_F(BillOps, AccessWithTheSmsCodeIsKeptForTheSession) {
    // The check code has to be requested first, because the confirmation below is compared with
    // the code the server sent to this number.
    BillDetailSmsRequest smsRequest{};
    smsRequest.header = header("61");
    put(smsRequest.BIZ_CODE, "63");
    auto sms = run(iface_request_bill_detail_sms, iface_request_bill_detail_sms_free, smsRequest);
    ASSERT_EQ(head(sms->record).status, 200);
    const std::string code = smsCode(kNumber);
    ASSERT_EQ(code.size(), 6u);

    auto granted = run(iface_verify_bill_detail_access, iface_verify_bill_detail_access_free,
                       access("123456", code));
    ASSERT_EQ(head(granted->record).status, 200);
    std::vector<std::string> types;
    for (const DetailTypeItem* t = (*granted)->INFO_LIST; t; t = t->next)
        types.push_back(std::string(t->TP) + " " + t->TP_NAME);
    EXPECT_EQ(types, (std::vector<std::string>{"01 套餐及固定费", "02 通话详单", "03 短信/彩信详单",
                                               "04 上网详单", "05 增值业务扣费",
                                               "06 代收费业务扣费", "07 其他费用"}));
    EXPECT_TRUE(fs::exists(accessCache()));
    // The count is taken after the granted confirmation, so an unchanged count later proves that
    // the answer came from the stored file.
    const std::size_t sent = requestCount();

    // Any later confirmation of the number in this session is answered from the session folder.
    auto cached = run(iface_verify_bill_detail_access, iface_verify_bill_detail_access_free,
                      access("999999", "000000"));
    // Password and check code are both wrong here, yet the answer is 200: a stored confirmation is
    // returned without comparing them.
    EXPECT_EQ(head(cached->record).status, 200);
    EXPECT_EQ(count((*cached)->INFO_LIST), 7);
    EXPECT_EQ(requestCount(), sent);

    // Resetting the session removes the stored confirmation. The same wrong values then reach the
    // server and are refused, which shows in the 220 and in the one additional request.
    iface_reset_session();
    EXPECT_FALSE(fs::exists(accessCache()));
    auto afterLogout = run(iface_verify_bill_detail_access, iface_verify_bill_detail_access_free,
                           access("999999", "000000"));
    EXPECT_EQ(head(afterLogout->record).status, 220);
    EXPECT_EQ(requestCount(), sent + 1);
}

TEST_F(BillOps, RefusedAccessIsNotKept) {
    // The password and code are chosen so that a different check refuses each row, which the
    // expected message code tells apart.
    struct Case {
        const char* name;
        std::string number, password, code, messageCode;
    };
    const Case cases[] = {
        {"no code sent to the number", kOtherNumber, "135790", "123456", "7308"},
        {"wrong service password", kNumber, "654321", "123456", "7202"},
        {"empty check code", kNumber, "123456", "", "7310"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto refused = run(iface_verify_bill_detail_access, iface_verify_bill_detail_access_free,
                           access(c.password, c.code, c.number));
        EXPECT_EQ(head(refused->record).status, 220);
        EXPECT_STREQ(head(refused->record).messageCode, c.messageCode.c_str());
        EXPECT_FALSE(fs::exists(fs::path(sessionFolder()) / "64" / c.number / "64"));
    }
}

TEST_F(BillOps, EveryCategoryIsAskedWithCode63AndItsType) {
    // These counts are matched to kCategories by position, so a new or moved category needs the
    // same change here.
    const int expectedItems[] = {2, 3, 2, 2, 1, 1, 1};
    int i = 0;
    for (const Category& category : kCategories) {
        SCOPED_TRACE(category.code);
        // Clearing the record of received requests lets the count of 1 below apply to this
        // category alone.
        server().clearReceived();
        auto answer = run(category.entry, category.release, detail("04", category.type));
        ASSERT_EQ(requestCount(), 1u);
        EXPECT_EQ(lastRequest().header("Code"), "63");
        // The whole body is compared, so the order of the elements and the line breaks between
        // them are part of what is checked.
        EXPECT_EQ(lastRequest().body, std::string("<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n"
                                                  "<PRVC>11</PRVC>\n<MTH>04</MTH>\n<TYP>") +
                                          category.type + "</TYP>\n</ROOT>\n");
        ASSERT_EQ(head(answer->record).status, 200);
        EXPECT_STREQ((*answer)->TP, category.type);
        EXPECT_EQ(std::to_string(expectedItems[i]), (*answer)->CNT);
        // 19 characters are a full date and time: ten for the date, one space and eight for the
        // time.
        EXPECT_EQ(std::string((*answer)->OTIME).size(), 19u);
        // Each category fills its own member of the list head.
        EXPECT_NE((*answer)->FIXLIST, nullptr);
        ++i;
    }
}

TEST_F(BillOps, DetailItemsAreReadFieldByField) {
    auto callsAnswer = calls(detail("03", "02"));
    ASSERT_EQ(count((*callsAnswer)->CALLIST), 3);
    // The second of the three calls is checked, so reading has to move on correctly from one item
    // to the next.
    const CallItem* call = (*callsAnswer)->CALLIST->next;
    EXPECT_STREQ(call->CPL, "上海");
    EXPECT_STREQ(call->MOD, "被叫");
    EXPECT_STREQ(call->OTL, "02162345678");
    EXPECT_STREQ(call->CTM, "00:10:45");
    EXPECT_STREQ(call->CTP, "国内漫游");
    // An element that is present but empty gives an empty field, and the charge after it is still
    // read into its own place.
    EXPECT_STREQ(call->MFB, "");
    EXPECT_STREQ(call->CFE, "2.20");
    // The first four characters, the year, are skipped, so the check does not depend on which year
    // the server's sample data uses.
    EXPECT_EQ(std::string(call->STIME).substr(4), "-03-07 18:40:05");

    auto agency =
        run(iface_query_bill_agency_fees, iface_query_bill_agency_fees_free, detail("04", "06"));
    ASSERT_NE((*agency)->GNRLIST, nullptr);
    EXPECT_STREQ((*agency)->GNRLIST->ISP, "乐游科技");
    EXPECT_STREQ((*agency)->GNRLIST->SID, "SP8012");
    EXPECT_STREQ((*agency)->GNRLIST->FTY, "按次");

    // A month without records of a category is the server's no-data message.
    auto none =
        run(iface_query_bill_fixed_fees, iface_query_bill_fixed_fees_free, detail("02", "01"));
    // Having no records is reported as a refusal with status 220, so the message category is what
    // separates it from a real failure.
    EXPECT_EQ(head(none->record).status, 220);
    EXPECT_EQ(head(none->record).messageCategory, kMessageNoData);
    EXPECT_STREQ(head(none->record).messageText, "尊敬的用户，您好，您暂无套餐及固定费详单");
}

// CNT is set to the real number of items, so a failure of a long list cannot come from a count
// that disagrees with it.
std::string repeatedCalls(const std::string& call, int count) {
    std::string body =
        "<ROOT><TP>02</TP><CNT>" + std::to_string(count) + "</CNT><OTIME>t</OTIME><CALLIST>";
    for (int i = 0; i < count; ++i) body += call;
    return body + "</CALLIST></ROOT>";
}

// For an answer that is readable but incomplete, the status is the number of required elements
// found missing. A ROOT without children lacks TP, CNT and OTIME and gives 3; a missing CNT alone
// gives 1 and keeps the items from being read. A missing list, or a missing ROOT, is not counted
// and leaves 200.
TEST_F(BillOps, MissingElementsOfDetailAnswers) {
    const std::string call =
        "<ITEM><STIME>s</STIME><CPL>c</CPL><MOD>m</MOD><OTL>o</OTL>"
        "<CTM>t</CTM><CTP>p</CTP><MFB>f</MFB><CFE>1.00</CFE></ITEM>";
    const std::string head3 = "<TP>02</TP><CNT>3</CNT><OTIME>t</OTIME>";
    std::string withoutCharge = call;
    // Only the charge element is cut out, so the item stays well-formed XML and lacks exactly one
    // field.
    withoutCharge.erase(withoutCharge.find("<CFE>"), std::string("<CFE>1.00</CFE>").size());
    struct Case {
        const char* name;
        std::string body;
        int status;
        int items;
    };
    // In the first row four items are sent but three are expected: reading stops at the item with
    // the missing element, which itself stays in the list.
    const Case cases[] = {
        {"third item lacks CFE",
         "<ROOT>" + head3 + "<CALLIST>" + call + call + withoutCharge + call + "</CALLIST></ROOT>",
         1, 3},
        {"CNT missing: no items",
         "<ROOT><TP>02</TP><OTIME>t</OTIME><CALLIST>" + call + "</CALLIST></ROOT>", 1, 0},
        {"ROOT without children", "<ROOT/>", 3, 0},
        {"list element missing", "<ROOT>" + head3 + "</ROOT>", 200, 0},
        {"no ROOT", "<ANSWER>" + head3 + "</ANSWER>", 200, 0},
        {"not XML", "ROOT", 6, 0},
        // A list wider than the parse budget is refused at once instead of holding the
        // reader for minutes; the longest real lists are read whole.
        {"80,000 empty items", repeatedCalls("<ITEM/>", 80000), 6, 0},
        {"4,000 items", repeatedCalls(call, 4000), 200, 4000},
    };
    // With a real date, the row that ends in 200 for a missing list could be stored as month 02
    // and then answer the rows after it.
    iface_set_server_date("none");  // every month current: nothing is cached here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith("63", c.body);
        auto answer = calls(detail("02", "02"));
        EXPECT_EQ(head(answer->record).status, c.status);
        EXPECT_EQ(count((*answer)->CALLIST), c.items);
        // Only the first row expects three items. Its third item keeps the fields read before the
        // gap, such as MFB, and has an empty charge.
        if (c.items == 3) {
            EXPECT_STREQ((*answer)->CALLIST->next->next->CFE, "");
            EXPECT_STREQ((*answer)->CALLIST->next->next->MFB, "f");
        }
    }

    // A network mode longer than its field keeps at most 20 bytes, cut back to a whole character.
    answerWith("63",
               "<ROOT><TP>04</TP><CNT>1</CNT><OTIME>t</OTIME><NETLIST><ITEM><STIME>s</STIME>"
               "<CPL>c</CPL><NTP>4GX网络制式超长文本</NTP><CTM>01:00</CTM><SFL>1MB</SFL>"
               "<MEL>m</MEL><CFE>0</CFE></ITEM></NETLIST></ROOT>");
    auto data = run(iface_query_bill_data, iface_query_bill_data_free, detail("02", "04"));
    ASSERT_EQ(head(data->record).status, 200);
    ASSERT_NE((*data)->NETLIST, nullptr);
    EXPECT_STREQ((*data)->NETLIST->NTP, "4GX网络制式超");  // 18 bytes: the 20th is inside "长"
    // The fields after the shortened one must still hold their own values, so the cut may not
    // shift or overwrite them.
    EXPECT_STREQ((*data)->NETLIST->CTM, "01:00");
    EXPECT_STREQ((*data)->NETLIST->SFL, "1MB");
}

TEST_F(BillOps, PastMonthsAreCachedPerNumberAndCategory) {
    auto first = calls(detail("02", "02"));
    ASSERT_EQ(head(first->record).status, 200);
    EXPECT_TRUE(fs::exists(monthFolder(6302) / "02"));
    auto second = calls(detail("02", "02"));
    // The count is still 1, so the second query was answered from the stored month.
    EXPECT_EQ(requestCount(), 1u);
    ASSERT_EQ(head(second->record).status, 200);
    ASSERT_EQ(count((*second)->CALLIST), count((*first)->CALLIST));
    EXPECT_STREQ((*second)->CALLIST->STIME, (*first)->CALLIST->STIME);
    EXPECT_STREQ((*second)->OTIME, (*first)->OTIME);

    // The current month always reaches the server and is never stored.
    for (int i = 0; i < 2; ++i) calls(detail("03", "02"));
    // One request for month 02 and two for month 03 make three: the repeated query for the current
    // month was sent again.
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_FALSE(fs::exists(monthFolder(6302) / "03"));

    // A refused or rejected answer is not stored.
    refuseWith("63", "7306");
    EXPECT_EQ(head(calls(detail("01", "02"))->record).status, 220);
    // This body has TP but neither CNT nor OTIME, so the status is 2.
    answerWith("63", "<ROOT><TP>02</TP></ROOT>");
    EXPECT_EQ(head(calls(detail("01", "02"))->record).status, 2);
    EXPECT_FALSE(fs::exists(monthFolder(6302) / "01"));
}

TEST_F(BillOps, PurgeKeepsTheFiveMonthsBeforeTheServerMonth) {
    fs::create_directories(monthFolder(6302));
    // 03 is left out because it is the current month, which is not stored. The files are empty, as
    // only their names matter to the purge.
    for (const char* month : {"01", "02", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        transport_test::writeFile(monthFolder(6302) / month, "");
    calls(detail("11", "02"));
    // Counting back five months from 03 crosses the turn of the year: 02, 01, 12, 11, 10. The
    // files 04 to 09 are older than that and are removed.
    EXPECT_EQ(entriesOf(monthFolder(6302)), (std::set<std::string>{"01", "02", "10", "11", "12"}));
}

TEST_F(BillOps, AnotherNumbersPastMonthClearsTheCategory) {
    calls(detail("02", "02"));
    // A second category is filled for the same number, so the test can show that clearing one
    // category does not touch the other.
    run(iface_query_bill_fixed_fees, iface_query_bill_fixed_fees_free, detail("01", "01"));
    ASSERT_TRUE(fs::exists(monthFolder(6302) / "02"));
    ASSERT_TRUE(fs::exists(monthFolder(6301) / "01"));

    calls(detail("01", "02", kOtherNumber));
    // The first number's whole folder is gone, not just one month, so a category holds past months
    // of one number at a time.
    EXPECT_FALSE(fs::exists(monthFolder(6302)));
    EXPECT_TRUE(fs::exists(monthFolder(6302, kOtherNumber) / "01"));
    EXPECT_TRUE(fs::exists(monthFolder(6301) / "01"));  // other categories stay
}

TEST_F(BillOps, WithoutAServerDateNothingIsCached) {
    iface_set_server_date("none");
    calls(detail("02", "02"));
    calls(detail("02", "02"));
    // Both queries ask for the same month, so a count of 2 means that the first answer was not
    // reused.
    EXPECT_EQ(requestCount(), 2u);
    // The category folder itself is checked, so not even an empty folder for the number may be
    // left behind.
    EXPECT_FALSE(fs::exists(fs::path(cacheRoot()) / "6302"));
}

}  // namespace
