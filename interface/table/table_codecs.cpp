// The interface tables' codec rows: each builder index with the builder of its request layout,
// each reader index with its body layout. The InterfaceTable (iface_envelope.cpp) names the
// indexes of every interface id; builder index 14 and readers 2, 14, 54, 55 and 61 have none.
#include "interface/table/table_codecs.h"

using iface::table::layoutBuilder;
namespace t = iface::table;

extern "C" {

// Each row holds a plain function pointer. layoutBuilder is instantiated once per layout, with the
// layout's address fixed as its template argument, so a caller passes just the record and the two
// text arguments and iface_layout_build receives the layout as well. The index is not always the
// interface id: from 55 on, a row sits three above the id noted beside it, so id 52 builds through
// row 55 and id 61 through row 64. A row numbered there by its id would land on another request's
// index. The closing row pairs kIfaceNoIndex with a null builder, so new rows go above it.
const BuilderRow BuilderTable[] = {
    {1, layoutBuilder<&t::kLoginRequest>},
    {2, layoutBuilder<&t::kBillDetailSmsRequest>},
    {3, layoutBuilder<&t::kMonthlyBillRequest>},
    {4, layoutBuilder<&t::kMonthlyTrafficRequest>},
    {5, layoutBuilder<&t::kPaymentHistoryRequest>},
    {7, layoutBuilder<&t::kStartupRequest>},
    {9, layoutBuilder<&t::kPointsRequest>},
    {10, layoutBuilder<&t::kPointsHistoryRequest>},
    {11, layoutBuilder<&t::kBalanceRequest>},
    {13, layoutBuilder<&t::kAccountInfoRequest>},
    {18, layoutBuilder<&t::kNearbyPointsRequest>},
    {19, layoutBuilder<&t::kHallDetailRequest>},
    {20, layoutBuilder<&t::kHotspotDetailRequest>},
    {26, layoutBuilder<&t::kSearchKeysRequest>},
    {28, layoutBuilder<&t::kBusinessDetailRequest>},
    {29, layoutBuilder<&t::kAppListRequest>},
    {30, layoutBuilder<&t::kOrderedBusinessesRequest>},
    {31, layoutBuilder<&t::kAccountChangeRequest>},
    {33, layoutBuilder<&t::kOrderBusinessRequest>},
    {34, layoutBuilder<&t::kCancelBusinessRequest>},
    {35, layoutBuilder<&t::kChangePasswordRequest>},
    {36, layoutBuilder<&t::kIdCardRequest>},
    {38, layoutBuilder<&t::kFeedbackSubmitRequest>},
    {40, layoutBuilder<&t::kSpendingLimitRequest>},
    {43, layoutBuilder<&t::kPaymentAmountRequest>},
    {44, layoutBuilder<&t::kProductListRequest>},
    {45, layoutBuilder<&t::kProductDetailRequest>},
    {46, layoutBuilder<&t::kHallSearchRequest>},
    {47, layoutBuilder<&t::kSmsCommandListRequest>},
    {48, layoutBuilder<&t::kCatalogueRequest>},
    {50, layoutBuilder<&t::kAdvertVersionsRequest>},
    {55, layoutBuilder<&t::kLoginPushRequest>},      // interface id 52
    {56, layoutBuilder<&t::kDataVersionRequest>},    // interface id 53
    {57, layoutBuilder<&t::kDeviceInfoRequest>},     // interface id 54
    {58, layoutBuilder<&t::kUserActionRequest>},     // interface id 55
    {59, layoutBuilder<&t::kFeedbackNotesRequest>},  // interface id 56
    {60, layoutBuilder<&t::kRoamingChargeRequest>},  // interface id 57
    {61, layoutBuilder<&t::kRoamingOperatorsRequest>},  // interface id 58
    {64, layoutBuilder<&t::kCardRechargeRequest>},   // interface id 61
    {kIfaceNoIndex, nullptr},
};

// Rows here hold a layout's address instead of a function, so operations whose answers have the
// same shape share one: 33, 34 and 35 use kMessageBody, while 31, 36, 38 and 40 use kBlankBody. A
// change to either layout reaches all of its rows. The builder table's shift of three does not
// apply: the login push builds through 55 but reads through 52, and the roaming operators build
// through 61 but read through 58. The closing row has a null layout.
const ReaderRow ReaderTable[] = {
    {1, &t::kLoginBody},
    {3, &t::kMonthlyBillBody},
    {4, &t::kMonthlyTrafficBody},
    {5, &t::kPaymentHistoryBody},
    {7, &t::kStartupBody},
    {9, &t::kPointsBody},
    {10, &t::kPointsHistoryBody},
    {11, &t::kBalanceBody},
    {13, &t::kAccountInfoBody},
    {18, &t::kNearbyPointsBody},
    {19, &t::kHallDetailBody},
    {20, &t::kHotspotDetailBody},
    {26, &t::kSearchKeysBody},
    {28, &t::kBusinessDetailBody},
    {29, &t::kAppListBody},
    {30, &t::kOrderedBusinessesBody},
    {31, &t::kBlankBody},
    {33, &t::kMessageBody},
    {34, &t::kMessageBody},
    {35, &t::kMessageBody},
    {36, &t::kBlankBody},
    {38, &t::kBlankBody},
    {40, &t::kBlankBody},
    {43, &t::kPaymentAmountBody},
    {44, &t::kProductListBody},
    {45, &t::kProductDetailBody},
    {46, &t::kHallSearchBody},
    {47, &t::kSmsCommandListBody},
    {48, &t::kCatalogueBody},
    {50, &t::kAdvertVersionsBody},
    {52, &t::kLoginPushBody},
    {53, &t::kDataVersionBody},
    {56, &t::kFeedbackNotesBody},
    {57, &t::kRoamingChargesBody},
    {58, &t::kRoamingOperatorsBody},
    {kIfaceNoIndex, nullptr},
};

}  // extern "C"
