// The codecs of the table family, one request layout and one body layout per interface id,
// defined beside their operations (startup_ops.cpp, account_ops.cpp, place_ops.cpp) and joined
// into the interface tables in table_codecs.cpp.
// Thread rule: constant tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/iface_envelope.h"
#include "interface/iface_layout.h"
#include "interface/iface_operation.h"

namespace iface::table {

// A request builder made from a request layout.
template <const IfaceRequestLayout* layout>
void layoutBuilder(const void* requestRecord, char** requestText, char* codeText) {
    iface_layout_build(layout, requestRecord, requestText, codeText);
}

// A request layout of plain fields.
template <std::size_t n>
constexpr IfaceRequestLayout send(bool withPhone, std::size_t headerOffset,
                                  const IfaceRequestField (&fields)[n]) {
    return {withPhone, static_cast<std::uint32_t>(headerOffset), fields, n, nullptr};
}

// An operation of the plain flow: no cache, the interface tables' codecs.
template <typename Answer>
constexpr OperationSpec plain(std::int32_t interfaceId, const IfaceRecordLayout* body,
                              std::size_t headerOffset = 0) {
    return OperationSpec{.interfaceId = interfaceId,
                         .answerSize = sizeof(Answer),
                         .headerOffset = headerOffset,
                         .bodyLayout = body};
}

// A cached list: looked up before the build by its row of the cached-operations table, a
// cache-only request stops after the build, an accepted answer is stored.
template <typename Answer>
constexpr OperationSpec cachedList(std::int32_t interfaceId, const IfaceRecordLayout* body,
                                   std::size_t headerOffset = 0) {
    OperationSpec spec = plain<Answer>(interfaceId, body, headerOffset);
    spec.cacheOnly = CacheOnlyTest::Always;
    spec.cacheRule = tableCacheRule;
    return spec;
}

// Start-up, login and reports (ids 1, 7, 52, 53, 54, 55).
extern const IfaceRequestLayout kLoginRequest, kStartupRequest, kLoginPushRequest,
    kDataVersionRequest, kDeviceInfoRequest, kUserActionRequest;
extern const IfaceRecordLayout kLoginBody, kStartupBody, kLoginPushBody, kDataVersionBody;

// Account, bills, payments, business handling (ids 2-5, 9-11, 13, 30, 31, 33-36, 38, 40, 43,
// 56, 61).
extern const IfaceRequestLayout kBillDetailSmsRequest, kMonthlyBillRequest, kMonthlyTrafficRequest,
    kPaymentHistoryRequest, kPointsRequest, kPointsHistoryRequest, kBalanceRequest,
    kAccountInfoRequest, kOrderedBusinessesRequest, kAccountChangeRequest, kOrderBusinessRequest,
    kCancelBusinessRequest, kChangePasswordRequest, kIdCardRequest, kFeedbackSubmitRequest,
    kSpendingLimitRequest, kPaymentAmountRequest, kFeedbackNotesRequest, kCardRechargeRequest;
extern const IfaceRecordLayout kMonthlyBillBody, kMonthlyTrafficBody, kPaymentHistoryBody,
    kPointsBody, kPointsHistoryBody, kBalanceBody, kAccountInfoBody, kOrderedBusinessesBody,
    kBlankBody, kMessageBody, kPaymentAmountBody, kFeedbackNotesBody;

// Places, catalogue, promotions, roaming (ids 18-20, 26, 28, 29, 44-48, 50, 57, 58).
extern const IfaceRequestLayout kNearbyPointsRequest, kHallDetailRequest, kHotspotDetailRequest,
    kSearchKeysRequest, kBusinessDetailRequest, kAppListRequest, kProductListRequest,
    kProductDetailRequest, kHallSearchRequest, kSmsCommandListRequest, kCatalogueRequest,
    kAdvertVersionsRequest, kRoamingChargeRequest, kRoamingOperatorsRequest;
extern const IfaceRecordLayout kNearbyPointsBody, kHallDetailBody, kHotspotDetailBody,
    kSearchKeysBody, kBusinessDetailBody, kAppListBody, kProductListBody, kProductDetailBody,
    kHallSearchBody, kSmsCommandListBody, kCatalogueBody, kAdvertVersionsBody,
    kRoamingChargesBody, kRoamingOperatorsBody;

}  // namespace iface::table
