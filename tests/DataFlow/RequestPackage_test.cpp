// The request builder: the common header, the codes fed from the session, the settings and
// the device, and the codes read from a calling screen's named properties, checked in the
// records it builds.
#include "DataFlow/PackageData.h"
#include "DataFlow/UserActionLog.h"
#include "RequestFakes.h"
#include "TestHome.h"
#include "interface/iface.h"
#include "platform/core/Config.h"
#include "platform/core/DateFormat.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dataflow::testing {
namespace {

// Builds request records with PackageData and reads their fixed-width fields back as text. Input
// comes from the session dictionary, the login, the settings and UserDefaults, and for many codes
// from a FakeScreen whose properties stand for a calling screen. A test prepares these sources,
// calls pack with a code and the record type that belongs to it, and then checks the fields.
// Packaging also has side effects that are checked here: start times in the session, the
// statistics record, and flags written back to the screen. The record type must match the code,
// since the packed data is simply viewed as that type.
class RequestPackage : public TestHome {
  protected:
    // Each test starts signed in, with province 571 and city 0571 in the session. A test about
    // guests has to undo the login itself.
    void SetUp() override {
        TestHome::SetUp();
        auto& session = SessionDictionary::shared();
        session.set("LocProvince", "571");
        session.set("LocCity", "0571");
        CommonClass::setLogOnNumber("13912345678");
    }

    // Replaces package_, which holds the record, so a reference from an earlier call must not be
    // used after the next one. Tests therefore finish their checks on one record before they pack
    // another.
    template <class Record>
    const Record& pack(int code, NamedProperties* screen = nullptr) {
        package_ = PackageData();
        package_.packaging(screen, code);
        EXPECT_TRUE(package_.dataPacked()) << "code " << code;
        static const Record empty{};
        return package_.dataPacked() ? *package_.dataPacked().as<Record>() : empty;
    }

    PackageData package_;
};

// Compares raw bytes, padding included, and no more than sizeof(Record) of them. The type chosen
// by the caller decides how much of the packed data is examined.
template <class Record>
bool allZero(const Record& r) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    return std::all_of(bytes, bytes + sizeof r, [](unsigned char b) { return b == 0; });
}

TEST_F(RequestPackage, CommonHeaderFromSessionAndLogin) {
    // The record of code 68 is read here as the bare header, so it serves to check the common
    // fields.
    const auto& signedIn = pack<RequestHeader>(68);
    EXPECT_EQ(fieldText(signedIn.phoneNumber), "13912345678");
    EXPECT_EQ(fieldText(signedIn.systemType), "7");
    EXPECT_EQ(fieldText(signedIn.interfaceCode), "68");
    EXPECT_EQ(fieldText(signedIn.province), "571");
    EXPECT_EQ(fieldText(signedIn.city), "0571");
    EXPECT_EQ(fieldText(signedIn.cacheOnly), "");

    // Logging out first matters: the number saved on the next line must not step in for the
    // missing login.
    CommonClass::setLogOnNumber(std::nullopt);
    CommonClass::setKeyWords("13700000000", "F001-1");  // a guest sends no number at all
    EXPECT_EQ(fieldText(pack<RequestHeader>(67).phoneNumber), "");
}

TEST_F(RequestPackage, EveryCodeStoresItsStartTimeAndUnknownCodesPackNothing) {
    core::Clock::setForTesting(
        core::DateFormat::parse("2026-12-12 09:30:00", core::DateFormat::kDateTime).value());
    // Calls packaging directly, because pack would report a failure for a code that builds no
    // record.
    package_.packaging(nullptr, 7);
    EXPECT_FALSE(package_.dataPacked());
    // The code is remembered even though nothing was packed, and the start time is stored too,
    // under a key that ends in the code.
    EXPECT_EQ(package_.bussinessCode(), 7);
    EXPECT_EQ(SessionDictionary::shared().string("actionStartTime_7"), "2026-12-12 09:30:00:000");

    // Code 40 has an all-zero record that no operation takes.
    EXPECT_TRUE(allZero(pack<RequestHeader>(40)));
}

TEST_F(RequestPackage, CurrentCostAsksForTheServerMonth) {
    auto& session = SessionDictionary::shared();
    // The month is cut out of the session's CurTime text, not taken from the device clock. A text
    // that is too short, such as "2026-1", or no text at all leaves the field empty instead of
    // sending a wrong month.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-03-31 23:59", "03"}, {"2026-1", ""}, {nullptr, ""}};
    for (const auto& [now, month] : cases) {
        SCOPED_TRACE(now ? now : "absent");
        if (now)
            session.set("CurTime", now);
        else
            session.remove("CurTime");
        EXPECT_EQ(fieldText(pack<CostQueryRequest>(66).QUERY_DATE), month);
    }
}

TEST_F(RequestPackage, RecommendationsFlagFollowsTheNetworkKind) {
    // An unknown network kind leaves the flag empty rather than falling back to one of the two
    // known values.
    const std::pair<const char*, const char*> cases[] = {{"gprs", "2"}, {"wlan", "1"}, {"", ""}};
    for (const auto& [kind, flag] : cases) {
        SCOPED_TRACE(kind);
        SessionDictionary::shared().set("interActCode", kind);
        const auto& r = pack<RecommendationsRequest>(203);
        EXPECT_EQ(fieldText(r.GUID_FLAG), flag);
        EXPECT_EQ(fieldText(r.LOC_CITY), "0571");
    }
}

TEST_F(RequestPackage, LoginReportJoinsTwelvePlaces) {
    CommonClass::setLogOnNumber(std::nullopt);
    // Sets the whole statistics record at once, so the places read from it are known. The
    // remaining places come from the device and the app, and the expected text asks the same
    // functions for them.
    core::UserDefaults::standard().setObject("tollIndex",
                                             core::Value::dictionary({{"bussCode", "54"},
                                                                      {"typeCode", "4"},
                                                                      {"startTime", "s"},
                                                                      {"endTime", "e"},
                                                                      {"exceptionTime", "x"},
                                                                      {"errorCnt", "0"}}));
    // Twelve places are joined by eleven bars. The eleventh stays empty although exceptionTime is
    // "x", because errorCnt is "0".
    const std::string expected = "|" + CommonClass::getIMEI() + "|B2001|" +
                                 CommonClass::getAppVersion() + "|7|" +
                                 CommonClass::getNetType().value_or("") + "|54|4|s|e||0";
    EXPECT_EQ(fieldText(pack<LoginReportRequest>(69).STRJOIN), expected);

    // Replaces the record, so its other four entries are gone. Their places stay empty but keep
    // their bars, which gives five bars before "x", and with errorCnt "2" the exception time is
    // sent.
    core::UserDefaults::standard().setObject(
        "tollIndex", core::Value::dictionary({{"exceptionTime", "x"}, {"errorCnt", "2"}}));
    EXPECT_TRUE(fieldText(pack<LoginReportRequest>(69).STRJOIN).ends_with("|||||x|2"));
}

TEST_F(RequestPackage, AdvertClickCutsTheBannerName) {
    SessionDictionary::shared().set(
        "staticalTapInfo", core::Value::dictionary({{"staticalCode", "AD1"},
                                                    {"staticalName", std::string(300, 'n')},
                                                    {"staticalType", "2"}}));
    const auto& r = pack<AdvertClickRequest>(102);
    // The name of 300 characters is cut to 256 and the rest is dropped without an error.
    EXPECT_EQ(fieldText(r.CODE_NAME), std::string(256, 'n'));
    EXPECT_EQ(fieldText(r.CODE), "AD1");
    EXPECT_EQ(fieldText(r.LFLAG), "1");
    EXPECT_EQ(fieldText(r.header.interfaceCode), "102");
}

TEST_F(RequestPackage, ScreenClassByScale) {
    // The screen offers a province but no city, so the adverts request below takes "100" from it
    // and keeps the session's 0571.
    FakeScreen home(core::Dictionary{{"provinceID", "100"}});
    struct Case {
        double scale;
        const char* others;  // prizes, lottery
        const char* adverts;
    };
    // The step from "7" to "8" comes at different scales: at 1.5 the adverts request already sends
    // "8", while the other two still send "7" and change by 2.0.
    for (const Case& c : {Case{1.0, "7", "7"}, Case{1.5, "7", "8"}, Case{2.0, "8", "8"}}) {
        SCOPED_TRACE(c.scale);
        core::Config::shared().set("ScreenScale", c.scale);
        EXPECT_EQ(fieldText(pack<ClientScreenRequest>(107).SCN_TYPE), c.others);
        EXPECT_EQ(fieldText(pack<LotteryRequest>(103, &home).SCN_TYPE), c.others);
        const auto& adverts = pack<ClientScreenRequest>(97, &home);
        EXPECT_EQ(fieldText(adverts.SCN_TYPE), c.adverts);
        EXPECT_EQ(fieldText(adverts.header.province), "100");
        EXPECT_EQ(fieldText(adverts.header.city), "0571");
    }
}

TEST_F(RequestPackage, HotspotSearchByWordsOrAroundAPoint) {
    // Stores a position that differs from the annotation below, so the checks can tell which of
    // the two was sent.
    CommonClass::myLocationSet(30.25, 120.5);
    const core::Value annotation =
        core::Value::dictionary({{"latitude", 31.0}, {"longitude", 121.0}});

    // Around a point: page 1, the selected place, no words; commonFlag_ stays.
    FakeScreen around(core::Dictionary{{"commonFlag_", 1},
                                       {"isSingleSearch", 1},
                                       {"singleDetailAnnotation", annotation},
                                       {"keyStr", "西湖"},
                                       {"selectProvinceCode", "100"},
                                       {"selectCityCode", "010"}});
    // The annotation wins over the stored 30.25 and 120.5 and is written with six decimals. The
    // words in keyStr are ignored, and the codes selected on the screen replace the session's
    // province and city.
    const auto& r = pack<HotspotSearchRequest>(90, &around);
    EXPECT_EQ(fieldText(r.PAGE), "1");
    EXPECT_EQ(fieldText(r.LATITUDE), "31.000000");
    EXPECT_EQ(fieldText(r.LONGITUDE), "121.000000");
    EXPECT_EQ(fieldText(r.KEY_WORD), "");
    EXPECT_EQ(fieldText(r.UNIT), "");
    EXPECT_EQ(fieldText(r.MAP_TYPE), "2");
    EXPECT_EQ(fieldText(r.header.province), "100");
    EXPECT_EQ(fieldText(r.header.city), "010");
    EXPECT_EQ(around.valueForKey("commonFlag_").asInteger(), 1);

    // By words with the stored position: page size 20, and commonFlag_ back to 0.
    FakeScreen words(core::Dictionary{
        {"commonFlag_", -1}, {"keyStr", std::string(130, 'k')}, {"requestPage", 3}});
    const auto& w = pack<HotspotSearchRequest>(90, &words);
    // The search text is cut from 130 to 120 characters.
    EXPECT_EQ(fieldText(w.KEY_WORD), std::string(120, 'k'));
    EXPECT_EQ(fieldText(w.UNIT), "20");
    EXPECT_EQ(fieldText(w.PAGE), "3");
    EXPECT_EQ(fieldText(w.LATITUDE), "30.250000");
    // The builder writes the flag back through setValueForKey, which FakeScreen accepts only for
    // properties it already has. A fake without commonFlag_ would not show this reset.
    EXPECT_EQ(words.valueForKey("commonFlag_").asInteger(), 0);

    // Without words there is no page; without a stored position there is none.
    FakeScreen empty(core::Dictionary{{"commonFlag_", 0}, {"keyStr", ""}, {"requestPage", 3}});
    // The position set at the start is still stored, yet with commonFlag_ 0 and no words it is not
    // sent, and requestPage 3 is dropped as well.
    const auto& e = pack<HotspotSearchRequest>(90, &empty);
    EXPECT_EQ(fieldText(e.PAGE), "");
    EXPECT_EQ(fieldText(e.LATITUDE), "");
}

TEST_F(RequestPackage, ScreenPropertiesReachTheirFields) {
    FakeScreen points(
        core::Dictionary{{"ProvCode", "100"}, {"CityCode", "010"}, {"Type", "1"}, {"Page", 2}});
    const auto& sp = pack<ServicePointsRequest>(88, &points);
    // Only the code, province and city of the header.
    EXPECT_EQ(fieldText(sp.header.interfaceCode), "88");
    EXPECT_EQ(fieldText(sp.header.province), "100");
    EXPECT_EQ(fieldText(sp.header.city), "010");
    EXPECT_EQ(fieldText(sp.header.phoneNumber), "");
    EXPECT_EQ(fieldText(sp.header.systemType), "");
    // The page is a number on the screen and becomes text in the record, while the page size of 20
    // does not come from the screen.
    EXPECT_EQ(fieldText(sp.PAGE), "2");
    EXPECT_EQ(fieldText(sp.UNIT), "20");

    // The positions in listarray carry the meaning: element 0 is the type and element 1 a
    // dictionary with the ID.
    FakeScreen place(core::Dictionary{
        {"ProvCode", "100"},
        {"CityCode", "010"},
        {"listarray", core::Value::array({"2", core::Value::dictionary({{"ID", "778"}})})}});
    const auto& pd = pack<PlaceDetailRequest>(89, &place);
    EXPECT_EQ(fieldText(pd.TYPE), "2");
    EXPECT_EQ(fieldText(pd.ID), "778");
    EXPECT_EQ(fieldText(pd.header.city), "010");
    // Unlike the service-points request, this one keeps the signed-in number in its header and
    // replaces the place codes.
    EXPECT_EQ(fieldText(pd.header.phoneNumber), "13912345678");

    FakeScreen owner(core::Dictionary{{"queryText", "13500001111"}});
    // The number typed on the screen takes the place of the signed-in number in the header.
    EXPECT_EQ(fieldText(pack<RequestHeader>(85, &owner).phoneNumber), "13500001111");

    FakeScreen search(
        core::Dictionary{{"inputFild", "  流量 套餐\t"}, {"searchPage", 2}, {"searchType_", 1}});
    const auto& cs = pack<ContentSearchRequest>(80, &search);
    // Blanks and tabs at both ends are trimmed, while the space between the words stays.
    EXPECT_EQ(fieldText(cs.KEY_NAME), "流量 套餐");
    EXPECT_EQ(fieldText(cs.CUR_PAGE), "2");
    EXPECT_EQ(fieldText(cs.SECH_TYPE), "1");
    EXPECT_EQ(fieldText(cs.LOC_CITY), "0571");

    FakeScreen bill(
        core::Dictionary{{"_codestring", "02"}, {"littview", core::Value::array({"x", "11"})}});
    const auto& bd = pack<BillDetailRequest>(6302, &bill);
    // The header carries 63, not the full 6302. Its city and system type stay empty although the
    // session has a city, so this header is not the common one.
    EXPECT_EQ(fieldText(bd.header.interfaceCode), "63");
    EXPECT_EQ(fieldText(bd.header.phoneNumber), "13912345678");
    EXPECT_EQ(fieldText(bd.header.province), "571");
    EXPECT_EQ(fieldText(bd.header.city), "");
    EXPECT_EQ(fieldText(bd.header.systemType), "");
    EXPECT_EQ(fieldText(bd.TYP), "02");
    // The month is the second element of littview; the first is not sent here.
    EXPECT_EQ(fieldText(bd.MTH), "11");
}

TEST_F(RequestPackage, MissingPropertiesLeaveFieldsEmpty) {
    FakeScreen nothing;
    // A screen that answers nothing does not stop the packing: the record is built with its code
    // in the header and empty fields.
    const auto& r = pack<ActivityJoinRequest>(106, &nothing);
    EXPECT_EQ(fieldText(r.PROD_ID), "");
    EXPECT_EQ(fieldText(r.PRESENT_NO), "");
    EXPECT_EQ(fieldText(r.header.interfaceCode), "106");
    // A short array leaves the element's field empty.
    FakeScreen shortList(core::Dictionary{{"listarray", core::Value::array({"2"})}});
    // The ID would be element 1, and this list ends after element 0.
    EXPECT_EQ(fieldText(pack<PlaceDetailRequest>(89, &shortList).ID), "");
}

TEST_F(RequestPackage, StartWithoutAutomaticLogin) {
    const auto& r = pack<StartupRequest>(1);
    EXPECT_EQ(package_.bussinessCode(), 1);
    EXPECT_EQ(fieldText(r.header.interfaceCode), "1");
    EXPECT_EQ(fieldText(r.PS), "");
    EXPECT_EQ(fieldText(r.SYS_TYPE), "7");
    EXPECT_EQ(fieldText(r.DISTINGUISH).size(), 39u);
    // Packing the start request also enters its code in the statistics record, so the login report
    // can pick it up from there later.
    EXPECT_EQ(
        core::UserDefaults::standard().dictionaryForKey("tollIndex").find("bussCode")->asString(),
        "1");
    // Codes 12 and 24 carry nothing at all, header included.
    EXPECT_TRUE(allZero(pack<MonthQueryRequest>(12)));
    EXPECT_TRUE(allZero(pack<IdCardRequest>(24)));
}

TEST_F(RequestPackage, StatisticsUploadCarriesAtMostThirtyActions) {
    // 39 actions in all, more than one upload takes: the first number goes whole, the second gives
    // 10 of its 15, and the third is not reached.
    const std::pair<const char*, int> entries[] = {
        {"13900000001", 20}, {"13900000002", 15}, {"13900000003", 4}};
    for (const auto& [number, count] : entries) {
        // Appends with the number given directly, so no login has to be switched for each group.
        for (int i = 0; i < count; ++i) UserActionLog::append(number, 3003, "s", "e", true);
    }
    const auto& r = pack<UserActionRequest>(57);
    // The groups form a linked list, and the checks below follow its pointers, so the test must
    // stop here if there is none.
    ASSERT_NE(r.groups, nullptr);
    EXPECT_EQ(fieldText(r.groups->TL), "13900000001");
    EXPECT_EQ(fieldText(r.groups->CNT), "20");
    ASSERT_NE(r.groups->next, nullptr);
    EXPECT_EQ(fieldText(r.groups->next->CNT), "10");
    // The list ends after two groups; the third number does not appear as an empty group.
    EXPECT_EQ(r.groups->next->next, nullptr);
    int items = 0;
    // Counts the linked items themselves, because CNT is a separate text field that could disagree
    // with the list.
    for (auto* item = r.groups->next->actions; item != nullptr; item = item->next) ++items;
    EXPECT_EQ(items, 10);
    EXPECT_EQ(fieldText(r.groups->actions->AID), "3003");
    EXPECT_EQ(fieldText(r.groups->actions->RFG), "1");
    // The package also remembers the thirty actions it packed, which is what separates them from
    // the nine still waiting in the log.
    EXPECT_EQ(package_.userActions().count(), 30u);
}

TEST_F(RequestPackage, ProductListsByGuestAndCacheFlag) {
    FakeScreen list(core::Dictionary{{"currPage_", 3}, {"cusionFlag_", 1}});
    // With cusionFlag_ 1 the header's cacheOnly is "1", and with 0 it is an explicit "0", not an
    // empty field.
    const auto& cached = pack<ProductListRequest>(32, &list);
    EXPECT_EQ(fieldText(cached.header.cacheOnly), "1");
    EXPECT_EQ(fieldText(cached.PAGE), "3");
    list.set("cusionFlag_", 0);
    EXPECT_EQ(fieldText(pack<ProductListRequest>(32, &list).header.cacheOnly), "0");
    // Only 32 and 42 carry the flag.
    EXPECT_EQ(fieldText(pack<ProductListRequest>(31, &list).header.cacheOnly), "");

    CommonClass::setLogOnNumber(std::nullopt);
    // For a guest, code 31 sends 9999 as the province and no city, although the session still has
    // both.
    const auto& guestNews = pack<ProductListRequest>(31, &list);
    EXPECT_EQ(fieldText(guestNews.LOC_PROVINCE), "9999");
    EXPECT_EQ(fieldText(guestNews.LOC_CITY), "");
    // The same guest with code 32 does send the session's province and city, so the replacement
    // belongs to code 31 and not to product lists in general.
    const auto& guestOffers = pack<ProductListRequest>(32, &list);
    EXPECT_EQ(fieldText(guestOffers.LOC_PROVINCE), "571");
    EXPECT_EQ(fieldText(guestOffers.LOC_CITY), "0571");
}

TEST_F(RequestPackage, HallSearchResetsCommonFlag) {
    // The stored position goes only with commonFlag_ -1; the flag is 0 afterwards either way.
    CommonClass::myLocationSet(30.5, 120.25);
    FakeScreen halls(
        core::Dictionary{{"commonFlag_", 2}, {"keyStr", "营业厅"}, {"requestPage", 1}});
    const auto& r = pack<HallSearchRequest>(5, &halls);
    // A position is stored, but commonFlag_ is 2, so it stays out of the record.
    EXPECT_EQ(fieldText(r.LATITUDE), "");
    EXPECT_EQ(fieldText(r.KEY_WORD), "营业厅");
    EXPECT_EQ(halls.valueForKey("commonFlag_").asInteger(), 0);

    // Has to be set again, since the packing above wrote 0 back to the screen. Code 3 fills the
    // same kind of record as code 5.
    halls.set("commonFlag_", -1);
    EXPECT_EQ(fieldText(pack<HallSearchRequest>(3, &halls).LONGITUDE), "120.250000");
    EXPECT_EQ(halls.valueForKey("commonFlag_").asInteger(), 0);
}

TEST_F(RequestPackage, LoginAndAccountScreens) {
    // The typed number goes over the number the device is signed in with.
    FakeScreen login(core::Dictionary{{"userNumbers", "135"}, {"userPwd", "1234567890"}});
    const auto& sms = pack<LoginRequest>(74, &login);
    // The typed text is sent as it stands, even with three digits; the builder does not check that
    // it is a full number.
    EXPECT_EQ(fieldText(sms.header.phoneNumber), "135");
    // The ten typed characters are cut to nine.
    EXPECT_EQ(fieldText(sms.PS), "123456789");
    EXPECT_EQ(fieldText(sms.EB), "1");
    // EB follows this setting: it is "1" while nothing is stored and "0" for the next login
    // request.
    CommonClass::settingValued("0", SettingLoginSMSNotification);
    EXPECT_EQ(fieldText(pack<LoginRequest>(291, &login).EB), "0");
    // The statistics record has "2" here, so its bussCode is not simply the request code 291.
    EXPECT_EQ(
        core::UserDefaults::standard().dictionaryForKey("tollIndex").find("bussCode")->asString(),
        "2");

    FakeScreen pay(core::Dictionary{{"phoneNumTextField_", "13500000000"},
                                    {"cardPwdTextField_", std::string(80, '7')}});
    // The card password is cut from 80 to 60 characters without an error.
    EXPECT_EQ(fieldText(pack<CardRechargeRequest>(62, &pay).CARDPWD), std::string(60, '7'));

    // commonFlag_ decides whose number is sent: with 1 it is the one in mobailNumber_, with 0 the
    // signed-in one.
    FakeScreen other(core::Dictionary{{"commonFlag_", 1}, {"mobailNumber_", "13600000000"}});
    EXPECT_EQ(fieldText(pack<RequestHeader>(4701, &other).phoneNumber), "13600000000");
    other.set("commonFlag_", 0);
    EXPECT_EQ(fieldText(pack<RequestHeader>(4701, &other).phoneNumber), "13912345678");

    // selectCount_ is used as an index from zero, not as a count: 1 selects the second entry,
    // whose BusId "P7" becomes PRODUCT_ID.
    FakeScreen services(core::Dictionary{
        {"selectCount_", 1},
        {"secondArray_",
         core::Value::array(
             {core::Value::dictionary({{"BusId", "A"}}),
              core::Value::dictionary(
                  {{"BunessType", "01"}, {"SPID", "900"}, {"BizCode", "B7"}, {"BusId", "P7"}})})}});
    const auto& cancel = pack<CancelBusinessRequest>(2301, &services);
    EXPECT_EQ(fieldText(cancel.BunessType), "01");
    EXPECT_EQ(fieldText(cancel.PRODUCT_ID), "P7");
    services.set("selectCount_", 5);  // beyond the list: nothing chosen
    EXPECT_EQ(fieldText(pack<CancelBusinessRequest>(2301, &services).PRODUCT_ID), "");

    FakeScreen feedback(core::Dictionary{{"serviceInfo_", "很好"},
                                         {"selectedType", 2},
                                         {"selecteRate", 5},
                                         {"numTextField", "13700000000"},
                                         {"pictureArray", core::Value::array({"http://p/1.jpg"})}});
    const auto& f = pack<FeedbackSubmitRequest>(26, &feedback);
    // The contact number from the form replaces the signed-in number in the header.
    EXPECT_EQ(fieldText(f.header.phoneNumber), "13700000000");
    EXPECT_EQ(fieldText(f.MESSTYPE), "2");
    EXPECT_EQ(fieldText(f.STAT), "1");
    EXPECT_EQ(fieldText(f.URLAD), "http://p/1.jpg");
    EXPECT_EQ(fieldText(f.MBTYPE), "2");
}

TEST(RequestPackageRules, CopyAndCut) {
    char field[6];
    // Fills the field without a closing NUL, so the nil check below looks at a single character
    // instead of reading the field as text.
    std::fill(std::begin(field), std::end(field), 'x');
    PackageData::copyString(field, std::nullopt, sizeof field);
    EXPECT_EQ(field[0], 'x');  // nil copies nothing
    PackageData::copyString(field, "abcdefgh", sizeof field);
    // Six bytes leave room for five characters and the NUL.
    EXPECT_EQ(fieldText(field), "abcde");
    // Cut at a character boundary: "汉" takes three bytes.
    PackageData::copyString(field, "ab汉字", sizeof field);
    // "ab汉" takes 2 + 3 = 5 bytes and fits exactly; the next character would need three more and
    // is dropped whole.
    EXPECT_EQ(fieldText(field), "ab汉");
    // Empty text leaves the field; a shorter text over a longer one keeps none of its tail.
    PackageData::copyString(field, "", sizeof field);
    EXPECT_EQ(fieldText(field), "ab汉");
    PackageData::copyString(field, "x", sizeof field);
    EXPECT_EQ(fieldText(field), "x");

    // The length counts characters, not bytes: 2 gives two Chinese characters, which take six
    // bytes. A length beyond the end gives the whole text, and zero or a negative one gives an
    // empty text.
    EXPECT_EQ(PackageData::mySubstr("流量套餐", 2), "流量");
    EXPECT_EQ(PackageData::mySubstr("流量", 5), "流量");
    EXPECT_EQ(PackageData::mySubstr("流量", 0), "");
    EXPECT_EQ(PackageData::mySubstr("流量", -1), "");
}

}  // namespace
}  // namespace dataflow::testing
