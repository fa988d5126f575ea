/*
 * Maps a numeric business code to the functions that carry out its request: building the request
 * record, calling the interface library, freeing the answer and converting its body. Library
 * functions take differently typed records, so small templates wrap each entry and free pair
 * behind untyped signatures that fit one row type. RequestData::run looks a code up with
 * businessRow, passes the packed record to the row's call, has the answer converted, and then
 * hands the same pointer to the row's release. The table is constant and built at compile time, so
 * worker threads can read it at once without a lock.
 */
#include "DataFlow/RequestDataTable.h"

#include "DataFlow/PackageDataCodes.h"
#include "DataFlow/ParserDataCodes.h"
#include "interface/iface.h"

#include <algorithm>
#include <array>

namespace dataflow {

namespace {

namespace p = packers;
namespace v = converters;

// Left undefined on purpose: an entry function whose signature differs from the specialisation
// below stops the build here, before it can be called through a wrong cast.
template <class F>
struct EntryTraits;
// Matches a pointer to a void function taking a const request and the address of an answer
// pointer, and deduces both record types from it. This lets callEntry restore the types without
// the table naming them. A function that returns a value or takes a further parameter does not
// match.
template <class Request, class Answer>
struct EntryTraits<void (*)(const Request*, Answer**)> {
    using RequestType = Request;
    using AnswerType = Answer;
};

// Counterpart of EntryTraits for the free functions, again without a general definition, so that
// only the shape below compiles.
template <class F>
struct FreeTraits;
// Deduces the record type from the single pointer parameter. It is the type callFree must cast
// back to, since rows pass answers around as header pointers.
template <class Answer>
struct FreeTraits<void (*)(Answer*)> {
    using AnswerType = Answer;
};

// The type-erased calls of an entry function and its free function. Every answer record
// begins with the answer header, so the record's address is the header's.
template <auto Entry>
AnswerHeader* callEntry(const void* request) {
    using Traits = EntryTraits<decltype(Entry)>;
    // Starts as null so that an entry which sets no answer yields a null result rather than an
    // indeterminate pointer.
    typename Traits::AnswerType* answer = nullptr;
    // The cast from void is unchecked: the record must really be of the type this entry takes. The
    // row's packer decides that, and all packers return the same RequestRecord type, so the
    // compiler cannot notice a packer paired with the wrong entry. When changing a row, compare
    // the record its packer builds with the entry's first parameter.
    Entry(static_cast<const typename Traits::RequestType*>(request), &answer);
    // A null answer stays null through this cast. For a real one the cast holds only while the
    // header remains the first member of the answer record.
    return reinterpret_cast<AnswerHeader*>(answer);
}

// Undoes the cast of callEntry for the same row. The record is gone afterwards, which is why
// RequestData::run releases it only once the parser has finished with it.
template <auto Free>
void callFree(AnswerHeader* answer) {
    // The pointer arrives exactly as the row's call returned it, null included, because run checks
    // only that a release function exists.
    Free(reinterpret_cast<typename FreeTraits<decltype(Free)>::AnswerType*>(answer));
}

// Entry and Free are template arguments, not parameters, so each pair gets its own plain functions
// whose addresses fit the row's pointer fields with no captured state. Nothing here compares the
// answer type of Entry with that of Free, or with the record that convert expects; those three
// must be kept in agreement by hand.
template <auto Entry, auto Free>
constexpr BusinessRow row(int code, RequestRecord (*pack)(PackContext&),
                          void (*convert)(const AnswerHeader*, int, core::Dictionary&)) {
    // The order follows the fields of BusinessRow: code, packer, call, release, converter. Code 40
    // is written out in this form in the table because it has no operation, and its null call
    // makes run skip the transfer, the conversion and the release.
    return BusinessRow{code, pack, &callEntry<Entry>, &callFree<Free>, convert};
}

// Expands to two template arguments, so IFACE_OP(iface_login) becomes &iface_login,
// &iface_login_free. Deriving the second name from the first keeps an entry from being paired with
// another operation's free function, and an operation without a matching _free function fails to
// compile.
#define IFACE_OP(name) &name, &name##_free

// Rows without a converter: the answer is the header alone, or its body is not read (19, 24,
// 26 and 2501 succeed without data; 38 and 62 are judged by their header).
constexpr std::array kRows{
    // Fed from the session, the settings and the device.
    row<IFACE_OP(iface_start_client)>(1, &p::packStartup, &v::startup),
    row<IFACE_OP(iface_start_client)>(5401, &p::packStartup, &v::startup),
    row<IFACE_OP(iface_query_points_history)>(9, &p::packHeaderCopy<PointsHistoryRequest>,
                                              &v::pointsHistory),
    row<IFACE_OP(iface_query_monthly_traffic)>(12, &p::packZero<MonthQueryRequest>,
                                               &v::monthlyTraffic),
    row<IFACE_OP(iface_query_search_keys)>(15, &p::packSearchKeys, &v::searchKeys),
    row<IFACE_OP(iface_query_app_list)>(17, &p::packAppList, &v::appList),
    row<IFACE_OP(iface_change_account_info)>(19, &p::packHeaderCopy<AccountChangeRequest>, nullptr),
    row<IFACE_OP(iface_register_id_card)>(24, &p::packZero<IdCardRequest>, nullptr),
    row<IFACE_OP(iface_query_product_detail)>(34, &p::packSessionProduct, &v::productDetail),
    row<IFACE_OP(iface_set_spending_limit)>(38, &p::packSpendingLimit, nullptr),
    BusinessRow{40, &p::packZero<RequestHeader>, nullptr, nullptr, nullptr},
    row<IFACE_OP(iface_query_adverts_by_version)>(48, &p::packAdvertVersions, &v::advertVersions),
    row<IFACE_OP(iface_query_login_push)>(53, &p::packLoginPush, &v::loginPush),
    row<IFACE_OP(iface_query_login_push)>(99, &p::packLoginPush, &v::loginPush),
    row<IFACE_OP(iface_check_data_versions)>(55, &p::packHeaderCopy<RequestHeader>, nullptr),
    row<IFACE_OP(iface_report_device)>(56, &p::packDeviceInfo, nullptr),
    row<IFACE_OP(iface_report_user_actions)>(57, &p::packUserActions, nullptr),
    row<IFACE_OP(iface_query_roaming_operators)>(60, &p::packHeaderCopy<RoamingOperatorsRequest>,
                                                 &v::roamingOperators),
    row<IFACE_OP(iface_request_bill_detail_sms)>(61, &p::packBillDetailSms, nullptr),
    row<IFACE_OP(iface_query_current_cost)>(66, &p::packCurrentCost, &v::currentCost),
    row<IFACE_OP(iface_query_vip_value)>(67, &p::packHeaderCopy<RequestHeader>, &v::vipValue),
    row<IFACE_OP(iface_query_data_usage)>(68, &p::packHeaderCopy<RequestHeader>, &v::dataUsage),
    row<IFACE_OP(iface_report_login)>(69, &p::packLoginReport, nullptr),
    row<IFACE_OP(iface_query_business_detail)>(70, &p::packBusinessDetail, &v::businessDetail),
    row<IFACE_OP(iface_query_roaming_countries)>(72, &p::packHeaderCopy<RequestHeader>,
                                                 &v::roamingCountries),
    row<IFACE_OP(iface_query_realname_status)>(81, &p::packRealnameStatus, &v::realnameStatus),
    row<IFACE_OP(iface_query_unique_id)>(95, &p::packUniqueId, &v::uniqueId),
    row<IFACE_OP(iface_query_province_entries)>(98, &p::packClientVersion, &v::provinceEntries),
    row<IFACE_OP(iface_request_password_sms)>(100, &p::packClientVersion, &v::passwordSms),
    row<IFACE_OP(iface_query_share_info)>(101, &p::packShareInfo, &v::shareInfo),
    row<IFACE_OP(iface_report_advert_click)>(102, &p::packAdvertClick, nullptr),
    row<IFACE_OP(iface_query_prizes)>(107, &p::packPrizes, &v::prizes),
    row<IFACE_OP(iface_query_recommendations)>(203, &p::packRecommendations, &v::recommendations),
    row<IFACE_OP(iface_query_balance)>(701, &p::packHeaderCopy<RequestHeader>, &v::amount),
    row<IFACE_OP(iface_query_points)>(801, &p::packHeaderCopy<RequestHeader>, &v::amount),
    row<IFACE_OP(iface_query_payment_history)>(1301, &p::packHeaderCopy<RequestHeader>,
                                               &v::paymentHistory),
    row<IFACE_OP(iface_query_account_info)>(1401, &p::packHeaderCopy<RequestHeader>,
                                            &v::accountInfo),
    row<IFACE_OP(iface_order_business)>(2001, &p::packOrderBusiness, &v::businessMessage),
    row<IFACE_OP(iface_query_ordered_businesses)>(2701, &p::packHeaderCopy<RequestHeader>,
                                                  &v::orderedBusinesses),
    row<IFACE_OP(iface_query_package_usage)>(2801, &p::packHeaderCopy<RequestHeader>,
                                             &v::packageUsage),
    // Read from the calling screen.
    row<IFACE_OP(iface_search_halls)>(3, &p::packHallSearch, &v::hallSearch),
    row<IFACE_OP(iface_search_halls)>(5, &p::packHallSearch, &v::hallSearch),
    row<IFACE_OP(iface_query_nearby_points)>(4, &p::packNearbyPoints, &v::nearbyPoints),
    row<IFACE_OP(iface_search_content)>(16, &p::packContentSearch, &v::contentSearch),
    row<IFACE_OP(iface_search_content)>(80, &p::packContentSearch, &v::contentSearch),
    row<IFACE_OP(iface_submit_feedback)>(26, &p::packFeedback, nullptr),
    row<IFACE_OP(iface_query_catalogue)>(29, &p::packCatalogue, &v::catalogue),
    row<IFACE_OP(iface_query_catalogue)>(30, &p::packCatalogue, &v::catalogue),
    row<IFACE_OP(iface_query_product_list)>(31, &p::packNews, &v::productList),
    row<IFACE_OP(iface_query_product_list)>(32, &p::packPreferential, &v::productList),
    row<IFACE_OP(iface_query_product_list)>(42, &p::packPreferential, &v::productList),
    row<IFACE_OP(iface_query_product_detail)>(33, &p::packProductDetail, &v::productDetail),
    row<IFACE_OP(iface_query_product_detail)>(35, &p::packProductDetail, &v::productDetail),
    row<IFACE_OP(iface_query_product_detail)>(36, &p::packProductDetail, &v::productDetail),
    row<IFACE_OP(iface_query_sms_commands)>(49, &p::packSmsCommands, &v::smsCommands),
    row<IFACE_OP(iface_query_hall_detail)>(50, &p::packPlaceId, &v::hallDetail),
    row<IFACE_OP(iface_query_hotspot_detail)>(51, &p::packPlaceId, &v::hotspotDetail),
    row<IFACE_OP(iface_query_feedback_notes)>(58, &p::packFeedbackNotes, &v::feedbackNotes),
    row<IFACE_OP(iface_query_feedback_notes)>(96, &p::packFeedbackNotes, &v::feedbackNotes),
    row<IFACE_OP(iface_query_roaming_charges)>(59, &p::packRoamingCharges, &v::roamingCharges),
    row<IFACE_OP(iface_query_roaming_charges)>(75, &p::packRoamingCharges, &v::roamingCharges),
    row<IFACE_OP(iface_recharge_by_card)>(62, &p::packCardRecharge, nullptr),
    row<IFACE_OP(iface_verify_bill_detail_access)>(64, &p::packBillDetailAccess,
                                                   &v::billDetailAccess),
    row<IFACE_OP(iface_search_roaming_countries)>(71, &p::packRoamingSearch, &v::roamingSearch),
    row<IFACE_OP(iface_request_login_sms)>(73, &p::packLoginSms, nullptr),
    row<IFACE_OP(iface_login_profile)>(74, &p::packLogin, &v::loginProfile),
    row<IFACE_OP(iface_login)>(291, &p::packLogin, &v::login),
    row<IFACE_OP(iface_query_city_numbers)>(84, &p::packPaged, &v::cityNumbers),
    row<IFACE_OP(iface_query_number_owner)>(85, &p::packNumberOwner, &v::numberOwner),
    row<IFACE_OP(iface_query_roaming_destinations)>(86, &p::packPaged, &v::roamingDestinations),
    row<IFACE_OP(iface_query_service_points)>(88, &p::packServicePoints, &v::servicePoints),
    row<IFACE_OP(iface_query_place_detail)>(89, &p::packPlaceDetail, &v::placeDetail),
    row<IFACE_OP(iface_search_hotspots)>(90, &p::packHotspotSearch, &v::hotspotSearch),
    row<IFACE_OP(iface_query_special_zone)>(91, &p::packSpecialZone, &v::specialZone),
    row<IFACE_OP(iface_query_adverts)>(97, &p::packAdverts, &v::adverts),
    row<IFACE_OP(iface_query_lottery_state)>(103, &p::packLottery, &v::lotteryState),
    row<IFACE_OP(iface_draw_lottery)>(104, &p::packLottery, &v::lotteryDraw),
    row<IFACE_OP(iface_claim_activity_prize)>(105, &p::packActivityPrize, &v::activityPrize),
    row<IFACE_OP(iface_join_activity)>(106, &p::packActivityJoin, &v::activityJoin),
    row<IFACE_OP(iface_query_monthly_bill)>(1101, &p::packMonthlyBill, &v::monthlyBill),
    row<IFACE_OP(iface_cancel_business)>(2301, &p::packCancelBusiness, &v::businessMessage),
    row<IFACE_OP(iface_change_password)>(2501, &p::packChangePassword, nullptr),
    row<IFACE_OP(iface_query_payment_amount)>(4701, &p::packPaymentAmount, &v::paymentAmount),
    row<IFACE_OP(iface_query_bill_fixed_fees)>(6301, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_calls)>(6302, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_messages)>(6303, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_data)>(6304, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_value_added)>(6305, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_agency_fees)>(6306, &p::packBillDetail, &v::billDetail),
    row<IFACE_OP(iface_query_bill_other_fees)>(6307, &p::packBillDetail, &v::billDetail),
};

#undef IFACE_OP

}  // namespace

// Returns null for a code that has no row, which differs from a row whose call is null, as for 40;
// callers have to test both before calling. The pointer refers to the static table, so it stays
// valid for the whole run and must not be freed.
const BusinessRow* businessRow(int code) {
    // Scans from the front, so rows need no sorting: 291 stands between 74 and 84. If a code were
    // entered twice, the first row would win and the later one would never be reached.
    const auto it = std::ranges::find(kRows, code, &BusinessRow::code);
    // Dereferencing and taking the address turns the iterator into a plain pointer, since the
    // array's iterator type need not be one.
    return it != kRows.end() ? &*it : nullptr;
}

}  // namespace dataflow
