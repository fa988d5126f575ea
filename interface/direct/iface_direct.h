// The direct family of the client interface library: the operations whose request builder and
// answer reader are called by their entry function itself instead of being found through the
// interface tables. Package and data usage, recommendations, the SMS-password login and the
// login profile, real-name status, places, roaming and numbers, the special zone, adverts,
// share information, lottery and activities, and the itemised bill.
//
// Records. Request records begin with the common `RequestHeader` (member `header`); answer
// records begin with the common `AnswerHeader` (member `header`). Texts are NUL-padded within
// their width; a `char*` member is an allocated text of any length. Lists are singly linked,
// each item allocated zero-filled, with its `next` member last; a list head is named after the
// answer's list element. Records, items and texts are released with the operation's free
// function only.
//
// Status of a direct answer. A reader counts what the answer lacks: the count of missing head
// fields, single-record fields or fields of the first incomplete list item becomes the answer
// status (200 when nothing is missing). The fields that were present stay filled, and a list
// keeps its items up to and including the first incomplete one. 6: the answer is not XML (it
// is parsed once, so a text the parser rejects is 6). An answer without its root element is read
// as an empty body with status 200.
//
// Caches: the roaming countries (72) in {cache root}/72/72, the province entries (98) per client
// version, the itemised-bill access (64) for the session and the itemised bill's past months.
// Only an answer that its reader accepted is stored, and a path level taken from a request (a
// number, a month, a client version) must be a plain name, else nothing is read or stored.
//
// Entry functions take the request record (read only) and the address of the caller's null
// answer pointer; on return the pointer holds a new answer record unless an address was null or
// memory ran out. An answer record whose status is 0 means nothing was sent.
//
// Thread rule: every function may run on any request worker thread at once; each call works on
// its own record and documents. Cached answers share the files of the answer cache, which
// guards them (iface_cache.h).
#pragma once

#include <cstddef>

#include "interface/iface_records.h"
#include "interface/iface_table_records.h"  // LoginRequest (74), CardRechargeRequest (62)

extern "C" {

// ---- Package usage, data usage, cost, VIP value, recommendations ----

// 66: the cost of a month so far.
struct CostQueryRequest {
    RequestHeader header;
    char QUERY_DATE[10];  // the month asked for
};

// 203: data and WLAN product recommendations.
struct RecommendationsRequest {
    RequestHeader header;
    char LOC_CITY[40];
    char LOC_PROVINCE[40];
    char GUID_FLAG[10];
};

// One package resource of a category of the package usage (2801).
struct UsageDetail {
    char MealName[257];
    char SecResourcesName[257];
    char MealFreeResources[14];
    char UsageAmount[14];
    char SuRplus[14];
    char Unit[14];
    UsageDetail* next;
};

// Totals of one category: sums over its details, or "N" in all three when any detail's free
// amount was "N". Integer categories sum the integer parts; data and WLAN by volume sum
// fractions and show two decimals. unit: "01" minutes, "02" items, "99" megabytes.
struct UsageTotals {
    char free[14];
    char used[14];
    char left[14];
    char unit[14];
    UsageDetail* details;  // in answer order
    UsageTotals* next;     // always null
};

struct UsageCategory {
    char code[12];  // the resource code "01" to "05"
    UsageTotals* totals;
};

// 2801: the package usage by category. A category that the answer does not name stays null.
struct PackageUsageAnswer {
    AnswerHeader header;
    char OprTime[102];
    UsageCategory* voice;         // resource code "01"
    UsageCategory* SMS;           // "02"
    UsageCategory* MMS;           // "03"
    UsageCategory* data;          // "04"
    UsageCategory* wlanByTime;    // "05" with unit "01"
    UsageCategory* wlanByVolume;  // "05" with unit "99"
};

struct DataUsageItem {
    char MealName[257];
    char ResourcesCode[8];
    char SecResourcesName[257];
    char MealFreeResources[14];
    char UsageAmount[14];
    char SuRplus[14];
    char Unit[14];
    DataUsageItem* next;
};

// 68: the data usage of the subscriber's package.
struct DataUsageAnswer {
    AnswerHeader header;
    char Extd[14];
    DataUsageItem* DTL_LIST;
};

// 66
struct CurrentCostAnswer {
    AnswerHeader header;
    char TOTALBILL[14];
};

// 67
struct VipValueAnswer {
    AnswerHeader header;
    char VALUE[10];
};

struct RecommendationItem {
    char PDCT_ID[21];
    char PDCT_NAME[61];
    char PDCT_TAG[10];
    char PDCT_TYPE[10];
    char PDCT_IMG_URL[204];
    char PDCT_SECNM[61];
    char GUID_FLG[10];
    RecommendationItem* next;
};

struct RecommendationDetailItem {
    char PDCT_ID[21];
    char PDCT_NAME[61];
    char PDCT_TAG[10];
    char PDCT_TYPE[10];
    char PDCT_IMG_URL[204];
    char PDCT_SECNM[61];
    RecommendationDetailItem* next;
};

struct RecommendationContent {
    char PDCT_ID[21];
    char PDCT_CONTENT[901];
    char PDCT_IMGNAME[204];
    char EFFCT_MODE[10];
    char PRICE_INFO[61];
};

// 203
struct RecommendationsAnswer {
    AnswerHeader header;
    char TOTAL_PDCT[12];
    RecommendationItem* INFO_LIST;
    char STOTAL_PDCT[12];
    RecommendationDetailItem* SINFO_LIST;
    RecommendationContent PDCT_INFO;
};

// ---- Places, roaming and numbers ----

// 84, 86, 91: one page of a list.
struct PagedRequest {
    RequestHeader header;
    char PAGE[12];
    char UNIT[12];
};

// 88
struct ServicePointsRequest {
    RequestHeader header;
    char TYPE[20];
    char PAGE[12];
    char UNIT[12];
};

// 89
struct PlaceDetailRequest {
    RequestHeader header;
    char ID[12];
    char TYPE[20];
};

// 90
struct HotspotSearchRequest {
    RequestHeader header;
    char KEY_WORD[121];
    char PAGE[12];
    char UNIT[12];
    char LONGITUDE[24];
    char LATITUDE[24];
    char MAP_TYPE[20];
};

// 71
struct RoamingCountrySearchRequest {
    RequestHeader header;
    char KEY[121];
};

struct CityNumberItem {
    char TELNO[21];
    char TELDESC[302];
    CityNumberItem* next;
};

// 84
struct CityNumbersAnswer {
    AnswerHeader header;
    char TOTAL_COUNT[12];
    CityNumberItem* TELLIST;
};

// 85: the province and city of the number in the request header.
struct NumberOwnerAnswer {
    AnswerHeader header;
    char PROVNM[24];
    char CITYNM[62];
};

struct DestinationChargeItem {
    char YNM[92];
    char CNFEE[302];
    DestinationChargeItem* next;
};

struct DestinationItem {
    char CNCNM[302];
    DestinationChargeItem* CNLIST;
    DestinationItem* next;
};

// 86
struct RoamingDestinationsAnswer {
    AnswerHeader header;
    char HEAD[302];
    char TOTAL_COUNT[12];
    DestinationItem* ROMLIST;
};

struct ServicePointItem {
    char ID[12];
    char NAME[100];
    char ADDR[257];
    char HOTL[64];
    ServicePointItem* next;
};

// 88
struct ServicePointsAnswer {
    AnswerHeader header;
    char TOTAL_COUNT[12];
    ServicePointItem* SVCLIST;
};

// 89
struct PlaceDetailAnswer {
    AnswerHeader header;
    char NAME[100];
    char TIME[24];
    char ADDR[152];
    char HOTL[64];
    char SCTY[20];
    char BDNM[602];
};

struct HotspotItem {
    char NAME[257];
    char ADD_TYPE[20];
    char AREA_NAME[152];
    char ADDRESS[302];
    char LONGITUDE[24];
    char LATITUDE[24];
    char SSID[62];
    char DIST[12];
    HotspotItem* next;
};

// 90
struct HotspotSearchAnswer {
    AnswerHeader header;
    char TOTAL_COUNT[12];
    char PROVINCE_ID[10];
    char CITY_CODE[10];
    HotspotItem* WLANLIST;
};

struct RoamingCountryMatchItem {
    char CNID[5];
    char CNENM[51];
    char CNCNM[91];
    RoamingCountryMatchItem* next;
};

// 71
struct RoamingCountrySearchAnswer {
    AnswerHeader header;
    RoamingCountryMatchItem* CNLIST;
};

struct RoamingCountryItem {
    char CNID[5];
    char CNENM[51];
    char CNCNM[91];
    char CNCT[10];
    char NTNM[51];
    RoamingCountryItem* next;
};

// 72
struct RoamingCountriesAnswer {
    AnswerHeader header;
    char NTUR[101];
    RoamingCountryItem* CNLIST;
};

// ---- Promotion, activity and content ----

// 97, 107
struct ClientScreenRequest {
    RequestHeader header;
    char CLIENT_VER[20];
    char SCN_TYPE[12];
};

// 98, 100
struct ClientVersionRequest {
    RequestHeader header;
    char CLIENT_VER[20];
};

// 101
struct ShareInfoRequest {
    RequestHeader header;
    char CLIENT_VER[20];
    char FUN_CODE[12];
};

// 102
struct AdvertClickRequest {
    RequestHeader header;
    char IMEI[20];
    char LFLAG[10];
    char CLIENT_VER[33];
    char CODE[20];
    char CODE_NAME[257];
    char TYPE[20];
    char SYSTIME[24];
};

// 103, 104
struct LotteryRequest {
    RequestHeader header;
    char CLIENT_VER[20];
    char SCN_TYPE[12];
    char PROD_ID[21];
};

// 105
struct ActivityPrizeRequest {
    RequestHeader header;
    char CLIENT_VER[20];
    char SCN_TYPE[12];
    char PROD_ID[21];
    char ACTIVE_ID[21];
};

// 106
struct ActivityJoinRequest {
    RequestHeader header;
    char CLIENT_VER[20];
    char SCN_TYPE[12];
    char PROD_ID[21];
    char ACTIVE_FLAG[10];
    char PRESENT_NO[21];
    char PRIZE_ID[12];
    char ACTIVE_ID[21];
};

// 16, 80
struct ContentSearchRequest {
    RequestHeader header;
    char LOC_CITY[30];
    char LOC_PROVINCE[30];
    char KEY_NAME[121];
    char SECH_TYPE[8];
    char CUR_PAGE[6];
};

struct SpecialZoneItem {
    char BNAME[61];
    char IPATH[204];
    char ADURL[256];
    char LDWAY[12];
    char PCKID[24];
    char PCKNM[102];
    char APPID[22];
    char BCODE[12];
    SpecialZoneItem* next;
};

// 91
struct SpecialZoneAnswer {
    AnswerHeader header;
    char TOTAL_COUNT[12];
    SpecialZoneItem* DIVLIST;
};

struct AdvertItem {
    char ADD_CODE[22];
    char ADD_URL[204];
    char ADD_TYPE[4];
    char ADD_NAME[61];
    char VISIT_TYPE[10];
    char VISIT_URL[202];
    AdvertItem* next;
};

// 97
struct AdvertsAnswer {
    AnswerHeader header;
    AdvertItem* ADDLIST;
};

struct BizCodeItem {
    char BIZ_CODE[12];
    BizCodeItem* next;
};

struct ProvinceEntryItem {
    char PROCODE[40];
    BizCodeItem* DIVLIST;
    ProvinceEntryItem* next;
};

// 98
struct ProvinceEntriesAnswer {
    AnswerHeader header;
    ProvinceEntryItem* PROVLIST;
};

// 101
struct ShareInfoAnswer {
    AnswerHeader header;
    char SHARE_DESC[602];
    char PIC_PATH[202];
    char SHARE_URL[202];
};

// 103
struct LotteryStateAnswer {
    AnswerHeader header;
    char PROD_ID[21];
    char STAT_FLAG[10];
    char STAT_DESC[61];
    char* ACTIVE_DESC;
};

// 104
struct LotteryDrawAnswer {
    AnswerHeader header;
    char ACTIVE_ID[21];
    char ERNIE_FLAG[10];
    char PRIZE_ID[12];
    char PRIZE_NAME[61];
    char* ERNIE_DESC;
};

// 105
struct ActivityPrizeAnswer {
    AnswerHeader header;
    char ACTIVE_ID[21];
    char PRIZE_ID[12];
    char ACTIVE_FLAG[10];
    char* PRIZE_DESC;
    char* RESULT_DESC;
};

// 106
struct ActivityJoinAnswer {
    AnswerHeader header;
    char ACTIVE_FLAG[10];
    char RESULT_TYPE[10];
    char* RESULT_DESC;
};

struct PrizeItem {
    char PROD_ID[21];
    char ACTIVE_ID[21];
    char* RESULT_DESC;
    PrizeItem* next;
};

// 107
struct PrizeListAnswer {
    AnswerHeader header;
    PrizeItem* PRZLIST;
};

struct ContentSearchItem {
    char PRODUCT_ID[22];
    char PRODUCT_NAME[100];
    char SECH_TYPE[8];
    ContentSearchItem* next;
};

// 16, 80: the matches sorted by SECH_TYPE "0" (businesses), "1" (activities), "3" (notices).
struct ContentSearchAnswer {
    AnswerHeader header;
    char TOTAL_COUNT[12];
    ContentSearchItem* businessList;
    ContentSearchItem* movableList;
    ContentSearchItem* announcementList;
};

// ---- Login and account ----

// 69: the after-login report.
struct LoginReportRequest {
    RequestHeader header;
    char STRJOIN[201];
};

// 81
struct RealnameStatusRequest {
    RequestHeader header;
    char STATUS[12];
    char FLAG[10];
};

// 95
struct UniqueIdRequest {
    RequestHeader header;
    char SYS_VER[51];
    char CLIENT_VER[20];
};

// 74
struct LoginProfileAnswer {
    AnswerHeader header;
    char CITY[8];
    char PROV[8];
    char CTIME[22];
    char PVNE[22];
    char CYNE[62];
    char UNRD[12];
    char BRAND[30];
    char CLIENT_NAME[66];
    char PERSONFLAG[258];
};

// 81
struct RealnameStatusAnswer {
    AnswerHeader header;
    char STATUS[12];
    char CAUSE[516];
    char PUSH_FLAG[20];
};

// 95
struct UniqueIdAnswer {
    AnswerHeader header;
    char UID[132];
};

// 100
struct PasswordSmsAnswer {
    AnswerHeader header;
    char FLAG[10];
    char MESSAGE[152];
    char SENDNUM[21];
    char SENDINFO[102];
};

// ---- Itemised bill ----

// 64: the access confirmation with the service password and the SMS check code.
struct BillDetailAccessRequest {
    RequestHeader header;
    char PS[10];
    char SCRTCD[10];
    char EB[10];
    char BIZ_CODE[40];
};

struct DetailTypeItem {
    char TP[20];
    char TP_NAME[61];
    DetailTypeItem* next;
};

// 64: the detail categories the subscriber may open.
struct BillDetailAccessAnswer {
    AnswerHeader header;
    DetailTypeItem* INFO_LIST;
};

// 6301 to 6307, all sent with the interface code "63".
struct BillDetailRequest {
    RequestHeader header;
    char MTH[10];  // "01" to "12"
    char TYP[20];  // a TP of the access answer, unchanged
};

struct FixedFeeItem {  // 6301
    char BTIME[102];
    char DISP[102];
    char MNM[61];
    char FEE[13];
    FixedFeeItem* next;
};

struct CallItem {  // 6302
    char STIME[102];
    char CPL[61];
    char MOD[61];
    char OTL[21];
    char CTM[21];
    char CTP[61];
    char MFB[61];
    char CFE[21];
    CallItem* next;
};

struct MessageItem {  // 6303
    char STIME[102];
    char CPL[61];
    char OTL[21];
    char ITP[61];
    char BNM[61];
    char MEL[61];
    char CFE[21];
    char MOD[10];
    MessageItem* next;
};

struct DataSessionItem {  // 6304
    char STIME[102];
    char CPL[61];
    char NTP[21];
    char CTM[21];
    char SFL[21];
    char MEL[61];
    char CFE[21];
    DataSessionItem* next;
};

struct ValueAddedItem {  // 6305
    char STIME[102];
    char UMD[61];
    char BNM[61];
    char SPT[21];
    char FEE[21];
    ValueAddedItem* next;
};

struct AgencyFeeItem {  // 6306
    char STIME[102];
    char UMD[61];
    char BNM[61];
    char BPT[21];
    char ISP[61];
    char SID[21];
    char FTY[61];
    char FEE[21];
    AgencyFeeItem* next;
};

struct OtherFeeItem {  // 6307
    char STIME[102];
    char FTY[61];
    char BNM[61];
    char FEE[21];
    OtherFeeItem* next;
};

// 6301 to 6307: the records of one month of one category. Only the list member of the
// business code that was asked for is set.
struct BillDetailAnswer {
    AnswerHeader header;
    char TP[10];
    char CNT[12];
    char OTIME[24];
    union {
        FixedFeeItem* FIXLIST;     // 6301
        CallItem* CALLIST;         // 6302
        MessageItem* MSGLIST;      // 6303
        DataSessionItem* NETLIST;  // 6304
        ValueAddedItem* ADDLIST;   // 6305
        AgencyFeeItem* GNRLIST;    // 6306
        OtherFeeItem* OEXLIST;     // 6307
    };
};

// ---- Entry and free functions ----
// Each free function releases every list (nested lists first) and allocated text of its record,
// then the record; null does nothing.

void iface_recharge_by_card(const CardRechargeRequest* request, AnswerHeader** answer);  // 62
void iface_recharge_by_card_free(AnswerHeader* answer);
void iface_query_data_usage(const RequestHeader* request, DataUsageAnswer** answer);  // 68
void iface_query_data_usage_free(DataUsageAnswer* answer);
void iface_query_vip_value(const RequestHeader* request, VipValueAnswer** answer);  // 67
void iface_query_vip_value_free(VipValueAnswer* answer);
void iface_query_current_cost(const CostQueryRequest* request, CurrentCostAnswer** answer);  // 66
void iface_query_current_cost_free(CurrentCostAnswer* answer);
void iface_query_recommendations(const RecommendationsRequest* request,
                                 RecommendationsAnswer** answer);  // 203
void iface_query_recommendations_free(RecommendationsAnswer* answer);
void iface_request_login_sms(const RequestHeader* request, AnswerHeader** answer);  // 73
void iface_request_login_sms_free(AnswerHeader* answer);
void iface_login_profile(const LoginRequest* request, LoginProfileAnswer** answer);  // 74
void iface_login_profile_free(LoginProfileAnswer* answer);
// 72: cached in {cache root}/72/72 for every request; honours the cache-only flag.
void iface_query_roaming_countries(const RequestHeader* request, RoamingCountriesAnswer** answer);
void iface_query_roaming_countries_free(RoamingCountriesAnswer* answer);
void iface_search_roaming_countries(const RoamingCountrySearchRequest* request,
                                    RoamingCountrySearchAnswer** answer);  // 71
void iface_search_roaming_countries_free(RoamingCountrySearchAnswer* answer);
void iface_query_realname_status(const RealnameStatusRequest* request,
                                 RealnameStatusAnswer** answer);  // 81
void iface_query_realname_status_free(RealnameStatusAnswer* answer);
void iface_query_city_numbers(const PagedRequest* request, CityNumbersAnswer** answer);  // 84
void iface_query_city_numbers_free(CityNumbersAnswer* answer);
// 85: the number to look up stands in the request header's phone number.
void iface_query_number_owner(const RequestHeader* request, NumberOwnerAnswer** answer);
void iface_query_number_owner_free(NumberOwnerAnswer* answer);
void iface_query_roaming_destinations(const PagedRequest* request,
                                      RoamingDestinationsAnswer** answer);  // 86
void iface_query_roaming_destinations_free(RoamingDestinationsAnswer* answer);
void iface_query_special_zone(const PagedRequest* request, SpecialZoneAnswer** answer);  // 91
void iface_query_special_zone_free(SpecialZoneAnswer* answer);
void iface_query_service_points(const ServicePointsRequest* request,
                                ServicePointsAnswer** answer);  // 88
void iface_query_service_points_free(ServicePointsAnswer* answer);
void iface_query_place_detail(const PlaceDetailRequest* request,
                              PlaceDetailAnswer** answer);  // 89
void iface_query_place_detail_free(PlaceDetailAnswer* answer);
void iface_search_hotspots(const HotspotSearchRequest* request,
                           HotspotSearchAnswer** answer);  // 90
void iface_search_hotspots_free(HotspotSearchAnswer* answer);
void iface_query_unique_id(const UniqueIdRequest* request, UniqueIdAnswer** answer);  // 95
void iface_query_unique_id_free(UniqueIdAnswer* answer);
void iface_query_adverts(const ClientScreenRequest* request, AdvertsAnswer** answer);  // 97
void iface_query_adverts_free(AdvertsAnswer* answer);
// 98: cached per client version in {cache root}/98/{CLIENT_VER}/98.
void iface_query_province_entries(const ClientVersionRequest* request,
                                  ProvinceEntriesAnswer** answer);
void iface_query_province_entries_free(ProvinceEntriesAnswer* answer);
void iface_request_password_sms(const ClientVersionRequest* request,
                                PasswordSmsAnswer** answer);  // 100
void iface_request_password_sms_free(PasswordSmsAnswer* answer);
void iface_query_share_info(const ShareInfoRequest* request, ShareInfoAnswer** answer);  // 101
void iface_query_share_info_free(ShareInfoAnswer* answer);
// 102: posted to the behaviour endpoint.
void iface_report_advert_click(const AdvertClickRequest* request, AnswerHeader** answer);
void iface_report_advert_click_free(AnswerHeader* answer);
void iface_query_lottery_state(const LotteryRequest* request, LotteryStateAnswer** answer);  // 103
void iface_query_lottery_state_free(LotteryStateAnswer* answer);
void iface_draw_lottery(const LotteryRequest* request, LotteryDrawAnswer** answer);  // 104
void iface_draw_lottery_free(LotteryDrawAnswer* answer);
void iface_claim_activity_prize(const ActivityPrizeRequest* request,
                                ActivityPrizeAnswer** answer);  // 105
void iface_claim_activity_prize_free(ActivityPrizeAnswer* answer);
void iface_join_activity(const ActivityJoinRequest* request, ActivityJoinAnswer** answer);  // 106
void iface_join_activity_free(ActivityJoinAnswer* answer);
void iface_query_prizes(const ClientScreenRequest* request, PrizeListAnswer** answer);  // 107
void iface_query_prizes_free(PrizeListAnswer* answer);

// Itemised bill. 64 is answered from {session folder}/64/{number}/64 once it succeeded in this
// session (iface_reset_session forgets it). The detail queries of a past month are cached in
// {cache root}/{business code}/{number}/{MTH}; the current month is always asked.
void iface_verify_bill_detail_access(const BillDetailAccessRequest* request,
                                     BillDetailAccessAnswer** answer);  // 64
void iface_verify_bill_detail_access_free(BillDetailAccessAnswer* answer);
void iface_query_bill_fixed_fees(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_fixed_fees_free(BillDetailAnswer* answer);  // 6301
void iface_query_bill_calls(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_calls_free(BillDetailAnswer* answer);  // 6302
void iface_query_bill_messages(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_messages_free(BillDetailAnswer* answer);  // 6303
void iface_query_bill_data(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_data_free(BillDetailAnswer* answer);  // 6304
void iface_query_bill_value_added(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_value_added_free(BillDetailAnswer* answer);  // 6305
void iface_query_bill_agency_fees(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_agency_fees_free(BillDetailAnswer* answer);  // 6306
void iface_query_bill_other_fees(const BillDetailRequest* request, BillDetailAnswer** answer);
void iface_query_bill_other_fees_free(BillDetailAnswer* answer);  // 6307

// ---- Codecs that table-family operations call (2801, 16/80, 69) ----
// A builder copies the header's interface code into codeText (10 bytes), stores a newly
// allocated request text (free()) in *requestText and returns 0, or not 0 when no request text
// could be made. A reader fills the zero-filled body image (the answer record's bytes after its
// AnswerHeader) and returns 0, or the failure number that becomes the status; what it filled
// stays in the body either way and is released with the body.
int iface_build_package_usage_request(const void* request, char** requestText, char* codeText);
int iface_read_package_usage_answer(const char* answerText, std::size_t length, void* body);
// Releases the six categories of a package-usage body and sets them null (not the record).
void iface_release_package_usage(void* body);
int iface_build_content_search_request(const void* request, char** requestText, char* codeText);
int iface_read_content_search_answer(const char* answerText, std::size_t length, void* body);
// Releases the three lists of a content-search body and sets them null (not the record).
void iface_release_content_search(void* body);
int iface_build_login_report_request(const void* request, char** requestText, char* codeText);

}  // extern "C"
