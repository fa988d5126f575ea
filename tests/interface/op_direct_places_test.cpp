// Places, roaming and number operations (84, 85, 86, 88, 89, 90, 71, 72): demo answers field by
// field, missing elements counted into the status, and the roaming-countries cache.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;

PagedRequest paged(const std::string& code) {
    PagedRequest r{};
    r.header = header(code);
    put(r.PAGE, "1");
    put(r.UNIT, "10");
    return r;
}

// The fixture starts a new server for each test, so the request counts in the cache tests begin at
// zero.
class PlaceOps : public DirectOpTest {};

TEST_F(PlaceOps, DemoAnswersAreReadFieldByField) {
    auto numbers = run(iface_query_city_numbers, iface_query_city_numbers_free, paged("84"));
    ASSERT_EQ(head(numbers->record).status, 200);
    // The stand-in keeps 25 common numbers and answers a page of the requested size.
    EXPECT_STREQ((*numbers)->TOTAL_COUNT, "25");
    // Ten is the UNIT that paged() asks for, so a change there changes this length too.
    ASSERT_EQ(count((*numbers)->TELLIST), 10);
    EXPECT_STREQ((*numbers)->TELLIST->TELNO, "110");
    EXPECT_STREQ((*numbers)->TELLIST->TELDESC, "匪警");

    // Operations 85 and 72 take the bare request header as their whole request, so no record has
    // to be filled.
    auto owner = run(iface_query_number_owner, iface_query_number_owner_free, header("85"));
    ASSERT_EQ(head(owner->record).status, 200);
    EXPECT_STREQ((*owner)->PROVNM, "北京");
    EXPECT_STREQ((*owner)->CITYNM, "北京");

    auto destinations =
        run(iface_query_roaming_destinations, iface_query_roaming_destinations_free, paged("86"));
    ASSERT_EQ(head(destinations->record).status, 200);
    EXPECT_STREQ((*destinations)->HEAD, "热门漫游目的地资费（元/分钟）");
    // Borrowed from the record that destinations owns. Each destination carries its own nested
    // list of charges, so the lengths are checked per destination, 2 for the first and 1 for the
    // second.
    const DestinationItem* japan = (*destinations)->ROMLIST;
    ASSERT_NE(japan, nullptr);
    EXPECT_STREQ(japan->CNCNM, "日本");
    ASSERT_EQ(count(japan->CNLIST), 2);
    EXPECT_STREQ(japan->CNLIST->next->YNM, "SoftBank");
    EXPECT_EQ(count(japan->next->CNLIST), 1);

    ServicePointsRequest pointsRequest{};
    pointsRequest.header = header("88");
    put(pointsRequest.TYPE, "2");
    auto points = run(iface_query_service_points, iface_query_service_points_free, pointsRequest);
    ASSERT_EQ(head(points->record).status, 200);
    ASSERT_EQ(count((*points)->SVCLIST), 2);
    EXPECT_STREQ((*points)->SVCLIST->next->HOTL, "010-62005678");

    PlaceDetailRequest placeRequest{};
    placeRequest.header = header("89");
    put(placeRequest.ID, "501");
    put(placeRequest.TYPE, "2");
    auto place = run(iface_query_place_detail, iface_query_place_detail_free, placeRequest);
    ASSERT_EQ(head(place->record).status, 200);
    EXPECT_STREQ((*place)->TIME, "09:00-18:00");
    EXPECT_STREQ((*place)->SCTY, "2");
    EXPECT_STREQ((*place)->BDNM, "手机维修、终端检测");

    HotspotSearchRequest hotspotRequest{};
    hotspotRequest.header = header("90");
    auto hotspots = run(iface_search_hotspots, iface_search_hotspots_free, hotspotRequest);
    ASSERT_EQ(head(hotspots->record).status, 200);
    EXPECT_STREQ((*hotspots)->PROVINCE_ID, "11");
    EXPECT_STREQ((*hotspots)->CITY_CODE, "1101");
    ASSERT_EQ(count((*hotspots)->WLANLIST), 2);
    // Latitude and longitude are compared separately, so a reader that swapped them would fail
    // here.
    EXPECT_STREQ((*hotspots)->WLANLIST->LATITUDE, "39.910925");
    EXPECT_STREQ((*hotspots)->WLANLIST->LONGITUDE, "116.373514");
    EXPECT_STREQ((*hotspots)->WLANLIST->SSID, "CMCC-WEB");

    RoamingCountrySearchRequest searchRequest{};
    searchRequest.header = header("71");
    put(searchRequest.KEY, "日");
    auto matches =
        run(iface_search_roaming_countries, iface_search_roaming_countries_free, searchRequest);
    ASSERT_EQ(head(matches->record).status, 200);
    ASSERT_EQ(count((*matches)->CNLIST), 2);
    EXPECT_STREQ((*matches)->CNLIST->CNENM, "Japan");

    auto countries =
        run(iface_query_roaming_countries, iface_query_roaming_countries_free, header("72"));
    ASSERT_EQ(head(countries->record).status, 200);
    ASSERT_EQ(count((*countries)->CNLIST), 8);
    // Continents by number, flags by base name.
    EXPECT_STREQ((*countries)->CNLIST->next->CNCT, "1");
    EXPECT_STREQ((*countries)->CNLIST->next->NTNM, "flag_fr");
}

// Status 200 means nothing was missing, a small number counts the missing elements, and the text
// that is not well-formed XML gives 6. An element is only missed where it is required: a
// destination without CNLIST is complete, one without CNCNM is not.
TEST_F(PlaceOps, MissingElementsBecomeTheStatus) {
    // A complete item, placed before or after a faulty one to show whether the reading goes on
    // past the fault.
    const std::string item2 = "<ITEM><TELNO>120</TELNO><TELDESC>急救</TELDESC></ITEM>";
    ServicePointsRequest points{};
    points.header = header("88");
    HotspotSearchRequest hotspots{};
    hotspots.header = header("90");
    RoamingCountrySearchRequest search{};
    search.header = header("71");
    const Call owner = call(iface_query_number_owner, iface_query_number_owner_free, header("85"));
    const Call numbers = call(iface_query_city_numbers, iface_query_city_numbers_free, paged("84"));
    const Call destinations =
        call(iface_query_roaming_destinations, iface_query_roaming_destinations_free, paged("86"));
    struct Case {
        const char* name;
        const char* code;
        // The requests are bound in advance and the answer type is erased, so rows for different
        // operations share one loop; the cast in check has to match the operation in run.
        Call run;
        std::string body;
        int status;
        std::function<void(const void*)> check;
    };
    const std::vector<Case> cases = {
        {"85 lacking CITYNM keeps PROVNM", "85", owner, "<ROOT><PROVNM>广东</PROVNM></ROOT>", 1,
         [](const void* r) {
             EXPECT_STREQ(static_cast<const NumberOwnerAnswer*>(r)->PROVNM, "广东");
         }},
        {"84 empty ITEM counts both fields and stays last", "84", numbers,
         "<ROOT><TOTAL_COUNT>2</TOTAL_COUNT><TELLIST>" + item2 + "<ITEM/>" + item2 +
             "</TELLIST></ROOT>",
         2,
         [](const void* r) {
             // The first item is complete, the empty one adds 2 for TELNO and TELDESC and stays in
             // the list, and the third is never read. That gives status 2 and a length of 2, not
             // 3.
             EXPECT_EQ(count(static_cast<const CityNumbersAnswer*>(r)->TELLIST), 2);
         }},
        {"84 ROOT without children misses TOTAL_COUNT", "84", numbers, "<ROOT/>", 1, nullptr},
        {"84 without ROOT reads nothing", "84", numbers,
         "<ANSWER><TOTAL_COUNT>1</TOTAL_COUNT></ANSWER>", 200,
         [](const void* r) {
             // Without a ROOT element nothing is looked for, so nothing counts as missing: the
             // status stays 200 while the fields are empty. A status of 200 alone therefore does
             // not prove that data was read.
             EXPECT_STREQ(static_cast<const CityNumbersAnswer*>(r)->TOTAL_COUNT, "");
         }},
        {"84 not XML", "84", numbers, "<ROOT><TOTAL_COUNT>", 6, nullptr},
        {"84 an item's missing field is not taken from the next item", "84", numbers,
         "<ROOT><TOTAL_COUNT>2</TOTAL_COUNT><TELLIST><ITEM><TELNO>1</TELNO></ITEM>" + item2 +
             "</TELLIST></ROOT>",
         1,
         [](const void* r) {
             const auto* a = static_cast<const CityNumbersAnswer*>(r);
             // The first item lacks TELDESC and the next one has it. A search not confined to the
             // item would pick up the neighbour's text and report a complete answer; instead the
             // field stays empty, the status is 1 and the list ends here.
             ASSERT_EQ(count(a->TELLIST), 1);
             EXPECT_STREQ(a->TELLIST->TELDESC, "");
         }},
        {"88 empty ITEM counts four", "88",
         call(iface_query_service_points, iface_query_service_points_free, points),
         "<ROOT><TOTAL_COUNT>1</TOTAL_COUNT><SVCLIST><ITEM/></SVCLIST></ROOT>", 4, nullptr},
        {"86 three charges in answer order, a destination without CNLIST is complete", "86",
         destinations,
         "<ROOT><TOTAL_COUNT>2</TOTAL_COUNT><HEAD>h</HEAD><ROMLIST><ITEM><CNCNM>A</CNCNM><CNLIST>"
         "<CNM><YNM>1</YNM><CNFEE>f</CNFEE></CNM><CNM><YNM>2</YNM><CNFEE>f</CNFEE></CNM>"
         "<CNM><YNM>3</YNM><CNFEE>f</CNFEE></CNM></CNLIST></ITEM><ITEM><CNCNM>B</CNCNM></ITEM>"
         "</ROMLIST></ROOT>",
         200,
         [](const void* r) {
             const auto* a = static_cast<const RoamingDestinationsAnswer*>(r);
             ASSERT_EQ(count(a->ROMLIST), 2);
             ASSERT_EQ(count(a->ROMLIST->CNLIST), 3);
             EXPECT_STREQ(a->ROMLIST->CNLIST->next->next->YNM, "3");
             // A destination without charges has a null list and does not lower the status.
             EXPECT_EQ(a->ROMLIST->next->CNLIST, nullptr);
         }},
        {"86 a charge without CNFEE ends the list", "86", destinations,
         "<ROOT><TOTAL_COUNT>2</TOTAL_COUNT><HEAD>h</HEAD><ROMLIST><ITEM><CNCNM>A</CNCNM><CNLIST>"
         "<CNM><YNM>1</YNM></CNM><CNM><YNM>2</YNM><CNFEE>f</CNFEE></CNM></CNLIST></ITEM>"
         "<ITEM><CNCNM>B</CNCNM></ITEM></ROMLIST></ROOT>",
         1,
         [](const void* r) {
             const auto* a = static_cast<const RoamingDestinationsAnswer*>(r);
             // The gap lies in the inner list but ends the outer one as well: charge 1 is kept
             // without its fee, while charge 2 and destination B are not read. Only the one
             // missing CNFEE is counted.
             ASSERT_EQ(count(a->ROMLIST), 1);
             EXPECT_EQ(count(a->ROMLIST->CNLIST), 1);
         }},
        {"86 a destination without its name counts even with complete charges", "86", destinations,
         "<ROOT><TOTAL_COUNT>1</TOTAL_COUNT><HEAD>h</HEAD><ROMLIST><ITEM><CNLIST><CNM><YNM>1</YNM>"
         "<CNFEE>f</CNFEE></CNM></CNLIST></ITEM></ROMLIST></ROOT>",
         1, nullptr},
        {"90 reads the coordinates by name in any order", "90",
         call(iface_search_hotspots, iface_search_hotspots_free, hotspots),
         "<ROOT><TOTAL_COUNT>1</TOTAL_COUNT><PROVINCE_ID>11</PROVINCE_ID><CITY_CODE>1101</"
         "CITY_CODE>"
         "<WLANLIST><ITEM><LONGITUDE>116.1</LONGITUDE><LATITUDE>39.9</LATITUDE><NAME>n</NAME>"
         "<ADD_TYPE>1</ADD_TYPE><AREA_NAME>a</AREA_NAME><ADDRESS>d</ADDRESS><SSID>s</SSID>"
         "<DIST>1</DIST></ITEM></WLANLIST></ROOT>",
         200,
         [](const void* r) {
             const HotspotItem* item = static_cast<const HotspotSearchAnswer*>(r)->WLANLIST;
             ASSERT_NE(item, nullptr);
             // The body gives LONGITUDE before LATITUDE, so reading by position would put 116.1
             // here.
             EXPECT_STREQ(item->LATITUDE, "39.9");
             EXPECT_STREQ(item->LONGITUDE, "116.1");
         }},
        {"71 ROOT without children is an empty list", "71",
         call(iface_search_roaming_countries, iface_search_roaming_countries_free, search),
         "<ROOT/>", 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The override must be in place before the call runs, since the request is sent inside
        // c.run().
        answerWith(c.code, c.body);
        auto record = c.run();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(head(record.get()).status, c.status);
        if (c.check) c.check(record.get());
        server().clearOverrides();
    }
}

TEST_F(PlaceOps, RoamingCountriesAreCachedForEveryRequest) {
    RequestHeader first = header("72");
    RequestHeader cacheOnly = header("72");
    put(cacheOnly.cacheOnly, "1");
    // With cacheOnly set and no file yet, the operation neither asks the server nor reports an
    // error: the status stays 0 and cacheOnlyMiss tells the caller why there is no data. This has
    // to run before the first fetch, which fills the cache.
    auto miss = run(iface_query_roaming_countries, iface_query_roaming_countries_free, cacheOnly);
    EXPECT_EQ(head(miss->record).status, 0);
    EXPECT_EQ(head(miss->record).cacheOnlyMiss, 1);
    EXPECT_EQ(requestCount(), 0u);

    auto fetched = run(iface_query_roaming_countries, iface_query_roaming_countries_free, first);
    ASSERT_EQ(head(fetched->record).status, 200);
    EXPECT_EQ(requestCount(), 1u);
    // The path has no version or province folder, unlike the one for operation 98, so one file
    // serves all the requests made below.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(cacheRoot()) / "72" / "72"));

    // Another province and the cache-only flag: answered from the same file, nothing sent.
    RequestHeader other = header("72", "13912345678");
    put(other.province, "44");
    put(other.city, "4401");
    // The cacheOnly header that missed before is sent again unchanged and now succeeds, because
    // the fetch in between has stored the answer.
    for (const RequestHeader* request : {&other, &cacheOnly}) {
        auto cached =
            run(iface_query_roaming_countries, iface_query_roaming_countries_free, *request);
        EXPECT_EQ(head(cached->record).status, 200);
        EXPECT_EQ(head(cached->record).cacheOnlyMiss, 0);
        ASSERT_EQ(count((*cached)->CNLIST), 8);
        // The fetched record is still owned at this point, so the cached copy can be compared with
        // it directly.
        EXPECT_STREQ((*cached)->CNLIST->CNCNM, (*fetched)->CNLIST->CNCNM);
    }
    EXPECT_EQ(requestCount(), 1u);
}

// Only a complete answer may reach the cache; a stored failure would be served again to later
// callers. The test provokes two kinds of failure and then shows that a normal request still goes
// to the server.
TEST_F(PlaceOps, RejectedAnswersAndRefusalsAreNotCached) {
    answerWith("72", "<ROOT><CNLIST><CNM><CNID>1</CNID></CNM></CNLIST></ROOT>");
    auto rejected =
        run(iface_query_roaming_countries, iface_query_roaming_countries_free, header("72"));
    EXPECT_EQ(head(rejected->record).status, 1);  // NTUR missing
    refuseWith("72", "6014");
    auto refused =
        run(iface_query_roaming_countries, iface_query_roaming_countries_free, header("72"));
    // A refusal gives 220 together with the server's message code and a text for the user, unlike
    // an incomplete answer, whose status is the count of what is missing.
    EXPECT_EQ(head(refused->record).status, 220);
    EXPECT_STREQ(head(refused->record).messageCode, "6014");
    EXPECT_STREQ(head(refused->record).messageText, "当前此功能正在更新，如给您带来不便请谅解");
    // Checked after both failures, so a file left by either of them would be noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cacheRoot()) / "72" / "72"));
    server().clearOverrides();
    auto fetched =
        run(iface_query_roaming_countries, iface_query_roaming_countries_free, header("72"));
    EXPECT_EQ(head(fetched->record).status, 200);
    // The rejected, the refused and the good answer each took one request; a smaller number would
    // mean that a failure had been served from the cache.
    EXPECT_EQ(requestCount(), 3u);
}

}  // namespace
