// The itemised bill: the access confirmation (64), cached in the session folder for the rest of
// the session, and the seven detail queries 6301 to 6307, all sent with the interface code "63"
// and told apart by TYP, whose past months are cached under the cache root.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_operation.h"

namespace iface_direct {
namespace {

// Builds the operation specs for business codes 64 and 6301 to 6307 out of constant tables: which
// request fields are sent, which answer fields and list are read, and which cache entry belongs to
// a request. Each table feeds the next, from fields through item layout, list and body to the
// finished spec. Both the exported entry functions and the lookup by business code use these
// specs. The cache rules run per request and work only on their own buffers and the entry handed
// to them.
#define I(Item, member) DIRECT_FIELD(Item, member)

// Header members get their element name spelled out, because phoneNumber goes out as TEL_NO; the
// body fields are given by member name alone.
constexpr IfaceRequestField kAccessFields[] = {
    IFACE_SEND_HEADER(BillDetailAccessRequest, "TEL_NO", phoneNumber),
    IFACE_SEND(BillDetailAccessRequest, PS), IFACE_SEND(BillDetailAccessRequest, EB),
    IFACE_SEND(BillDetailAccessRequest, SCRTCD), IFACE_SEND(BillDetailAccessRequest, BIZ_CODE)};
constexpr IfaceRequestLayout kAccessRequest = requestLayout(kAccessFields);
// The header's interface code is the same "63" for all seven queries, so TYP has to be sent as the
// access answer delivered it, or the categories can't be told apart.
constexpr IfaceRequestField kDetailFields[] = {
    IFACE_SEND_HEADER(BillDetailRequest, "TEL_NO", phoneNumber),
    IFACE_SEND_HEADER(BillDetailRequest, "PRVC", province), IFACE_SEND(BillDetailRequest, MTH),
    IFACE_SEND(BillDetailRequest, TYP)};
constexpr IfaceRequestLayout kDetailRequest = requestLayout(kDetailFields);

constexpr IfaceFieldSpec kDetailTypeFields[] = {I(DetailTypeItem, TP), I(DetailTypeItem, TP_NAME)};
// The item size is that of the whole record, including the `next` link, although the link isn't
// among the fields read from the answer.
constexpr IfaceRecordLayout kDetailTypeItem =
    fieldsLayout(sizeof(DetailTypeItem), kDetailTypeFields);
constexpr IfaceListSpec kDetailTypeList = DIRECT_BODY_LIST(
    BillDetailAccessAnswer, INFO_LIST, "INFO_LIST", "ITEM", DetailTypeItem, kDetailTypeItem);
// This body has no head fields of its own, so only the items of INFO_LIST can be incomplete. An
// item with a TP but no TP_NAME lacks one field, which gives status 1.
constexpr IfaceRecordLayout kAccessBody =
    listOnlyLayout(bodySize<BillDetailAccessAnswer>(), kDetailTypeList);

// Shared by all seven categories, as these members stand before the union. An answer lacking only
// CNT and OTIME counts two missing fields and ends with status 2.
constexpr IfaceFieldSpec kDetailHead[] = {DIRECT_BODY_FIELD(BillDetailAnswer, TP),
                                          DIRECT_BODY_FIELD(BillDetailAnswer, CNT),
                                          DIRECT_BODY_FIELD(BillDetailAnswer, OTIME)};

// This array and the six after it list the fields of one item type each, and all leave out `next`,
// which links the items and is no part of the answer.
constexpr IfaceFieldSpec kFixedFee[] = {I(FixedFeeItem, BTIME), I(FixedFeeItem, DISP),
                                        I(FixedFeeItem, MNM), I(FixedFeeItem, FEE)};
constexpr IfaceFieldSpec kCall[] = {I(CallItem, STIME), I(CallItem, CPL), I(CallItem, MOD),
                                    I(CallItem, OTL),   I(CallItem, CTM), I(CallItem, CTP),
                                    I(CallItem, MFB),   I(CallItem, CFE)};
constexpr IfaceFieldSpec kMessage[] = {
    I(MessageItem, STIME), I(MessageItem, CPL), I(MessageItem, OTL), I(MessageItem, ITP),
    I(MessageItem, BNM),   I(MessageItem, MEL), I(MessageItem, CFE), I(MessageItem, MOD)};
constexpr IfaceFieldSpec kDataSession[] = {I(DataSessionItem, STIME), I(DataSessionItem, CPL),
                                           I(DataSessionItem, NTP),   I(DataSessionItem, CTM),
                                           I(DataSessionItem, SFL),   I(DataSessionItem, MEL),
                                           I(DataSessionItem, CFE)};
constexpr IfaceFieldSpec kValueAdded[] = {I(ValueAddedItem, STIME), I(ValueAddedItem, UMD),
                                          I(ValueAddedItem, BNM), I(ValueAddedItem, SPT),
                                          I(ValueAddedItem, FEE)};
constexpr IfaceFieldSpec kAgencyFee[] = {
    I(AgencyFeeItem, STIME), I(AgencyFeeItem, UMD), I(AgencyFeeItem, BNM), I(AgencyFeeItem, BPT),
    I(AgencyFeeItem, ISP),   I(AgencyFeeItem, SID), I(AgencyFeeItem, FTY), I(AgencyFeeItem, FEE)};
constexpr IfaceFieldSpec kOtherFee[] = {I(OtherFeeItem, STIME), I(OtherFeeItem, FTY),
                                        I(OtherFeeItem, BNM), I(OtherFeeItem, FEE)};
#undef I

// A detail category: the item layout, the list of its element and the answer body.
#define DETAIL_CATEGORY(name, listName, Item, fields)                                      \
    constexpr IfaceRecordLayout name##Item = fieldsLayout(sizeof(Item), fields);           \
    constexpr IfaceListSpec name##List =                                                   \
        DIRECT_BODY_LIST(BillDetailAnswer, listName, #listName, "ITEM", Item, name##Item); \
    constexpr IfaceRecordLayout name##Body =                                               \
        listLayout(bodySize<BillDetailAnswer>(), kDetailHead, name##List)
// The list member's name is also turned into the element name, so renaming FIXLIST in the record
// would change the element looked for. All seven list pointers share one place in the union, so an
// answer must be read and released with the layout of its own category; another one would walk
// items of the wrong size.
DETAIL_CATEGORY(kFixedFees, FIXLIST, FixedFeeItem, kFixedFee);
DETAIL_CATEGORY(kCalls, CALLIST, CallItem, kCall);
DETAIL_CATEGORY(kMessages, MSGLIST, MessageItem, kMessage);
DETAIL_CATEGORY(kDataSessions, NETLIST, DataSessionItem, kDataSession);
// The first argument serves only as a prefix for the names ending in Item, List and Body, so it
// may equal the name of the field array without a clash.
DETAIL_CATEGORY(kValueAdded, ADDLIST, ValueAddedItem, kValueAdded);
DETAIL_CATEGORY(kAgencyFees, GNRLIST, AgencyFeeItem, kAgencyFee);
DETAIL_CATEGORY(kOtherFees, OEXLIST, OtherFeeItem, kOtherFee);
#undef DETAIL_CATEGORY

// A field of the request as a NUL-terminated text.
template <std::size_t N>
void requestFieldText(const char (&field)[N], char (&out)[N + 1]) {
    // A field filled to its full width has no NUL of its own. The extra zeroed byte ends the text
    // even then: ten used bytes of MTH land in an eleven-byte buffer, while "03" copies two bytes
    // and leaves nine zeros.
    std::memset(out, 0, N + 1);
    std::memcpy(out, field, strnlen(field, N));
}

// 64: {session folder}/64/{number}/64 for a signed-in number.
bool accessEntry(const iface::OperationSpec&, const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const BillDetailAccessRequest*>(request);
    char number[sizeof r->header.phoneNumber + 1];
    char code[sizeof r->header.interfaceCode + 1];
    requestFieldText(r->header.phoneNumber, number);
    requestFieldText(r->header.interfaceCode, code);
    // The number becomes a folder level of the path, so it's checked before the entry is filled.
    // On false nothing is read from or stored in the cache.
    return iface_is_plain_name(number) &&
           iface_cache_entry_fill(entry, "64", number, code, kCacheInSessionFolder) == 0;
}

// 6301 to 6307: {cache root}/{business code}/{number}/{MTH} for a past month of a signed-in
// number; the current month is never cached. The months of the number that left the five-month
// window, or every other number's months, are purged before the lookup (asked again before the
// store, the purge then finds nothing more to delete).
template <int Code>
bool detailEntry(const iface::OperationSpec&, const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const BillDetailRequest*>(request);
    char month[sizeof r->MTH + 1];
    char number[sizeof r->header.phoneNumber + 1];
    requestFieldText(r->MTH, month);
    requestFieldText(r->header.phoneNumber, number);
    // The current month is still growing, so a stored copy would go stale; it's turned away before
    // any path is made.
    if (iface_is_current_month(month) || !iface_is_plain_name(number)) return false;
    char directory[8];
    // The folder comes from the template argument and not from the header's interface code, which
    // is "63" for every category and would make them share files. Code 6302 gives "6302", four
    // characters and a NUL, within the eight bytes.
    std::snprintf(directory, sizeof directory, "%d", Code);
    if (iface_cache_entry_fill(entry, directory, number, month, kCacheInRoot) != 0) return false;
    // The purge takes the entry as its guide, so it has to come after the entry is filled.
    iface_purge_old_months(entry);
    return true;
}

// Code picks the cache folder and Body the reader's layout. Nothing ties the two together: all
// bodies have the same type, so a wrong pair would compile and store one category's answers under
// another's code.
template <int Code, const IfaceRecordLayout& Body>
constexpr iface::OperationSpec detailOp() {
    // The spec is assembled at compile time; only the cache rule is set on top of what the layouts
    // provide.
    iface::OperationSpec spec = layoutOp<BillDetailAnswer, kDetailRequest, Body>();
    spec.cacheRule = detailEntry<Code>;
    return spec;
}

constexpr iface::OperationSpec accessOp() {
    iface::OperationSpec spec = layoutOp<BillDetailAccessAnswer, kAccessRequest, kAccessBody>();
    spec.cacheRule = accessEntry;
    return spec;
}

constexpr iface::OperationSpec kAccessOp = accessOp();
constexpr iface::OperationSpec kFixedFeesOp = detailOp<6301, kFixedFeesBody>();
constexpr iface::OperationSpec kCallsOp = detailOp<6302, kCallsBody>();
constexpr iface::OperationSpec kMessagesOp = detailOp<6303, kMessagesBody>();
constexpr iface::OperationSpec kDataSessionsOp = detailOp<6304, kDataSessionsBody>();
constexpr iface::OperationSpec kValueAddedOp = detailOp<6305, kValueAddedBody>();
constexpr iface::OperationSpec kAgencyFeesOp = detailOp<6306, kAgencyFeesBody>();
constexpr iface::OperationSpec kOtherFeesOp = detailOp<6307, kOtherFeesBody>();

}  // namespace

// Looks up by business code, not by the code sent: 6304 finds the data sessions, while 63 gives
// null. The result points to a constant that lives as long as the program, so the caller must not
// free it.
const iface::OperationSpec* billOperation(int businessCode) {
    switch (businessCode) {
        case 64:
            return &kAccessOp;
        case 6301:
            return &kFixedFeesOp;
        case 6302:
            return &kCallsOp;
        case 6303:
            return &kMessagesOp;
        case 6304:
            return &kDataSessionsOp;
        case 6305:
            return &kValueAddedOp;
        case 6306:
            return &kAgencyFeesOp;
        case 6307:
            return &kOtherFeesOp;
        default:
            return nullptr;
    }
}

}  // namespace iface_direct

using namespace iface_direct;

// Names and record types here have to agree with the declarations in iface_direct.h. The seven
// detail entries share their request and answer types, so the compiler can't notice a swapped
// operation in the last argument.
IFACE_ENTRY(iface_verify_bill_detail_access, BillDetailAccessRequest, BillDetailAccessAnswer,
            kAccessOp)
IFACE_ENTRY(iface_query_bill_fixed_fees, BillDetailRequest, BillDetailAnswer, kFixedFeesOp)
IFACE_ENTRY(iface_query_bill_calls, BillDetailRequest, BillDetailAnswer, kCallsOp)
IFACE_ENTRY(iface_query_bill_messages, BillDetailRequest, BillDetailAnswer, kMessagesOp)
IFACE_ENTRY(iface_query_bill_data, BillDetailRequest, BillDetailAnswer, kDataSessionsOp)
IFACE_ENTRY(iface_query_bill_value_added, BillDetailRequest, BillDetailAnswer, kValueAddedOp)
IFACE_ENTRY(iface_query_bill_agency_fees, BillDetailRequest, BillDetailAnswer, kAgencyFeesOp)
IFACE_ENTRY(iface_query_bill_other_fees, BillDetailRequest, BillDetailAnswer, kOtherFeesOp)
