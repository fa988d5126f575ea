// Place, catalogue, promotion, SMS-command, application, advertisement and roaming operations:
// their codecs (interface ids 18-20, 26, 28, 29, 44-48, 50, 57, 58) and operations.
#include <cstring>
#include <iterator>

#include "interface/iface_envelope.h"
#include "interface/iface_operation.h"
#include "interface/iface_operations.h"
#include "interface/table/table_codecs.h"

namespace iface::table {
namespace {

// ---- Requests ----

constexpr IfaceRequestField kNearbyPointsFields[] = {
    IFACE_SEND(NearbyPointsRequest, FLAG),
    IFACE_SEND(NearbyPointsRequest, LONGITUDE),
    IFACE_SEND(NearbyPointsRequest, LATITUDE),
    IFACE_SEND(NearbyPointsRequest, MAP_TYPE),
};
// Two of these elements come from the record's header, not from members of its own. The header
// members are called province and city, so the element names PROV_CODE and CITY_CODE have to be
// written out, whereas IFACE_SEND is given just the member.
constexpr IfaceRequestField kHallDetailFields[] = {
    IFACE_SEND(PlaceIdRequest, ID),
    IFACE_SEND_HEADER(PlaceIdRequest, "PROV_CODE", province),
    IFACE_SEND_HEADER(PlaceIdRequest, "CITY_CODE", city),
};
// Shares PlaceIdRequest with the hall detail but sends the ID alone. What separates the two
// queries is the interface id, 19 or 20, not the record type, so a member added to PlaceIdRequest
// reaches neither server request until it is listed in the table concerned.
constexpr IfaceRequestField kHotspotDetailFields[] = {IFACE_SEND(PlaceIdRequest, ID)};
constexpr IfaceRequestField kSearchKeysFields[] = {
    IFACE_SEND(SearchKeysRequest, LOC_CITY),
    IFACE_SEND(SearchKeysRequest, LOC_PROVINCE),
};
constexpr IfaceRequestField kBusinessDetailFields[] = {
    IFACE_SEND(BusinessDetailRequest, PCTID),
    IFACE_SEND(BusinessDetailRequest, PROCODE),
};
constexpr IfaceRequestField kAppListFields[] = {IFACE_SEND(AppListRequest, IMEI)};
constexpr IfaceRequestField kProductListFields[] = {
    IFACE_SEND(ProductListRequest, LOC_CITY),
    IFACE_SEND(ProductListRequest, LOC_PROVINCE),
    IFACE_SEND(ProductListRequest, PAGE),
};
constexpr IfaceRequestField kProductDetailFields[] = {
    IFACE_SEND(ProductDetailRequest, PRODUCT_ID),
    IFACE_SEND(ProductDetailRequest, SECH_TYPE),
};
constexpr IfaceRequestField kHallSearchFields[] = {
    IFACE_SEND(HallSearchRequest, KEY_WORD),  IFACE_SEND(HallSearchRequest, PROVINCE_ID),
    IFACE_SEND(HallSearchRequest, CITY_ID),   IFACE_SEND(HallSearchRequest, PAGE),
    IFACE_SEND(HallSearchRequest, LONGITUDE), IFACE_SEND(HallSearchRequest, LATITUDE),
};
constexpr IfaceRequestField kSmsCommandListFields[] = {
    IFACE_SEND(SmsCommandListRequest, LOC_CITY),
    IFACE_SEND(SmsCommandListRequest, LOC_PROVINCE),
    IFACE_SEND(SmsCommandListRequest, CUR_PAGE),
};
// GUID_FLAG is the one conditional element of this request. Its condition concerns code 29, the
// same code that catalogueFinish treats apart, so a change to how that code behaves has to
// consider both places.
constexpr IfaceRequestField kCatalogueFields[] = {
    IFACE_SEND(CatalogueRequest, LOC_CITY),
    IFACE_SEND(CatalogueRequest, LOC_PROVINCE),
    IFACE_SEND(CatalogueRequest, PRODUCT_ID),
    IFACE_SEND(CatalogueRequest, CUR_PAGE),
    IFACE_SEND_WHEN(CatalogueRequest, GUID_FLAG, kIfaceWhenCode29),
};
constexpr IfaceRequestField kAdvertVersionsFields[] = {IFACE_SEND(AdvertVersionsRequest, SCN_TYPE)};
constexpr IfaceRequestField kRoamingQueryFields[] = {IFACE_SEND(RoamingChargeQueryRequest, CNTYID)};
constexpr IfaceRequestField kRoamingOperatorsFields[] = {
    IFACE_SEND(RoamingOperatorsRequest, CNTYID),
    IFACE_SEND(RoamingOperatorsRequest, SEC),
};

// ADD_VER_LIST holding one ITEM with CODE per code the client holds; nothing for none.
int appendAdvertCodes(const void* record, IXML_Document* doc, IXML_Element* root) {
    // The callback takes an untyped record because every request layout shares one signature. The
    // cast holds as long as this function is attached to kAdvertVersionsRequest alone, since
    // nothing here can check the type.
    const auto* request = static_cast<const AdvertVersionsRequest*>(record);
    // Leaves before the list element is created, so a client holding no codes sends no
    // ADD_VER_LIST at all instead of an empty one. That counts as success and returns 0.
    if (!request->codes) return 0;
    IXML_Element* list = iface_add_element(doc, root, "ADD_VER_LIST");
    if (!list) return 1;
    // Items keep the order of the linked list: codes A then B give one ADD_VER_LIST with two ITEM
    // elements, the first holding CODE A and the second CODE B. Duplicates are not filtered.
    for (const CodeListEntry* entry = request->codes; entry; entry = entry->next) {
        IXML_Element* item = iface_add_element(doc, list, "ITEM");
        // A null item is caught before it can be used as the parent of CODE. On failure the
        // elements added so far stay in the document, which belongs to the caller; the nonzero
        // result is what tells it that the request is incomplete.
        if (!item || iface_add_field_element(doc, item, "CODE", entry->code, sizeof entry->code))
            return 1;
    }
    return 0;
}

// ---- Answers ----

constexpr IfaceFieldSpec kNearbyPointFields[] = {
    IFACE_FIELD(NearbyPointItem, ID),       IFACE_FIELD(NearbyPointItem, NAME),
    IFACE_FIELD(NearbyPointItem, ADDRESS),  IFACE_FIELD(NearbyPointItem, LATITUDE),
    IFACE_FIELD(NearbyPointItem, LONGITUDE),
};
// Item layouts describe one element of a repeated list, body layouts the answer around it. The
// item layout has to be defined ahead of the list entry that refers to it, which is why each group
// below runs from item fields to item layout to list.
constexpr IfaceRecordLayout kNearbyPointItem = IFACE_LAYOUT_FIELDS(NearbyPointItem, kNearbyPointFields);
constexpr IfaceListSpec kNearbyPointsLists[] = {
    IFACE_LIST(NearbyPointsBody, points, "ITEM", NearbyPointItem, kNearbyPointItem),
};

// The suffix In marks a table of fields read from an answer. It keeps the name apart from
// kHallDetailFields, the request table of the same operation in the same namespace.
constexpr IfaceFieldSpec kHallDetailFieldsIn[] = {
    IFACE_FIELD(HallDetailBody, ID),        IFACE_FIELD(HallDetailBody, HALL_TIME),
    IFACE_FIELD(HallDetailBody, HALL_TEL),  IFACE_FIELD(HallDetailBody, HALL_TYPE),
    IFACE_FIELD(HallDetailBody, LATITUDE),  IFACE_FIELD(HallDetailBody, LONGITUDE),
};
constexpr IfaceFieldSpec kHotspotDetailFieldsIn[] = {
    IFACE_FIELD(HotspotDetailBody, ID),       IFACE_FIELD(HotspotDetailBody, AREA_NAME),
    IFACE_FIELD(HotspotDetailBody, AP_COUNT), IFACE_FIELD(HotspotDetailBody, ADD_TYPE),
    IFACE_FIELD(HotspotDetailBody, LATITUDE), IFACE_FIELD(HotspotDetailBody, LONGITUDE),
    IFACE_FIELD(HotspotDetailBody, SSID),
};

constexpr IfaceFieldSpec kSearchKeyFields[] = {IFACE_FIELD(SearchKeyItem, KEY_NAME)};
constexpr IfaceRecordLayout kSearchKeyItem = IFACE_LAYOUT_FIELDS(SearchKeyItem, kSearchKeyFields);
constexpr IfaceListSpec kSearchKeysLists[] = {
    IFACE_LIST(SearchKeysBody, keys, "ITEM", SearchKeyItem, kSearchKeyItem),
};

constexpr IfaceFieldSpec kBusinessDetailFieldsIn[] = {
    IFACE_FIELD(BusinessDetailBody, PCTID), IFACE_TEXT(BusinessDetailBody, PCTCT),
    IFACE_FIELD(BusinessDetailBody, PCTNE), IFACE_FIELD(BusinessDetailBody, ECTME),
    IFACE_FIELD(BusinessDetailBody, PCEIF),
};

constexpr IfaceFieldSpec kAppFields[] = {
    IFACE_FIELD(AppItem, APP_ID),
    IFACE_FIELD(AppItem, APP_NAME),
    IFACE_TEXT(AppItem, DOWN_URL),
};
constexpr IfaceRecordLayout kAppItem = IFACE_LAYOUT_FIELDS(AppItem, kAppFields);
constexpr IfaceListSpec kAppListLists[] = {IFACE_LIST(AppListBody, apps, "ITEM", AppItem, kAppItem)};

constexpr IfaceFieldSpec kProductFields[] = {
    IFACE_FIELD(ProductItem, PRODUCT_ID),     IFACE_FIELD(ProductItem, PRODUCT_NAME),
    IFACE_FIELD(ProductItem, PRODUCT_TAG),    IFACE_FIELD(ProductItem, PRODUCT_FLAG),
    IFACE_FIELD(ProductItem, PRODUCT_IMGURL), IFACE_FIELD(ProductItem, ONLINE_DATE),
};
constexpr IfaceRecordLayout kProductItem = IFACE_LAYOUT_FIELDS(ProductItem, kProductFields);
// Fields of the answer body itself, read once, as opposed to kProductFields, which apply to each
// ITEM. TOTAL_COUNT is taken as the server sends it; nothing here compares it with the number of
// items read.
constexpr IfaceFieldSpec kProductListFieldsIn[] = {
    IFACE_FIELD(ProductListBody, INFOLIST_FLG),
    IFACE_FIELD(ProductListBody, TOTAL_COUNT),
};
constexpr IfaceListSpec kProductListLists[] = {
    IFACE_LIST(ProductListBody, products, "ITEM", ProductItem, kProductItem),
};

// URL_ADDRESS is the one member marked optional, so it should not be relied on to be present the
// way the other three are.
constexpr IfaceFieldSpec kProductDetailFieldsIn[] = {
    IFACE_FIELD(ProductDetailBody, PRODUCT_ID),
    IFACE_TEXT(ProductDetailBody, PRODUCT_CONTENT),
    IFACE_FIELD(ProductDetailBody, PRODUCT_IMGNAME),
    IFACE_OPTIONAL(ProductDetailBody, URL_ADDRESS),
};

constexpr IfaceFieldSpec kHallFields[] = {
    IFACE_FIELD(HallItem, ID),
    IFACE_FIELD(HallItem, NAME),
    IFACE_FIELD(HallItem, ADDRESS),
    IFACE_FIELD(HallItem, DIST),
};
constexpr IfaceRecordLayout kHallItem = IFACE_LAYOUT_FIELDS(HallItem, kHallFields);
constexpr IfaceFieldSpec kHallSearchFieldsIn[] = {
    IFACE_FIELD(HallSearchBody, TOTAL_COUNT),
    IFACE_FIELD(HallSearchBody, PROVINCE_ID),
    IFACE_FIELD(HallSearchBody, CITY_ID),
};
constexpr IfaceListSpec kHallSearchLists[] = {
    IFACE_LIST(HallSearchBody, halls, "ITEM", HallItem, kHallItem),
};

constexpr IfaceFieldSpec kSmsCommandFields[] = {
    IFACE_FIELD(SmsCommandItem, PRODUCT_ID),
    IFACE_FIELD(SmsCommandItem, SMS_CMD),
};
constexpr IfaceRecordLayout kSmsCommandItem = IFACE_LAYOUT_FIELDS(SmsCommandItem, kSmsCommandFields);
constexpr IfaceFieldSpec kSmsCommandListFieldsIn[] = {IFACE_FIELD(SmsCommandListBody, TOTAL_COUNT)};
constexpr IfaceListSpec kSmsCommandListLists[] = {
    IFACE_LIST(SmsCommandListBody, commands, "ITEM", SmsCommandItem, kSmsCommandItem),
};

// These items resemble ProductItem but are a separate record with members of their own, such as
// PRODUCT_IMG_URL where the product list has PRODUCT_IMGURL. The two tables cannot be merged,
// because each entry is tied to its own record type.
constexpr IfaceFieldSpec kCatalogueItemFields[] = {
    IFACE_FIELD(CatalogueItem, PRODUCT_ID),      IFACE_FIELD(CatalogueItem, PRODUCT_NAME),
    IFACE_FIELD(CatalogueItem, PRODUCT_TAG),     IFACE_FIELD(CatalogueItem, PRODUCT_TYPE),
    IFACE_FIELD(CatalogueItem, PRODUCT_IMG_URL), IFACE_FIELD(CatalogueItem, PRODUCT_SECNM),
};
constexpr IfaceRecordLayout kCatalogueItem = IFACE_LAYOUT_FIELDS(CatalogueItem, kCatalogueItemFields);
// UPDATE_FLAG is also a member of CatalogueBody but is left out here on purpose of the flow: it is
// not read from the answer, catalogueFinish writes it afterwards.
constexpr IfaceFieldSpec kCatalogueFieldsIn[] = {IFACE_FIELD(CatalogueBody, TOTAL_PDCT)};
constexpr IfaceListSpec kCatalogueLists[] = {
    IFACE_LIST(CatalogueBody, products, "ITEM", CatalogueItem, kCatalogueItem),
};

constexpr IfaceFieldSpec kAdvertVersionFields[] = {
    IFACE_FIELD(AdvertVersionItem, CODE),
    IFACE_FIELD(AdvertVersionItem, ADD_IMG_URL),
    IFACE_FIELD(AdvertVersionItem, ADD_TYPE),
    IFACE_FIELD(AdvertVersionItem, ADD_NAME),
};
constexpr IfaceRecordLayout kAdvertVersionItem =
    IFACE_LAYOUT_FIELDS(AdvertVersionItem, kAdvertVersionFields);
constexpr IfaceListSpec kAdvertVersionsLists[] = {
    IFACE_LIST(AdvertVersionsBody, adverts, "ITEM", AdvertVersionItem, kAdvertVersionItem),
};

// The same short member names recur in kRoamingOperatorFields for YNM, yet each entry is bound to
// its own record, so a change to one item type does not carry over to the other.
constexpr IfaceFieldSpec kRoamingChargeFields[] = {
    IFACE_FIELD(RoamingChargeItem, YNM), IFACE_FIELD(RoamingChargeItem, DL),
    IFACE_FIELD(RoamingChargeItem, JT),  IFACE_FIELD(RoamingChargeItem, MY),
    IFACE_FIELD(RoamingChargeItem, QT),  IFACE_FIELD(RoamingChargeItem, DLS),
    IFACE_FIELD(RoamingChargeItem, QTS), IFACE_FIELD(RoamingChargeItem, MYS),
    IFACE_FIELD(RoamingChargeItem, SJ),
};
constexpr IfaceRecordLayout kRoamingChargeItem =
    IFACE_LAYOUT_FIELDS(RoamingChargeItem, kRoamingChargeFields);
constexpr IfaceFieldSpec kRoamingChargesFieldsIn[] = {
    IFACE_FIELD(RoamingChargesBody, CD),
    IFACE_FIELD(RoamingChargesBody, ZG),
    IFACE_FIELD(RoamingChargesBody, CF),
    IFACE_FIELD(RoamingChargesBody, DD),
};
constexpr IfaceListSpec kRoamingChargesLists[] = {
    IFACE_LIST(RoamingChargesBody, charges, "ITEM", RoamingChargeItem, kRoamingChargeItem),
};

constexpr IfaceFieldSpec kRoamingOperatorFields[] = {
    IFACE_FIELD(RoamingOperatorItem, YNM),
    IFACE_FIELD(RoamingOperatorItem, GSMFLG),
    IFACE_FIELD(RoamingOperatorItem, SJFLG),
};
constexpr IfaceRecordLayout kRoamingOperatorItem =
    IFACE_LAYOUT_FIELDS(RoamingOperatorItem, kRoamingOperatorFields);
constexpr IfaceListSpec kRoamingOperatorsLists[] = {
    IFACE_LIST(RoamingOperatorsBody, operators, "ITEM", RoamingOperatorItem, kRoamingOperatorItem),
};

}  // namespace

// The request layouts stand outside the unnamed namespace, and the operations further down refer
// to them nowhere: they name an interface id and an answer layout. A const object at namespace
// scope has internal linkage unless an extern declaration comes first, so a layout meant for use
// elsewhere needs one in a header.
const IfaceRequestLayout kNearbyPointsRequest = send(false, 0, kNearbyPointsFields);
const IfaceRequestLayout kHallDetailRequest = send(false, 0, kHallDetailFields);
const IfaceRequestLayout kHotspotDetailRequest = send(false, 0, kHotspotDetailFields);
const IfaceRequestLayout kSearchKeysRequest = send(false, 0, kSearchKeysFields);
const IfaceRequestLayout kBusinessDetailRequest = send(false, 0, kBusinessDetailFields);
const IfaceRequestLayout kAppListRequest = send(true, 0, kAppListFields);
// The second argument says where the header lies inside the record, and 0 stands for a record that
// begins with it. Here it is computed, and kProductList passes the same offsetof again; the two
// have to agree, or the builder and the operation would take different bytes for the header. The
// product detail, hall search, SMS command and catalogue pairs follow the same rule.
const IfaceRequestLayout kProductListRequest =
    send(false, offsetof(ProductListRequest, header), kProductListFields);
const IfaceRequestLayout kProductDetailRequest =
    send(false, offsetof(ProductDetailRequest, header), kProductDetailFields);
const IfaceRequestLayout kHallSearchRequest =
    send(false, offsetof(HallSearchRequest, header), kHallSearchFields);
const IfaceRequestLayout kSmsCommandListRequest =
    send(false, offsetof(SmsCommandListRequest, header), kSmsCommandListFields);
const IfaceRequestLayout kCatalogueRequest =
    send(false, offsetof(CatalogueRequest, header), kCatalogueFields);
// Written out member by member because it needs the last one, the callback that adds the code
// list. The field table covers SCN_TYPE; a linked list of unknown length cannot be expressed as a
// fixed table entry.
const IfaceRequestLayout kAdvertVersionsRequest{false, 0, kAdvertVersionsFields,
                                                std::size(kAdvertVersionsFields), appendAdvertCodes};
const IfaceRequestLayout kRoamingChargeRequest = send(false, 0, kRoamingQueryFields);
const IfaceRequestLayout kRoamingOperatorsRequest = send(false, 0, kRoamingOperatorsFields);

// Three macros cover the three shapes of body: lists alone as here, fields alone as in
// kHallDetailBody, and both as in kProductListBody. Giving a body a new kind of content therefore
// means changing the macro as well as adding the table.
const IfaceRecordLayout kNearbyPointsBody = IFACE_LAYOUT_LISTS(NearbyPointsBody, kNearbyPointsLists);
const IfaceRecordLayout kHallDetailBody = IFACE_LAYOUT_FIELDS(HallDetailBody, kHallDetailFieldsIn);
const IfaceRecordLayout kHotspotDetailBody =
    IFACE_LAYOUT_FIELDS(HotspotDetailBody, kHotspotDetailFieldsIn);
const IfaceRecordLayout kSearchKeysBody = IFACE_LAYOUT_LISTS(SearchKeysBody, kSearchKeysLists);
const IfaceRecordLayout kBusinessDetailBody =
    IFACE_LAYOUT_FIELDS(BusinessDetailBody, kBusinessDetailFieldsIn);
const IfaceRecordLayout kAppListBody = IFACE_LAYOUT_LISTS(AppListBody, kAppListLists);
const IfaceRecordLayout kProductListBody =
    IFACE_LAYOUT(ProductListBody, kProductListFieldsIn, kProductListLists);
const IfaceRecordLayout kProductDetailBody =
    IFACE_LAYOUT_FIELDS(ProductDetailBody, kProductDetailFieldsIn);
const IfaceRecordLayout kHallSearchBody =
    IFACE_LAYOUT(HallSearchBody, kHallSearchFieldsIn, kHallSearchLists);
const IfaceRecordLayout kSmsCommandListBody =
    IFACE_LAYOUT(SmsCommandListBody, kSmsCommandListFieldsIn, kSmsCommandListLists);
const IfaceRecordLayout kCatalogueBody = IFACE_LAYOUT(CatalogueBody, kCatalogueFieldsIn, kCatalogueLists);
// The null pointer and the 0 say that no plain field is read into this body. UPDATE_FLAG, which it
// does have, is supplied by advertsFinish after the source of the answer is known.
const IfaceRecordLayout kAdvertVersionsBody{sizeof(AdvertVersionsBody), nullptr, 0,
                                            kAdvertVersionsLists, std::size(kAdvertVersionsLists)};
const IfaceRecordLayout kRoamingChargesBody =
    IFACE_LAYOUT(RoamingChargesBody, kRoamingChargesFieldsIn, kRoamingChargesLists);
const IfaceRecordLayout kRoamingOperatorsBody{sizeof(RoamingOperatorsBody), nullptr, 0,
                                              kRoamingOperatorsLists,
                                              std::size(kRoamingOperatorsLists)};

namespace {

// UPDATE_FLAG "1" when the request went to the server, "0" when the cache answered; code 29 is
// never cached and always says "0".
void catalogueFinish(const void* request, void* body, AnswerSource source) {
    // The offset in kCatalogue and this cast both assume a CatalogueRequest. The pointer arrives
    // untyped, so attaching this function to another operation would compile and read the wrong
    // bytes.
    const auto& catalogue = *static_cast<const CatalogueRequest*>(request);
    // Both conditions have to hold. A server answer gives "1" for an ordinary code and "0" for
    // code 29, and a cached answer gives "0" whatever the code. The 29 compared here is the
    // interface code in the header, not interface id 29, which belongs to kAppList.
    const bool fromServer =
        source == AnswerSource::Server && !interfaceCodeIs(catalogue.header, "29");
    // Two bytes are the digit and its terminator, so UPDATE_FLAG is a complete string after the
    // copy and must be at least two bytes wide.
    std::memcpy(static_cast<CatalogueBody*>(body)->UPDATE_FLAG, fromServer ? "1" : "0", 2);
}

// Same flag as for the catalogue but without an exception by code, so the request is not needed
// and the parameter stays unnamed. The result depends on the source alone: Server gives "1",
// anything else "0".
void advertsFinish(const void*, void* body, AnswerSource source) {
    std::memcpy(static_cast<AdvertVersionsBody*>(body)->UPDATE_FLAG,
                source == AnswerSource::Server ? "1" : "0", 2);
}

const OperationSpec kProductList =
    cachedList<ProductListAnswer>(44, &kProductListBody, offsetof(ProductListRequest, header));
const OperationSpec kProductDetail = cachedList<ProductDetailAnswer>(
    45, &kProductDetailBody, offsetof(ProductDetailRequest, header));
// Spelled out because it carries a finish step, which the cachedList calls around it do not pass.
// The finish function is what fills UPDATE_FLAG, so dropping it would leave that member without a
// value from this code.
const OperationSpec kCatalogue{.interfaceId = 48,
                               .answerSize = sizeof(CatalogueAnswer),
                               .headerOffset = offsetof(CatalogueRequest, header),
                               .cacheOnly = CacheOnlyTest::WhenCached,
                               .cacheRule = tableCacheRule,
                               .finish = catalogueFinish,
                               .bodyLayout = &kCatalogueBody};
const OperationSpec kBusinessDetail = cachedList<BusinessDetailAnswer>(28, &kBusinessDetailBody);
const OperationSpec kSmsCommands = cachedList<SmsCommandListAnswer>(
    47, &kSmsCommandListBody, offsetof(SmsCommandListRequest, header));
const OperationSpec kSearchKeys = cachedList<SearchKeysAnswer>(26, &kSearchKeysBody);
const OperationSpec kAppList = plain<AppListAnswer>(29, &kAppListBody);
// The cache-only stop of the advertisements leaves the miss flag clear.
const OperationSpec kAdvertVersions{.interfaceId = 50,
                                    .answerSize = sizeof(AdvertVersionsAnswer),
                                    .cacheOnly = CacheOnlyTest::Always,
                                    .reportCacheOnlyMiss = false,
                                    .cacheRule = tableCacheRule,
                                    .finish = advertsFinish,
                                    .bodyLayout = &kAdvertVersionsBody};
const OperationSpec kHalls =
    cachedList<HallSearchAnswer>(46, &kHallSearchBody, offsetof(HallSearchRequest, header));
const OperationSpec kNearbyPoints = plain<NearbyPointsAnswer>(18, &kNearbyPointsBody);
// Takes the same request record as kHotspotDetail, so the compiler cannot tell when the two are
// mixed up. The interface id and the body layout have to be changed together: 19 with the hall
// body, 20 with the hotspot body.
const OperationSpec kHallDetail = plain<HallDetailAnswer>(19, &kHallDetailBody);
const OperationSpec kHotspotDetail = plain<HotspotDetailAnswer>(20, &kHotspotDetailBody);
const OperationSpec kRoamingCharges = cachedList<RoamingChargesAnswer>(57, &kRoamingChargesBody);
const OperationSpec kRoamingOperators =
    cachedList<RoamingOperatorsAnswer>(58, &kRoamingOperatorsBody);

}  // namespace
}  // namespace iface::table

using namespace iface::table;

// Each entry ties a request type, an answer type and a spec together. The spec holds offsets and
// layouts computed for exactly those types and its callbacks cast from untyped pointers, so a
// mismatched triple may still compile. The advertisements are not in this list because their
// request is rewritten before it runs.
IFACE_ENTRY(iface_query_product_list, ProductListRequest, ProductListAnswer, kProductList)
IFACE_ENTRY(iface_query_product_detail, ProductDetailRequest, ProductDetailAnswer, kProductDetail)
IFACE_ENTRY(iface_query_catalogue, CatalogueRequest, CatalogueAnswer, kCatalogue)
IFACE_ENTRY(iface_query_business_detail, BusinessDetailRequest, BusinessDetailAnswer,
            kBusinessDetail)
IFACE_ENTRY(iface_query_sms_commands, SmsCommandListRequest, SmsCommandListAnswer, kSmsCommands)
IFACE_ENTRY(iface_query_search_keys, SearchKeysRequest, SearchKeysAnswer, kSearchKeys)
IFACE_ENTRY(iface_query_app_list, AppListRequest, AppListAnswer, kAppList)
IFACE_ENTRY(iface_search_halls, HallSearchRequest, HallSearchAnswer, kHalls)
IFACE_ENTRY(iface_query_nearby_points, NearbyPointsRequest, NearbyPointsAnswer, kNearbyPoints)
IFACE_ENTRY(iface_query_hall_detail, PlaceIdRequest, HallDetailAnswer, kHallDetail)
IFACE_ENTRY(iface_query_hotspot_detail, PlaceIdRequest, HotspotDetailAnswer, kHotspotDetail)
IFACE_ENTRY(iface_query_roaming_charges, RoamingChargeQueryRequest, RoamingChargesAnswer,
            kRoamingCharges)
IFACE_ENTRY(iface_query_roaming_operators, RoamingOperatorsRequest, RoamingOperatorsAnswer,
            kRoamingOperators)

// The advertisements ask for the codes the client holds: a working copy of the request takes
// its code list from the version store (guest or signed-in list), whatever the caller's record
// holds.
extern "C" void iface_query_adverts_by_version(const AdvertVersionsRequest* request,
                                               AdvertVersionsAnswer** answer) {
    // With either pointer null nothing is written, so the caller's answer pointer keeps its
    // earlier value.
    if (!request || !answer) return;
    // Zeroing the copy gives codes a null start, which appendAdvertCodes reads as no list, should
    // the store supply nothing.
    AdvertVersionsRequest copy{};
    copy.header = request->header;
    std::memcpy(copy.SCN_TYPE, request->SCN_TYPE, sizeof copy.SCN_TYPE);
    // The bounded length matters because a number that fills the whole array has no terminator. A
    // length from 2 to 20 selects list 1 and any other length list 0: an empty number gives 0, an
    // 11-digit number gives 1.
    const std::size_t phone = strnlen(copy.header.phoneNumber, sizeof copy.header.phoneNumber);
    iface_store_get_list(&copy.codes, phone >= 2 && phone <= 20 ? 1 : 0);
    // The copy and its code list live until run returns, as appendAdvertCodes walks the list while
    // the request is built. This is why the list is freed after this call and not before it.
    iface::Operation<AdvertVersionsRequest, AdvertVersionsAnswer>{kAdvertVersions}.run(&copy,
                                                                                       answer);
    // Frees the list obtained from the store. The caller's own codes were not copied into this
    // record, so they are left untouched and remain the caller's to release.
    iface_code_list_free(copy.codes);
}

// Releases through the same spec that produced the answer. Its body layout describes the adverts
// list hanging from the body, which freeing the outer record by itself would not reach.
extern "C" void iface_query_adverts_by_version_free(AdvertVersionsAnswer* answer) {
    iface::freeAnswer(kAdvertVersions, answer);
}
