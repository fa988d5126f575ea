// The request every direct-family operation sends: the "Code" header, the endpoint and the exact
// XML text, for one representative record each.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;

using Elements = std::vector<std::pair<std::string, std::string>>;

// Gives the expected body with one element per line, in the order of the list, because the tests
// compare bodies as whole text. Values are pasted in without escaping, so a row must list them as
// they appear in the sent body; the hotspots row therefore spells out the entities itself. An
// empty list gives just the opening and closing ROOT lines.
std::string xml(const Elements& elements) {
    std::string text = "<ROOT>\n";
    for (const auto& [name, value] : elements)
        text += "<" + name + ">" + value + "</" + name + ">\n";
    return text + "</ROOT>\n";
}

// Works for request types that have a member named header; a plain RequestHeader is made with
// header() instead.
template <class Request>
Request withHeader(const std::string& code) {
    // The braces value-initialise the record, so a plain field that a row does not put starts as
    // zeroes and not as leftover stack bytes.
    Request r{};
    r.header = header(code);
    return r;
}

// One operation with its request ready to run and the request it must send. The fields are filled
// by position in rows(), so their order here has to match the rows.
struct Row {
    const char* name;
    const char* code;  // the "Code" header
    const char* path;  // the endpoint's path
    // Runs after rows() has returned, when the local requests made there are gone, so the Call
    // must own what it needs of the record.
    Call run;
    // Order counts, because xml() writes the elements as listed and the body is compared as one
    // string.
    Elements elements;
};

// Builds the requests first and then one row per operation. TEL_NO, the city and province codes
// and SYS_TYPE are expected in many bodies although no request here puts them; they come with
// header() or from the operation. Changing the fixture's defaults therefore means changing the
// expected values too.
std::vector<Row> rows() {
    const char* service = "/tcpbus/mobile";
    // City comes before province here. Hotspots 90 sends the same two values under other names and
    // in the opposite order, so its row lists them itself.
    const Elements cityProvince = {{"LOC_CITY", "1101"}, {"LOC_PROVINCE", "11"}};
    // Takes the first list by value and appends to that copy, which leaves the shared cityProvince
    // and lotteryElements unchanged for the other rows.
    auto plus = [](Elements a, const Elements& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Operations 84, 86 and 91 use this same record, yet 91 also sends SYS_TYPE ahead of PAGE. The
    // record type alone does not settle the body.
    auto paged = [](const std::string& code) {
        auto r = withHeader<PagedRequest>(code);
        put(r.PAGE, "1");
        put(r.UNIT, "10");
        return r;
    };
    auto points = withHeader<ServicePointsRequest>("88");
    put(points.TYPE, "2");
    put(points.PAGE, "1");
    put(points.UNIT, "10");
    auto place = withHeader<PlaceDetailRequest>("89");
    put(place.ID, "501");
    put(place.TYPE, "2");
    auto hotspots = withHeader<HotspotSearchRequest>("90");
    // Put as raw text with angle brackets. The row expects them as entities, which shows that
    // escaping is done on the way to the body and not by the caller.
    put(hotspots.KEY_WORD, "西单<站>");
    put(hotspots.PAGE, "1");
    put(hotspots.UNIT, "10");
    put(hotspots.LONGITUDE, "116.373514");
    put(hotspots.LATITUDE, "39.910925");
    put(hotspots.MAP_TYPE, "1");
    auto countrySearch = withHeader<RoamingCountrySearchRequest>("71");
    put(countrySearch.KEY, "日");
    // Shared by 97 and 107, whose bodies differ in one element: 107 ends with TEL_NO and 97 leaves
    // it out.
    auto screen = [](const std::string& code) {
        auto r = withHeader<ClientScreenRequest>(code);
        put(r.CLIENT_VER, "3.1.0");
        put(r.SCN_TYPE, "1024*768");
        return r;
    };
    // Shared by 98 and 100. The same record yields two elements for 98 and four for 100, which
    // puts TEL_NO and PROV_CODE in front.
    auto version = [](const std::string& code) {
        auto r = withHeader<ClientVersionRequest>(code);
        put(r.CLIENT_VER, "3.1.0");
        return r;
    };
    auto share = withHeader<ShareInfoRequest>("101");
    put(share.CLIENT_VER, "3.1.0");
    put(share.FUN_CODE, "F01");
    auto click = withHeader<AdvertClickRequest>("102");
    put(click.IMEI, "IMEI1");
    put(click.LFLAG, "1");
    put(click.CLIENT_VER, "3.1.0");
    put(click.CODE, "AD2026A");
    put(click.CODE_NAME, "冬季流量狂欢");
    put(click.TYPE, "1");
    put(click.SYSTIME, "20261212102030");
    // Shared by 103 and 104, which send identical elements and are told apart by the "Code" header
    // alone.
    auto lottery = [](const std::string& code) {
        auto r = withHeader<LotteryRequest>(code);
        put(r.CLIENT_VER, "3.1.0");
        put(r.SCN_TYPE, "1");
        put(r.PROD_ID, "L2026-12");
        return r;
    };
    // The full body of 103 and 104, and also the leading part of 105 and 106, which append their
    // own elements through plus().
    const Elements lotteryElements = {
        {"LOC_CITY", "1101"}, {"LOC_PROVINCE", "11"},    {"CLIENT_VER", "3.1.0"}, {"SYS_TYPE", "7"},
        {"SCN_TYPE", "1"},    {"TEL_NO", "13800138000"}, {"PROD_ID", "L2026-12"}};
    auto prize = withHeader<ActivityPrizeRequest>("105");
    put(prize.CLIENT_VER, "3.1.0");
    put(prize.SCN_TYPE, "1");
    put(prize.PROD_ID, "L2026-12");
    put(prize.ACTIVE_ID, "A2026-12");
    auto join = withHeader<ActivityJoinRequest>("106");
    put(join.CLIENT_VER, "3.1.0");
    put(join.SCN_TYPE, "1");
    put(join.PROD_ID, "L2026-12");
    put(join.ACTIVE_FLAG, "1");
    // Differs from the 13800138000 expected in TEL_NO, so a mix-up of the two numbers would change
    // the body.
    put(join.PRESENT_NO, "13912345678");
    put(join.PRIZE_ID, "3");
    put(join.ACTIVE_ID, "A2026-12");
    auto login = withHeader<LoginRequest>("74");
    put(login.PS, "123456");
    put(login.EB, "0");
    // Goes out as CLV, not under the field's own name; the SYS_TYPE value 7 likewise appears as
    // SYTP.
    put(login.CLIENT_VER, "3.1.0");
    auto realname = withHeader<RealnameStatusRequest>("81");
    put(realname.STATUS, "0");
    put(realname.FLAG, "1");
    auto uniqueId = withHeader<UniqueIdRequest>("95");
    put(uniqueId.SYS_VER, "Linux 6.1");
    put(uniqueId.CLIENT_VER, "3.1.0");
    auto cost = withHeader<CostQueryRequest>("66");
    put(cost.QUERY_DATE, "202612");
    auto recharge = withHeader<CardRechargeRequest>("62");
    // The number to recharge is again unlike the one in TEL_NO, so swapping them would fail the
    // comparison.
    put(recharge.PHONENUMIS, "13912345678");
    put(recharge.CARDPWD, "123456789012345678");
    auto access = withHeader<BillDetailAccessRequest>("64");
    put(access.PS, "123456");
    // Put before EB but expected after it: the order of the put calls has no effect on the order
    // of the elements.
    put(access.SCRTCD, "246810");
    put(access.EB, "0");
    put(access.BIZ_CODE, "63");

    // Each code is written twice, once in the request's header and once in the row, and the two
    // must agree because the test compares the header received with the row.
    return {
        {"vip value 67",
         "67",
         service,
         call(iface_query_vip_value, iface_query_vip_value_free, header("67")),
         {{"TEL_NO", "13800138000"}}},
        {"current cost 66",
         "66",
         service,
         call(iface_query_current_cost, iface_query_current_cost_free, cost),
         {{"TEL_NO", "13800138000"}, {"QUERY_DATE", "202612"}}},
        {"city numbers 84", "84", service,
         call(iface_query_city_numbers, iface_query_city_numbers_free, paged("84")),
         plus(cityProvince, {{"PAGE", "1"}, {"UNIT", "10"}})},
        {"number owner 85 sends the number looked up only",
         "85",
         service,
         call(iface_query_number_owner, iface_query_number_owner_free, header("85", "13912345678")),
         {{"TEL_NO", "13912345678"}}},
        {"roaming destinations 86", "86", service,
         call(iface_query_roaming_destinations, iface_query_roaming_destinations_free, paged("86")),
         plus(cityProvince, {{"PAGE", "1"}, {"UNIT", "10"}})},
        {"service points 88", "88", service,
         call(iface_query_service_points, iface_query_service_points_free, points),
         plus(cityProvince, {{"TYPE", "2"}, {"PAGE", "1"}, {"UNIT", "10"}})},
        {"place detail 89 sends no TEL_NO",
         "89",
         service,
         call(iface_query_place_detail, iface_query_place_detail_free, place),
         {{"ID", "501"}, {"TYPE", "2"}}},
        {"hotspots 90, text escaped",
         "90",
         service,
         call(iface_search_hotspots, iface_search_hotspots_free, hotspots),
         {{"KEY_WORD", "西单&lt;站&gt;"},
          {"PROVINCE_ID", "11"},
          {"CITY_CODE", "1101"},
          {"PAGE", "1"},
          {"UNIT", "10"},
          {"LONGITUDE", "116.373514"},
          {"LATITUDE", "39.910925"},
          {"SYS_TYPE", "7"},
          {"MAP_TYPE", "1"}}},
        {"country search 71 sends no TEL_NO",
         "71",
         service,
         call(iface_search_roaming_countries, iface_search_roaming_countries_free, countrySearch),
         {{"KEY", "日"}}},
        {"roaming countries 72", "72", service,
         call(iface_query_roaming_countries, iface_query_roaming_countries_free, header("72")),
         cityProvince},
        {"special zone 91", "91", service,
         call(iface_query_special_zone, iface_query_special_zone_free, paged("91")),
         plus(cityProvince, {{"SYS_TYPE", "7"}, {"PAGE", "1"}, {"UNIT", "10"}})},
        {"adverts 97 sends no TEL_NO", "97", service,
         call(iface_query_adverts, iface_query_adverts_free, screen("97")),
         plus(cityProvince,
              {{"CLIENT_VER", "3.1.0"}, {"SYS_TYPE", "7"}, {"SCN_TYPE", "1024*768"}})},
        {"prizes 107 send TEL_NO last", "107", service,
         call(iface_query_prizes, iface_query_prizes_free, screen("107")),
         plus(cityProvince, {{"CLIENT_VER", "3.1.0"},
                             {"SYS_TYPE", "7"},
                             {"SCN_TYPE", "1024*768"},
                             {"TEL_NO", "13800138000"}})},
        {"province entries 98",
         "98",
         service,
         call(iface_query_province_entries, iface_query_province_entries_free, version("98")),
         {{"CLIENT_VER", "3.1.0"}, {"SYS_TYPE", "7"}}},
        {"share info 101",
         "101",
         service,
         call(iface_query_share_info, iface_query_share_info_free, share),
         {{"CLIENT_VER", "3.1.0"}, {"SYS_TYPE", "7"}, {"FUN_CODE", "F01"}}},
        {"advert click 102 to the behaviour endpoint",
         "102",
         "/Behavior/work",
         call(iface_report_advert_click, iface_report_advert_click_free, click),
         {{"TEL_NO", "13800138000"},
          {"IMEI", "IMEI1"},
          {"LFLAG", "1"},
          {"CLIENT_VER", "3.1.0"},
          {"SYS_TYPE", "7"},
          {"CODE", "AD2026A"},
          {"CODE_NAME", "冬季流量狂欢"},
          {"PROV_CODE", "11"},
          {"TYPE", "1"},
          {"SYSTIME", "20261212102030"}}},
        {"lottery state 103", "103", service,
         call(iface_query_lottery_state, iface_query_lottery_state_free, lottery("103")),
         lotteryElements},
        {"lottery draw 104", "104", service,
         call(iface_draw_lottery, iface_draw_lottery_free, lottery("104")), lotteryElements},
        {"activity prize 105", "105", service,
         call(iface_claim_activity_prize, iface_claim_activity_prize_free, prize),
         plus(lotteryElements, {{"ACTIVE_ID", "A2026-12"}})},
        {"activity join 106", "106", service,
         call(iface_join_activity, iface_join_activity_free, join),
         plus(lotteryElements, {{"ACTIVE_FLAG", "1"},
                                {"PRESENT_NO", "13912345678"},
                                {"PRIZE_ID", "3"},
                                {"ACTIVE_ID", "A2026-12"}})},
        {"login SMS 73 holds TEL only",
         "73",
         service,
         call(iface_request_login_sms, iface_request_login_sms_free, header("73")),
         {{"TEL", "13800138000"}}},
        {"login profile 74 uses the short names",
         "74",
         service,
         call(iface_login_profile, iface_login_profile_free, login),
         {{"TEL", "13800138000"}, {"PS", "123456"}, {"EB", "0"}, {"CLV", "3.1.0"}, {"SYTP", "7"}}},
        {"realname status 81", "81", service,
         call(iface_query_realname_status, iface_query_realname_status_free, realname),
         plus(plus({{"TEL_NO", "13800138000"}}, cityProvince), {{"STATUS", "0"}, {"FLAG", "1"}})},
        {"unique id 95",
         "95",
         service,
         call(iface_query_unique_id, iface_query_unique_id_free, uniqueId),
         {{"SYS_VER", "Linux 6.1"}, {"CLIENT_VER", "3.1.0"}, {"SYS_TYPE", "7"}}},
        {"password SMS 100",
         "100",
         service,
         call(iface_request_password_sms, iface_request_password_sms_free, version("100")),
         {{"TEL_NO", "13800138000"},
          {"PROV_CODE", "11"},
          {"CLIENT_VER", "3.1.0"},
          {"SYS_TYPE", "7"}}},
        {"card recharge 62 through the interface tables",
         "62",
         service,
         call(iface_recharge_by_card, iface_recharge_by_card_free, recharge),
         {{"TEL_NO", "13800138000"},
          {"PHONENUMIS", "13912345678"},
          {"CARDPWD", "123456789012345678"}}},
        {"bill detail access 64",
         "64",
         service,
         call(iface_verify_bill_detail_access, iface_verify_bill_detail_access_free, access),
         {{"TEL_NO", "13800138000"},
          {"PS", "123456"},
          {"EB", "0"},
          {"SCRTCD", "246810"},
          {"BIZ_CODE", "63"}}},
    };
}

// Adds nothing to DirectOpTest; it gives the tests below their own suite name.
class DirectRequests : public DirectOpTest {};

// Runs the whole table against the fixture's server. The answers are not looked at here, just what
// was sent.
TEST_F(DirectRequests, EachOperationSendsItsElementsInOrder) {
    for (const Row& row : rows()) {
        // The same assertions serve all rows, so the trace is what tells a failure's reader which
        // operation it belongs to.
        SCOPED_TRACE(row.name);
        // Without this, requests of earlier rows would still be counted and the check for exactly
        // one would fail from the second row on.
        server().clearReceived();
        row.run();
        // A fatal check, since the comparisons below make sense for a single request only. When it
        // fails, the remaining rows are not run.
        ASSERT_EQ(requestCount(), 1u);
        standin::HttpRequest sent = lastRequest();
        EXPECT_EQ(sent.header("Code"), row.code);
        EXPECT_EQ(sent.path, row.path);
        // Comparing the whole text also catches an extra element, a changed order or a lost line
        // break.
        EXPECT_EQ(sent.body, xml(row.elements));
    }
}

// Calls the build functions directly and checks the code and text they hand back, without posting
// anything.
TEST_F(DirectRequests, CodecsOfTheTableFamilyOperations) {
    // Content search (16, 80) and the login report (69) are posted by table-family operations.
    auto search = withHeader<ContentSearchRequest>("80");
    // This record carries its own city and province fields, so they are put here like the other
    // values.
    put(search.LOC_CITY, "1101");
    put(search.LOC_PROVINCE, "11");
    put(search.KEY_NAME, "流量");
    put(search.SECH_TYPE, "0");
    put(search.CUR_PAGE, "1");
    auto report = withHeader<LoginReportRequest>("69");
    // Sent as a single element value with the separators unchanged.
    put(report.STRJOIN, "13800138000|IMEI1|B2001");
    struct Case {
        const char* name;
        // The untyped record pointer lets one signature serve both codecs, but the compiler cannot
        // check that function and record belong together; each case must pair them correctly.
        int (*build)(const void*, char**, char*);
        const void* record;
        const char* code;
        Elements elements;
    };
    const Case cases[] = {
        {"content search",
         iface_build_content_search_request,
         &search,
         "80",
         {{"LOC_CITY", "1101"},
          {"LOC_PROVINCE", "11"},
          {"KEY_NAME", "流量"},
          {"SECH_TYPE", "0"},
          {"CUR_PAGE", "1"}}},
        {"login report",
         iface_build_login_report_request,
         &report,
         "69",
         {{"STRJOIN", "13800138000|IMEI1|B2001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* text = nullptr;
        // The signature passes no size for this buffer, so a code has to fit in nine characters
        // plus the terminator.
        char code[10] = {};
        // Fatal, because the text pointer is read right after it and is known to be set only on
        // success.
        ASSERT_EQ(c.build(c.record, &text, code), 0);
        EXPECT_STREQ(code, c.code);
        EXPECT_EQ(std::string(text), xml(c.elements));
        // The text belongs to the caller. The two checks above are non-fatal, so this line is
        // reached even when they fail.
        std::free(text);
    }
}

// An empty code must stop the operation before it posts, yet the caller still gets a record, with
// status 0 and an empty message. Code that reads the answer can thus rely on having a record to
// look at.
TEST_F(DirectRequests, NothingIsSentWithoutAnInterfaceCode) {
    RequestHeader request = header("");
    auto a = run(iface_query_vip_value, iface_query_vip_value_free, request);
    // Fatal, since the next lines read the head of this record.
    ASSERT_NE(a->record, nullptr);
    EXPECT_EQ(head(a->record).status, 0);
    EXPECT_STREQ(head(a->record).messageText, "");
    EXPECT_EQ(requestCount(), 0u);
}

}  // namespace
