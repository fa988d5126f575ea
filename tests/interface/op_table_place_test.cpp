// Place, catalogue, promotion, SMS-command, application, advertisement and roaming operations
// through the stand-in, with the cache rule of each cached list.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/interface/op_table_fixture.h"

using namespace table_test;

namespace {

// Checks the place and product operations in two ways: a table of cases compares answers and
// request texts, and the remaining tests follow the request count to see when the cache answers.
// The builders below fill the fields that also form cache keys, such as city, page and
// coordinates, so changing their fixed values changes the expected paths. Counts add up within a
// test, which makes the order of its calls part of what is checked. Flushing before a file check,
// done in cached, keeps pending writes from being missed.
class PlaceOperations : public TableOperationTest {};

// The request type appears only in the result, so callers must name it, as in
// headerLast<CatalogueRequest>("29"). It works for records that have a header member.
template <typename Request>
Request headerLast(const std::string& code, const std::string& phone = "13800138000") {
    Request r{};
    r.header = header(code, phone);
    return r;
}

// The number has no default here because an empty one matters: for code 31 it selects a different
// cache folder than a given number does.
ProductListRequest productList(const std::string& code, const std::string& phone) {
    auto r = headerLast<ProductListRequest>(code, phone);
    put(r.LOC_CITY, "1101");
    put(r.LOC_PROVINCE, "11");
    // The page is part of the cache key: it is the 1 at the end of 111101_1.
    put(r.PAGE, "1");
    return r;
}

// Leaves the coordinates empty unless given. Keyword and coordinates are what the caching tests
// vary, while province, city and page stay fixed.
HallSearchRequest halls(const std::string& code, const std::string& keyword,
                        const std::string& longitude = "", const std::string& latitude = "") {
    auto r = headerLast<HallSearchRequest>(code);
    put(r.KEY_WORD, keyword);
    put(r.PROVINCE_ID, "11");
    put(r.CITY_ID, "1101");
    put(r.PAGE, "1");
    put(r.LONGITUDE, longitude);
    put(r.LATITUDE, latitude);
    return r;
}

// GUID_FLAG is filled for every code, although code 30 does not send it; the catalogue test
// depends on it being set here to show that.
CatalogueRequest catalogue(const std::string& code) {
    auto r = headerLast<CatalogueRequest>(code);
    put(r.LOC_CITY, "1101");
    put(r.LOC_PROVINCE, "11");
    put(r.CUR_PAGE, "1");
    put(r.GUID_FLAG, "1");
    return r;
}

}  // namespace

// The same pattern as a table of independent queries: the lambda checks the answer and the loop
// checks the text. The cases use different codes, so none of them repeats another's cache key.
TEST_F(PlaceOperations, QueriesSendTheirFieldsAndReadTheAnswer) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string request;
    };
    const Case cases[] = {
        {"nearby points",
         [] {
             NearbyPointsRequest r{};
             r.header = header("4");
             put(r.FLAG, "1");
             put(r.LONGITUDE, "116.43");
             put(r.LATITUDE, "39.92");
             put(r.MAP_TYPE, "0");
             call(iface_query_nearby_points, iface_query_nearby_points_free, r,
                  [](NearbyPointsAnswer& a) {
                      ASSERT_NE(a.body.points, nullptr);
                      EXPECT_EQ(str(a.body.points->LATITUDE), "39.921733");
                      EXPECT_EQ(str(a.body.points->next->NAME), "国贸热点");
                  });
         },
         "<ROOT>\n<FLAG>1</FLAG>\n<LONGITUDE>116.43</LONGITUDE>\n<LATITUDE>39.92</LATITUDE>\n"
         "<MAP_TYPE>0</MAP_TYPE>\n</ROOT>\n"},
        {"hall detail",
         [] {
             // Only ID is filled in, yet the expected text also carries the province and city
             // codes. Hotspot detail, the next case, takes the same record type and sends ID
             // alone.
             PlaceIdRequest r{};
             r.header = header("50");
             put(r.ID, "H1002");
             call(iface_query_hall_detail, iface_query_hall_detail_free, r, [](HallDetailAnswer& a) {
                 EXPECT_EQ(str(a.body.HALL_TEL), "010-65000002");
                 EXPECT_EQ(str(a.body.LONGITUDE), "116.427000");
             });
         },
         "<ROOT>\n<ID>H1002</ID>\n<PROV_CODE>11</PROV_CODE>\n<CITY_CODE>1101</CITY_CODE>\n</ROOT>\n"},
        {"hotspot detail",
         [] {
             PlaceIdRequest r{};
             r.header = header("51");
             put(r.ID, "W2001");
             call(iface_query_hotspot_detail, iface_query_hotspot_detail_free, r,
                  [](HotspotDetailAnswer& a) { EXPECT_EQ(str(a.body.SSID), "LanChuan-WLAN"); });
         },
         "<ROOT>\n<ID>W2001</ID>\n</ROOT>\n"},
        {"search keys",
         [] {
             SearchKeysRequest r{};
             r.header = header("15");
             put(r.LOC_CITY, "1101");
             put(r.LOC_PROVINCE, "11");
             call(iface_query_search_keys, iface_query_search_keys_free, r, [](SearchKeysAnswer& a) {
                 ASSERT_NE(a.body.keys, nullptr);
                 EXPECT_EQ(str(a.body.keys->next->next->KEY_NAME), "国际漫游");
             });
         },
         "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n</ROOT>\n"},
        {"business detail",
         [] {
             BusinessDetailRequest r{};
             r.header = header("70");
             put(r.PCTID, "B3001");
             put(r.PROCODE, "1");
             call(iface_query_business_detail, iface_query_business_detail_free, r,
                  [](BusinessDetailAnswer& a) {
                      // This field is a pointer, not a fixed array like PCTNE below, so it may be
                      // null and is checked before a string is made of it.
                      ASSERT_NE(a.body.PCTCT, nullptr);
                      EXPECT_NE(std::string(a.body.PCTCT).find("300分钟"), std::string::npos);
                      EXPECT_EQ(str(a.body.PCTNE), "58元畅聊套餐");
                  });
         },
         "<ROOT>\n<PCTID>B3001</PCTID>\n<PROCODE>1</PROCODE>\n</ROOT>\n"},
        {"application list",
         [] {
             AppListRequest r{};
             r.header = header("17");
             put(r.IMEI, "352");
             call(iface_query_app_list, iface_query_app_list_free, r, [](AppListAnswer& a) {
                 ASSERT_NE(a.body.apps, nullptr);
                 ASSERT_NE(a.body.apps->next, nullptr);
                 // The start of the address is left open and just its ending compared; the full
                 // text is printed if that fails.
                 EXPECT_TRUE(std::string(a.body.apps->next->DOWN_URL)
                                 .ends_with("/pages/download.html?app=a02"))
                     << a.body.apps->next->DOWN_URL;
             });
         },
         "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<IMEI>352</IMEI>\n</ROOT>\n"},
        {"promotions",
         [] {
             // The number is given but does not show up in the request text. It matters for where
             // the answer is cached, not for what is sent.
             call(iface_query_product_list, iface_query_product_list_free,
                  productList("31", "13800138000"), [](ProductListAnswer& a) {
                      EXPECT_EQ(str(a.body.TOTAL_COUNT), "30");
                      ASSERT_NE(a.body.products, nullptr);
                      EXPECT_EQ(str(a.body.products->next->PRODUCT_NAME), "流量半价月");
                  });
         },
         "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n<PAGE>1</PAGE>\n</ROOT>\n"},
        {"product detail",
         [] {
             auto r = headerLast<ProductDetailRequest>("36");
             put(r.PRODUCT_ID, "F32001");
             put(r.SECH_TYPE, "1");
             call(iface_query_product_detail, iface_query_product_detail_free, r,
                  [](ProductDetailAnswer& a) {
                      // Compares the ending alone, as in the application list, so the test does
                      // not depend on the server's host and port.
                      EXPECT_TRUE(str(a.body.URL_ADDRESS).ends_with("/pages/detail.html?item=f32001"))
                          << str(a.body.URL_ADDRESS);
                  });
         },
         "<ROOT>\n<PRODUCT_ID>F32001</PRODUCT_ID>\n<SECH_TYPE>1</SECH_TYPE>\n</ROOT>\n"},
        {"hall search",
         [] {
             // With no keyword and no coordinates the three tags are still sent, empty, and the
             // server answers with its full list of three halls.
             call(iface_search_halls, iface_search_halls_free, halls("5", ""), [](HallSearchAnswer& a) {
                 EXPECT_EQ(str(a.body.TOTAL_COUNT), "3");
                 ASSERT_NE(a.body.halls, nullptr);
                 EXPECT_EQ(str(a.body.halls->next->next->DIST), "2300");
             });
         },
         "<ROOT>\n<KEY_WORD></KEY_WORD>\n<PROVINCE_ID>11</PROVINCE_ID>\n<CITY_ID>1101</CITY_ID>\n"
         "<PAGE>1</PAGE>\n<LONGITUDE></LONGITUDE>\n<LATITUDE></LATITUDE>\n</ROOT>\n"},
        {"SMS commands",
         [] {
             auto r = headerLast<SmsCommandListRequest>("49");
             put(r.LOC_CITY, "1101");
             put(r.LOC_PROVINCE, "11");
             put(r.CUR_PAGE, "1");
             call(iface_query_sms_commands, iface_query_sms_commands_free, r,
                  [](SmsCommandListAnswer& a) {
                      ASSERT_NE(a.body.commands, nullptr);
                      EXPECT_EQ(str(a.body.commands->SMS_CMD), "CXHF");
                  });
         },
         "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n<CUR_PAGE>1</CUR_PAGE>\n</ROOT>\n"},
        {"catalogue",
         [] {
             call(iface_query_catalogue, iface_query_catalogue_free, catalogue("29"),
                  [](CatalogueAnswer& a) {
                      EXPECT_EQ(str(a.body.TOTAL_PDCT), "3");
                      ASSERT_NE(a.body.products, nullptr);
                      EXPECT_EQ(str(a.body.products->next->PRODUCT_SECNM), "数据业务");
                  });
         },
         "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n<PRODUCT_ID></PRODUCT_ID>\n"
         "<CUR_PAGE>1</CUR_PAGE>\n<GUID_FLAG>1</GUID_FLAG>\n</ROOT>\n"},
        {"roaming charges",
         [] {
             RoamingChargeQueryRequest r{};
             r.header = header("59");
             put(r.CNTYID, "1001");
             call(iface_query_roaming_charges, iface_query_roaming_charges_free, r,
                  [](RoamingChargesAnswer& a) {
                      // For code 59 this field is the country's name; the caching test shows that
                      // code 75 puts a dialling code in the same place.
                      EXPECT_EQ(str(a.body.CD), "日本");
                      ASSERT_NE(a.body.charges, nullptr);
                      EXPECT_EQ(str(a.body.charges->next->YNM), "SoftBank");
                      EXPECT_EQ(str(a.body.charges->next->SJ), "0.29");
                  });
         },
         "<ROOT>\n<CNTYID>1001</CNTYID>\n</ROOT>\n"},
        {"roaming operators",
         [] {
             RoamingOperatorsRequest r{};
             r.header = header("60");
             put(r.CNTYID, "1002");
             put(r.SEC, "1");
             call(iface_query_roaming_operators, iface_query_roaming_operators_free, r,
                  [](RoamingOperatorsAnswer& a) {
                      ASSERT_NE(a.body.operators, nullptr);
                      // A bare ampersand is not allowed in XML text, so this name also checks that
                      // reading gives back the plain character.
                      EXPECT_EQ(str(a.body.operators->YNM), "AT&T");
                      EXPECT_EQ(a.body.operators->next, nullptr);
                  });
         },
         "<ROOT>\n<CNTYID>1002</CNTYID>\n<SEC>1</SEC>\n</ROOT>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        // A case answered from the cache would leave the previous case's text here and fail, so
        // every case has to reach the server.
        EXPECT_EQ(lastBody(), c.request);
    }
}

// Walks through the rules with one running count. Each step depends on the files left by the
// earlier ones, so inserting a query shifts the counts after it.
TEST_F(PlaceOperations, CachedListsAreSentOnceAndFiledByTheirRule) {
    auto list = [](const std::string& code, const std::string& phone) {
        call(iface_query_product_list, iface_query_product_list_free, productList(code, phone),
             [](ProductListAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    };
    list("31", "");
    list("31", "13800138000");
    list("31", "");
    // Three queries, two requests: the query without a number and the one with a number are stored
    // apart, and the third finds the first one's file.
    EXPECT_EQ(sent(), 2u);
    // The key joins province 11, city 1101 and page 1 into 111101_1. The folder 31_999 holds the
    // list fetched without a number.
    EXPECT_TRUE(cached("31_999/111101_1/31"));
    EXPECT_TRUE(cached("31/111101_1/31"));
    list("32", "");
    list("32", "13800138000");
    // Code 32 makes no such difference, so the second query is served from the first one's file
    // and the count rises by one.
    EXPECT_EQ(sent(), 3u);
    EXPECT_TRUE(cached("32/111101_1/32"));

    // A product detail of code 33 is filed under "15" and gone with it.
    auto detail = headerLast<ProductDetailRequest>("33");
    put(detail.PRODUCT_ID, "M31001");
    // This value ends the folder name: M31001 and 1 give M31001_1.
    put(detail.SECH_TYPE, "1");
    for (int i = 0; i < 2; ++i)
        call(iface_query_product_detail, iface_query_product_detail_free, detail,
             [](ProductDetailAnswer& a) { EXPECT_EQ(str(a.body.PRODUCT_ID), "M31001"); });
    // The loop asks twice but adds one request, so the second detail came from the file.
    EXPECT_EQ(sent(), 4u);
    EXPECT_TRUE(cached("15/M31001_1/33"));
    // cacheFile flushes the file writer before it returns the path, so no waiting write can bring
    // the folder back after the removal.
    iface_remove_tree(cacheFile("15").c_str());
    call(iface_query_product_detail, iface_query_product_detail_free, detail,
         [](ProductDetailAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    // The extra request proves that the detail was really read from the removed folder and not
    // kept elsewhere.
    EXPECT_EQ(sent(), 5u);

    // Roaming charges of 59 and 75 for one country are two files.
    // The demo data answers code 59 with the country's name and 75 with its dialling code.
    for (auto [code, cd] : {std::pair{"59", "美国"}, std::pair{"75", "+1"}, std::pair{"59", "美国"}}) {
        RoamingChargeQueryRequest r{};
        r.header = header(code);
        put(r.CNTYID, "1002");
        call(iface_query_roaming_charges, iface_query_roaming_charges_free, r,
             [cd = std::string(cd)](RoamingChargesAnswer& a) { EXPECT_EQ(str(a.body.CD), cd); });
    }
    // Three queries add two requests. The third repeats code 59 and still gets the country's name,
    // so the answer of code 75 did not replace it.
    EXPECT_EQ(sent(), 7u);
    // Here the country forms the folder and the code the file name, which keeps the two answers
    // apart.
    EXPECT_TRUE(cached("59/1002/59"));
    EXPECT_TRUE(cached("59/1002/75"));
}

TEST_F(PlaceOperations, HallSearchesAreCachedWithoutKeywordOnly) {
    auto search = [](const HallSearchRequest& r) {
        call(iface_search_halls, iface_search_halls_free, r,
             [](HallSearchAnswer& a) { EXPECT_EQ(a.header.status, 200); });
    };
    search(halls("5", "朝阳"));
    search(halls("5", "朝阳"));
    // A search with a keyword goes to the server again even when it is identical to the one
    // before.
    EXPECT_EQ(sent(), 2u);
    search(halls("5", ""));
    search(halls("5", ""));
    // The empty keyword makes the search cacheable, so the pair adds one request instead of two.
    EXPECT_EQ(sent(), 3u);
    EXPECT_TRUE(cached("5/111101_1/5"));
    // Coordinates agreeing to the third decimal place share a file.
    search(halls("3", "", "116.4341", "39.9217"));
    // Digits after the third decimal are cut, not rounded: 39.9217 and 39.9212 both give 39921,
    // and 116.4341 and 116.4349 both give 116434. Rounding would send 39.9217 to 39922 and split
    // the pair.
    search(halls("3", "", "116.4349", "39.9212"));
    EXPECT_EQ(sent(), 4u);
    EXPECT_TRUE(cached("3/11643439921_1/3"));
    // A value without decimals is not padded: 116 stays 116, and with 39921 it forms 11639921.
    search(halls("3", "", "116", "39.9217"));
    EXPECT_TRUE(cached("3/11639921_1/3"));
    // A cache-only search that finds nothing sends nothing.
    HallSearchRequest cacheOnly = halls("5", "", "", "");
    // No earlier search asked for page 9, so its key has no file, whereas page 1 would have been
    // served from the cache.
    put(cacheOnly.PAGE, "9");
    put(cacheOnly.header.cacheOnly, "1");
    call(iface_search_halls, iface_search_halls_free, cacheOnly, [](HallSearchAnswer& a) {
        EXPECT_EQ(a.header.status, 0);
        EXPECT_EQ(a.header.cacheOnlyMiss, 1);
    });
    // Four requests before, plus the one for longitude 116; the cache-only search adds none.
    EXPECT_EQ(sent(), 5u);
}

// UPDATE_FLAG is compared with the request count: code 30 reports "1" for a fetched answer and "0"
// for a stored one, while code 29 reports "0" although it asks the server each time.
TEST_F(PlaceOperations, CatalogueReportsWhetherTheServerAnswered) {
    auto flag = [](const CatalogueRequest& r) {
        // Copied out of the answer because call releases the record before this lambda returns.
        std::string updateFlag;
        call(iface_query_catalogue, iface_query_catalogue_free, r,
             [&](CatalogueAnswer& a) { updateFlag = str(a.body.UPDATE_FLAG); });
        return updateFlag;
    };
    EXPECT_EQ(flag(catalogue("29")), "0");
    EXPECT_EQ(flag(catalogue("29")), "0");
    EXPECT_EQ(sent(), 2u);
    EXPECT_EQ(flag(catalogue("30")), "1");
    // Has to stand before the next query for code 30, while the last request is still the one in
    // question. Code 29 does send this field, as the table of queries above shows.
    EXPECT_EQ(lastBody().find("GUID_FLAG"), std::string::npos);
    EXPECT_EQ(flag(catalogue("30")), "0");
    EXPECT_EQ(sent(), 3u);
    // Code 29 ignores the cache-only flag; code 30 stops on it.
    CatalogueRequest cacheOnly = catalogue("29");
    put(cacheOnly.header.cacheOnly, "1");
    EXPECT_EQ(flag(cacheOnly), "0");
    // The assignment replaces the whole record, so the cache-only flag is cleared and must be set
    // again below.
    cacheOnly = catalogue("30");
    // Page 1 of code 30 is stored by now; page 2 is not, so the flag has something to stop.
    put(cacheOnly.CUR_PAGE, "2");
    put(cacheOnly.header.cacheOnly, "1");
    // An empty flag means that no answer was read at all, which differs from the "0" of a stored
    // catalogue.
    EXPECT_EQ(flag(cacheOnly), "");
    // The additional request belongs to code 29, which went to the server in spite of the flag.
    EXPECT_EQ(sent(), 4u);
}

TEST_F(PlaceOperations, AdvertisementsAskForTheStoredCodes) {
    // A guest client start stores the guest codes AD001 and AD002.
    StartupRequest start{};
    // Has to come first, since the guest request below takes its codes from what this start
    // stored. It also counts as the first request sent.
    start.header = header("1");
    call(iface_start_client, iface_start_client_free, start,
         [](StartupAnswer& a) { EXPECT_EQ(a.header.status, 200); });

    CodeListEntry ignored{};
    // The caller's own code is a decoy: it is missing from the expected request text, which lists
    // the stored codes instead.
    put(ignored.code, "CALLER");
    AdvertVersionsRequest guest{};
    // An empty number makes this a guest query; the signed-in variant below differs in the header
    // alone.
    guest.header = header("48", "");
    put(guest.SCN_TYPE, "1024*768");
    guest.codes = &ignored;
    std::string updateFlag;
    auto run = [&](const AdvertVersionsRequest& r) {
        call(iface_query_adverts_by_version, iface_query_adverts_by_version_free, r,
             [&](AdvertVersionsAnswer& a) {
                 updateFlag = str(a.body.UPDATE_FLAG);
                 // The list is checked for status 200 alone, so the lambda can also take an answer
                 // that has no adverts.
                 if (a.header.status == 200) {
                     ASSERT_NE(a.body.adverts, nullptr);
                     EXPECT_EQ(str(a.body.adverts->next->ADD_NAME), "流量节");
                 }
             });
    };
    run(guest);
    EXPECT_EQ(updateFlag, "1");
    EXPECT_EQ(lastBody(), "<ROOT>\n<SCN_TYPE>1024*768</SCN_TYPE>\n<ADD_VER_LIST>\n<ITEM>\n"
                          "<CODE>AD001</CODE>\n</ITEM>\n<ITEM>\n<CODE>AD002</CODE>\n</ITEM>\n"
                          "</ADD_VER_LIST>\n</ROOT>\n");
    EXPECT_TRUE(cached("listfile/Advertisement"));
    // The same query again is served from the file just checked, so the flag turns to "0" and the
    // count stays at two: the client start and the first guest query.
    run(guest);
    EXPECT_EQ(updateFlag, "0");
    EXPECT_EQ(sent(), 2u);

    // A signed-in number has its own file; nothing cached and cache-only: an all-zero answer
    // without the miss flag.
    AdvertVersionsRequest signedIn = guest;
    // Replacing the header keeps the screen type and the caller's codes but adds a number. The
    // guest file already exists, so an answer from it would show that the two are mixed up.
    signedIn.header = header("48");
    put(signedIn.header.cacheOnly, "1");
    call(iface_query_adverts_by_version, iface_query_adverts_by_version_free, signedIn,
         [](AdvertVersionsAnswer& a) { EXPECT_TRUE(allZero(&a, sizeof a)); });
    EXPECT_EQ(sent(), 2u);
    // A fresh header drops the cache-only flag, so the same query may now reach the server.
    signedIn.header = header("48");
    run(signedIn);
    // The start stored codes for guests, none for this number, and the whole ADD_VER_LIST element
    // is left out instead of being sent empty.
    EXPECT_EQ(lastBody(), "<ROOT>\n<SCN_TYPE>1024*768</SCN_TYPE>\n</ROOT>\n");
    EXPECT_TRUE(cached("listfile/AdvertisementLogin"));
}
