// The operations of the direct family whose codecs are plain tables of fields: their request
// elements, answer fields and lists, cache rules, entry and free functions.
#include <cstring>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/direct/iface_direct_flow.h"

namespace iface_direct {
namespace {

#define F(Type, member) IFACE_FIELD(Type, member)
#define H(Type, element, member) IFACE_HEADER_FIELD(Type, element, member)
#define LIST(Owner, head, Item, listName, itemName, fields, nested)                       \
    ListSpec {                                                                            \
        listName, itemName, offsetof(Owner, head), sizeof(Item), offsetof(Item, next), fields, \
            nested                                                                        \
    }

template <const OpCodec& C>
int buildWith(const void* request, char** requestText, char* codeText) {
    return buildRequest(request, C.request, requestText, codeText, C.printOnlyWhenComplete);
}
template <const ReaderSpec& S>
int readWith(const char* text, std::size_t length, void* image) {
    return readAnswer(text, length, S, image);
}
template <const ReaderSpec& S>
void releaseWith(void* record) {
    releaseAnswer(S, record);
}
// An operation whose codecs are the tables of C.
template <class Answer, const OpCodec& C>
constexpr DirectOp tableOp(const CacheRule* cache = nullptr) {
    if constexpr (C.reader == nullptr)
        return DirectOp{sizeof(Answer), buildWith<C>, nullptr, nullptr, cache};
    else
        return DirectOp{sizeof(Answer), buildWith<C>, readWith<*C.reader>, releaseWith<*C.reader>,
                        cache};
}

// ---- Request elements ----

constexpr Field kPhoneOnly[] = {H(HeaderOnly, "TEL_NO", phoneNumber)};
constexpr Field kCostRequest[] = {H(CostQueryRequest, "TEL_NO", phoneNumber),
                                  F(CostQueryRequest, QUERY_DATE)};
constexpr Field kLoginSmsRequest[] = {H(HeaderOnly, "TEL", phoneNumber)};
constexpr Field kRealnameRequest[] = {
    H(RealnameStatusRequest, "TEL_NO", phoneNumber), H(RealnameStatusRequest, "LOC_CITY", city),
    H(RealnameStatusRequest, "LOC_PROVINCE", province), F(RealnameStatusRequest, STATUS),
    F(RealnameStatusRequest, FLAG)};
constexpr Field kUniqueIdRequest[] = {F(UniqueIdRequest, SYS_VER), F(UniqueIdRequest, CLIENT_VER),
                                      H(UniqueIdRequest, "SYS_TYPE", systemType)};
constexpr Field kPasswordSmsRequest[] = {
    H(ClientVersionRequest, "TEL_NO", phoneNumber), H(ClientVersionRequest, "PROV_CODE", province),
    F(ClientVersionRequest, CLIENT_VER), H(ClientVersionRequest, "SYS_TYPE", systemType)};
constexpr Field kPagedRequest[] = {H(PagedRequest, "LOC_CITY", city),
                                   H(PagedRequest, "LOC_PROVINCE", province),
                                   F(PagedRequest, PAGE), F(PagedRequest, UNIT)};
constexpr Field kServicePointsRequest[] = {
    H(ServicePointsRequest, "LOC_CITY", city), H(ServicePointsRequest, "LOC_PROVINCE", province),
    F(ServicePointsRequest, TYPE), F(ServicePointsRequest, PAGE), F(ServicePointsRequest, UNIT)};
constexpr Field kPlaceDetailRequest[] = {F(PlaceDetailRequest, ID), F(PlaceDetailRequest, TYPE)};
constexpr Field kHotspotRequest[] = {
    F(HotspotSearchRequest, KEY_WORD),    H(HotspotSearchRequest, "PROVINCE_ID", province),
    H(HotspotSearchRequest, "CITY_CODE", city), F(HotspotSearchRequest, PAGE),
    F(HotspotSearchRequest, UNIT),        F(HotspotSearchRequest, LONGITUDE),
    F(HotspotSearchRequest, LATITUDE),    H(HotspotSearchRequest, "SYS_TYPE", systemType),
    F(HotspotSearchRequest, MAP_TYPE)};
constexpr Field kCountrySearchRequest[] = {F(RoamingCountrySearchRequest, KEY)};
constexpr Field kCityProvince[] = {H(HeaderOnly, "LOC_CITY", city),
                                   H(HeaderOnly, "LOC_PROVINCE", province)};
constexpr Field kSpecialZoneRequest[] = {
    H(PagedRequest, "LOC_CITY", city), H(PagedRequest, "LOC_PROVINCE", province),
    H(PagedRequest, "SYS_TYPE", systemType), F(PagedRequest, PAGE), F(PagedRequest, UNIT)};
constexpr Field kAdvertsRequest[] = {
    H(ClientScreenRequest, "LOC_CITY", city), H(ClientScreenRequest, "LOC_PROVINCE", province),
    F(ClientScreenRequest, CLIENT_VER), H(ClientScreenRequest, "SYS_TYPE", systemType),
    F(ClientScreenRequest, SCN_TYPE)};
constexpr Field kPrizesRequest[] = {
    H(ClientScreenRequest, "LOC_CITY", city), H(ClientScreenRequest, "LOC_PROVINCE", province),
    F(ClientScreenRequest, CLIENT_VER), H(ClientScreenRequest, "SYS_TYPE", systemType),
    F(ClientScreenRequest, SCN_TYPE),   H(ClientScreenRequest, "TEL_NO", phoneNumber)};
constexpr Field kProvinceEntriesRequest[] = {F(ClientVersionRequest, CLIENT_VER),
                                             H(ClientVersionRequest, "SYS_TYPE", systemType)};
constexpr Field kShareInfoRequest[] = {F(ShareInfoRequest, CLIENT_VER),
                                       H(ShareInfoRequest, "SYS_TYPE", systemType),
                                       F(ShareInfoRequest, FUN_CODE)};
constexpr Field kAdvertClickRequest[] = {
    H(AdvertClickRequest, "TEL_NO", phoneNumber), F(AdvertClickRequest, IMEI),
    F(AdvertClickRequest, LFLAG),                 F(AdvertClickRequest, CLIENT_VER),
    H(AdvertClickRequest, "SYS_TYPE", systemType), F(AdvertClickRequest, CODE),
    F(AdvertClickRequest, CODE_NAME),             H(AdvertClickRequest, "PROV_CODE", province),
    F(AdvertClickRequest, TYPE),                  F(AdvertClickRequest, SYSTIME)};

// The lottery and activity requests share their first seven elements.
#define ACTIVITY_HEAD(Type)                                                       \
    H(Type, "LOC_CITY", city), H(Type, "LOC_PROVINCE", province), F(Type, CLIENT_VER), \
        H(Type, "SYS_TYPE", systemType), F(Type, SCN_TYPE), H(Type, "TEL_NO", phoneNumber), \
        F(Type, PROD_ID)
constexpr Field kLotteryRequest[] = {ACTIVITY_HEAD(LotteryRequest)};
constexpr Field kActivityPrizeRequest[] = {ACTIVITY_HEAD(ActivityPrizeRequest),
                                           F(ActivityPrizeRequest, ACTIVE_ID)};
constexpr Field kActivityJoinRequest[] = {
    ACTIVITY_HEAD(ActivityJoinRequest), F(ActivityJoinRequest, ACTIVE_FLAG),
    F(ActivityJoinRequest, PRESENT_NO), F(ActivityJoinRequest, PRIZE_ID),
    F(ActivityJoinRequest, ACTIVE_ID)};

// ---- Answers ----

constexpr Field kCost[] = {F(CurrentCostAnswer, TOTALBILL)};
constexpr ReaderSpec kCostAnswer{"ROOT", kCost};
constexpr Field kVip[] = {F(VipValueAnswer, VALUE)};
constexpr ReaderSpec kVipAnswer{"ROOT", kVip};
constexpr Field kRealname[] = {F(RealnameStatusAnswer, STATUS), F(RealnameStatusAnswer, CAUSE),
                               F(RealnameStatusAnswer, PUSH_FLAG)};
constexpr ReaderSpec kRealnameAnswer{"ROOT", kRealname};
constexpr Field kUniqueId[] = {F(UniqueIdAnswer, UID)};
constexpr ReaderSpec kUniqueIdAnswer{"ROOT", kUniqueId};
constexpr Field kPasswordSms[] = {F(PasswordSmsAnswer, FLAG), F(PasswordSmsAnswer, MESSAGE),
                                  F(PasswordSmsAnswer, SENDNUM), F(PasswordSmsAnswer, SENDINFO)};
constexpr ReaderSpec kPasswordSmsAnswer{"ROOT", kPasswordSms};

constexpr Field kCityNumber[] = {F(CityNumberItem, TELNO), F(CityNumberItem, TELDESC)};
constexpr ListSpec kCityNumberList =
    LIST(CityNumbersAnswer, TELLIST, CityNumberItem, "TELLIST", "ITEM", kCityNumber, nullptr);
constexpr Field kTotalCount[] = {F(CityNumbersAnswer, TOTAL_COUNT)};
constexpr ReaderSpec kCityNumbersAnswer{"ROOT", kTotalCount, &kCityNumberList};

constexpr Field kNumberOwner[] = {F(NumberOwnerAnswer, PROVNM), F(NumberOwnerAnswer, CITYNM)};
constexpr ReaderSpec kNumberOwnerAnswer{"ROOT", kNumberOwner};

constexpr Field kCharge[] = {F(DestinationChargeItem, YNM), F(DestinationChargeItem, CNFEE)};
constexpr ListSpec kChargeList =
    LIST(DestinationItem, CNLIST, DestinationChargeItem, "CNLIST", "CNM", kCharge, nullptr);
constexpr Field kDestination[] = {F(DestinationItem, CNCNM)};
constexpr ListSpec kDestinationList = LIST(RoamingDestinationsAnswer, ROMLIST, DestinationItem,
                                           "ROMLIST", "ITEM", kDestination, &kChargeList);
constexpr Field kDestinationsHead[] = {F(RoamingDestinationsAnswer, TOTAL_COUNT),
                                       F(RoamingDestinationsAnswer, HEAD)};
constexpr ReaderSpec kDestinationsAnswer{"ROOT", kDestinationsHead, &kDestinationList};

constexpr Field kServicePoint[] = {F(ServicePointItem, ID), F(ServicePointItem, NAME),
                                   F(ServicePointItem, ADDR), F(ServicePointItem, HOTL)};
constexpr ListSpec kServicePointList = LIST(ServicePointsAnswer, SVCLIST, ServicePointItem,
                                            "SVCLIST", "ITEM", kServicePoint, nullptr);
constexpr Field kServicePointsHead[] = {F(ServicePointsAnswer, TOTAL_COUNT)};
constexpr ReaderSpec kServicePointsAnswer{"ROOT", kServicePointsHead, &kServicePointList};

constexpr Field kPlaceDetail[] = {F(PlaceDetailAnswer, NAME), F(PlaceDetailAnswer, TIME),
                                  F(PlaceDetailAnswer, ADDR), F(PlaceDetailAnswer, HOTL),
                                  F(PlaceDetailAnswer, SCTY), F(PlaceDetailAnswer, BDNM)};
constexpr ReaderSpec kPlaceDetailAnswer{"ROOT", kPlaceDetail};

constexpr Field kHotspot[] = {F(HotspotItem, NAME),      F(HotspotItem, ADD_TYPE),
                              F(HotspotItem, AREA_NAME), F(HotspotItem, ADDRESS),
                              F(HotspotItem, LATITUDE),  F(HotspotItem, LONGITUDE),
                              F(HotspotItem, SSID),      F(HotspotItem, DIST)};
constexpr ListSpec kHotspotList =
    LIST(HotspotSearchAnswer, WLANLIST, HotspotItem, "WLANLIST", "ITEM", kHotspot, nullptr);
constexpr Field kHotspotHead[] = {F(HotspotSearchAnswer, TOTAL_COUNT),
                                  F(HotspotSearchAnswer, PROVINCE_ID),
                                  F(HotspotSearchAnswer, CITY_CODE)};
constexpr ReaderSpec kHotspotAnswer{"ROOT", kHotspotHead, &kHotspotList};

constexpr Field kCountryMatch[] = {F(RoamingCountryMatchItem, CNID),
                                   F(RoamingCountryMatchItem, CNENM),
                                   F(RoamingCountryMatchItem, CNCNM)};
constexpr ListSpec kCountryMatchList = LIST(RoamingCountrySearchAnswer, CNLIST,
                                            RoamingCountryMatchItem, "CNLIST", "CNM",
                                            kCountryMatch, nullptr);
constexpr ReaderSpec kCountrySearchAnswer{"ROOT", {}, &kCountryMatchList};

constexpr Field kCountry[] = {F(RoamingCountryItem, CNID), F(RoamingCountryItem, CNENM),
                              F(RoamingCountryItem, CNCNM), F(RoamingCountryItem, CNCT),
                              F(RoamingCountryItem, NTNM)};
constexpr ListSpec kCountryList = LIST(RoamingCountriesAnswer, CNLIST, RoamingCountryItem,
                                       "CNLIST", "CNM", kCountry, nullptr);
constexpr Field kCountriesHead[] = {F(RoamingCountriesAnswer, NTUR)};
constexpr ReaderSpec kCountriesAnswer{"ROOT", kCountriesHead, &kCountryList};

constexpr Field kSpecialZone[] = {F(SpecialZoneItem, BNAME), F(SpecialZoneItem, IPATH),
                                  F(SpecialZoneItem, ADURL), F(SpecialZoneItem, LDWAY),
                                  F(SpecialZoneItem, PCKID), F(SpecialZoneItem, PCKNM),
                                  F(SpecialZoneItem, APPID), F(SpecialZoneItem, BCODE)};
constexpr ListSpec kSpecialZoneList = LIST(SpecialZoneAnswer, DIVLIST, SpecialZoneItem,
                                           "DIVLIST", "ITEM", kSpecialZone, nullptr);
constexpr Field kSpecialZoneHead[] = {F(SpecialZoneAnswer, TOTAL_COUNT)};
constexpr ReaderSpec kSpecialZoneAnswer{"ROOT", kSpecialZoneHead, &kSpecialZoneList};

constexpr Field kAdvert[] = {F(AdvertItem, ADD_CODE),   F(AdvertItem, ADD_URL),
                             F(AdvertItem, ADD_TYPE),   F(AdvertItem, ADD_NAME),
                             F(AdvertItem, VISIT_TYPE), F(AdvertItem, VISIT_URL)};
constexpr ListSpec kAdvertList =
    LIST(AdvertsAnswer, ADDLIST, AdvertItem, "ADDLIST", "ITEM", kAdvert, nullptr);
constexpr ReaderSpec kAdvertsAnswer{"ROOT", {}, &kAdvertList};

constexpr Field kBizCode[] = {F(BizCodeItem, BIZ_CODE)};
constexpr ListSpec kBizCodeList =
    LIST(ProvinceEntryItem, DIVLIST, BizCodeItem, "DIVLIST", "DIV", kBizCode, nullptr);
constexpr Field kProvinceEntry[] = {F(ProvinceEntryItem, PROCODE)};
constexpr ListSpec kProvinceList = LIST(ProvinceEntriesAnswer, PROVLIST, ProvinceEntryItem,
                                        "PROVLIST", "ITEM", kProvinceEntry, &kBizCodeList);
constexpr ReaderSpec kProvinceEntriesAnswer{"ROOT", {}, &kProvinceList};

constexpr Field kShareInfo[] = {F(ShareInfoAnswer, SHARE_DESC), F(ShareInfoAnswer, PIC_PATH),
                                F(ShareInfoAnswer, SHARE_URL)};
constexpr ReaderSpec kShareInfoAnswer{"ROOT", kShareInfo};

constexpr Field kLotteryState[] = {F(LotteryStateAnswer, PROD_ID), F(LotteryStateAnswer, STAT_FLAG),
                                   F(LotteryStateAnswer, STAT_DESC),
                                   F(LotteryStateAnswer, ACTIVE_DESC)};
constexpr ReaderSpec kLotteryStateAnswer{"ROOT", kLotteryState};
constexpr Field kLotteryDraw[] = {F(LotteryDrawAnswer, ACTIVE_ID), F(LotteryDrawAnswer, ERNIE_FLAG),
                                  F(LotteryDrawAnswer, PRIZE_ID), F(LotteryDrawAnswer, PRIZE_NAME),
                                  F(LotteryDrawAnswer, ERNIE_DESC)};
constexpr ReaderSpec kLotteryDrawAnswer{"ROOT", kLotteryDraw};
constexpr Field kActivityPrize[] = {
    F(ActivityPrizeAnswer, ACTIVE_ID), F(ActivityPrizeAnswer, PRIZE_ID),
    F(ActivityPrizeAnswer, ACTIVE_FLAG), F(ActivityPrizeAnswer, PRIZE_DESC),
    F(ActivityPrizeAnswer, RESULT_DESC)};
constexpr ReaderSpec kActivityPrizeAnswer{"ROOT", kActivityPrize};
constexpr Field kActivityJoin[] = {F(ActivityJoinAnswer, ACTIVE_FLAG),
                                   F(ActivityJoinAnswer, RESULT_TYPE),
                                   F(ActivityJoinAnswer, RESULT_DESC)};
constexpr ReaderSpec kActivityJoinAnswer{"ROOT", kActivityJoin};
constexpr Field kPrize[] = {F(PrizeItem, PROD_ID), F(PrizeItem, ACTIVE_ID),
                            F(PrizeItem, RESULT_DESC)};
constexpr ListSpec kPrizeList =
    LIST(PrizeListAnswer, PRZLIST, PrizeItem, "PRZLIST", "ITEM", kPrize, nullptr);
constexpr ReaderSpec kPrizesAnswer{"ROOT", {}, &kPrizeList};

// ---- Operations ----

constexpr OpCodec kOpVipValue{kPhoneOnly, false, &kVipAnswer};
constexpr OpCodec kOpCurrentCost{kCostRequest, false, &kCostAnswer};
constexpr OpCodec kOpLoginSms{kLoginSmsRequest};
constexpr OpCodec kOpRealname{kRealnameRequest, false, &kRealnameAnswer};
constexpr OpCodec kOpUniqueId{kUniqueIdRequest, false, &kUniqueIdAnswer};
constexpr OpCodec kOpPasswordSms{kPasswordSmsRequest, false, &kPasswordSmsAnswer};
constexpr OpCodec kOpCityNumbers{kPagedRequest, false, &kCityNumbersAnswer};
constexpr OpCodec kOpNumberOwner{kPhoneOnly, false, &kNumberOwnerAnswer};
constexpr OpCodec kOpDestinations{kPagedRequest, false, &kDestinationsAnswer};
constexpr OpCodec kOpServicePoints{kServicePointsRequest, false, &kServicePointsAnswer};
constexpr OpCodec kOpPlaceDetail{kPlaceDetailRequest, false, &kPlaceDetailAnswer};
constexpr OpCodec kOpHotspots{kHotspotRequest, false, &kHotspotAnswer};
constexpr OpCodec kOpCountrySearch{kCountrySearchRequest, false, &kCountrySearchAnswer};
// The roaming countries are asked only with both the city and the province appended.
constexpr OpCodec kOpCountries{kCityProvince, true, &kCountriesAnswer};
constexpr OpCodec kOpSpecialZone{kSpecialZoneRequest, false, &kSpecialZoneAnswer};
constexpr OpCodec kOpAdverts{kAdvertsRequest, false, &kAdvertsAnswer};
constexpr OpCodec kOpProvinceEntries{kProvinceEntriesRequest, false, &kProvinceEntriesAnswer};
constexpr OpCodec kOpShareInfo{kShareInfoRequest, false, &kShareInfoAnswer};
constexpr OpCodec kOpAdvertClick{kAdvertClickRequest};
constexpr OpCodec kOpLotteryState{kLotteryRequest, false, &kLotteryStateAnswer};
constexpr OpCodec kOpLotteryDraw{kLotteryRequest, false, &kLotteryDrawAnswer};
constexpr OpCodec kOpActivityPrize{kActivityPrizeRequest, false, &kActivityPrizeAnswer};
constexpr OpCodec kOpActivityJoin{kActivityJoinRequest, false, &kActivityJoinAnswer};
constexpr OpCodec kOpPrizes{kPrizesRequest, false, &kPrizesAnswer};

// 72: one file for every request, whatever its number, province or city.
bool countriesEntry(const void*, CacheEntry* entry) {
    return iface_cache_entry_fill(entry, "72", "", "72", kCacheInRoot) == 0;
}
constexpr CacheRule kCountriesCache{countriesEntry, false, true};

// 98: one file per client version.
bool provinceEntriesEntry(const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const ClientVersionRequest*>(request);
    char version[sizeof r->CLIENT_VER + 1] = {};
    std::memcpy(version, r->CLIENT_VER, strnlen(r->CLIENT_VER, sizeof r->CLIENT_VER));
    return iface_cache_entry_fill(entry, "98", version, "98", kCacheInRoot) == 0;
}
constexpr CacheRule kProvinceEntriesCache{provinceEntriesEntry};

}  // namespace
}  // namespace iface_direct

using namespace iface_direct;

extern "C" int iface_build_login_report_request(const void* request, char** requestText,
                                                char* codeText) {
    static constexpr Field kLoginReport[] = {F(LoginReportRequest, STRJOIN)};
    int result = buildRequest(request, kLoginReport, requestText, codeText);
    // The report hands on the whole interface-code field of its header.
    if (request && codeText) {
        const RequestHeader& header = static_cast<const LoginReportRequest*>(request)->header;
        std::size_t length = strnlen(header.interfaceCode, sizeof header.interfaceCode);
        std::memcpy(codeText, header.interfaceCode, length);
        codeText[length] = '\0';
    }
    return result;
}

#define IFACE_DIRECT_ENTRY(entry, Request, Answer, ...)                            \
    namespace {                                                                    \
    constexpr DirectOp entry##_op = __VA_ARGS__;                                   \
    }                                                                              \
    extern "C" void entry(const Request* request, Answer** answer) {               \
        runDirect(request, reinterpret_cast<void**>(answer), entry##_op);          \
    }                                                                              \
    extern "C" void entry##_free(Answer* answer) { freeDirect(answer, entry##_op); }

IFACE_DIRECT_ENTRY(iface_query_vip_value, RequestHeader, VipValueAnswer,
                   tableOp<VipValueAnswer, kOpVipValue>())
IFACE_DIRECT_ENTRY(iface_query_current_cost, CostQueryRequest, CurrentCostAnswer,
                   tableOp<CurrentCostAnswer, kOpCurrentCost>())
IFACE_DIRECT_ENTRY(iface_request_login_sms, RequestHeader, AnswerHeader,
                   tableOp<AnswerHeader, kOpLoginSms>())
IFACE_DIRECT_ENTRY(iface_query_realname_status, RealnameStatusRequest, RealnameStatusAnswer,
                   tableOp<RealnameStatusAnswer, kOpRealname>())
IFACE_DIRECT_ENTRY(iface_query_unique_id, UniqueIdRequest, UniqueIdAnswer,
                   tableOp<UniqueIdAnswer, kOpUniqueId>())
IFACE_DIRECT_ENTRY(iface_request_password_sms, ClientVersionRequest, PasswordSmsAnswer,
                   tableOp<PasswordSmsAnswer, kOpPasswordSms>())
IFACE_DIRECT_ENTRY(iface_query_city_numbers, PagedRequest, CityNumbersAnswer,
                   tableOp<CityNumbersAnswer, kOpCityNumbers>())
IFACE_DIRECT_ENTRY(iface_query_number_owner, RequestHeader, NumberOwnerAnswer,
                   tableOp<NumberOwnerAnswer, kOpNumberOwner>())
IFACE_DIRECT_ENTRY(iface_query_roaming_destinations, PagedRequest, RoamingDestinationsAnswer,
                   tableOp<RoamingDestinationsAnswer, kOpDestinations>())
IFACE_DIRECT_ENTRY(iface_query_service_points, ServicePointsRequest, ServicePointsAnswer,
                   tableOp<ServicePointsAnswer, kOpServicePoints>())
IFACE_DIRECT_ENTRY(iface_query_place_detail, PlaceDetailRequest, PlaceDetailAnswer,
                   tableOp<PlaceDetailAnswer, kOpPlaceDetail>())
IFACE_DIRECT_ENTRY(iface_search_hotspots, HotspotSearchRequest, HotspotSearchAnswer,
                   tableOp<HotspotSearchAnswer, kOpHotspots>())
IFACE_DIRECT_ENTRY(iface_search_roaming_countries, RoamingCountrySearchRequest,
                   RoamingCountrySearchAnswer,
                   tableOp<RoamingCountrySearchAnswer, kOpCountrySearch>())
IFACE_DIRECT_ENTRY(iface_query_roaming_countries, RequestHeader, RoamingCountriesAnswer,
                   tableOp<RoamingCountriesAnswer, kOpCountries>(&kCountriesCache))
IFACE_DIRECT_ENTRY(iface_query_special_zone, PagedRequest, SpecialZoneAnswer,
                   tableOp<SpecialZoneAnswer, kOpSpecialZone>())
IFACE_DIRECT_ENTRY(iface_query_adverts, ClientScreenRequest, AdvertsAnswer,
                   tableOp<AdvertsAnswer, kOpAdverts>())
IFACE_DIRECT_ENTRY(iface_query_province_entries, ClientVersionRequest, ProvinceEntriesAnswer,
                   tableOp<ProvinceEntriesAnswer, kOpProvinceEntries>(&kProvinceEntriesCache))
IFACE_DIRECT_ENTRY(iface_query_share_info, ShareInfoRequest, ShareInfoAnswer,
                   tableOp<ShareInfoAnswer, kOpShareInfo>())
IFACE_DIRECT_ENTRY(iface_report_advert_click, AdvertClickRequest, AnswerHeader,
                   tableOp<AnswerHeader, kOpAdvertClick>())
IFACE_DIRECT_ENTRY(iface_query_lottery_state, LotteryRequest, LotteryStateAnswer,
                   tableOp<LotteryStateAnswer, kOpLotteryState>())
IFACE_DIRECT_ENTRY(iface_draw_lottery, LotteryRequest, LotteryDrawAnswer,
                   tableOp<LotteryDrawAnswer, kOpLotteryDraw>())
IFACE_DIRECT_ENTRY(iface_claim_activity_prize, ActivityPrizeRequest, ActivityPrizeAnswer,
                   tableOp<ActivityPrizeAnswer, kOpActivityPrize>())
IFACE_DIRECT_ENTRY(iface_join_activity, ActivityJoinRequest, ActivityJoinAnswer,
                   tableOp<ActivityJoinAnswer, kOpActivityJoin>())
IFACE_DIRECT_ENTRY(iface_query_prizes, ClientScreenRequest, PrizeListAnswer,
                   tableOp<PrizeListAnswer, kOpPrizes>())
