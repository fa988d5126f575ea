// The table family's codecs without a server: the reading rule of the field-descriptor readers
// (required, optional, list items, nested lists, allocated texts), the request builders' edge
// cases, and the cached-operations table row by row.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interface/iface.h"
#include "interface/table/cache_rules.h"
#include "tests/interface/table_test_support.h"
#include "tests/support/TestFiles.h"

using namespace table_test;

namespace {

// Two entries, the first with two sub-items and the second with none, so one document covers
// nested and absent lists. The line breaks matter: the tests below cut out elements by their exact
// text, newline included.
const std::string kBill =
    "<ROOT>\n<InBill>11月账单</InBill>\n<ToatlBill>128.50</ToatlBill>\n"
    "<BillMaterial>\n<BillEntries>套餐费</BillEntries>\n<BillEntriesValue>58.00</BillEntriesValue>\n"
    "<ThirdBillMaterialInfo>\n<ThirdItemsName>基本</ThirdItemsName>\n<ThirdItemsValue>48.00</ThirdItemsValue>\n</ThirdBillMaterialInfo>\n"
    "<ThirdBillMaterialInfo>\n<ThirdItemsName>来显</ThirdItemsName>\n<ThirdItemsValue>10.00</ThirdItemsValue>\n</ThirdBillMaterialInfo>\n"
    "</BillMaterial>\n"
    "<BillMaterial>\n<BillEntries>通话费</BillEntries>\n<BillEntriesValue>70.50</BillEntriesValue>\n</BillMaterial>\n"
    "<OprTime>2026-11-28</OprTime>\n</ROOT>\n";

// Changes the first occurrence only, in a copy. The searched text must occur: otherwise find
// returns npos and std::string::replace throws out_of_range, so a case that no longer matches its
// document fails loudly instead of testing the unchanged text.
std::string replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

}  // namespace

TEST(TableReader, MonthlyBillReadsEntriesWithTheirSubItemsInDocumentOrder) {
    // The first argument is the interface id, which selects the reader; the type must be the
    // answer record of that id. The record goes back through the free function of the same
    // operation, which also has to release the lists.
    MonthlyBillAnswer* bill = readInto<MonthlyBillAnswer>(3, kBill);
    EXPECT_EQ(str(bill->body.InBill), "11月账单");
    EXPECT_EQ(str(bill->body.ToatlBill), "128.50");
    EXPECT_EQ(str(bill->body.OprTime), "2026-11-28");
    const BillEntryItem* first = bill->body.entries;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(str(first->BillEntries), "套餐费");
    ASSERT_NE(first->subItems, nullptr);
    EXPECT_EQ(str(first->subItems->ThirdItemsName), "基本");
    ASSERT_NE(first->subItems->next, nullptr);
    EXPECT_EQ(str(first->subItems->next->ThirdItemsValue), "10.00");
    EXPECT_EQ(first->subItems->next->next, nullptr);
    const BillEntryItem* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(str(second->BillEntriesValue), "70.50");
    // An entry without sub-items has a null list. This also shows that the first entry's sub-items
    // were not picked up again for the second.
    EXPECT_EQ(second->subItems, nullptr);
    EXPECT_EQ(second->next, nullptr);
    iface_query_monthly_bill_free(bill);
}

// A required element missing anywhere, also in one list item, leaves the whole body zero-filled;
// an optional one, or a present but empty one, does not.
TEST(TableReader, MissingRequiredElementLeavesTheWholeBodyZero) {
    // The flag read tells whether the body is expected to be filled. The first case drops three
    // elements at once and is still read, which makes all three optional; the next three each drop
    // one required element, at entry or sub-item level.
    struct Case {
        const char* name;
        std::string xml;
        bool read;
    } cases[] = {
        {"without InBill, ToatlBill and OprTime",
         replace(replace(replace(kBill, "<InBill>11月账单</InBill>\n", ""),
                         "<ToatlBill>128.50</ToatlBill>\n", ""),
                 "<OprTime>2026-11-28</OprTime>\n", ""),
         true},
        {"last entry without its value",
         replace(kBill, "<BillEntriesValue>70.50</BillEntriesValue>\n", ""), false},
        // The first entry's missing value is not taken from the entry after it.
        {"first entry without its value",
         replace(kBill, "<BillEntriesValue>58.00</BillEntriesValue>\n", ""), false},
        {"a sub-item without its name",
         replace(kBill, "<ThirdItemsName>来显</ThirdItemsName>\n", ""), false},
        {"an empty value", replace(kBill, "<BillEntriesValue>70.50</BillEntriesValue>", "<BillEntriesValue></BillEntriesValue>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonthlyBillAnswer* bill = readInto<MonthlyBillAnswer>(3, c.xml);
        // The entry list serves as the sign of a filled body, because every case still has entries
        // in its XML.
        EXPECT_EQ(bill->body.entries != nullptr, c.read);
        if (!c.read) {
            // Checks the bytes of the complete body: InBill and the other texts that were present
            // must be gone too, and no list pointer may be left behind.
            EXPECT_TRUE(allZero(&bill->body, sizeof bill->body));
        }
        // Called for rejected answers as well, so the free function has to accept a body without
        // lists.
        iface_query_monthly_bill_free(bill);
    }
}

TEST(TableReader, PaymentMonthsCollectTheirOwnPayments) {
    // Each value encodes its position: "D12" is the third payment of the second month. A payment
    // filed under the wrong month, or in the wrong order, therefore cannot match.
    std::string xml = "<ROOT>\n";
    for (int month = 0; month < 2; ++month) {
        xml += "<CapHistoryinfo>\n<QryMonth>M" + std::to_string(month) + "</QryMonth>\n";
        for (int i = 0; i < 3; ++i)
            xml += "<Info>\n<PaymentDate>D" + std::to_string(month) + std::to_string(i) +
                   "</PaymentDate>\n<Staffappprem>1</Staffappprem>\n<paymentDateCode>c</paymentDateCode>\n</Info>\n";
        xml += "</CapHistoryinfo>\n";
    }
    xml += "</ROOT>\n";
    PaymentHistoryAnswer* history = readInto<PaymentHistoryAnswer>(5, xml);
    int month = 0;
    for (const PaymentMonthItem* m = history->body.months; m; m = m->next, ++month) {
        EXPECT_EQ(str(m->QryMonth), "M" + std::to_string(month));
        int i = 0;
        // The counter supplies the expected value here and the list length below, so a list that
        // is cut short fails even though each payment in it is right.
        for (const PaymentItem* p = m->payments; p; p = p->next, ++i)
            EXPECT_EQ(str(p->PaymentDate), "D" + std::to_string(month) + std::to_string(i));
        EXPECT_EQ(i, 3);
    }
    // Without this count an empty month list would pass, since the loop body would never run.
    EXPECT_EQ(month, 2);
    iface_query_payment_history_free(history);
}

TEST(TableReader, RequiredAndOptionalElementsOfSingleRecords) {
    {
        SCOPED_TRACE("points without AVAIL_BALANCE");
        // Interface ids 9 and 11 share one answer type but not one rule: from the same XML the
        // points reader leaves amount empty, while the balance reader takes "5" from BALANCE.
        AmountAnswer* points = readInto<AmountAnswer>(9, "<ROOT><BALANCE>5</BALANCE></ROOT>");
        EXPECT_EQ(str(points->body.amount), "");
        iface_query_points_free(points);
        AmountAnswer* balance = readInto<AmountAnswer>(11, "<ROOT><BALANCE>5</BALANCE></ROOT>");
        EXPECT_EQ(str(balance->body.amount), "5");
        iface_query_balance_free(balance);
    }
    // Holds one push item and everything else the reader requires, but no CLIENT_NAME. The first
    // block uses it as it is and finds that field empty with the rest filled; the second removes
    // DOWN_URL and expects nothing at all.
    const std::string startup =
        "<ROOT><CURSYS_DATE_TIME>2026-11-20 10:00:00</CURSYS_DATE_TIME><CLIENT_VER>1.0</CLIENT_VER>"
        "<DOWN_TYPE>0</DOWN_TYPE><DOWN_URL>u</DOWN_URL><UPDATE_MSG>m</UPDATE_MSG>"
        "<NEW_USER_URL>n</NEW_USER_URL><MEAL>全球通</MEAL>"
        "<PUSH_ITEM><PUSH_ID>1</PUSH_ID><PUSH_INFO>i</PUSH_INFO><PUSH_TYPE>t</PUSH_TYPE><PUSH_FLAG>f</PUSH_FLAG></PUSH_ITEM>"
        "</ROOT>";
    {
        SCOPED_TRACE("start-up without CLIENT_NAME");
        StartupAnswer* a = readInto<StartupAnswer>(7, startup);
        EXPECT_EQ(str(a->body.DOWN_URL), "u");
        EXPECT_EQ(str(a->body.MEAL), "全球通");
        EXPECT_EQ(str(a->body.CLIENT_NAME), "");
        ASSERT_NE(a->body.pushItems, nullptr);
        EXPECT_EQ(str(a->body.pushItems->PUSH_FLAG), "f");
        iface_start_client_free(a);
    }
    {
        SCOPED_TRACE("start-up without DOWN_URL");
        StartupAnswer* a = readInto<StartupAnswer>(7, replace(startup, "<DOWN_URL>u</DOWN_URL>", ""));
        // The push item in the XML is complete, yet it must not survive: one missing element of
        // the record also discards the list.
        EXPECT_TRUE(allZero(&a->body, sizeof a->body));
        iface_start_client_free(a);
    }
    // Lacks URL_ADDRESS from the start, which the reader tolerates; removing PRODUCT_IMGNAME as
    // well empties the body.
    const std::string detail =
        "<ROOT><PRODUCT_ID>P</PRODUCT_ID><PRODUCT_CONTENT>c</PRODUCT_CONTENT>"
        "<PRODUCT_IMGNAME>i</PRODUCT_IMGNAME></ROOT>";
    {
        SCOPED_TRACE("product detail without URL_ADDRESS / PRODUCT_IMGNAME");
        ProductDetailAnswer* a = readInto<ProductDetailAnswer>(45, detail);
        EXPECT_EQ(str(a->body.PRODUCT_IMGNAME), "i");
        iface_query_product_detail_free(a);
        // The pointer is used again for a second answer, so the first one has to be freed before
        // this line.
        a = readInto<ProductDetailAnswer>(45, replace(detail, "<PRODUCT_IMGNAME>i</PRODUCT_IMGNAME>", ""));
        EXPECT_TRUE(allZero(&a->body, sizeof a->body));
        iface_query_product_detail_free(a);
    }
    {
        SCOPED_TRACE("hall detail coordinates from their own elements");
        // The two coordinates stand apart, with other elements between them, so values taken by
        // position instead of by element name would be mixed up.
        HallDetailAnswer* a = readInto<HallDetailAnswer>(
            19, "<ROOT><LONGITUDE>116.1</LONGITUDE><ID>H</ID><HALL_TIME>t</HALL_TIME>"
                "<HALL_TEL>1</HALL_TEL><HALL_TYPE>2</HALL_TYPE><LATITUDE>39.9</LATITUDE></ROOT>");
        EXPECT_EQ(str(a->body.LONGITUDE), "116.1");
        EXPECT_EQ(str(a->body.LATITUDE), "39.9");
        iface_query_hall_detail_free(a);
    }
    {
        SCOPED_TRACE("roaming charges without items");
        RoamingChargesAnswer* a = readInto<RoamingChargesAnswer>(
            57, "<ROOT><CD>日本</CD><ZG>东京</ZG><CF>c</CF><DD>d</DD></ROOT>");
        EXPECT_EQ(str(a->body.CD), "日本");
        // A list without items is no missing element: the single fields stay filled and the list
        // pointer is null.
        EXPECT_EQ(a->body.charges, nullptr);
        iface_query_roaming_charges_free(a);
    }
}

TEST(TableReader, AllocatedTextKeepsItsWholeLengthWhileFieldsAreCutAtCharacters) {
    // PCTCT is held by a pointer and must come back at all 5,000 characters, while PCTNE is a
    // fixed array and is cut.
    std::string longText(5000, 'x');
    std::string name;
    for (int i = 0; i < 100; ++i) name += "汉";  // 300 bytes
    BusinessDetailAnswer* a = readInto<BusinessDetailAnswer>(
        28, "<ROOT><PCTID>B</PCTID><PCTCT>" + longText + "</PCTCT><PCTNE>" + name +
                "</PCTNE><ECTME>e</ECTME><PCEIF>p</PCEIF></ROOT>");
    ASSERT_NE(a->body.PCTCT, nullptr);
    EXPECT_EQ(std::string(a->body.PCTCT), longText);
    // 201 is divisible by 3, so the expected size is 201 bytes: 67 of the 100 characters, with
    // none of them split.
    EXPECT_EQ(str(a->body.PCTNE).size(), 201u - 201u % 3);  // whole characters within 201 bytes
    iface_query_business_detail_free(a);

    // A notice's HTML body longer than the fixed fields keeps its end (its last link) too.
    std::string body;
    for (int i = 0; i < 300; ++i) body += "<p>营业</p>";  // 4,200 bytes
    body += "<a href=\"movablemobile:type%3Alottery,code%3A103\">抽奖</a>";
    std::string escaped;
    // The markup has to arrive as text, so its angle brackets are escaped; unescaped, the parser
    // would build child elements from them. The body contains no ampersand, which would need the
    // same treatment. The comparison below uses the unescaped form, as the parser turns the
    // entities back.
    for (char c : body) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    ProductDetailAnswer* notice = readInto<ProductDetailAnswer>(
        45, "<ROOT><PRODUCT_ID>M</PRODUCT_ID><PRODUCT_CONTENT>" + escaped +
                "</PRODUCT_CONTENT><PRODUCT_IMGNAME>i</PRODUCT_IMGNAME></ROOT>");
    ASSERT_NE(notice->body.PRODUCT_CONTENT, nullptr);
    EXPECT_EQ(std::string(notice->body.PRODUCT_CONTENT), body);
    iface_query_product_detail_free(notice);

    // A rejected item list releases what it had allocated (checked by LeakSanitizer).
    AppListAnswer* apps = readInto<AppListAnswer>(
        29, "<ROOT><ITEM><APP_ID>1</APP_ID><APP_NAME>a</APP_NAME><DOWN_URL>u</DOWN_URL></ITEM>"
            "<ITEM><APP_ID>2</APP_ID><DOWN_URL>v</DOWN_URL></ITEM></ROOT>");
    EXPECT_EQ(apps->body.apps, nullptr);
    iface_query_app_list_free(apps);
}

TEST(TableReader, DataVersionsNeedEveryVersionButTheProvinceDivision) {
    std::string xml = "<ROOT>";
    // All versions get the same value, since only their presence matters here. The province
    // division is left out on purpose, and the list must still be read.
    for (const char* name : {"HALL_ID", "WLAN_ID", "BUSINESS_ID", "SEARCHKEY_ID", "MASSAGE_ID",
                             "MARKET_ID", "FAVOUR_ID", "TARIFF_ID", "OPNM_ID", "FDBACK_TM",
                             "CNM_ID", "IPADFBUS_ID", "IPADSBUS_ID"})
        xml += std::string("<") + name + ">v</" + name + ">";
    xml += "</ROOT>";
    // This record belongs to the test and is passed straight to iface_read_answer, without the
    // readInto helper. It starts zeroed, so a rejected answer can be recognised by the bytes
    // staying zero.
    DataVersionList list{};
    EXPECT_EQ(iface_read_answer(xml.c_str(), xml.size(), 1, 53, &list), 0);
    EXPECT_EQ(str(list.CNM_ID), "v");
    DataVersionList without{};
    std::string noCnm = replace(xml, "<CNM_ID>v</CNM_ID>", "");
    // A missing required element is not an error for the caller: the result is still 0 and only
    // the empty record shows that nothing was read.
    EXPECT_EQ(iface_read_answer(noCnm.c_str(), noCnm.size(), 1, 53, &without), 0);
    EXPECT_TRUE(allZero(&without, sizeof without));
}

TEST(TableReader, EveryOperationIdHasItsCodecs) {
    // Interface ids with business codes of the table family, and whether they read a body.
    const std::pair<int, bool> ids[] = {
        {1, true},  {2, false}, {3, true},  {4, true},  {5, true},  {7, true},  {9, true},
        {10, true}, {11, true}, {13, true}, {18, true}, {19, true}, {20, true}, {26, true},
        {28, true}, {29, true}, {30, true}, {31, true}, {33, true}, {34, true}, {35, true},
        {36, true}, {38, true}, {40, true}, {43, true}, {44, true}, {45, true}, {46, true},
        {47, true}, {48, true}, {50, true}, {52, true}, {53, true}, {54, false}, {55, false},
        {56, true}, {57, true}, {58, true}, {61, false},
    };
    for (auto [id, reads] : ids) {
        SCOPED_TRACE(id);
        // Lookup takes two steps, from id to index and from index to function, and the index may
        // differ from the id. Calling iface_builder_lookup with an id directly would fetch the
        // wrong builder for ids above 51.
        EXPECT_NE(iface_builder_lookup(iface_builder_index(id)), nullptr);
        EXPECT_EQ(iface_reader_lookup(iface_reader_index(id)) != nullptr, reads);
    }
    // Id 53 builds with builder 56 (the data-version request), not with builder 53.
    RequestHeader h = header("55");
    EXPECT_EQ(build(&h, 53), "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n</ROOT>\n");
}

TEST(TableBuilder, ConditionalElementsAndLists) {
    StartupRequest start{};
    start.header = header("1");
    put(start.MB_TYPE, "pad");
    // Set before the first build although that request must not print it: PS appears only after
    // the interface code is changed to 5401 below.
    put(start.PS, "123456");
    put(start.DISTINGUISH, "d");
    std::string code;
    EXPECT_EQ(build(&start, 7, &code),
              "<ROOT>\n<MB_TYPE>pad</MB_TYPE>\n<IMEI></IMEI>\n<IMSI></IMSI>\n<SYS_TYPE></SYS_TYPE>\n"
              "<SYS_VER></SYS_VER>\n<CLIENT_VER></CLIENT_VER>\n<NET_TYPE></NET_TYPE>\n"
              "<SCN_TYPE></SCN_TYPE>\n<DISTINGUISH>d</DISTINGUISH>\n</ROOT>\n");
    EXPECT_EQ(code, "1");
    // The same record now gives a different request. For this code TEL_NO, PS and EB come between
    // SCN_TYPE and DISTINGUISH, so the interface code decides the set of elements, not whether the
    // fields are filled.
    put(start.header.interfaceCode, "5401");
    EXPECT_NE(build(&start, 7).find("<SCN_TYPE></SCN_TYPE>\n<TEL_NO>13800138000</TEL_NO>\n"
                                    "<PS>123456</PS>\n<EB></EB>\n<DISTINGUISH>"),
              std::string::npos);

    CatalogueRequest catalogue{};
    catalogue.header = header("29");
    put(catalogue.GUID_FLAG, "1");
    EXPECT_NE(build(&catalogue, 48).find("<CUR_PAGE></CUR_PAGE>\n<GUID_FLAG>1</GUID_FLAG>\n</ROOT>"),
              std::string::npos);
    // GUID_FLAG keeps its value "1" from above but must vanish for code 30, while code 29 printed
    // it as the last element.
    put(catalogue.header.interfaceCode, "30");
    EXPECT_EQ(build(&catalogue, 48).find("GUID_FLAG"), std::string::npos);

    AccountChangeRequest change{};
    change.header = header("19");
    // Without items the CHANGE_LIST element itself is left out, not printed empty.
    EXPECT_EQ(build(&change, 31), "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n</ROOT>\n");
    // The second item is declared first so that the first can point to it. Both live on the stack
    // and must outlast the build, which follows the next pointers and prints the items in list
    // order.
    AccountChangeItem second{};
    put(second.ID, "4");
    put(second.VALUE, "a<b");
    AccountChangeItem first{};
    put(first.ID, "3");
    put(first.VALUE, "x@y");
    first.next = &second;
    change.items = &first;
    EXPECT_EQ(build(&change, 31),
              "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<CHANGE_LIST>\n<ITEM>\n<ID>3</ID>\n"
              "<VALUE>x@y</VALUE>\n</ITEM>\n<ITEM>\n<ID>4</ID>\n<VALUE>a&lt;b</VALUE>\n</ITEM>\n"
              "</CHANGE_LIST>\n</ROOT>\n");

    AdvertVersionsRequest adverts{};
    adverts.header = header("48");
    put(adverts.SCN_TYPE, "1024*768");
    // The header carries a phone number, but this request has no TEL_NO element: builders decide
    // for themselves whether to print it.
    EXPECT_EQ(build(&adverts, 50), "<ROOT>\n<SCN_TYPE>1024*768</SCN_TYPE>\n</ROOT>\n");

    UserActionRequest actions{};
    actions.header = header("57");
    // A root without children stays on one line; the line break after the opening tag comes only
    // with child elements.
    EXPECT_EQ(build(&actions, 55), "<ROOT></ROOT>\n");

    // No interface code: an empty code text, by which the operation sends nothing.
    RequestHeader noCode = header("");
    // Writes into the same string that held "1" after the first build, so a code left over from
    // there would be noticed.
    build(&noCode, 9, &code);
    EXPECT_EQ(code, "");
}

// The cached-operations table, row by row: the entry of a representative request.
TEST(CachedOperations, EveryRowFillsItsEntry) {
    // Has to come before the rows are filled: the monthly bill is admitted or refused by
    // comparison with this date. With November as the current month, QUERY_DATE "10" is cached and
    // "11" is not.
    iface_set_server_date("2026-11-20 10:00:00");
    struct Case {
        std::int32_t id;
        std::string directory, key, file;
        bool admitted;
        // The request types differ from row to row, so each case supplies its record as an untyped
        // pointer, the form in which fill takes it.
        std::function<void*()> record;
    };
    // The records are static so that the lambdas in the table can name them without a capture. The
    // expected key of pastBill is the phone number followed by the month: "13800138000" and "10".
    static MonthQueryRequest pastBill{}, currentBill{};
    pastBill.header = header("1101");
    put(pastBill.QUERY_DATE, "10");
    currentBill = pastBill;
    put(currentBill.QUERY_DATE, "11");
    static ProductListRequest guestList{}, list32{};
    // The key joins province, city and page: "11", "1101" and "2" give "111101_2". The copy with
    // code 42 has the same key but another directory and file name, so the two lists do not share
    // an entry.
    guestList.header = header("31", "");
    put(guestList.LOC_PROVINCE, "11");
    put(guestList.LOC_CITY, "1101");
    put(guestList.PAGE, "2");
    list32 = guestList;
    list32.header = header("42");
    static ProductDetailRequest detail{};
    detail.header = header("34", "");
    put(detail.PRODUCT_ID, "M1");
    put(detail.SECH_TYPE, "2");
    static HallSearchRequest byPlace{}, byPosition{}, byKeyword{};
    byPlace.header = header("5");
    put(byPlace.PROVINCE_ID, "11");
    put(byPlace.CITY_ID, "1101");
    put(byPlace.PAGE, "1");
    // Copied from byPlace, so province and city are still set; code 3 must ignore them. The key
    // takes the longitude to three decimals without its point, "116434", then the latitude "39"
    // and the page, giving "11643439_1".
    byPosition = byPlace;
    byPosition.header = header("3");
    put(byPosition.LONGITUDE, "116.43451");
    put(byPosition.LATITUDE, "39");
    byKeyword = byPlace;
    // Has the same code and place as byPlace. The keyword alone makes the request unfit for the
    // cache, since the key has no part for it and both searches would meet in one entry.
    put(byKeyword.KEY_WORD, "朝阳");
    static SmsCommandListRequest sms{};
    sms.header = header("49");
    put(sms.LOC_PROVINCE, "11");
    put(sms.LOC_CITY, "1101");
    put(sms.CUR_PAGE, "1");
    static CatalogueRequest catalogue30{}, catalogue29{};
    catalogue30.header = header("30");
    put(catalogue30.LOC_PROVINCE, "11");
    put(catalogue30.LOC_CITY, "1101");
    put(catalogue30.PRODUCT_ID, "B");
    put(catalogue30.CUR_PAGE, "1");
    // Equal to catalogue30 except for the interface code, which alone decides that this one is
    // refused.
    catalogue29 = catalogue30;
    catalogue29.header = header("29");
    static SearchKeysRequest keys{};
    keys.header = header("15");
    put(keys.LOC_PROVINCE, "11");
    put(keys.LOC_CITY, "1101");
    static BusinessDetailRequest business{};
    business.header = header("70");
    put(business.PCTID, "B3001");
    put(business.PROCODE, "9");
    // Both requests use code 48 and the key "listfile"; the header's second argument is what
    // separates them, and the file name is the only part of the entry that differs.
    static AdvertVersionsRequest guestAdverts{}, loginAdverts{};
    guestAdverts.header = header("48", "1");
    loginAdverts.header = header("48");
    static RoamingChargeQueryRequest charges{};
    charges.header = header("75");
    put(charges.CNTYID, "1001");
    static RoamingOperatorsRequest operators{};
    operators.header = header("60");
    put(operators.CNTYID, "1001");
    put(operators.SEC, "2");
    static RequestHeader guestVersions = header("55", "");

    // Columns after the id are directory, key, file name, whether the request may be cached, and
    // the record. An id can occur several times, because one row of the operation table serves
    // several interface codes and fills the entry by the code in the header.
    const Case cases[] = {
        {3, "11", "1380013800010", "1101", true, [] { return &pastBill; }},
        {3, "", "", "", false, [] { return &currentBill; }},
        {44, "31_999", "111101_2", "31", true, [] { return &guestList; }},
        {44, "32", "111101_2", "42", true, [] { return &list32; }},
        {45, "30_999", "M1_2", "34", true, [] { return &detail; }},
        {46, "5", "111101_1", "5", true, [] { return &byPlace; }},
        {46, "3", "11643439_1", "3", true, [] { return &byPosition; }},
        {46, "", "", "", false, [] { return &byKeyword; }},
        {47, "49", "111101_1", "49", true, [] { return &sms; }},
        {48, "30", "111101B_1", "30", true, [] { return &catalogue30; }},
        {48, "", "", "", false, [] { return &catalogue29; }},
        {26, "15", "111101", "15", true, [] { return &keys; }},
        {28, "30", "B3001_9", "70", true, [] { return &business; }},
        {50, "", "listfile", "Advertisement", true, [] { return &guestAdverts; }},
        {50, "", "listfile", "AdvertisementLogin", true, [] { return &loginAdverts; }},
        {57, "59", "1001", "75", true, [] { return &charges; }},
        {58, "60", "1001_2", "60", true, [] { return &operators; }},
        {53, "vistorversionmanage", "", "55", true, [] { return &guestVersions; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.directory + "/" + c.key + "/" + c.file);
        const iface::table::CachedOperationRow* row = iface::table::cachedOperation(c.id);
        ASSERT_NE(row, nullptr);
        CacheEntry entry{};
        // The return value of fill says whether this request may be cached at all, which can
        // differ between two requests of the same id.
        EXPECT_EQ(row->fill(c.record(), &entry), c.admitted);
        // For a refused request the entry has no meaning, so the blank columns of those cases are
        // not compared.
        if (!c.admitted) continue;
        EXPECT_EQ(str(entry.directory), c.directory);
        EXPECT_EQ(str(entry.key), c.key);
        EXPECT_EQ(str(entry.fileName), c.file);
        EXPECT_EQ(entry.location, kCacheInRoot);
    }
    // An operation that is not cached has no row, so callers must test for null before they call
    // fill.
    EXPECT_EQ(iface::table::cachedOperation(9), nullptr);
}
