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

template <class F>
struct EntryTraits;
template <class Request, class Answer>
struct EntryTraits<void (*)(const Request*, Answer**)> {
    using RequestType = Request;
    using AnswerType = Answer;
};

template <class F>
struct FreeTraits;
template <class Answer>
struct FreeTraits<void (*)(Answer*)> {
    using AnswerType = Answer;
};

// The type-erased calls of an entry function and its free function. Every answer record
// begins with the answer header, so the record's address is the header's.
template <auto Entry>
AnswerHeader* callEntry(const void* request) {
    using Traits = EntryTraits<decltype(Entry)>;
    typename Traits::AnswerType* answer = nullptr;
    Entry(static_cast<const typename Traits::RequestType*>(request), &answer);
    return reinterpret_cast<AnswerHeader*>(answer);
}

template <auto Free>
void callFree(AnswerHeader* answer) {
    Free(reinterpret_cast<typename FreeTraits<decltype(Free)>::AnswerType*>(answer));
}

template <auto Entry, auto Free>
constexpr BusinessRow row(int code, RequestRecord (*pack)(PackContext&),
                          void (*convert)(const AnswerHeader*, int, core::Dictionary&)) {
    return BusinessRow{code, pack, &callEntry<Entry>, &callFree<Free>, convert};
}

#define IFACE_OP(name) &name, &name##_free

constexpr std::array kRows{
    // Fed from the session, the settings and the device.
    BusinessRow{40, &p::packBlank, nullptr, nullptr, nullptr},
    row<IFACE_OP(iface_query_current_cost)>(66, &p::packCurrentCost, &v::currentCost),
    row<IFACE_OP(iface_query_vip_value)>(67, &p::packHeaderOnly, &v::vipValue),
    row<IFACE_OP(iface_query_data_usage)>(68, &p::packHeaderOnly, &v::dataUsage),
    row<IFACE_OP(iface_query_roaming_countries)>(72, &p::packHeaderOnly, &v::roamingCountries),
    row<IFACE_OP(iface_query_realname_status)>(81, &p::packRealnameStatus, &v::realnameStatus),
    row<IFACE_OP(iface_query_unique_id)>(95, &p::packUniqueId, &v::uniqueId),
    row<IFACE_OP(iface_query_province_entries)>(98, &p::packClientVersion, &v::provinceEntries),
    row<IFACE_OP(iface_request_password_sms)>(100, &p::packClientVersion, &v::passwordSms),
    row<IFACE_OP(iface_query_share_info)>(101, &p::packShareInfo, &v::shareInfo),
    row<IFACE_OP(iface_report_advert_click)>(102, &p::packAdvertClick, nullptr),
    row<IFACE_OP(iface_query_prizes)>(107, &p::packPrizes, &v::prizes),
    row<IFACE_OP(iface_query_recommendations)>(203, &p::packRecommendations, &v::recommendations),
    // Read from the calling screen.
    row<IFACE_OP(iface_verify_bill_detail_access)>(64, &p::packBillDetailAccess,
                                                   &v::billDetailAccess),
    row<IFACE_OP(iface_search_roaming_countries)>(71, &p::packRoamingSearch, &v::roamingSearch),
    row<IFACE_OP(iface_request_login_sms)>(73, &p::packLoginSms, nullptr),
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

const BusinessRow* businessRow(int code) {
    const auto it = std::ranges::find(kRows, code, &BusinessRow::code);
    return it != kRows.end() ? &*it : nullptr;
}

}  // namespace dataflow
