// Request and answer records of the table-family operations of the client interface library:
// client start, login, reports, account, bills, payments, business handling, feedback, places,
// catalogue, promotions and roaming. Each answer record is the AnswerHeader followed by the
// operation's body (`body`); texts are NUL-padded within their widths, lists are singly linked
// (head null when empty) and a `char*` field holds a text the reader allocated. Answer records
// and their lists are released by the operation's free function only.
// Thread rule: plain data; each record belongs to one request worker at a time.
#pragma once

#include "interface/iface_cache.h"
#include "interface/iface_records.h"
#include "interface/iface_version.h"

extern "C" {

// ---- Client start, login, login pushes, reports ----

// Login with the service password (business code 291).
struct LoginRequest {
    RequestHeader header;
    char PS[10];
    char EB[10];
    char CLIENT_VER[33];
};

struct PushItem {
    char PUSH_ID[30];
    char PUSH_INFO[100];
    char PUSH_TYPE[20];
    char PUSH_FLAG[10];
    PushItem* next;
};

struct LoginBody {
    char CLIENT_NAME[257];
    char MEAL[30];
    char D_FLAG[10];
    char AREA_CODE[8];
    char LOC_CITY[8];
    char LOC_PROVINCE[8];
    char CUR_DATETIME[22];
    char PROVINCE_NAME[22];
    char CITY_NAME[62];
    char UNREAD[12];
    char FDBACK_TM[22];
    char PERSONFLAG[258];
    PushItem* pushItems;  // PUSH_ITEM
};
struct LoginAnswer {
    AnswerHeader header;
    LoginBody body;
};

// Client start (business codes 1 and 5401; 5401 logs in at the same time).
struct StartupRequest {
    RequestHeader header;
    char MB_TYPE[10];
    char IMEI[20];
    char IMSI[20];
    char SYS_TYPE[40];
    char SYS_VER[51];
    char CLIENT_VER[33];
    char NET_TYPE[2];
    char SCN_TYPE[12];
    char DISTINGUISH[42];
    char PS[10];
    char EB[10];
};

struct StartImageItem {
    char START_IMG_URL[202];
    char START_IMG_DATETIEM[102];
    char END_IMG_DATETIEM[102];
    StartImageItem* next;
};

struct StartupBody {
    char CURSYS_DATE_TIME[102];
    char CLIENT_VER[33];
    char DOWN_TYPE[10];
    char DOWN_URL[202];
    char UPDATE_MSG[302];
    char NEW_USER_URL[202];
    PushItem* pushItems;          // PUSH_ITEM
    StartImageItem* startImages;  // START_IMG_ITEM
    char CLIENT_NAME[257];
    char MEAL[30];
    char D_FLAG[10];
    char AREA_CODE[8];
    char LOC_CITY[8];
    char LOC_PROVINCE[8];
    char PROVINCE_NAME[22];
    char CITY_NAME[62];
    char UNREAD[12];
    char FDBACK_TM[22];
    char PERSONFLAG[258];
};
struct StartupAnswer {
    AnswerHeader header;
    StartupBody body;
};

// Push messages after login (business codes 53 and 99); the header follows the fields.
struct LoginPushRequest {
    char MEAL[40];
    char LOC_CITY[40];
    char LOC_PROVINCE[40];
    RequestHeader header;
};

struct LoginPushItem {
    char PUSH_ID[40];
    char PUSH_INFO[257];
    char PUSH_TYPE[10];
    char PUSH_FLAG[10];
    LoginPushItem* next;
};
struct LoginPushBody {
    LoginPushItem* items;  // ITEM
};
struct LoginPushAnswer {
    AnswerHeader header;
    LoginPushBody body;
};

// Device report (business code 56); its answer is the AnswerHeader alone.
struct DeviceInfoRequest {
    RequestHeader header;
    char IMEI[20];
    char SYS_PLAT[10];
    char CLIENT_VER[33];
    char CHANNEL_CODE[10];
    char SCR_PIX[12];
    char MB_TYPE_INFO[22];
    char MBOSVESRION[51];
    char ROM_VER[22];
    char INNER_VER[20];
    char IMSI[20];
    char USRNM[66];
    char CITY_ID[8];
    char BRAND_NO[4];
    char PROV_CODE[8];
};

// Upload of the user-action log (business code 57); its answer is the AnswerHeader alone.
// The only request record the library releases (iface_report_user_actions_request_free).
struct UserActionItem {
    char AID[40];
    char AST[102];
    char AET[102];
    char RFG[10];
    UserActionItem* next;
};
struct UserActionGroup {
    char TL[21];
    char EI[20];
    char CNT[10];
    UserActionItem* actions;  // ITM
    UserActionGroup* next;
};
struct UserActionRequest {
    RequestHeader header;
    UserActionGroup* groups;  // CITM within CLIST
};

// ---- Account, bills, payments, business handling, feedback ----

struct BillDetailSmsRequest {  // 61
    RequestHeader header;
    char BIZ_CODE[40];
};

struct MonthQueryRequest {  // 1101, 12
    RequestHeader header;
    char QUERY_DATE[100];
};

struct PointsHistoryRequest {  // 9
    RequestHeader header;
    char STARTTIME[102];
    char ENDTIME[102];
};

struct AccountChangeItem {
    char ID[6];
    char VALUE[257];
    AccountChangeItem* next;
};
struct AccountChangeRequest {  // 19
    RequestHeader header;
    AccountChangeItem* items;  // ITEM within CHANGE_LIST
};

struct OrderBusinessRequest {  // 2001
    RequestHeader header;
    char PRODUCT_ID[40];
};

struct CancelBusinessRequest {  // 2301
    RequestHeader header;
    char BunessType[8];
    char SPID[40];
    char BizCode[40];
    char PRODUCT_ID[40];
};

struct ChangePasswordRequest {  // 2501
    RequestHeader header;
    char NEW_PSWD[10];
    char OLD_PSWD[10];
};

struct IdCardRequest {  // 24
    RequestHeader header;
    char IMEI[20];
    char IDCARD_NUMBER[40];
    char TARGET_NO[21];
};

struct FeedbackSubmitRequest {  // 26
    RequestHeader header;
    char CLENT_VERSION[33];
    char CONTENT[840];
    char MESSTYPE[40];
    char MBTYPE[10];
    char SCORE[4];
    char STAT[10];
    char BRAND_NO[10];
    char MBOSVESRION[51];
    char URLAD[258];
    char MBTP_INFO[22];
};

struct SpendingLimitRequest {  // 38
    RequestHeader header;
    char IMSI[20];
    char SETTYPE[10];
    char LIMITCOST[20];
    char ACCOUNT[40];
};

struct FeedbackNotesRequest {  // 58, 96
    RequestHeader header;
    char PAGE[6];
    char FDBACK_TM[22];
    char UNIT[12];
};

struct CardRechargeRequest {  // 62
    RequestHeader header;
    char PHONENUMIS[21];
    char CARDPWD[100];
};

// Monthly bill (1101).
struct BillSubItem {
    char ThirdItemsName[100];
    char ThirdItemsValue[20];
    BillSubItem* next;
};
struct BillEntryItem {
    char BillEntries[100];
    char BillEntriesValue[20];
    BillSubItem* subItems;  // ThirdBillMaterialInfo within the entry
    BillEntryItem* next;
};
struct MonthlyBillBody {
    char InBill[100];
    char ToatlBill[20];
    BillEntryItem* entries;  // BillMaterial
    char OprTime[102];
};
struct MonthlyBillAnswer {
    AnswerHeader header;
    MonthlyBillBody body;
};

// The month's data traffic (12).
struct MonthlyTrafficBody {
    char MONTH[102];
    char TOTAL_FLOW[10];
    char USED_FLOW[10];
    char BALANCE_FLOW[10];
};
struct MonthlyTrafficAnswer {
    AnswerHeader header;
    MonthlyTrafficBody body;
};

// Payment history (1301).
struct PaymentItem {
    char PaymentDate[102];
    char Staffappprem[20];
    char paymentDateCode[30];
    PaymentItem* next;
};
struct PaymentMonthItem {
    char QryMonth[100];
    PaymentItem* payments;  // Info within the month
    PaymentMonthItem* next;
};
struct PaymentHistoryBody {
    char OprTime[102];
    PaymentMonthItem* months;  // CapHistoryinfo
};
struct PaymentHistoryAnswer {
    AnswerHeader header;
    PaymentHistoryBody body;
};

// Points (801: AVAIL_BALANCE) and balance (701: BALANCE).
struct AmountBody {
    char amount[20];
};
struct AmountAnswer {
    AnswerHeader header;
    AmountBody body;
};

// Points history (9).
struct PointsItem {
    char SCORE_TIME[102];
    char SCORE[20];
    char NOTICEINFO[257];
    PointsItem* next;
};
struct PointsHistoryBody {
    char TYPE[10];
    PointsItem* entries;  // ITEM
};
struct PointsHistoryAnswer {
    AnswerHeader header;
    PointsHistoryBody body;
};

// Account information (1401).
struct AccountItem {
    char ID[6];
    char VALUE[257];
    char EDITABLE_FLAG[10];
    AccountItem* next;
};
struct AccountInfoBody {
    AccountItem* items;  // ITEM
};
struct AccountInfoAnswer {
    AnswerHeader header;
    AccountInfoBody body;
};

// Subscribed businesses (2701).
struct OrderedBusinessItem {
    char BunessType[8];
    char SPID[40];
    char BizCode[40];
    char PRODUCT_ID[40];
    char PRODUCT_NAME[400];
    char ORDER_TIME[22];
    char START_TIME[22];
    char DEAD_TIME[22];
    char FEE[130];
    OrderedBusinessItem* next;
};
struct ProductTypeItem {
    char PRODUCTTYPE[10];
    OrderedBusinessItem* businesses;  // ITEM within the product type
    ProductTypeItem* next;
};
struct OrderedBusinessesBody {
    char OPRTIME[24];
    ProductTypeItem* productTypes;  // PRODUCT_LIST
};
struct OrderedBusinessesAnswer {
    AnswerHeader header;
    OrderedBusinessesBody body;
};

// The answer of the change operations (19, 24, 26, 38): the reader only checks the XML.
struct BlankBody {
    char blank[280];
};
struct BlankAnswer {
    AnswerHeader header;
    BlankBody body;
};

// The server's result message of an order, cancellation or password change (2001, 2301, 2501).
struct MessageBody {
    char MESSAGE_CODE[10];
    char MESSAGE_INFO[100];
};
struct MessageAnswer {
    AnswerHeader header;
    MessageBody body;
};

// The amount due before a payment (4701).
struct PaymentAmountBody {
    char Type[20];
    char Balance[40];
    char PayAmount[40];
    char OprTime[102];
    char OprNumb[40];
};
struct PaymentAmountAnswer {
    AnswerHeader header;
    PaymentAmountBody body;
};

// Feedback notes and replies (58, 96).
struct FeedbackNoteItem {
    char CLCNT[841];
    char CLTM[24];
    char SVCNT[1801];
    char SVTM[24];
    char SVTL[121];
    char URLAD[258];
    FeedbackNoteItem* next;
};
struct FeedbackNotesBody {
    char TOTAL[10];
    char UNREAD[12];
    FeedbackNoteItem* notes;  // ITEM
};
struct FeedbackNotesAnswer {
    AnswerHeader header;
    FeedbackNotesBody body;
};

// ---- Places, catalogue, promotions, roaming ----

struct NearbyPointsRequest {  // 4
    RequestHeader header;
    char FLAG[10];
    char LONGITUDE[24];
    char LATITUDE[24];
    char MAP_TYPE[20];
};

struct PlaceIdRequest {  // 50, 51
    RequestHeader header;
    char ID[35];
};

struct SearchKeysRequest {  // 15
    RequestHeader header;
    char LOC_CITY[10];
    char LOC_PROVINCE[10];
};

struct BusinessDetailRequest {  // 70
    RequestHeader header;
    char PCTID[40];
    char PROCODE[40];
};

struct AppListRequest {  // 17
    RequestHeader header;
    char IMEI[20];
};

struct ProductListRequest {  // 31, 32, 42; header last
    char LOC_CITY[40];
    char LOC_PROVINCE[40];
    char PAGE[6];
    RequestHeader header;
};

struct ProductDetailRequest {  // 33 to 36; header last
    char PRODUCT_ID[40];
    char SECH_TYPE[10];
    RequestHeader header;
};

struct HallSearchRequest {  // 3, 5; header last
    char KEY_WORD[121];
    char PROVINCE_ID[10];
    char CITY_ID[10];
    char PAGE[6];
    char LONGITUDE[24];
    char LATITUDE[24];
    RequestHeader header;
};

struct SmsCommandListRequest {  // 49; header last
    char LOC_CITY[10];
    char LOC_PROVINCE[10];
    char CUR_PAGE[6];
    RequestHeader header;
};

struct CatalogueRequest {  // 29, 30; header last
    char LOC_CITY[40];
    char LOC_PROVINCE[40];
    char PRODUCT_ID[40];
    char CUR_PAGE[6];
    char GUID_FLAG[10];
    RequestHeader header;
};

struct AdvertVersionsRequest {  // 48; the code list is filled from the version store
    RequestHeader header;
    char SCN_TYPE[12];
    CodeListEntry* codes;  // ITEM with CODE within ADD_VER_LIST
};

struct RoamingChargeQueryRequest {  // 59, 75
    RequestHeader header;
    char CNTYID[10];
};

struct RoamingOperatorsRequest {  // 60
    RequestHeader header;
    char CNTYID[10];
    char SEC[5];
};

struct NearbyPointItem {
    char ID[35];
    char NAME[257];
    char ADDRESS[257];
    char LONGITUDE[24];
    char LATITUDE[24];
    NearbyPointItem* next;
};
struct NearbyPointsBody {
    NearbyPointItem* points;  // ITEM
};
struct NearbyPointsAnswer {
    AnswerHeader header;
    NearbyPointsBody body;
};

struct HallDetailBody {
    char ID[35];
    char HALL_TIME[61];
    char HALL_TEL[21];
    char HALL_TYPE[10];
    char LONGITUDE[24];
    char LATITUDE[24];
};
struct HallDetailAnswer {
    AnswerHeader header;
    HallDetailBody body;
};

struct HotspotDetailBody {
    char ID[35];
    char AREA_NAME[80];
    char AP_COUNT[10];
    char ADD_TYPE[20];
    char LONGITUDE[24];
    char LATITUDE[24];
    char SSID[62];
};
struct HotspotDetailAnswer {
    AnswerHeader header;
    HotspotDetailBody body;
};

struct SearchKeyItem {
    char KEY_NAME[121];
    SearchKeyItem* next;
};
struct SearchKeysBody {
    SearchKeyItem* keys;  // ITEM
};
struct SearchKeysAnswer {
    AnswerHeader header;
    SearchKeysBody body;
};

struct BusinessDetailBody {
    char PCTID[40];
    char* PCTCT;  // allocated, whole
    char PCTNE[202];
    char ECTME[40];
    char PCEIF[257];
};
struct BusinessDetailAnswer {
    AnswerHeader header;
    BusinessDetailBody body;
};

struct AppItem {
    char APP_ID[257];
    char APP_NAME[100];
    char* DOWN_URL;  // allocated, whole
    AppItem* next;
};
struct AppListBody {
    AppItem* apps;  // ITEM
};
struct AppListAnswer {
    AnswerHeader header;
    AppListBody body;
};

struct ProductItem {
    char PRODUCT_ID[40];
    char PRODUCT_NAME[257];
    char PRODUCT_TAG[40];
    char PRODUCT_FLAG[10];
    char PRODUCT_IMGURL[204];
    char ONLINE_DATE[102];
    ProductItem* next;
};
struct ProductListBody {
    char INFOLIST_FLG[10];
    char TOTAL_COUNT[6];
    ProductItem* products;  // ITEM
};
struct ProductListAnswer {
    AnswerHeader header;
    ProductListBody body;
};

struct ProductDetailBody {
    char PRODUCT_ID[40];
    char* PRODUCT_CONTENT;  // allocated, whole (an HTML body cut short loses its end and links)
    char PRODUCT_IMGNAME[202];
    char URL_ADDRESS[202];
};
struct ProductDetailAnswer {
    AnswerHeader header;
    ProductDetailBody body;
};

struct HallItem {
    char ID[40];
    char NAME[257];
    char ADDRESS[257];
    char DIST[11];
    HallItem* next;
};
struct HallSearchBody {
    char TOTAL_COUNT[6];
    char PROVINCE_ID[10];
    char CITY_ID[10];
    HallItem* halls;  // ITEM
};
struct HallSearchAnswer {
    AnswerHeader header;
    HallSearchBody body;
};

struct SmsCommandItem {
    char PRODUCT_ID[257];
    char SMS_CMD[257];
    SmsCommandItem* next;
};
struct SmsCommandListBody {
    char TOTAL_COUNT[6];
    SmsCommandItem* commands;  // ITEM
};
struct SmsCommandListAnswer {
    AnswerHeader header;
    SmsCommandListBody body;
};

struct CatalogueItem {
    char PRODUCT_ID[40];
    char PRODUCT_NAME[257];
    char PRODUCT_TAG[40];
    char PRODUCT_TYPE[40];
    char PRODUCT_IMG_URL[202];
    char PRODUCT_SECNM[61];
    CatalogueItem* next;
};
struct CatalogueBody {
    char TOTAL_PDCT[6];
    char UPDATE_FLAG[10];  // written by the operation: "1" sent to the server, "0" not
    CatalogueItem* products;  // ITEM
};
struct CatalogueAnswer {
    AnswerHeader header;
    CatalogueBody body;
};

struct AdvertVersionItem {
    char CODE[22];
    char ADD_IMG_URL[204];
    char ADD_TYPE[4];
    char ADD_NAME[61];
    AdvertVersionItem* next;
};
struct AdvertVersionsBody {
    char UPDATE_FLAG[12];  // written by the operation: "1" sent to the server, "0" from the cache
    AdvertVersionItem* adverts;  // ITEM
};
struct AdvertVersionsAnswer {
    AnswerHeader header;
    AdvertVersionsBody body;
};

struct RoamingChargeItem {
    char YNM[121];
    char DL[10];
    char JT[10];
    char MY[10];
    char QT[10];
    char DLS[10];
    char QTS[10];
    char MYS[10];
    char SJ[10];
    RoamingChargeItem* next;
};
struct RoamingChargesBody {
    char CD[21];
    char ZG[31];
    char CF[1201];
    char DD[1201];
    RoamingChargeItem* charges;  // ITEM
};
struct RoamingChargesAnswer {
    AnswerHeader header;
    RoamingChargesBody body;
};

struct RoamingOperatorItem {
    char YNM[121];
    char GSMFLG[10];
    char SJFLG[10];
    RoamingOperatorItem* next;
};
struct RoamingOperatorsBody {
    RoamingOperatorItem* operators;  // ITEM
};
struct RoamingOperatorsAnswer {
    AnswerHeader header;
    RoamingOperatorsBody body;
};

}  // extern "C"
