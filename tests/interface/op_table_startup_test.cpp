// Client start, login, login pushes, reports and the data-version query through the stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/interface/op_table_fixture.h"

using namespace table_test;

namespace {

// Each test fills a fixed-width request record, runs it through one interface function and then
// checks three things: the answer record, the request text held in lastBody(), and the files left
// in the session folder. lastBody() and lastCode() describe the latest request only, so they are
// read before the next call.
class StartupOperations : public TableOperationTest {};

// The record starts zeroed, so fields not set here, such as EB, are empty strings. The phone
// number is not a parameter: it comes from header(), whose default is 13800138000.
StartupRequest startRequest(const std::string& code, const std::string& password = "123456") {
    StartupRequest r{};
    r.header = header(code);
    put(r.MB_TYPE, "pad");
    put(r.IMEI, "352000000000001");
    put(r.IMSI, "460000000000001");
    put(r.SYS_TYPE, "7");
    put(r.SYS_VER, "6.1");
    put(r.CLIENT_VER, "1.0.0");
    put(r.NET_TYPE, "1");
    put(r.SCN_TYPE, "1024*768");
    put(r.DISTINGUISH, "LC-PAD");
    // The password is filled in for code "1" too, although the body expected for that code has no
    // PS element. This shows that the interface code selects the fields that are sent.
    put(r.PS, password);
    return r;
}

std::string configFile(const std::string& sessionFolder, const char* name) {
    return sessionFolder + "/Configfile/" + name;
}

}  // namespace

TEST_F(StartupOperations, ClientStartSendsTheDeviceAndFeedsTheVersionStore) {
    call(iface_start_client, iface_start_client_free, startRequest("1"), [&](StartupAnswer& a) {
        EXPECT_EQ(a.header.status, 200);
        EXPECT_STREQ(a.header.messageText, "提交成功！");
        // Only the end of the address is compared, so the test does not depend on the part in
        // front of the path.
        EXPECT_TRUE(str(a.body.DOWN_URL).ends_with("/pages/download.html")) << str(a.body.DOWN_URL);
        EXPECT_EQ(str(a.body.CLIENT_NAME), "");
        // A failing ASSERT leaves only the lambda, not the test. It still protects the dereference
        // below it, and the checks after the call run either way.
        ASSERT_NE(a.body.pushItems, nullptr);
        EXPECT_EQ(str(a.body.pushItems->PUSH_INFO), "欢迎使用随身服务站");
        ASSERT_NE(a.body.startImages, nullptr);
        EXPECT_TRUE(str(a.body.startImages->START_IMG_URL).ends_with("/pictures/start-1.jpg"))
            << str(a.body.startImages->START_IMG_URL);
        char date[kServerDateBytes];
        // The server date is taken from this answer: it must equal the first 23 characters of
        // CURSYS_DATE_TIME, so the comparison has to happen while the answer is still alive.
        iface_get_server_date(date, sizeof date);
        EXPECT_EQ(std::string(date), str(a.body.CURSYS_DATE_TIME).substr(0, 23));
    });
    EXPECT_EQ(lastCode(), "1");
    // The whole text is compared, so element order and line breaks count as well. TEL_NO, PS and
    // EB must be absent for code "1".
    EXPECT_EQ(lastBody(),
              "<ROOT>\n<MB_TYPE>pad</MB_TYPE>\n<IMEI>352000000000001</IMEI>\n"
              "<IMSI>460000000000001</IMSI>\n<SYS_TYPE>7</SYS_TYPE>\n<SYS_VER>6.1</SYS_VER>\n"
              "<CLIENT_VER>1.0.0</CLIENT_VER>\n<NET_TYPE>1</NET_TYPE>\n<SCN_TYPE>1024*768</SCN_TYPE>\n"
              "<DISTINGUISH>LC-PAD</DISTINGUISH>\n</ROOT>\n");
    // The guest code list of the answer (AD001, AD002) became the stored guest list.
    EXPECT_EQ(std::filesystem::file_size(configFile(sessionFolder(), "Verchecklist")), 56u);
    // The guest list measured above takes 56 bytes for two codes, or 28 a code. The same rate
    // gives the 84 bytes expected for the three codes of a login list.
    EXPECT_TRUE(std::filesystem::exists(configFile(sessionFolder(), "checkVerConf.xml")));
}

// Code 5401 goes through the same function and record as code "1", but adds the phone number and
// password to the request and brings back the customer's name and province.
TEST_F(StartupOperations, ClientStartWithLoginChecksThePassword) {
    call(iface_start_client, iface_start_client_free, startRequest("5401"), [&](StartupAnswer& a) {
        EXPECT_EQ(a.header.status, 200);
        EXPECT_EQ(str(a.body.CLIENT_NAME), "张明");
        EXPECT_EQ(str(a.body.PROVINCE_NAME), "北京");
    });
    // Only the part that differs from the plain start is searched for: TEL_NO, PS and EB stand
    // between SCN_TYPE and DISTINGUISH. EB was never set and is still written, as an empty
    // element.
    EXPECT_NE(lastBody().find("<SCN_TYPE>1024*768</SCN_TYPE>\n<TEL_NO>13800138000</TEL_NO>\n"
                              "<PS>123456</PS>\n<EB></EB>\n<DISTINGUISH>"),
              std::string::npos);
    // The logged-in list (three codes) went to the login list file.
    EXPECT_EQ(std::filesystem::file_size(configFile(sessionFolder(), "Verchecklistlogin")), 84u);

    call(iface_start_client, iface_start_client_free, startRequest("5401", "654321"),
         [](StartupAnswer& a) {
             EXPECT_EQ(a.header.status, 220);
             EXPECT_STREQ(a.header.messageCode, "7202");
             // The text is looked up by position, so row 3 of MessageCodeTable has to remain the
             // row for 7202. Inserting a row before it would break this check.
             EXPECT_STREQ(a.header.messageText, MessageCodeTable[3].text);
             // A refusal must leave every byte of the body zero, which covers the list pointers
             // too, so no partly filled body reaches the caller.
             EXPECT_TRUE(allZero(&a.body, sizeof a.body));
         });
}

// Both functions are called directly with pointers preset to null. A request that cannot be built
// must leave them null, so the caller has nothing to release.
TEST_F(StartupOperations, BuildFirstOperationsAllocateNothingWithoutARequest) {
    // The rest of the record is filled in as usual; the empty interface code alone has to stop the
    // request.
    StartupRequest start = startRequest("");
    StartupAnswer* started = nullptr;
    iface_start_client(&start, &started);
    EXPECT_EQ(started, nullptr);
    LoginRequest login{};
    LoginAnswer* logged = nullptr;
    iface_login(&login, &logged);
    EXPECT_EQ(logged, nullptr);
    iface_login(nullptr, &logged);
    // One count covers all three calls above: the empty code, the zeroed login record and the null
    // record.
    EXPECT_EQ(sent(), 0u);
    iface_start_client_free(nullptr);
    iface_login_free(nullptr);
}

TEST_F(StartupOperations, LoginByServicePassword) {
    // The third row pairs a number accepted in the first row with another password and expects
    // 7202. The fourth uses a number that no row logs in with and expects 7201.
    struct Case {
        const char* number;
        const char* password;
        int status;
        const char* messageCode;
        const char* name;
    } cases[] = {
        {"13800138000", "123456", 200, "", "张明"},
        {"13912345678", "135790", 200, "", "李华"},
        {"13800138000", "000000", 220, "7202", ""},
        {"13700000000", "123456", 220, "7201", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + c.password);
        LoginRequest r{};
        // The number travels in the header and appears in the body as TEL_NO. SYS_TYPE 7 in the
        // expected body also comes from the header, since the login record sets no such field.
        r.header = header("291", c.number);
        put(r.PS, c.password);
        put(r.CLIENT_VER, "1.0.0");
        call(iface_login, iface_login_free, r, [&](LoginAnswer& a) {
            EXPECT_EQ(a.header.status, c.status);
            EXPECT_STREQ(a.header.messageCode, c.messageCode);
            EXPECT_EQ(str(a.body.CLIENT_NAME), c.name);
            // Push items must be present exactly when the login succeeds, so a refused login with
            // a leftover list fails as well.
            EXPECT_EQ(a.body.pushItems != nullptr, c.status == 200);
        });
        // The request text is the same in form for accepted and refused logins, so it is checked
        // for all the rows.
        EXPECT_EQ(lastBody(), std::string("<ROOT>\n<TEL_NO>") + c.number + "</TEL_NO>\n<PS>" +
                                  c.password +
                                  "</PS>\n<EB></EB>\n<CLIENT_VER>1.0.0</CLIENT_VER>\n"
                                  "<SYS_TYPE>7</SYS_TYPE>\n</ROOT>\n");
    }
    // Only the successful logins touched the version store, and only its login list.
    EXPECT_EQ(std::filesystem::file_size(configFile(sessionFolder(), "Verchecklistlogin")), 84u);
    // Two logins succeeded, yet the login list above is still 84 bytes and not 168, so the second
    // login did not append to the first one's list.
    EXPECT_FALSE(std::filesystem::exists(configFile(sessionFolder(), "Verchecklist")));
}

TEST_F(StartupOperations, LoginPushAndReports) {
    LoginPushRequest push{};
    put(push.MEAL, "全球通");
    put(push.LOC_CITY, "1101");
    put(push.LOC_PROVINCE, "11");
    push.header = header("53");
    call(iface_query_login_push, iface_query_login_push_free, push, [](LoginPushAnswer& a) {
        EXPECT_EQ(a.header.status, 200);
        // The two ASSERTs guard the walk along the list: the first item is read only if the list
        // exists, the second only if the first links to it.
        ASSERT_NE(a.body.items, nullptr);
        EXPECT_EQ(str(a.body.items->PUSH_INFO), "您本月流量已使用60%");
        ASSERT_NE(a.body.items->next, nullptr);
        EXPECT_EQ(str(a.body.items->next->PUSH_FLAG), "1");
    });
    EXPECT_EQ(lastBody(), "<ROOT>\n<MEAL>全球通</MEAL>\n<LOC_CITY>1101</LOC_CITY>\n"
                          "<LOC_PROVINCE>11</LOC_PROVINCE>\n</ROOT>\n");

    // Just three fields are set. The others must still be sent as empty elements, and TEL_NO is
    // filled from the header. CITY_ID stays empty although the header holds city 1101.
    DeviceInfoRequest device{};
    device.header = header("56");
    put(device.IMEI, "352");
    put(device.SYS_PLAT, "pad");
    put(device.PROV_CODE, "11");
    // A report is answered with a bare AnswerHeader, so there is no body to check.
    call(iface_report_device, iface_report_device_free, device, [](AnswerHeader& a) {
        EXPECT_EQ(a.status, 200);
        EXPECT_STREQ(a.messageText, "提交成功！");
    });
    EXPECT_EQ(lastBody(),
              "<ROOT>\n<IMEI>352</IMEI>\n<SYS_PLAT>pad</SYS_PLAT>\n<CLIENT_VER></CLIENT_VER>\n"
              "<CHANNEL_CODE></CHANNEL_CODE>\n<SCR_PIX></SCR_PIX>\n<MB_TYPE_INFO></MB_TYPE_INFO>\n"
              "<MBOSVESRION></MBOSVESRION>\n<ROM_VER></ROM_VER>\n<INNER_VER></INNER_VER>\n"
              "<TEL_NO>13800138000</TEL_NO>\n<IMSI></IMSI>\n<USRNM></USRNM>\n<CITY_ID></CITY_ID>\n"
              "<BRAND_NO></BRAND_NO>\n<PROV_CODE>11</PROV_CODE>\n</ROOT>\n");

    // The user-action log: two groups, the first with two actions; the request record is
    // released by its own free function.
    auto* actions = static_cast<UserActionRequest*>(std::calloc(1, sizeof(UserActionRequest)));
    // calloc leaves the next and actions pointers null, so each list is already terminated when
    // its last node is linked.
    actions->header = header("57");
    // This points at the link to be filled next: first the record's groups field, then the next
    // field of the group just added. Nodes are appended in order without a special case for the
    // first.
    UserActionGroup** groupLink = &actions->groups;
    for (int g = 0; g < 2; ++g) {
        auto* group = static_cast<UserActionGroup*>(std::calloc(1, sizeof(UserActionGroup)));
        put(group->TL, g == 0 ? "13800138000" : "13912345678");
        put(group->EI, "352");
        // The count is text supplied by the record and is sent as given, so it has to agree with
        // the number of actions built in the loop below.
        put(group->CNT, g == 0 ? "2" : "0");
        UserActionItem** actionLink = &group->actions;
        // The second group runs this loop zero times and keeps a null action list. Its expected
        // CITM element therefore ends after CNT, with no ITM.
        for (int i = 0; i < (g == 0 ? 2 : 0); ++i) {
            auto* action = static_cast<UserActionItem*>(std::calloc(1, sizeof(UserActionItem)));
            put(action->AID, "A" + std::to_string(i));
            put(action->AST, "s");
            put(action->AET, "e");
            put(action->RFG, "0");
            *actionLink = action;
            actionLink = &action->next;
        }
        *groupLink = group;
        groupLink = &group->next;
    }
    call(iface_report_user_actions, iface_report_user_actions_free, *actions,
         [](AnswerHeader& a) { EXPECT_EQ(a.status, 200); });
    EXPECT_EQ(lastCode(), "57");
    EXPECT_EQ(lastBody(),
              "<ROOT>\n<CLIST>\n<CITM>\n<TL>13800138000</TL>\n<EI>352</EI>\n<CNT>2</CNT>\n"
              "<ITM>\n<AID>A0</AID>\n<AST>s</AST>\n<AET>e</AET>\n<RFG>0</RFG>\n</ITM>\n"
              "<ITM>\n<AID>A1</AID>\n<AST>s</AST>\n<AET>e</AET>\n<RFG>0</RFG>\n</ITM>\n</CITM>\n"
              "<CITM>\n<TL>13912345678</TL>\n<EI>352</EI>\n<CNT>0</CNT>\n</CITM>\n</CLIST>\n</ROOT>\n");
    // The request nodes must live until the call has returned. This function releases the request,
    // while iface_report_user_actions_free is the one for the answer.
    iface_report_user_actions_request_free(actions);
    iface_report_user_actions_request_free(nullptr);
}

// These tests work by sequence: one query stores a version list, and a later one is compared with
// it. Folders created in between show by their absence what was purged.
class DataVersions : public TableOperationTest {
  protected:
    // A version answer with every version "v1" but the named one.
    static std::string versions(const std::string& changed = "", const std::string& value = "v2") {
        std::string xml = "<ROOT>\n";
        for (const char* name : {"HALL_ID", "WLAN_ID", "BUSINESS_ID", "SEARCHKEY_ID", "MASSAGE_ID",
                                 "MARKET_ID", "FAVOUR_ID", "TARIFF_ID", "OPNM_ID", "FDBACK_TM",
                                 "CNM_ID", "IPADFBUS_ID", "IPADSBUS_ID", "PROVDIV_ID"}) {
            // An empty value leaves the element out instead of writing it empty, giving an
            // incomplete list. With the default empty name nothing matches, and all fourteen
            // versions are "v1".
            if (changed == name && value.empty()) continue;
            xml += std::string("<") + name + ">" + (changed == name ? value : "v1") + "</" + name +
                   ">\n";
        }
        return xml + "</ROOT>\n";
    }
    int query(const std::string& phone) {
        RequestHeader request = header("55", phone);
        AnswerHeader* answer = nullptr;
        iface_check_data_versions(&request, &answer);
        EXPECT_NE(answer, nullptr);
        // -100 differs from every status these tests expect, so a missing answer also fails the
        // caller's comparison.
        int status = answer ? answer->status : -100;
        iface_check_data_versions_free(answer);
        return status;
    }
    // The names 3, 31, 31_999 and 30 share a prefix, so a purge that matched by prefix would
    // remove too much and be noticed.
    void makeFolders() {
        for (const char* folder : {"5", "3", "31", "31_999", "30"})
            std::filesystem::create_directories(cacheFile(folder));
    }
};

TEST_F(DataVersions, ChangedVersionPurgesExactlyItsFolders) {
    answerWith("55", versions());
    EXPECT_EQ(query("13800138000"), 200);
    EXPECT_EQ(lastBody(), "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n</ROOT>\n");
    EXPECT_EQ(lastCode(), "55");
    EXPECT_TRUE(cached("loginversionmanage/55"));
    makeFolders();
    EXPECT_EQ(query("13800138000"), 200);  // unchanged: nothing purged
    for (const char* folder : {"5", "3", "31", "31_999", "30"}) EXPECT_TRUE(cached(folder)) << folder;

    // HALL_ID goes from v1 to v2 while the other thirteen versions stay the same, so only folder 5
    // may go.
    answerWith("55", versions("HALL_ID"));
    EXPECT_EQ(query("13800138000"), 200);
    EXPECT_FALSE(cached("5"));
    for (const char* folder : {"3", "31", "31_999", "30"}) EXPECT_TRUE(cached(folder)) << folder;

    // A guest keeps a list of its own: its first query purges nothing.
    answerWith("55", versions("MARKET_ID"));
    // The customer's stored list has HALL_ID v2 and MARKET_ID v1, and this answer has them the
    // other way round. Comparing against that list would find changes and purge 31_999.
    EXPECT_EQ(query(""), 200);
    EXPECT_TRUE(cached("vistorversionmanage/55"));
    EXPECT_TRUE(cached("31_999"));
    answerWith("55", versions("MARKET_ID", "v3"));
    // Now the guest's own list holds MARKET_ID v2, so v3 is a change and 31_999 is removed, while
    // 31 stays.
    EXPECT_EQ(query(""), 200);
    EXPECT_FALSE(cached("31_999"));
    EXPECT_TRUE(cached("31"));
}

TEST_F(DataVersions, UnreadableOrRefusedAnswersPurgeNothing) {
    answerWith("55", versions());
    EXPECT_EQ(query("13800138000"), 200);
    makeFolders();
    // A list without a required version is not known: nothing purged, the stored list stays.
    answerWith("55", versions("CNM_ID", ""));
    EXPECT_EQ(query("13800138000"), 200);
    answerWith("55", "<ROOT><HALL_ID>");
    // Text that is not well-formed gives status 6, unlike the incomplete but readable list before
    // it, which still gives 200.
    EXPECT_EQ(query("13800138000"), 6);
    for (const char* folder : {"5", "3", "31", "30"}) EXPECT_TRUE(cached(folder)) << folder;
    // Sending the first list again proves that it is still the stored one: had the list without
    // CNM_ID replaced it, this query would not be a comparison of equal lists.
    answerWith("55", versions());
    EXPECT_EQ(query("13800138000"), 200);
    for (const char* folder : {"5", "3", "31", "30"}) EXPECT_TRUE(cached(folder)) << folder;

    // A refused query reports 220 without reading a message code.
    standin::Override refused;
    refused.rspCode = 1;
    refused.messageCode = "7202";
    server().setOverride("55", refused);
    RequestHeader request = header("55");
    AnswerHeader* answer = nullptr;
    iface_check_data_versions(&request, &answer);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status, 220);
    EXPECT_STREQ(answer->messageCode, "");
    EXPECT_STREQ(answer->messageText, StatusTextTable[7].text);
    iface_check_data_versions_free(answer);
    // Nothing is checked after this call: the test only requires that a null request returns.
    iface_check_data_versions(nullptr, &answer);
}
