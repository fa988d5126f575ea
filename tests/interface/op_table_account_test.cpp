// Account, bill, payment, business-handling and feedback operations through the stand-in: the
// request text the server received, the answer read back, and the monthly bill's month cache.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "tests/interface/op_table_fixture.h"

using namespace table_test;

namespace {

// Calls the C entry functions with zero-initialised request records and checks the answer record,
// the text the server last received and the number of requests sent. Two tests walk tables of
// cases against one server, so a case's request text is compared before the next case runs. The
// bill caching tests set the server date first, because it decides which month is current and
// which is past. After that the request count tells a stored answer from a fetched one, and the
// path under the cache root shows what was stored. The test owns the answers and releases them
// through call or by hand.
class AccountOperations : public TableOperationTest {
  protected:
    // The month of the stored server date and a month that is not it.
    void setServerMonth(const char* date) { iface_set_server_date(date); }
};

// Builds the request of a month query. The month is the two-digit text that goes out as
// QUERY_DATE, and the number comes from the header, so a test for another number changes only the
// last argument.
MonthQueryRequest month(const std::string& code, const std::string& monthText,
                        const std::string& phone = "13800138000") {
    MonthQueryRequest r{};
    r.header = header(code, phone);
    put(r.QUERY_DATE, monthText);
    return r;
}

// The year and month `back` months before the present one: "yyyy-MM".
std::string monthsBack(int back) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections. In January two months
    // back gives 1 - 2 = -1, which the branch below turns into November of the year before.
    int month = local.tm_mon + 1 - back, year = local.tm_year + 1900;
    // One wrap is enough for 0 to 12 months back; a larger step could leave the month at zero or
    // below.
    if (month <= 0) {
        month += 12;
        --year;
    }
    // Pads the month to two digits, so 9 gives "2026-09" and 11 gives "2026-11". The caller that
    // cuts the text at position 5 relies on this fixed width.
    return std::to_string(year) + (month < 10 ? "-0" : "-") + std::to_string(month);
}

// Leaves ROOT open on purpose: an expected text built on it adds the operation's own fields and
// then the closing tag.
const std::string kPhone = "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n";
// City stands before province. In the monthly bill request this pair follows the operation's own
// field, so it is a separate piece and not part of kPhone.
const std::string kPlace = "<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n";

}  // namespace

// Each case calls its entry function and checks the answer inside a lambda, then the loop compares
// the whole request text, so a missing, extra or reordered tag fails the case.
TEST_F(AccountOperations, QueriesSendTheirFieldsAndReadTheAnswer) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string request;
    };
    const Case cases[] = {
        {"monthly traffic",
         [] {
             call(iface_query_monthly_traffic, iface_query_monthly_traffic_free, month("12", "10"),
                  [](MonthlyTrafficAnswer& a) {
                      EXPECT_EQ(a.header.status, 200);
                      EXPECT_EQ(str(a.body.MONTH), "10");
                      EXPECT_EQ(str(a.body.USED_FLOW), "500");
                      // Used and remaining traffic are separate fields of the answer: 500 and 524,
                      // together 1024.
                      EXPECT_EQ(str(a.body.BALANCE_FLOW), "524");
                  });
         },
         kPhone + "<QUERY_DATE>10</QUERY_DATE>\n</ROOT>\n"},
        {"payment history",
         [] {
             // This operation needs nothing beyond the header, so the header itself is the request
             // record, and call deduces its request type from it.
             call(iface_query_payment_history, iface_query_payment_history_free, header("1301"),
                  [](PaymentHistoryAnswer& a) {
                      // The answer's time is the stand-in's clock: a full date and time.
                      EXPECT_EQ(str(a.body.OprTime).size(), 19u);
                      // The demo payments lie one and two months back, dated from today.
                      ASSERT_NE(a.body.months, nullptr);
                      // substr(5) drops the year and its dash: "2026-10" becomes "10", the form in
                      // which QryMonth arrives.
                      EXPECT_EQ(str(a.body.months->QryMonth), monthsBack(1).substr(5));
                      // A failed ASSERT leaves just this lambda. The call helper still releases
                      // the answer and the remaining cases still run, while the dereference below
                      // is skipped.
                      ASSERT_NE(a.body.months->payments, nullptr);
                      EXPECT_EQ(str(a.body.months->payments->Staffappprem), "50.00");
                      ASSERT_NE(a.body.months->payments->next, nullptr);
                      EXPECT_EQ(str(a.body.months->payments->next->paymentDateCode), "01");
                      ASSERT_NE(a.body.months->next, nullptr);
                      ASSERT_NE(a.body.months->next->payments, nullptr);
                      // The year has to come from monthsBack too: a run in January 2027 expects
                      // "2026-11-08 06:00:00".
                      EXPECT_EQ(str(a.body.months->next->payments->PaymentDate),
                                monthsBack(2) + "-08 06:00:00");
                  });
         },
         kPhone + kPlace + "</ROOT>\n"},
        {"payment amount",
         [] {
             call(iface_query_payment_amount, iface_query_payment_amount_free, header("4701"),
                  [](PaymentAmountAnswer& a) {
                      // The amount is compared as text, so the two decimals are part of what is
                      // checked.
                      EXPECT_EQ(str(a.body.PayAmount), "88.00");
                      // The number's serial, counted on for each payment.
                      EXPECT_EQ(str(a.body.OprNumb).rfind("P800001", 0), 0u);
                      // The prefix P800001 has seven characters, so a longer text proves that a
                      // serial follows it. Its value is left open because it changes with the
                      // payments made.
                      EXPECT_GT(str(a.body.OprNumb).size(), 7u);
                  });
         },
         kPhone + kPlace + "</ROOT>\n"},
        {"points",
         [] {
             // Points and balance share one answer type whose single amount is text: a whole
             // number here, a sum with two decimals in the next case.
             call(iface_query_points, iface_query_points_free, header("801"),
                  [](AmountAnswer& a) { EXPECT_EQ(str(a.body.amount), "3280"); });
         },
         kPhone + "</ROOT>\n"},
        {"balance",
         [] {
             // Uses a second number to show that TEL_NO follows the header, which is why the
             // expected text is written out instead of starting with kPhone.
             call(iface_query_balance, iface_query_balance_free, header("701", "13912345678"),
                  [](AmountAnswer& a) { EXPECT_EQ(str(a.body.amount), "12.30"); });
         },
         "<ROOT>\n<TEL_NO>13912345678</TEL_NO>\n</ROOT>\n"},
        {"account info",
         [] {
             call(iface_query_account_info, iface_query_account_info_free, header("1401"),
                  [](AccountInfoAnswer& a) {
                      // Entries by the account page's index: the name first, the VIP flag
                      // third, then the editable telephone.
                      ASSERT_NE(a.body.items, nullptr);
                      EXPECT_EQ(str(a.body.items->ID), "3");
                      EXPECT_EQ(str(a.body.items->VALUE), "张明");
                      // The entries are found by position, not by ID: the IDs checked run 3, then
                      // 35 in third place, then 19, so sorting the list by ID would break this
                      // case.
                      const AccountItem* flag = a.body.items->next->next;
                      ASSERT_NE(flag, nullptr);
                      EXPECT_EQ(str(flag->ID), "35");
                      EXPECT_EQ(str(flag->VALUE), "00");
                      ASSERT_NE(flag->next, nullptr);
                      EXPECT_EQ(str(flag->next->ID), "19");
                      EXPECT_EQ(str(flag->next->EDITABLE_FLAG), "1");
                  });
         },
         kPhone + kPlace + "</ROOT>\n"},
        {"ordered businesses",
         [] {
             call(iface_query_ordered_businesses, iface_query_ordered_businesses_free,
                  header("2701"), [](OrderedBusinessesAnswer& a) {
                      ASSERT_NE(a.body.productTypes, nullptr);
                      const ProductTypeItem* second = a.body.productTypes->next;
                      ASSERT_NE(second, nullptr);
                      EXPECT_EQ(str(second->PRODUCTTYPE), "02");
                      ASSERT_NE(second->businesses, nullptr);
                      EXPECT_EQ(str(second->businesses->next->PRODUCT_NAME), "彩铃");
                      // The second product type holds exactly two businesses, so the list must end
                      // after the one just checked.
                      EXPECT_EQ(second->businesses->next->next, nullptr);
                  });
         },
         kPhone + kPlace + "</ROOT>\n"},
        {"points history",
         [] {
             PointsHistoryRequest r{};
             r.header = header("9");
             put(r.STARTTIME, "2026-10-01");
             put(r.ENDTIME, "2026-11-30");
             call(iface_query_points_history, iface_query_points_history_free, r,
                  [](PointsHistoryAnswer& a) {
                      EXPECT_EQ(str(a.body.TYPE), "1");
                      ASSERT_NE(a.body.entries, nullptr);
                      EXPECT_EQ(str(a.body.entries->next->SCORE), "98");
                  });
         },
         kPhone + "<STARTTIME>2026-10-01</STARTTIME>\n<ENDTIME>2026-11-30</ENDTIME>\n</ROOT>\n"},
        {"feedback notes",
         [] {
             FeedbackNotesRequest r{};
             r.header = header("96");
             // The fields are filled in another order than they are sent. The expected text has
             // FDBACK_TM before PAGE, so the order on the wire belongs to the operation and not to
             // the caller.
             put(r.PAGE, "1");
             put(r.FDBACK_TM, "2026-11-01");
             put(r.UNIT, "10");
             call(iface_query_feedback_notes, iface_query_feedback_notes_free, r,
                  [](FeedbackNotesAnswer& a) {
                      EXPECT_EQ(str(a.body.TOTAL), "23");
                      ASSERT_NE(a.body.notes, nullptr);
                      const std::string picture = str(a.body.notes->next->URLAD);
                      // The address contains the server's port, which is not fixed here, so the
                      // start and the path are checked separately and the text is printed on
                      // failure.
                      EXPECT_EQ(picture.rfind("http://localhost:", 0), 0u) << picture;
                      EXPECT_NE(picture.find("/pictures/banner.png"), std::string::npos);
                  });
         },
         kPhone + "<FDBACK_TM>2026-11-01</FDBACK_TM>\n<PAGE>1</PAGE>\n<UNIT>10</UNIT>\n</ROOT>\n"},
    };
    for (const Case& c : cases) {
        // The checks sit in lambdas shared by one loop, so the trace is what names the failing
        // case.
        SCOPED_TRACE(c.name);
        c.run();
        // Must follow run directly, since lastBody returns the newest request and the next case
        // replaces it.
        EXPECT_EQ(lastBody(), c.request);
    }
}

// The run functions return the answer's header instead of checking it, so one loop can compare
// status, message code, message and request text for answers of different types. The loop then
// owns the answer and frees it.
TEST_F(AccountOperations, ChangesSendTheirFieldsAndReportTheServersAnswer) {
    struct Case {
        const char* name;
        std::function<AnswerHeader*(std::string* message)> run;
        std::string request;
        int status;
        const char* messageCode;
        const char* message;  // MESSAGE_INFO of a successful change
    };
    auto order = [](const char* product) {
        // Captures the pointer by value, because the parameter is gone when the case runs. The
        // text itself is a string literal and lives as long as the program.
        return [product](std::string* message) {
            OrderBusinessRequest r{};
            r.header = header("2001");
            put(r.PRODUCT_ID, product);
            MessageAnswer* a = nullptr;
            iface_order_business(&r, &a);
            *message = str(a->body.MESSAGE_INFO);
            // The header's address stands for the whole record from here on. The loop frees that
            // address, so the header has to be the first member of the answer.
            return &a->header;
        };
    };
    auto password = [](const char* oldPassword, const char* newPassword) {
        return [=](std::string* message) {
            ChangePasswordRequest r{};
            r.header = header("2501");
            // The new password is sent before the old one, as the expected texts of the three
            // password cases show.
            put(r.NEW_PSWD, newPassword);
            put(r.OLD_PSWD, oldPassword);
            MessageAnswer* a = nullptr;
            iface_change_password(&r, &a);
            *message = str(a->body.MESSAGE_INFO);
            return &a->header;
        };
    };
    // Each entry is called through its own type (calling it through another is undefined).
    auto blank = [](auto entry, const auto* record) {
        // Copies the function pointer and the record's address, not the record, so the record must
        // still exist when the loop runs the case.
        return [=](std::string*) {
            BlankAnswer* a = nullptr;
            entry(record, &a);
            // Operations without result data leave the whole body zero, so they are judged by the
            // header alone.
            EXPECT_TRUE(allZero(&a->body, sizeof a->body));
            return &a->header;
        };
    };
    // Static storage lets the lambda in the table name this record without capturing it; the
    // bill-detail SMS record below relies on the same.
    static CancelBusinessRequest cancel{};
    cancel.header = header("2301");
    put(cancel.BunessType, "2");
    put(cancel.SPID, "801234");
    put(cancel.BizCode, "NEWS01");
    put(cancel.PRODUCT_ID, "P2001");
    static IdCardRequest idCard{};
    idCard.header = header("24");
    put(idCard.IMEI, "352");
    put(idCard.IDCARD_NUMBER, "110101199001011234");
    put(idCard.TARGET_NO, "13800138000");
    // IMSI and ACCOUNT stay empty on purpose: the expected text still holds both tags, so an
    // unfilled field is sent as an empty element and not left out.
    static SpendingLimitRequest limit{};
    limit.header = header("38");
    put(limit.SETTYPE, "1");
    put(limit.LIMITCOST, "100");
    static FeedbackSubmitRequest feedback{};
    feedback.header = header("26");
    // The angle brackets test escaping: they must arrive as &lt; and &gt;, or they would read as a
    // tag inside CONTENT.
    put(feedback.CONTENT, "希望增加<流量>提醒");
    put(feedback.SCORE, "5");
    static BillDetailSmsRequest sms{};
    sms.header = header("61");
    put(sms.BIZ_CODE, "6301");

    // A success pairs status 200 with an empty message code; a refusal pairs 220 with a code and
    // no MESSAGE_INFO. The last password case gives the right old password but five digits instead
    // of six, so its code 7216 is told apart from 7215 for a wrong old one.
    const Case cases[] = {
        {"order", order("B3002"), kPhone + "<PRODUCT_ID>B3002</PRODUCT_ID>\n</ROOT>\n", 200, "",
         "您已成功订购该业务，次日生效"},
        {"order of a held product", order("P2001"), kPhone + "<PRODUCT_ID>P2001</PRODUCT_ID>\n</ROOT>\n",
         220, "7275", ""},
        {"cancel",
         [](std::string* message) {
             MessageAnswer* a = nullptr;
             iface_cancel_business(&cancel, &a);
             *message = str(a->body.MESSAGE_INFO);
             return &a->header;
         },
         kPhone + "<BunessType>2</BunessType>\n<SPID>801234</SPID>\n<BizCode>NEWS01</BizCode>\n"
                  "<PRODUCT_ID>P2001</PRODUCT_ID>\n</ROOT>\n",
         200, "", "您已成功退订该业务"},
        {"password change", password("123456", "654321"),
         kPhone + "<NEW_PSWD>654321</NEW_PSWD>\n<OLD_PSWD>123456</OLD_PSWD>\n</ROOT>\n", 200, "",
         "您的服务密码已修改成功"},
        {"password change, wrong old password", password("111111", "654321"),
         kPhone + "<NEW_PSWD>654321</NEW_PSWD>\n<OLD_PSWD>111111</OLD_PSWD>\n</ROOT>\n", 220, "7215", ""},
        {"password change, other length", password("123456", "65432"),
         kPhone + "<NEW_PSWD>65432</NEW_PSWD>\n<OLD_PSWD>123456</OLD_PSWD>\n</ROOT>\n", 220, "7216", ""},
        {"identity card", blank(iface_register_id_card, &idCard),
         kPhone + "<IMEI>352</IMEI>\n<IDCARD_NUMBER>110101199001011234</IDCARD_NUMBER>\n"
                  "<TARGET_NO>13800138000</TARGET_NO>\n</ROOT>\n",
         200, "", ""},
        {"spending limit", blank(iface_set_spending_limit, &limit),
         kPhone + "<IMSI></IMSI>\n<SETTYPE>1</SETTYPE>\n<LIMITCOST>100</LIMITCOST>\n<ACCOUNT></ACCOUNT>\n</ROOT>\n",
         200, "", ""},
        {"feedback", blank(iface_submit_feedback, &feedback),
         kPhone + "<MBTYPE></MBTYPE>\n<CLENT_VERSION></CLENT_VERSION>\n<MESSTYPE></MESSTYPE>\n"
                  "<CONTENT>希望增加&lt;流量&gt;提醒</CONTENT>\n<SCORE>5</SCORE>\n<STAT></STAT>\n"
                  "<BRAND_NO></BRAND_NO>\n<MBOSVESRION></MBOSVESRION>\n<URLAD></URLAD>\n"
                  "<MBTP_INFO></MBTP_INFO>\n</ROOT>\n",
         200, "", ""},
        {"bill-detail SMS",
         [](std::string*) {
             // This operation answers with a bare header, so the pointer it hands back is already
             // the whole record.
             AnswerHeader* a = nullptr;
             iface_request_bill_detail_sms(&sms, &a);
             return a;
         },
         kPhone + "<BIZ_CODE>6301</BIZ_CODE>\n</ROOT>\n", 200, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty for each case, so runs that do not set a message compare equal to the empty
        // text in the table.
        std::string message;
        AnswerHeader* answer = c.run(&message);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_STREQ(answer->messageCode, c.messageCode);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(lastBody(), c.request);
        std::free(answer);  // the records of these cases hold no lists
    }

    // Account changes (19) send their list.
    AccountChangeItem item{};
    put(item.ID, "3");
    put(item.VALUE, "new@example.net");
    AccountChangeRequest change{};
    change.header = header("19");
    // A single zero-initialised item makes a list of one. It lives on the test's stack, and the
    // free function passed to call receives the answer, not this request.
    change.items = &item;
    call(iface_change_account_info, iface_change_account_info_free, change,
         [](BlankAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    EXPECT_EQ(lastBody(), kPhone + "<CHANGE_LIST>\n<ITEM>\n<ID>3</ID>\n<VALUE>new@example.net</VALUE>\n"
                                   "</ITEM>\n</CHANGE_LIST>\n</ROOT>\n");
}

// Follows one request count through the whole test: it rises to 1, 2 and 4, and the steps between
// show which queries the cache answered.
TEST_F(AccountOperations, PastMonthsAreFetchedOncePerNumberTheCurrentMonthAlways) {
    // Makes month 11 the current one and month 10 a past one. Without this fixed date the outcome
    // would depend on the day of the run.
    setServerMonth("2026-11-20 10:00:00");
    // Held by hand and not through call, because the first answer is compared with the second and
    // must outlive it until then.
    MonthlyBillAnswer* first = nullptr;
    MonthQueryRequest past = month("1101", "10");
    iface_query_monthly_bill(&past, &first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->header.status, 200);
    EXPECT_EQ(str(first->body.ToatlBill), "138.00");
    EXPECT_EQ(lastBody(), kPhone + "<QUERY_DATE>10</QUERY_DATE>\n" + kPlace + "</ROOT>\n");
    // The folder joins number and month, 13800138000 and 10 giving 1380013800010, and the code is
    // the file name.
    EXPECT_TRUE(cached("11/1380013800010/1101"));
    EXPECT_EQ(sent(), 1u);

    MonthlyBillAnswer* again = nullptr;
    iface_query_monthly_bill(&past, &again);
    EXPECT_EQ(sent(), 1u);
    EXPECT_EQ(again->header.status, 200);
    // A stored answer carries the same header status and success text as a fetched one, so callers
    // need not tell them apart.
    EXPECT_STREQ(again->header.messageText, "提交成功！");
    EXPECT_EQ(str(again->body.ToatlBill), str(first->body.ToatlBill));
    ASSERT_NE(again->body.entries, nullptr);
    // Reaches into a nested list to show that the stored bill is rebuilt in full, not just its
    // totals.
    EXPECT_EQ(str(again->body.entries->subItems->next->ThirdItemsName), "来电显示");
    iface_query_monthly_bill_free(first);
    iface_query_monthly_bill_free(again);

    // Another number reads its own file.
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "10", "13912345678"),
         [](MonthlyBillAnswer& a) { EXPECT_EQ(str(a.body.ToatlBill), "70.00"); });
    EXPECT_EQ(sent(), 2u);

    // The current month goes to the server every time and is never stored.
    for (int i = 0; i < 2; ++i)
        call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "11"),
             [](MonthlyBillAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    // Two earlier requests plus two for the current month, so the second round was not served from
    // a file.
    EXPECT_EQ(sent(), 4u);
    EXPECT_FALSE(cached("11/1380013800011/1101"));

    // A cache-only request for a month nobody fetched sends nothing and says so.
    MonthQueryRequest cacheOnly = month("1101", "09");
    put(cacheOnly.header.cacheOnly, "1");
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, cacheOnly, [](MonthlyBillAnswer& a) {
        // Status 0 together with the miss flag separates "not in the cache" from a server refusal
        // or a transport failure.
        EXPECT_EQ(a.header.status, 0);
        EXPECT_EQ(a.header.cacheOnlyMiss, 1);
    });
    // A cache-only request that the cache answers is served.
    put(past.header.cacheOnly, "1");
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, past,
         [](MonthlyBillAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    // Still 4: neither the cache-only miss nor the cache-only hit reached the server.
    EXPECT_EQ(sent(), 4u);
}

// Asks for the same past month after different failures. A stored failure would answer the next
// query for that number, so the final request count guards the rule as much as the file checks do.
TEST_F(AccountOperations, OnlyAnsweredBillsAreCached) {
    setServerMonth("2026-11-20 10:00:00");
    // A bill whose entry lacks its value is rejected: a failure (status 6, as a text that is no
    // XML), empty body, nothing stored.
    answerWith("1101", "<ROOT>\n<BillMaterial>\n<BillEntries>x</BillEntries>\n</BillMaterial>\n</ROOT>\n");
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "08"),
         [](MonthlyBillAnswer& a) {
             EXPECT_EQ(a.header.status, 6);
             EXPECT_TRUE(allZero(&a.body, sizeof a.body));
         });
    EXPECT_FALSE(cached("11/1380013800008/1101"));
    // Not XML: status 6 with the refusal text; a refusal: 220 with its message.
    answerWith("1101", "<ROOT><InBill>");
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "08"),
         [](MonthlyBillAnswer& a) {
             EXPECT_EQ(a.header.status, 6);
             // The table counts from 0, so the text for status 6 is its entry 5.
             EXPECT_STREQ(a.header.messageText, StatusTextTable[5].text);
         });
    EXPECT_FALSE(cached("11/1380013800008/1101"));
    // An override stays in force for its code until removed; otherwise the broken text would also
    // answer the next query and hide the refusal.
    server().clearOverrides();
    call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "08", "13700000000"),
         [](MonthlyBillAnswer& a) {
             EXPECT_EQ(a.header.status, 220);
             EXPECT_STREQ(a.header.messageCode, "7201");
         });
    EXPECT_FALSE(cached("11/1370000000008/1101"));

    // A cancelled request reports 9, sends nothing and stores nothing.
    IfaceCancelToken* token = iface_cancel_token_new();
    // Cancelled before the request starts, so the query finds the token already set and no timing
    // is involved.
    iface_cancel(token);
    {
        // The inner block ends the scope before the token is freed below; the scope must not
        // outlive its token.
        iface::CancelScope scope(token);
        call(iface_query_monthly_bill, iface_query_monthly_bill_free, month("1101", "07"),
             [](MonthlyBillAnswer& a) {
                 EXPECT_EQ(a.header.status, 9);
                 EXPECT_STREQ(a.header.messageText, "User cancel process !");
                 EXPECT_TRUE(allZero(&a.body, sizeof a.body));
             });
    }
    iface_cancel_token_free(token);
    EXPECT_FALSE(cached("11/1380013800007/1101"));
    // Two overridden answers and one refusal make three; the cancelled query adds none.
    EXPECT_EQ(sent(), 3u);
}

TEST_F(AccountOperations, CacheOnlyPaymentHistorySendsNothing) {
    RequestHeader request = header("1301");
    put(request.cacheOnly, "1");
    call(iface_query_payment_history, iface_query_payment_history_free, request,
         [](PaymentHistoryAnswer& a) {
             EXPECT_EQ(a.header.status, 0);
             EXPECT_EQ(a.header.cacheOnlyMiss, 1);
             EXPECT_EQ(a.body.months, nullptr);
         });
    // No interface code: an all-zero answer, nothing sent.
    call(iface_query_points, iface_query_points_free, header(""),
         [](AmountAnswer& a) { EXPECT_TRUE(allZero(&a, sizeof a)); });
    // Covers both calls. They differ in the answer: the cache-only one sets the miss flag, while
    // the one without a code leaves even the header zero.
    EXPECT_EQ(sent(), 0u);
}
