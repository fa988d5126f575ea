// The operations of the direct family whose codecs are plain field descriptors: their request
// elements, body fields and lists, cache rules, entry and free functions.
#include <cstring>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_operation.h"
#include "interface/iface_version.h"

namespace iface_direct {
namespace {

// Declares the operations as constant tables and finds them by business code. A request field
// table becomes a request layout, an answer's fields and lists become a body layout, and layoutOp
// joins the two with the size of the answer record. directOperation searches the codes here first
// and then asks the usage and bill lookups; the entry lines at the end pair the operations with
// their request and answer types. Tables point at one another, so an item's layout comes before
// the list that uses it, and that list before the layout that holds it.
#define S(Type, member) IFACE_SEND(Type, member)
#define SH(Type, element, member) IFACE_SEND_HEADER(Type, element, member)
#define B(Answer, member) DIRECT_BODY_FIELD(Answer, member)
#define I(Item, member) DIRECT_FIELD(Item, member)

// ---- Request elements ----

constexpr IfaceRequestField kPhoneOnly[] = {SH(HeaderOnly, "TEL_NO", phoneNumber)};
// The phone number is a header member sent under another element name, so it needs SH with the
// name spelled out; QUERY_DATE is the request's own member and gives its element the same name.
constexpr IfaceRequestField kCostRequest[] = {SH(CostQueryRequest, "TEL_NO", phoneNumber),
                                              S(CostQueryRequest, QUERY_DATE)};
// The element here is TEL, not TEL_NO, which is why kPhoneOnly cannot serve this request.
constexpr IfaceRequestField kLoginSmsRequest[] = {SH(HeaderOnly, "TEL", phoneNumber)};
// The table's order is the order of the elements in the request, so moving an entry changes the
// text that is sent.
constexpr IfaceRequestField kRealnameRequest[] = {
    SH(RealnameStatusRequest, "TEL_NO", phoneNumber), SH(RealnameStatusRequest, "LOC_CITY", city),
    SH(RealnameStatusRequest, "LOC_PROVINCE", province), S(RealnameStatusRequest, STATUS),
    S(RealnameStatusRequest, FLAG)};
// Names no phone number, city or province; the system type is the one header value in the table.
constexpr IfaceRequestField kUniqueIdRequest[] = {S(UniqueIdRequest, SYS_VER),
                                                  S(UniqueIdRequest, CLIENT_VER),
                                                  SH(UniqueIdRequest, "SYS_TYPE", systemType)};
// The province travels as PROV_CODE here, while most location requests in these tables call it
// LOC_PROVINCE; the element names belong to the single request and cannot be unified.
constexpr IfaceRequestField kPasswordSmsRequest[] = {
    SH(ClientVersionRequest, "TEL_NO", phoneNumber),
    SH(ClientVersionRequest, "PROV_CODE", province), S(ClientVersionRequest, CLIENT_VER),
    SH(ClientVersionRequest, "SYS_TYPE", systemType)};
// Used by the city numbers (84) and the roaming destinations (86), so an element added here
// changes both requests.
constexpr IfaceRequestField kPagedRequest[] = {SH(PagedRequest, "LOC_CITY", city),
                                               SH(PagedRequest, "LOC_PROVINCE", province),
                                               S(PagedRequest, PAGE), S(PagedRequest, UNIT)};
// The paged elements with TYPE between the location and the page; it has a request type of its own
// because PagedRequest is not declared to carry TYPE in these tables.
constexpr IfaceRequestField kServicePointsRequest[] = {
    SH(ServicePointsRequest, "LOC_CITY", city), SH(ServicePointsRequest, "LOC_PROVINCE", province),
    S(ServicePointsRequest, TYPE), S(ServicePointsRequest, PAGE), S(ServicePointsRequest, UNIT)};
// Takes nothing from the request header: the place is picked by ID and TYPE alone.
constexpr IfaceRequestField kPlaceDetailRequest[] = {S(PlaceDetailRequest, ID),
                                                     S(PlaceDetailRequest, TYPE)};
// Province and city go out as PROVINCE_ID and CITY_CODE, the province first. The answer's body has
// fields of the same two names, read by kHotspotsFields.
constexpr IfaceRequestField kHotspotRequest[] = {S(HotspotSearchRequest, KEY_WORD),
                                                 SH(HotspotSearchRequest, "PROVINCE_ID", province),
                                                 SH(HotspotSearchRequest, "CITY_CODE", city),
                                                 S(HotspotSearchRequest, PAGE),
                                                 S(HotspotSearchRequest, UNIT),
                                                 S(HotspotSearchRequest, LONGITUDE),
                                                 S(HotspotSearchRequest, LATITUDE),
                                                 SH(HotspotSearchRequest, "SYS_TYPE", systemType),
                                                 S(HotspotSearchRequest, MAP_TYPE)};
constexpr IfaceRequestField kCountrySearchRequest[] = {S(RoamingCountrySearchRequest, KEY)};
// The request type is HeaderOnly because the caller passes a bare RequestHeader; both values come
// out of it.
constexpr IfaceRequestField kCityProvince[] = {SH(HeaderOnly, "LOC_CITY", city),
                                               SH(HeaderOnly, "LOC_PROVINCE", province)};
// Reads the same PagedRequest as kPagedRequest but also sends SYS_TYPE. It is a separate table
// because adding the element there would alter operations 84 and 86.
constexpr IfaceRequestField kSpecialZoneRequest[] = {
    SH(PagedRequest, "LOC_CITY", city), SH(PagedRequest, "LOC_PROVINCE", province),
    SH(PagedRequest, "SYS_TYPE", systemType), S(PagedRequest, PAGE), S(PagedRequest, UNIT)};
constexpr IfaceRequestField kAdvertsRequest[] = {
    SH(ClientScreenRequest, "LOC_CITY", city), SH(ClientScreenRequest, "LOC_PROVINCE", province),
    S(ClientScreenRequest, CLIENT_VER), SH(ClientScreenRequest, "SYS_TYPE", systemType),
    S(ClientScreenRequest, SCN_TYPE)};
// Sends the five elements of kAdvertsRequest in the same order and then the phone number, from the
// same request type.
constexpr IfaceRequestField kPrizesRequest[] = {
    SH(ClientScreenRequest, "LOC_CITY", city), SH(ClientScreenRequest, "LOC_PROVINCE", province),
    S(ClientScreenRequest, CLIENT_VER),        SH(ClientScreenRequest, "SYS_TYPE", systemType),
    S(ClientScreenRequest, SCN_TYPE),          SH(ClientScreenRequest, "TEL_NO", phoneNumber)};
// Shares ClientVersionRequest with kPasswordSmsRequest but sends only two of its values.
// CLIENT_VER is also what provinceEntriesEntry uses to tell cache entries apart.
constexpr IfaceRequestField kProvinceEntriesRequest[] = {
    S(ClientVersionRequest, CLIENT_VER), SH(ClientVersionRequest, "SYS_TYPE", systemType)};
constexpr IfaceRequestField kShareInfoRequest[] = {S(ShareInfoRequest, CLIENT_VER),
                                                   SH(ShareInfoRequest, "SYS_TYPE", systemType),
                                                   S(ShareInfoRequest, FUN_CODE)};
// Header values and own members are mixed because the table follows the order of the elements, not
// the layout of the struct; the offsets are taken per member, so any order can be expressed.
constexpr IfaceRequestField kAdvertClickRequest[] = {SH(AdvertClickRequest, "TEL_NO", phoneNumber),
                                                     S(AdvertClickRequest, IMEI),
                                                     S(AdvertClickRequest, LFLAG),
                                                     S(AdvertClickRequest, CLIENT_VER),
                                                     SH(AdvertClickRequest, "SYS_TYPE", systemType),
                                                     S(AdvertClickRequest, CODE),
                                                     S(AdvertClickRequest, CODE_NAME),
                                                     SH(AdvertClickRequest, "PROV_CODE", province),
                                                     S(AdvertClickRequest, TYPE),
                                                     S(AdvertClickRequest, SYSTIME)};

// The lottery and activity requests share their first seven elements.
#define ACTIVITY_HEAD(Type)                                                                   \
    SH(Type, "LOC_CITY", city), SH(Type, "LOC_PROVINCE", province), S(Type, CLIENT_VER),      \
        SH(Type, "SYS_TYPE", systemType), S(Type, SCN_TYPE), SH(Type, "TEL_NO", phoneNumber), \
        S(Type, PROD_ID)
// Serves both the lottery state (103) and the draw (104); these two differ in their answers, not
// in their request elements.
constexpr IfaceRequestField kLotteryRequest[] = {ACTIVITY_HEAD(LotteryRequest)};
// The seven shared elements come first and ACTIVE_ID is the eighth.
constexpr IfaceRequestField kActivityPrizeRequest[] = {ACTIVITY_HEAD(ActivityPrizeRequest),
                                                       S(ActivityPrizeRequest, ACTIVE_ID)};
// Eleven elements: the seven shared ones and four of its own. ACTIVE_ID comes last here, after the
// prize elements, so this table is not kActivityPrizeRequest with more appended.
constexpr IfaceRequestField kActivityJoinRequest[] = {
    ACTIVITY_HEAD(ActivityJoinRequest), S(ActivityJoinRequest, ACTIVE_FLAG),
    S(ActivityJoinRequest, PRESENT_NO), S(ActivityJoinRequest, PRIZE_ID),
    S(ActivityJoinRequest, ACTIVE_ID)};
#undef ACTIVITY_HEAD

// Belongs to iface_build_login_report_request at the end; no operation in these tables refers to
// it.
constexpr IfaceRequestField kLoginReportRequest[] = {S(LoginReportRequest, STRJOIN)};
// The SMS-password login names the number TEL, the client version CLV and the client type SYTP.
constexpr IfaceRequestField kLoginProfileRequest[] = {
    SH(LoginRequest, "TEL", phoneNumber), S(LoginRequest, PS), S(LoginRequest, EB),
    IfaceRequestField{"CLV", offsetof(LoginRequest, CLIENT_VER), sizeof(LoginRequest::CLIENT_VER),
                      kIfaceAlways},
    SH(LoginRequest, "SYTP", systemType)};
#undef S
#undef SH

// ---- Answers ----

constexpr IfaceFieldSpec kCostFields[] = {B(CurrentCostAnswer, TOTALBILL)};
// Body offsets and body size both leave out the AnswerHeader: a member that directly follows the
// header in the record has body offset 0. Mixing in a DIRECT_FIELD offset would shift the value by
// the size of the header.
constexpr IfaceRecordLayout kCostBody = fieldsLayout(bodySize<CurrentCostAnswer>(), kCostFields);
constexpr IfaceFieldSpec kVipFields[] = {B(VipValueAnswer, VALUE)};
constexpr IfaceRecordLayout kVipBody = fieldsLayout(bodySize<VipValueAnswer>(), kVipFields);
// Each listed element is required. An answer with STATUS alone lacks CAUSE and PUSH_FLAG, so
// readFields returns 2 and the reading fails with that number; an element that is present but
// empty is not counted.
constexpr IfaceFieldSpec kRealnameFields[] = {B(RealnameStatusAnswer, STATUS),
                                              B(RealnameStatusAnswer, CAUSE),
                                              B(RealnameStatusAnswer, PUSH_FLAG)};
constexpr IfaceRecordLayout kRealnameBody =
    fieldsLayout(bodySize<RealnameStatusAnswer>(), kRealnameFields);
constexpr IfaceFieldSpec kUniqueIdFields[] = {B(UniqueIdAnswer, UID)};
constexpr IfaceRecordLayout kUniqueIdBody =
    fieldsLayout(bodySize<UniqueIdAnswer>(), kUniqueIdFields);
// The reader looks elements up by name, so this order need not match the answer's; it only fixes
// the order in which the fields are filled.
constexpr IfaceFieldSpec kPasswordSmsFields[] = {
    B(PasswordSmsAnswer, FLAG), B(PasswordSmsAnswer, MESSAGE), B(PasswordSmsAnswer, SENDNUM),
    B(PasswordSmsAnswer, SENDINFO)};
constexpr IfaceRecordLayout kPasswordSmsBody =
    fieldsLayout(bodySize<PasswordSmsAnswer>(), kPasswordSmsFields);
// All nine elements must be present. With UNRD and BRAND missing the result is 2, yet the other
// seven fields have been filled, because readFields goes on after a missing one.
constexpr IfaceFieldSpec kLoginProfileFields[] = {
    B(LoginProfileAnswer, CITY),      B(LoginProfileAnswer, PROV),
    B(LoginProfileAnswer, CTIME),     B(LoginProfileAnswer, PVNE),
    B(LoginProfileAnswer, CYNE),      B(LoginProfileAnswer, UNRD),
    B(LoginProfileAnswer, BRAND),     B(LoginProfileAnswer, CLIENT_NAME),
    B(LoginProfileAnswer, PERSONFLAG)};
constexpr IfaceRecordLayout kLoginProfileBody =
    fieldsLayout(bodySize<LoginProfileAnswer>(), kLoginProfileFields);

constexpr IfaceFieldSpec kCityNumberFields[] = {I(CityNumberItem, TELNO),
                                                I(CityNumberItem, TELDESC)};
// An item has no AnswerHeader, so its layout takes the full sizeof; readItems allocates exactly
// this many bytes, including the next pointer that links the list.
constexpr IfaceRecordLayout kCityNumberItem =
    fieldsLayout(sizeof(CityNumberItem), kCityNumberFields);
// The first TELLIST is the member that holds the list's head, the quoted one the element that
// contains the items. They are equal here by choice of names only, and a change to one does not
// carry over to the other.
constexpr IfaceListSpec kCityNumberList = DIRECT_BODY_LIST(CityNumbersAnswer, TELLIST, "TELLIST",
                                                           "ITEM", CityNumberItem, kCityNumberItem);
// Read before the list: without TOTAL_COUNT the reading ends with 1 and TELLIST is not looked at.
// The number itself is not compared with the items found.
constexpr IfaceFieldSpec kCityNumbersFields[] = {B(CityNumbersAnswer, TOTAL_COUNT)};
// The layout keeps the address of the list descriptor, so that must be a named constant; a
// temporary would be gone when the layout is used.
constexpr IfaceRecordLayout kCityNumbersBody =
    listLayout(bodySize<CityNumbersAnswer>(), kCityNumbersFields, kCityNumberList);

constexpr IfaceFieldSpec kNumberOwnerFields[] = {B(NumberOwnerAnswer, PROVNM),
                                                 B(NumberOwnerAnswer, CITYNM)};
// A body without lists: once the two fields are read, the loop over lists in readBody has nothing
// to do.
constexpr IfaceRecordLayout kNumberOwnerBody =
    fieldsLayout(bodySize<NumberOwnerAnswer>(), kNumberOwnerFields);

// The inner level of a two-level list: a DestinationItem owns a list of these, each read from a
// CNM element inside its CNLIST.
constexpr IfaceFieldSpec kChargeFields[] = {I(DestinationChargeItem, YNM),
                                            I(DestinationChargeItem, CNFEE)};
constexpr IfaceRecordLayout kChargeItem =
    fieldsLayout(sizeof(DestinationChargeItem), kChargeFields);
// The head lies in an item, not in an answer body, so DIRECT_ITEM_LIST is used; DIRECT_BODY_LIST
// would subtract a header that the item does not have.
constexpr IfaceListSpec kChargeList =
    DIRECT_ITEM_LIST(DestinationItem, CNLIST, "CNLIST", "CNM", DestinationChargeItem, kChargeItem);
constexpr IfaceFieldSpec kDestinationFields[] = {I(DestinationItem, CNCNM)};
// Carries the nested list along with the field. For two ITEM elements with three CNM each,
// readItems links two destinations, each heading its own list of three charges.
constexpr IfaceRecordLayout kDestinationItem =
    listLayout(sizeof(DestinationItem), kDestinationFields, kChargeList);
constexpr IfaceListSpec kDestinationList = DIRECT_BODY_LIST(
    RoamingDestinationsAnswer, ROMLIST, "ROMLIST", "ITEM", DestinationItem, kDestinationItem);
// HEAD is required as well as TOTAL_COUNT; when both are missing the result is 2 and no
// destination is read.
constexpr IfaceFieldSpec kDestinationsFields[] = {B(RoamingDestinationsAnswer, TOTAL_COUNT),
                                                  B(RoamingDestinationsAnswer, HEAD)};
constexpr IfaceRecordLayout kDestinationsBody =
    listLayout(bodySize<RoamingDestinationsAnswer>(), kDestinationsFields, kDestinationList);

// An item without HOTL gives 1 and ends the list: the items before it and this incomplete one stay
// linked, those after it are not read.
constexpr IfaceFieldSpec kServicePointFields[] = {
    I(ServicePointItem, ID), I(ServicePointItem, NAME), I(ServicePointItem, ADDR),
    I(ServicePointItem, HOTL)};
constexpr IfaceRecordLayout kServicePointItem =
    fieldsLayout(sizeof(ServicePointItem), kServicePointFields);
constexpr IfaceListSpec kServicePointList = DIRECT_BODY_LIST(
    ServicePointsAnswer, SVCLIST, "SVCLIST", "ITEM", ServicePointItem, kServicePointItem);
constexpr IfaceFieldSpec kServicePointsFields[] = {B(ServicePointsAnswer, TOTAL_COUNT)};
constexpr IfaceRecordLayout kServicePointsBody =
    listLayout(bodySize<ServicePointsAnswer>(), kServicePointsFields, kServicePointList);

// NAME, ADDR and HOTL also occur in ServicePointItem, but here they are members of the answer
// itself, hence the body offsets.
constexpr IfaceFieldSpec kPlaceDetailFields[] = {
    B(PlaceDetailAnswer, NAME), B(PlaceDetailAnswer, TIME), B(PlaceDetailAnswer, ADDR),
    B(PlaceDetailAnswer, HOTL), B(PlaceDetailAnswer, SCTY), B(PlaceDetailAnswer, BDNM)};
constexpr IfaceRecordLayout kPlaceDetailBody =
    fieldsLayout(bodySize<PlaceDetailAnswer>(), kPlaceDetailFields);

// The eight elements of one hotspot, found by name; that LATITUDE stands before LONGITUDE here and
// after it in the request has no effect on the reading.
constexpr IfaceFieldSpec kHotspotFields[] = {I(HotspotItem, NAME),      I(HotspotItem, ADD_TYPE),
                                             I(HotspotItem, AREA_NAME), I(HotspotItem, ADDRESS),
                                             I(HotspotItem, LATITUDE),  I(HotspotItem, LONGITUDE),
                                             I(HotspotItem, SSID),      I(HotspotItem, DIST)};
constexpr IfaceRecordLayout kHotspotItem = fieldsLayout(sizeof(HotspotItem), kHotspotFields);
constexpr IfaceListSpec kHotspotList =
    DIRECT_BODY_LIST(HotspotSearchAnswer, WLANLIST, "WLANLIST", "ITEM", HotspotItem, kHotspotItem);
// The answer must repeat PROVINCE_ID and CITY_CODE beside the count; any of the three missing ends
// the reading before WLANLIST.
constexpr IfaceFieldSpec kHotspotsFields[] = {B(HotspotSearchAnswer, TOTAL_COUNT),
                                              B(HotspotSearchAnswer, PROVINCE_ID),
                                              B(HotspotSearchAnswer, CITY_CODE)};
constexpr IfaceRecordLayout kHotspotsBody =
    listLayout(bodySize<HotspotSearchAnswer>(), kHotspotsFields, kHotspotList);

constexpr IfaceFieldSpec kCountryMatchFields[] = {I(RoamingCountryMatchItem, CNID),
                                                  I(RoamingCountryMatchItem, CNENM),
                                                  I(RoamingCountryMatchItem, CNCNM)};
constexpr IfaceRecordLayout kCountryMatchItem =
    fieldsLayout(sizeof(RoamingCountryMatchItem), kCountryMatchFields);
// CNLIST and CNM also name the lists of operations 72 and 86. The descriptors cannot be exchanged,
// as each one allocates a different item type with its own fields.
constexpr IfaceListSpec kCountryMatchList =
    DIRECT_BODY_LIST(RoamingCountrySearchAnswer, CNLIST, "CNLIST", "CNM", RoamingCountryMatchItem,
                     kCountryMatchItem);
// No body fields, so nothing can be missing before the list. An answer without CNLIST reads as 0
// with an empty list, because childElement passes a null container on as null.
constexpr IfaceRecordLayout kCountrySearchBody =
    listOnlyLayout(bodySize<RoamingCountrySearchAnswer>(), kCountryMatchList);

// Adds CNCT and NTNM to the three elements of a search match; both are required, so an item that
// suits kCountryMatchFields would count 2 missing here.
constexpr IfaceFieldSpec kCountryFields[] = {
    I(RoamingCountryItem, CNID), I(RoamingCountryItem, CNENM), I(RoamingCountryItem, CNCNM),
    I(RoamingCountryItem, CNCT), I(RoamingCountryItem, NTNM)};
constexpr IfaceRecordLayout kCountryItem = fieldsLayout(sizeof(RoamingCountryItem), kCountryFields);
constexpr IfaceListSpec kCountryList = DIRECT_BODY_LIST(RoamingCountriesAnswer, CNLIST, "CNLIST",
                                                        "CNM", RoamingCountryItem, kCountryItem);
// NTUR is the one body field, and the countries are read only when it is present.
constexpr IfaceFieldSpec kCountriesFields[] = {B(RoamingCountriesAnswer, NTUR)};
constexpr IfaceRecordLayout kCountriesBody =
    listLayout(bodySize<RoamingCountriesAnswer>(), kCountriesFields, kCountryList);

constexpr IfaceFieldSpec kSpecialZoneFields[] = {
    I(SpecialZoneItem, BNAME), I(SpecialZoneItem, IPATH), I(SpecialZoneItem, ADURL),
    I(SpecialZoneItem, LDWAY), I(SpecialZoneItem, PCKID), I(SpecialZoneItem, PCKNM),
    I(SpecialZoneItem, APPID), I(SpecialZoneItem, BCODE)};
constexpr IfaceRecordLayout kSpecialZoneItem =
    fieldsLayout(sizeof(SpecialZoneItem), kSpecialZoneFields);
// The list's element is DIVLIST with ITEM children. The province entries use DIVLIST too, but
// inside an item and with DIV children.
constexpr IfaceListSpec kSpecialZoneList = DIRECT_BODY_LIST(
    SpecialZoneAnswer, DIVLIST, "DIVLIST", "ITEM", SpecialZoneItem, kSpecialZoneItem);
// The body's own field; the name kSpecialZoneFields is already taken by the item's table.
constexpr IfaceFieldSpec kSpecialZoneHead[] = {B(SpecialZoneAnswer, TOTAL_COUNT)};
constexpr IfaceRecordLayout kSpecialZoneBody =
    listLayout(bodySize<SpecialZoneAnswer>(), kSpecialZoneHead, kSpecialZoneList);

constexpr IfaceFieldSpec kAdvertFields[] = {I(AdvertItem, ADD_CODE),   I(AdvertItem, ADD_URL),
                                            I(AdvertItem, ADD_TYPE),   I(AdvertItem, ADD_NAME),
                                            I(AdvertItem, VISIT_TYPE), I(AdvertItem, VISIT_URL)};
constexpr IfaceRecordLayout kAdvertItem = fieldsLayout(sizeof(AdvertItem), kAdvertFields);
constexpr IfaceListSpec kAdvertList =
    DIRECT_BODY_LIST(AdvertsAnswer, ADDLIST, "ADDLIST", "ITEM", AdvertItem, kAdvertItem);
// The adverts have no count field to check, so an answer with an empty ADDLIST and one with none
// give the same result: 0 and a null head.
constexpr IfaceRecordLayout kAdvertsBody = listOnlyLayout(bodySize<AdvertsAnswer>(), kAdvertList);

constexpr IfaceFieldSpec kBizCodeFields[] = {I(BizCodeItem, BIZ_CODE)};
constexpr IfaceRecordLayout kBizCodeItem = fieldsLayout(sizeof(BizCodeItem), kBizCodeFields);
// The nested list of a province entry, with its head offset taken from the start of
// ProvinceEntryItem.
constexpr IfaceListSpec kBizCodeList =
    DIRECT_ITEM_LIST(ProvinceEntryItem, DIVLIST, "DIVLIST", "DIV", BizCodeItem, kBizCodeItem);
constexpr IfaceFieldSpec kProvinceEntryFields[] = {I(ProvinceEntryItem, PROCODE)};
// PROCODE is required, the nested list is not: an ITEM without DIVLIST is accepted with no codes.
// A DIV without BIZ_CODE makes the whole ITEM fail and ends the province list.
constexpr IfaceRecordLayout kProvinceEntryItem =
    listLayout(sizeof(ProvinceEntryItem), kProvinceEntryFields, kBizCodeList);
constexpr IfaceListSpec kProvinceList = DIRECT_BODY_LIST(
    ProvinceEntriesAnswer, PROVLIST, "PROVLIST", "ITEM", ProvinceEntryItem, kProvinceEntryItem);
// The cached answer of operation 98 has this shape; the outer list leads to provinces and each
// province to its codes.
constexpr IfaceRecordLayout kProvinceEntriesBody =
    listOnlyLayout(bodySize<ProvinceEntriesAnswer>(), kProvinceList);

constexpr IfaceFieldSpec kShareInfoFields[] = {
    B(ShareInfoAnswer, SHARE_DESC), B(ShareInfoAnswer, PIC_PATH), B(ShareInfoAnswer, SHARE_URL)};
constexpr IfaceRecordLayout kShareInfoBody =
    fieldsLayout(bodySize<ShareInfoAnswer>(), kShareInfoFields);

// PROD_ID is sent in the request and must also come back in the answer; it is stored in the answer
// record and not compared with the one sent.
constexpr IfaceFieldSpec kLotteryStateFields[] = {
    B(LotteryStateAnswer, PROD_ID), B(LotteryStateAnswer, STAT_FLAG),
    B(LotteryStateAnswer, STAT_DESC), B(LotteryStateAnswer, ACTIVE_DESC)};
constexpr IfaceRecordLayout kLotteryStateBody =
    fieldsLayout(bodySize<LotteryStateAnswer>(), kLotteryStateFields);
// Read from the answer to the same kind of request as kLotteryStateFields, but with no field in
// common; the two readers cannot stand in for each other.
constexpr IfaceFieldSpec kLotteryDrawFields[] = {
    B(LotteryDrawAnswer, ACTIVE_ID), B(LotteryDrawAnswer, ERNIE_FLAG),
    B(LotteryDrawAnswer, PRIZE_ID), B(LotteryDrawAnswer, PRIZE_NAME),
    B(LotteryDrawAnswer, ERNIE_DESC)};
constexpr IfaceRecordLayout kLotteryDrawBody =
    fieldsLayout(bodySize<LotteryDrawAnswer>(), kLotteryDrawFields);
// Shares ACTIVE_FLAG and RESULT_DESC with the join answer below, yet each answer is a separate
// record with its own offsets.
constexpr IfaceFieldSpec kActivityPrizeFields[] = {
    B(ActivityPrizeAnswer, ACTIVE_ID), B(ActivityPrizeAnswer, PRIZE_ID),
    B(ActivityPrizeAnswer, ACTIVE_FLAG), B(ActivityPrizeAnswer, PRIZE_DESC),
    B(ActivityPrizeAnswer, RESULT_DESC)};
constexpr IfaceRecordLayout kActivityPrizeBody =
    fieldsLayout(bodySize<ActivityPrizeAnswer>(), kActivityPrizeFields);
constexpr IfaceFieldSpec kActivityJoinFields[] = {B(ActivityJoinAnswer, ACTIVE_FLAG),
                                                  B(ActivityJoinAnswer, RESULT_TYPE),
                                                  B(ActivityJoinAnswer, RESULT_DESC)};
constexpr IfaceRecordLayout kActivityJoinBody =
    fieldsLayout(bodySize<ActivityJoinAnswer>(), kActivityJoinFields);
// A prize counts as complete only with all three elements, so one ITEM without RESULT_DESC ends
// the list at that prize with result 1.
constexpr IfaceFieldSpec kPrizeFields[] = {I(PrizeItem, PROD_ID), I(PrizeItem, ACTIVE_ID),
                                           I(PrizeItem, RESULT_DESC)};
constexpr IfaceRecordLayout kPrizeItem = fieldsLayout(sizeof(PrizeItem), kPrizeFields);
constexpr IfaceListSpec kPrizeList =
    DIRECT_BODY_LIST(PrizeListAnswer, PRZLIST, "PRZLIST", "ITEM", PrizeItem, kPrizeItem);
constexpr IfaceRecordLayout kPrizesBody = listOnlyLayout(bodySize<PrizeListAnswer>(), kPrizeList);
#undef B
#undef I

// ---- Requests ----

#define REQUEST(name, fields) constexpr IfaceRequestLayout name = requestLayout(fields)
// Serves the VIP value (67) and the number owner (85), which both ask by the phone number alone.
// The layouts are constants at namespace scope because layoutOp takes them as reference template
// arguments, which need static storage.
REQUEST(kVipValueRequest, kPhoneOnly);
REQUEST(kCurrentCostRequest, kCostRequest);
REQUEST(kLoginSms, kLoginSmsRequest);
REQUEST(kRealname, kRealnameRequest);
REQUEST(kUniqueId, kUniqueIdRequest);
REQUEST(kPasswordSms, kPasswordSmsRequest);
// Shared by operations 84 and 86, like its field table.
REQUEST(kPaged, kPagedRequest);
REQUEST(kServicePoints, kServicePointsRequest);
REQUEST(kPlaceDetail, kPlaceDetailRequest);
REQUEST(kHotspots, kHotspotRequest);
REQUEST(kCountrySearch, kCountrySearchRequest);
// The roaming countries are asked only with both the city and the province appended, which the
// layout builder guarantees: a failed append leaves no request text.
REQUEST(kCountries, kCityProvince);
REQUEST(kSpecialZone, kSpecialZoneRequest);
REQUEST(kAdverts, kAdvertsRequest);
REQUEST(kPrizes, kPrizesRequest);
REQUEST(kProvinceEntries, kProvinceEntriesRequest);
REQUEST(kShareInfo, kShareInfoRequest);
REQUEST(kAdvertClick, kAdvertClickRequest);
// Shared by the lottery state and the draw; what an answer means is decided by the body layout
// given to OP.
REQUEST(kLottery, kLotteryRequest);
REQUEST(kActivityPrize, kActivityPrizeRequest);
REQUEST(kActivityJoin, kActivityJoinRequest);
// Used through buildByLayout directly and not through layoutOp.
REQUEST(kLoginReport, kLoginReportRequest);
REQUEST(kLoginProfile, kLoginProfileRequest);
#undef REQUEST

// ---- Operations ----

// 72: one file for every request, whatever its number, province or city; a cache-only request
// that finds nothing sends nothing.
bool countriesEntry(const iface::OperationSpec&, const void*, CacheEntry* entry) {
    // Nothing from the request enters the arguments, so all callers meet the same entry. The
    // comparison turns the filler's 0 into true, and any other result means the request is not
    // cached.
    return iface_cache_entry_fill(entry, "72", "", "72", kCacheInRoot) == 0;
}
// Starts from the plain layout operation and then sets the cache members, so builder, reader and
// body layout stay the same as OP would give.
constexpr iface::OperationSpec countriesOp() {
    iface::OperationSpec spec = layoutOp<RoamingCountriesAnswer, kCountries, kCountriesBody>();
    spec.cacheRule = countriesEntry;
    spec.cacheOnly = iface::CacheOnlyTest::Always;
    return spec;
}

// 98: one file per client version.
bool provinceEntriesEntry(const iface::OperationSpec&, const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const ClientVersionRequest*>(request);
    // CLIENT_VER may fill its array without a terminator. The copy has one byte more and starts
    // zeroed: a full 8-byte field would give 8 characters and the ending zero.
    char version[sizeof r->CLIENT_VER + 1] = {};
    // strnlen stops at the field's end, so bytes of the next member cannot get into the version.
    std::memcpy(version, r->CLIENT_VER, strnlen(r->CLIENT_VER, sizeof r->CLIENT_VER));
    return iface_cache_entry_fill(entry, "98", version, "98", kCacheInRoot) == 0;
}
constexpr iface::OperationSpec provinceEntriesOp() {
    iface::OperationSpec spec =
        layoutOp<ProvinceEntriesAnswer, kProvinceEntries, kProvinceEntriesBody>();
    spec.cacheRule = provinceEntriesEntry;
    return spec;
}

// 74: the login answer's code list goes to the version store, whatever the reader made of it.
void updateLoginList(const void*, const char* answerText, const void*) {
    // Works on the raw text instead of the parsed record, which is why it does not depend on the
    // fields the reader found.
    iface_store_update_login_list(answerText);
}
constexpr iface::OperationSpec loginProfileOp() {
    iface::OperationSpec spec = layoutOp<LoginProfileAnswer, kLoginProfile, kLoginProfileBody>();
    // The hook is the only thing this operation adds to a plain layout operation; the request and
    // the answer record are not used by it.
    spec.afterRead = updateLoginList;
    return spec;
}

// 62: built through the interface tables (id 61); the answer is the header alone.
constexpr iface::OperationSpec cardRechargeOp() {
    // Sets nothing but the id, so builder, reader and body layout keep the defaults of
    // OperationSpec. Note the two numbers: directOperation finds this operation under 62, while
    // interfaceId is 61.
    iface::OperationSpec spec;
    spec.interfaceId = 61;
    return spec;
}

// Answer must be the type whose members the body layout was made from. The layout itself does not
// carry the type, so a mismatch would compile and put fields at offsets of another record.
#define OP(name, Answer, request, body) \
    constexpr iface::OperationSpec name = layoutOp<Answer, request, body>()
OP(kVipValueOp, VipValueAnswer, kVipValueRequest, kVipBody);
OP(kCurrentCostOp, CurrentCostAnswer, kCurrentCostRequest, kCostBody);
OP(kRealnameOp, RealnameStatusAnswer, kRealname, kRealnameBody);
OP(kUniqueIdOp, UniqueIdAnswer, kUniqueId, kUniqueIdBody);
OP(kPasswordSmsOp, PasswordSmsAnswer, kPasswordSms, kPasswordSmsBody);
OP(kCityNumbersOp, CityNumbersAnswer, kPaged, kCityNumbersBody);
// Takes the request layout of the VIP value on purpose: both send TEL_NO only, and the answers
// differ.
OP(kNumberOwnerOp, NumberOwnerAnswer, kVipValueRequest, kNumberOwnerBody);
OP(kDestinationsOp, RoamingDestinationsAnswer, kPaged, kDestinationsBody);
OP(kServicePointsOp, ServicePointsAnswer, kServicePoints, kServicePointsBody);
OP(kPlaceDetailOp, PlaceDetailAnswer, kPlaceDetail, kPlaceDetailBody);
OP(kHotspotsOp, HotspotSearchAnswer, kHotspots, kHotspotsBody);
OP(kCountrySearchOp, RoamingCountrySearchAnswer, kCountrySearch, kCountrySearchBody);
OP(kSpecialZoneOp, SpecialZoneAnswer, kSpecialZone, kSpecialZoneBody);
OP(kAdvertsOp, AdvertsAnswer, kAdverts, kAdvertsBody);
OP(kShareInfoOp, ShareInfoAnswer, kShareInfo, kShareInfoBody);
// This line and the next differ only in answer type and body layout, since the state query and the
// draw send equal elements.
OP(kLotteryStateOp, LotteryStateAnswer, kLottery, kLotteryStateBody);
OP(kLotteryDrawOp, LotteryDrawAnswer, kLottery, kLotteryDrawBody);
OP(kActivityPrizeOp, ActivityPrizeAnswer, kActivityPrize, kActivityPrizeBody);
OP(kActivityJoinOp, ActivityJoinAnswer, kActivityJoin, kActivityJoinBody);
OP(kPrizesOp, PrizeListAnswer, kPrizes, kPrizesBody);
#undef OP
// headerOnlyOp sets a builder but no reader and no body layout, so there is no body to read or to
// release.
constexpr iface::OperationSpec kLoginSmsOp = headerOnlyOp<kLoginSms>();
constexpr iface::OperationSpec kAdvertClickOp = headerOnlyOp<kAdvertClick>();
// The operations with a cache rule, a hook or an interface id come from their own functions,
// because OP can only express a request and a body. Those functions are constexpr, so the results
// are constants like the others.
constexpr iface::OperationSpec kCountriesOp = countriesOp();
constexpr iface::OperationSpec kProvinceEntriesOp = provinceEntriesOp();
constexpr iface::OperationSpec kLoginProfileOp = loginProfileOp();
constexpr iface::OperationSpec kCardRechargeOp = cardRechargeOp();

}  // namespace

// Returns the address of a constant with static storage, so the caller neither frees nor copies
// it. A new operation needs its case here and also an entry line at the end; neither follows from
// the other.
const iface::OperationSpec* directOperation(int businessCode) {
    switch (businessCode) {
        case 62:
            return &kCardRechargeOp;
        case 66:
            return &kCurrentCostOp;
        case 67:
            return &kVipValueOp;
        case 71:
            return &kCountrySearchOp;
        case 72:
            return &kCountriesOp;
        case 73:
            return &kLoginSmsOp;
        case 74:
            return &kLoginProfileOp;
        case 81:
            return &kRealnameOp;
        case 84:
            return &kCityNumbersOp;
        case 85:
            return &kNumberOwnerOp;
        case 86:
            return &kDestinationsOp;
        case 88:
            return &kServicePointsOp;
        case 89:
            return &kPlaceDetailOp;
        case 90:
            return &kHotspotsOp;
        case 91:
            return &kSpecialZoneOp;
        case 95:
            return &kUniqueIdOp;
        case 97:
            return &kAdvertsOp;
        case 98:
            return &kProvinceEntriesOp;
        case 100:
            return &kPasswordSmsOp;
        case 101:
            return &kShareInfoOp;
        case 102:
            return &kAdvertClickOp;
        case 103:
            return &kLotteryStateOp;
        case 104:
            return &kLotteryDrawOp;
        case 105:
            return &kActivityPrizeOp;
        case 106:
            return &kActivityJoinOp;
        case 107:
            return &kPrizesOp;
        default:
            break;
    }
    // Reached only for a code without a case above, so a case here takes precedence over the same
    // code in the usage or bill lookup.
    if (const iface::OperationSpec* spec = usageOperation(businessCode)) return spec;
    // The last lookup's result is passed on unchanged, and its null is the answer for a code that
    // no lookup knows.
    return billOperation(businessCode);
}

}  // namespace iface_direct

using namespace iface_direct;

// Exposes the builder alone: the login report has no operation, no case in directOperation and no
// entry line, so the caller gets the request text and code and must send them itself.
extern "C" int iface_build_login_report_request(const void* request, char** requestText,
                                                char* codeText) {
    return buildByLayout(kLoginReport, request, requestText, codeText);
}

// Each entry names the request type, the answer type and the operation, which must fit together as
// they do in OP. Requests that send header values only take RequestHeader, while their tables use
// HeaderOnly; the header is that struct's sole member and starts at offset 0, so the offsets hold
// for both.
IFACE_ENTRY(iface_recharge_by_card, CardRechargeRequest, AnswerHeader, kCardRechargeOp)
IFACE_ENTRY(iface_query_vip_value, RequestHeader, VipValueAnswer, kVipValueOp)
IFACE_ENTRY(iface_query_current_cost, CostQueryRequest, CurrentCostAnswer, kCurrentCostOp)
IFACE_ENTRY(iface_request_login_sms, RequestHeader, AnswerHeader, kLoginSmsOp)
IFACE_ENTRY(iface_login_profile, LoginRequest, LoginProfileAnswer, kLoginProfileOp)
IFACE_ENTRY(iface_query_roaming_countries, RequestHeader, RoamingCountriesAnswer, kCountriesOp)
IFACE_ENTRY(iface_search_roaming_countries, RoamingCountrySearchRequest, RoamingCountrySearchAnswer,
            kCountrySearchOp)
IFACE_ENTRY(iface_query_realname_status, RealnameStatusRequest, RealnameStatusAnswer, kRealnameOp)
IFACE_ENTRY(iface_query_city_numbers, PagedRequest, CityNumbersAnswer, kCityNumbersOp)
IFACE_ENTRY(iface_query_number_owner, RequestHeader, NumberOwnerAnswer, kNumberOwnerOp)
IFACE_ENTRY(iface_query_roaming_destinations, PagedRequest, RoamingDestinationsAnswer,
            kDestinationsOp)
IFACE_ENTRY(iface_query_special_zone, PagedRequest, SpecialZoneAnswer, kSpecialZoneOp)
IFACE_ENTRY(iface_query_service_points, ServicePointsRequest, ServicePointsAnswer, kServicePointsOp)
IFACE_ENTRY(iface_query_place_detail, PlaceDetailRequest, PlaceDetailAnswer, kPlaceDetailOp)
IFACE_ENTRY(iface_search_hotspots, HotspotSearchRequest, HotspotSearchAnswer, kHotspotsOp)
IFACE_ENTRY(iface_query_unique_id, UniqueIdRequest, UniqueIdAnswer, kUniqueIdOp)
IFACE_ENTRY(iface_query_adverts, ClientScreenRequest, AdvertsAnswer, kAdvertsOp)
IFACE_ENTRY(iface_query_province_entries, ClientVersionRequest, ProvinceEntriesAnswer,
            kProvinceEntriesOp)
IFACE_ENTRY(iface_request_password_sms, ClientVersionRequest, PasswordSmsAnswer, kPasswordSmsOp)
IFACE_ENTRY(iface_query_share_info, ShareInfoRequest, ShareInfoAnswer, kShareInfoOp)
IFACE_ENTRY(iface_report_advert_click, AdvertClickRequest, AnswerHeader, kAdvertClickOp)
IFACE_ENTRY(iface_query_lottery_state, LotteryRequest, LotteryStateAnswer, kLotteryStateOp)
IFACE_ENTRY(iface_draw_lottery, LotteryRequest, LotteryDrawAnswer, kLotteryDrawOp)
IFACE_ENTRY(iface_claim_activity_prize, ActivityPrizeRequest, ActivityPrizeAnswer, kActivityPrizeOp)
IFACE_ENTRY(iface_join_activity, ActivityJoinRequest, ActivityJoinAnswer, kActivityJoinOp)
IFACE_ENTRY(iface_query_prizes, ClientScreenRequest, PrizeListAnswer, kPrizesOp)
