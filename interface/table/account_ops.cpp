// Account, bill, payment, business-handling and feedback operations: their codecs (interface
// ids 2-5, 9-11, 13, 30, 31, 33-36, 38, 40, 43, 56, 61) and operations.
#include <iterator>

#include "interface/iface_envelope.h"
#include "interface/iface_operation.h"
#include "interface/iface_operations.h"
#include "interface/table/table_codecs.h"

namespace iface::table {
namespace {

// ---- Requests ----

constexpr IfaceRequestField kBillDetailSmsFields[] = {IFACE_SEND(BillDetailSmsRequest, BIZ_CODE)};
// The record type is shared with the traffic query below, but this table also lists two header
// members, city and province, under the element names LOC_CITY and LOC_PROVINCE. What a request
// carries is therefore decided by its table, not by its record type.
constexpr IfaceRequestField kMonthlyBillFields[] = {
    IFACE_SEND(MonthQueryRequest, QUERY_DATE),
    IFACE_SEND_HEADER(MonthQueryRequest, "LOC_CITY", city),
    IFACE_SEND_HEADER(MonthQueryRequest, "LOC_PROVINCE", province),
};
// Only the month is listed here; a city or province set in the header of a traffic query has no
// row in this table.
constexpr IfaceRequestField kMonthlyTrafficFields[] = {IFACE_SEND(MonthQueryRequest, QUERY_DATE)};
// The operations that use the table below take a bare RequestHeader, while the header rows are
// written for a record with a member called header. This wrapper supplies that member. It must
// stay the first and only one, so that the address of a RequestHeader also serves as the address
// of a HeaderOnly.
struct HeaderOnly {
    RequestHeader header;
};
// One table serves four requests that have no fields of their own: payment history, account info,
// ordered businesses and payment amount. A row added here changes all four.
constexpr IfaceRequestField kHeaderPlaceFields[] = {
    IFACE_SEND_HEADER(HeaderOnly, "LOC_CITY", city),
    IFACE_SEND_HEADER(HeaderOnly, "LOC_PROVINCE", province),
};
constexpr IfaceRequestField kPointsHistoryFields[] = {
    IFACE_SEND(PointsHistoryRequest, STARTTIME),
    IFACE_SEND(PointsHistoryRequest, ENDTIME),
};
// An order needs only the product, while the cancellation below lists four fields.
constexpr IfaceRequestField kOrderBusinessFields[] = {IFACE_SEND(OrderBusinessRequest, PRODUCT_ID)};
// The same four members head each business in the ordered-businesses answer
// (kOrderedBusinessFields), so a caller can fill a cancellation from a row it has read there.
constexpr IfaceRequestField kCancelBusinessFields[] = {
    IFACE_SEND(CancelBusinessRequest, BunessType),
    IFACE_SEND(CancelBusinessRequest, SPID),
    IFACE_SEND(CancelBusinessRequest, BizCode),
    IFACE_SEND(CancelBusinessRequest, PRODUCT_ID),
};
constexpr IfaceRequestField kChangePasswordFields[] = {
    IFACE_SEND(ChangePasswordRequest, NEW_PSWD),
    IFACE_SEND(ChangePasswordRequest, OLD_PSWD),
};
constexpr IfaceRequestField kIdCardFields[] = {
    IFACE_SEND(IdCardRequest, IMEI),
    IFACE_SEND(IdCardRequest, IDCARD_NUMBER),
    IFACE_SEND(IdCardRequest, TARGET_NO),
};
// Each name must match a member of FeedbackSubmitRequest letter for letter, so a spelling can only
// be changed together with the record.
constexpr IfaceRequestField kFeedbackSubmitFields[] = {
    IFACE_SEND(FeedbackSubmitRequest, MBTYPE),        IFACE_SEND(FeedbackSubmitRequest, CLENT_VERSION),
    IFACE_SEND(FeedbackSubmitRequest, MESSTYPE),      IFACE_SEND(FeedbackSubmitRequest, CONTENT),
    IFACE_SEND(FeedbackSubmitRequest, SCORE),         IFACE_SEND(FeedbackSubmitRequest, STAT),
    IFACE_SEND(FeedbackSubmitRequest, BRAND_NO),      IFACE_SEND(FeedbackSubmitRequest, MBOSVESRION),
    IFACE_SEND(FeedbackSubmitRequest, URLAD),         IFACE_SEND(FeedbackSubmitRequest, MBTP_INFO),
};
constexpr IfaceRequestField kSpendingLimitFields[] = {
    IFACE_SEND(SpendingLimitRequest, IMSI),
    IFACE_SEND(SpendingLimitRequest, SETTYPE),
    IFACE_SEND(SpendingLimitRequest, LIMITCOST),
    IFACE_SEND(SpendingLimitRequest, ACCOUNT),
};
// The notes are asked for page by page: PAGE and UNIT go out with the request, and the answer
// brings TOTAL and UNREAD beside its list of notes.
constexpr IfaceRequestField kFeedbackNotesFields[] = {
    IFACE_SEND(FeedbackNotesRequest, FDBACK_TM),
    IFACE_SEND(FeedbackNotesRequest, PAGE),
    IFACE_SEND(FeedbackNotesRequest, UNIT),
};
constexpr IfaceRequestField kCardRechargeFields[] = {
    IFACE_SEND(CardRechargeRequest, PHONENUMIS),
    IFACE_SEND(CardRechargeRequest, CARDPWD),
};

// CHANGE_LIST holding one ITEM (ID, VALUE) per change; nothing for an empty list.
int appendAccountChanges(const void* record, IXML_Document* doc, IXML_Element* root) {
    // The record arrives untyped because this function sits in the callback slot of a request
    // layout. The cast holds only for kAccountChangeRequest, so no layout of another record type
    // may name this function.
    const auto* request = static_cast<const AccountChangeRequest*>(record);
    // Having no changes counts as success, and the return comes before CHANGE_LIST is created, so
    // no empty list element is left in the document.
    if (!request->items) return 0;
    IXML_Element* list = iface_add_element(doc, root, "CHANGE_LIST");
    if (!list) return 1;
    // The items form a linked list ended by a null next, and they are written in list order: two
    // changes give one CHANGE_LIST with two ITEM elements. The function only reads the nodes and
    // frees none of them.
    for (const AccountChangeItem* change = request->items; change; change = change->next) {
        IXML_Element* item = iface_add_element(doc, list, "ITEM");
        // The tests run from left to right and stop at the first failure, so a null item never
        // reaches the field calls. The sizes passed are those of the member arrays, which is why
        // ID and VALUE must stay arrays: for a pointer, sizeof would give the pointer's size. On
        // failure the elements already added stay in the document, and the result 1 tells the
        // caller to give it up.
        if (!item || iface_add_field_element(doc, item, "ID", change->ID, sizeof change->ID) ||
            iface_add_field_element(doc, item, "VALUE", change->VALUE, sizeof change->VALUE))
            return 1;
    }
    return 0;
}

// ---- Answers ----

constexpr IfaceFieldSpec kBillSubFields[] = {
    IFACE_FIELD(BillSubItem, ThirdItemsName),
    IFACE_FIELD(BillSubItem, ThirdItemsValue),
};
// Layouts are built from the innermost record outwards, since each list row names the layout of
// its items and that must be declared first. The bill has three levels: body, BillMaterial
// entries, and ThirdBillMaterialInfo items within an entry.
constexpr IfaceRecordLayout kBillSubItem = IFACE_LAYOUT_FIELDS(BillSubItem, kBillSubFields);
constexpr IfaceFieldSpec kBillEntryFields[] = {
    IFACE_FIELD(BillEntryItem, BillEntries),
    IFACE_FIELD(BillEntryItem, BillEntriesValue),
};
// Every entry owns a list of its own in subItems, so the nested items stay with the entry they
// were found under.
constexpr IfaceListSpec kBillEntryLists[] = {
    IFACE_LIST(BillEntryItem, subItems, "ThirdBillMaterialInfo", BillSubItem, kBillSubItem),
};
constexpr IfaceRecordLayout kBillEntryItem =
    IFACE_LAYOUT(BillEntryItem, kBillEntryFields, kBillEntryLists);
// Tables ending in FieldsIn describe an answer body, and those of the same stem without In
// describe the request. The element types differ (IfaceFieldSpec and IfaceRequestField), so the
// compiler rejects a mix-up.
constexpr IfaceFieldSpec kMonthlyBillFieldsIn[] = {
    IFACE_OPTIONAL(MonthlyBillBody, InBill),
    IFACE_OPTIONAL(MonthlyBillBody, ToatlBill),
    IFACE_OPTIONAL(MonthlyBillBody, OprTime),
};
// This list is the link between the body and the two levels above: a bill reaches its entries
// through kBillEntryItem and their items through that layout's own list.
constexpr IfaceListSpec kMonthlyBillLists[] = {
    IFACE_LIST(MonthlyBillBody, entries, "BillMaterial", BillEntryItem, kBillEntryItem),
};

constexpr IfaceFieldSpec kMonthlyTrafficFieldsIn[] = {
    IFACE_FIELD(MonthlyTrafficBody, MONTH),
    IFACE_FIELD(MonthlyTrafficBody, TOTAL_FLOW),
    IFACE_FIELD(MonthlyTrafficBody, USED_FLOW),
    IFACE_FIELD(MonthlyTrafficBody, BALANCE_FLOW),
};

// The member paymentDateCode begins with a small letter, unlike its neighbours; the names follow
// the record exactly.
constexpr IfaceFieldSpec kPaymentFields[] = {
    IFACE_FIELD(PaymentItem, Staffappprem),
    IFACE_FIELD(PaymentItem, PaymentDate),
    IFACE_FIELD(PaymentItem, paymentDateCode),
};
constexpr IfaceRecordLayout kPaymentItem = IFACE_LAYOUT_FIELDS(PaymentItem, kPaymentFields);
constexpr IfaceFieldSpec kPaymentMonthFields[] = {IFACE_FIELD(PaymentMonthItem, QryMonth)};
// Payments are grouped by month: each CapHistoryinfo element becomes a PaymentMonthItem, and the
// Info elements in it become that month's payments.
constexpr IfaceListSpec kPaymentMonthLists[] = {
    IFACE_LIST(PaymentMonthItem, payments, "Info", PaymentItem, kPaymentItem),
};
constexpr IfaceRecordLayout kPaymentMonthItem =
    IFACE_LAYOUT(PaymentMonthItem, kPaymentMonthFields, kPaymentMonthLists);
constexpr IfaceFieldSpec kPaymentHistoryFieldsIn[] = {IFACE_OPTIONAL(PaymentHistoryBody, OprTime)};
constexpr IfaceListSpec kPaymentHistoryLists[] = {
    IFACE_LIST(PaymentHistoryBody, months, "CapHistoryinfo", PaymentMonthItem, kPaymentMonthItem),
};

// Points and balance share the record AmountBody and its single member amount. Only the element
// name differs, AVAIL_BALANCE here and BALANCE in the next table, which is why the name is given
// explicitly instead of being taken from the member.
constexpr IfaceFieldSpec kPointsFieldsIn[] = {IFACE_FIELD_AS(AmountBody, amount, "AVAIL_BALANCE")};
constexpr IfaceFieldSpec kBalanceFieldsIn[] = {IFACE_FIELD_AS(AmountBody, amount, "BALANCE")};

constexpr IfaceFieldSpec kPointsItemFields[] = {
    IFACE_FIELD(PointsItem, SCORE_TIME),
    IFACE_FIELD(PointsItem, SCORE),
    IFACE_FIELD(PointsItem, NOTICEINFO),
};
constexpr IfaceRecordLayout kPointsItem = IFACE_LAYOUT_FIELDS(PointsItem, kPointsItemFields);
constexpr IfaceFieldSpec kPointsHistoryFieldsIn[] = {IFACE_FIELD(PointsHistoryBody, TYPE)};
// The element name ITEM is used by several answers for quite different records. What an ITEM holds
// is settled by the layout given in the list row, here kPointsItem.
constexpr IfaceListSpec kPointsHistoryLists[] = {
    IFACE_LIST(PointsHistoryBody, entries, "ITEM", PointsItem, kPointsItem),
};

// ID and VALUE are also the two fields that appendAccountChanges sends back for a change;
// EDITABLE_FLAG occurs only in the answer.
constexpr IfaceFieldSpec kAccountItemFields[] = {
    IFACE_FIELD(AccountItem, ID),
    IFACE_FIELD(AccountItem, VALUE),
    IFACE_FIELD(AccountItem, EDITABLE_FLAG),
};
constexpr IfaceRecordLayout kAccountItem = IFACE_LAYOUT_FIELDS(AccountItem, kAccountItemFields);
// This body has a list but no fields of its own, so its layout below is built with the lists-only
// macro.
constexpr IfaceListSpec kAccountInfoLists[] = {
    IFACE_LIST(AccountInfoBody, items, "ITEM", AccountItem, kAccountItem),
};

constexpr IfaceFieldSpec kOrderedBusinessFields[] = {
    IFACE_FIELD(OrderedBusinessItem, BunessType),   IFACE_FIELD(OrderedBusinessItem, SPID),
    IFACE_FIELD(OrderedBusinessItem, BizCode),      IFACE_FIELD(OrderedBusinessItem, PRODUCT_ID),
    IFACE_FIELD(OrderedBusinessItem, PRODUCT_NAME), IFACE_FIELD(OrderedBusinessItem, ORDER_TIME),
    IFACE_FIELD(OrderedBusinessItem, START_TIME),   IFACE_FIELD(OrderedBusinessItem, DEAD_TIME),
    IFACE_FIELD(OrderedBusinessItem, FEE),
};
constexpr IfaceRecordLayout kOrderedBusinessItem =
    IFACE_LAYOUT_FIELDS(OrderedBusinessItem, kOrderedBusinessFields);
constexpr IfaceFieldSpec kProductTypeFields[] = {IFACE_FIELD(ProductTypeItem, PRODUCTTYPE)};
// The businesses are grouped by product type: each PRODUCT_LIST element is one ProductTypeItem,
// and the ITEM elements in it are its businesses.
constexpr IfaceListSpec kProductTypeLists[] = {
    IFACE_LIST(ProductTypeItem, businesses, "ITEM", OrderedBusinessItem, kOrderedBusinessItem),
};
constexpr IfaceRecordLayout kProductTypeItem =
    IFACE_LAYOUT(ProductTypeItem, kProductTypeFields, kProductTypeLists);
constexpr IfaceFieldSpec kOrderedBusinessesFieldsIn[] = {IFACE_FIELD(OrderedBusinessesBody, OPRTIME)};
constexpr IfaceListSpec kOrderedBusinessesLists[] = {
    IFACE_LIST(OrderedBusinessesBody, productTypes, "PRODUCT_LIST", ProductTypeItem,
               kProductTypeItem),
};

// One body serves three operations, ordering, cancelling and changing the password, so a field
// added here is looked for in all three answers.
constexpr IfaceFieldSpec kMessageFieldsIn[] = {
    IFACE_FIELD(MessageBody, MESSAGE_CODE),
    IFACE_FIELD(MessageBody, MESSAGE_INFO),
};
constexpr IfaceFieldSpec kPaymentAmountFieldsIn[] = {
    IFACE_FIELD(PaymentAmountBody, Type),      IFACE_FIELD(PaymentAmountBody, Balance),
    IFACE_FIELD(PaymentAmountBody, PayAmount), IFACE_FIELD(PaymentAmountBody, OprTime),
    IFACE_FIELD(PaymentAmountBody, OprNumb),
};

constexpr IfaceFieldSpec kFeedbackNoteFields[] = {
    IFACE_FIELD(FeedbackNoteItem, CLCNT), IFACE_FIELD(FeedbackNoteItem, CLTM),
    IFACE_FIELD(FeedbackNoteItem, SVCNT), IFACE_FIELD(FeedbackNoteItem, SVTM),
    IFACE_FIELD(FeedbackNoteItem, SVTL),  IFACE_FIELD(FeedbackNoteItem, URLAD),
};
constexpr IfaceRecordLayout kFeedbackNoteItem =
    IFACE_LAYOUT_FIELDS(FeedbackNoteItem, kFeedbackNoteFields);
constexpr IfaceFieldSpec kFeedbackNotesFieldsIn[] = {
    IFACE_FIELD(FeedbackNotesBody, TOTAL),
    IFACE_FIELD(FeedbackNotesBody, UNREAD),
};
constexpr IfaceListSpec kFeedbackNotesLists[] = {
    IFACE_LIST(FeedbackNotesBody, notes, "ITEM", FeedbackNoteItem, kFeedbackNoteItem),
};

}  // namespace

// The request layouts and the body layouts after them stand outside the unnamed namespace. A const
// object at namespace scope is visible to other files only when a declaration with extern comes
// before its definition, so a new layout meant for sharing needs one in a header.
const IfaceRequestLayout kBillDetailSmsRequest = send(true, 0, kBillDetailSmsFields);
const IfaceRequestLayout kMonthlyBillRequest = send(true, 0, kMonthlyBillFields);
const IfaceRequestLayout kMonthlyTrafficRequest =
    send(true, 0, kMonthlyTrafficFields);
const IfaceRequestLayout kPaymentHistoryRequest = send(true, 0, kHeaderPlaceFields);
// A request with neither fields of its own nor a callback: the field table is null, its count is 0
// and the last slot is null. The balance request has the same form.
const IfaceRequestLayout kPointsRequest{true, 0, nullptr, 0, nullptr};
const IfaceRequestLayout kPointsHistoryRequest =
    send(true, 0, kPointsHistoryFields);
const IfaceRequestLayout kBalanceRequest{true, 0, nullptr, 0, nullptr};
const IfaceRequestLayout kAccountInfoRequest = send(true, 0, kHeaderPlaceFields);
const IfaceRequestLayout kOrderedBusinessesRequest = send(true, 0, kHeaderPlaceFields);
// The field table is empty because a list of changes of any length does not fit a fixed table; the
// function in the last slot writes it instead.
const IfaceRequestLayout kAccountChangeRequest{true, 0, nullptr, 0, appendAccountChanges};
const IfaceRequestLayout kOrderBusinessRequest =
    send(true, 0, kOrderBusinessFields);
const IfaceRequestLayout kCancelBusinessRequest =
    send(true, 0, kCancelBusinessFields);
const IfaceRequestLayout kChangePasswordRequest =
    send(true, 0, kChangePasswordFields);
const IfaceRequestLayout kIdCardRequest = send(true, 0, kIdCardFields);
const IfaceRequestLayout kFeedbackSubmitRequest =
    send(true, 0, kFeedbackSubmitFields);
const IfaceRequestLayout kSpendingLimitRequest =
    send(true, 0, kSpendingLimitFields);
const IfaceRequestLayout kPaymentAmountRequest = send(true, 0, kHeaderPlaceFields);
const IfaceRequestLayout kFeedbackNotesRequest =
    send(true, 0, kFeedbackNotesFields);
const IfaceRequestLayout kCardRechargeRequest =
    send(true, 0, kCardRechargeFields);

const IfaceRecordLayout kMonthlyBillBody =
    IFACE_LAYOUT(MonthlyBillBody, kMonthlyBillFieldsIn, kMonthlyBillLists);
const IfaceRecordLayout kMonthlyTrafficBody =
    IFACE_LAYOUT_FIELDS(MonthlyTrafficBody, kMonthlyTrafficFieldsIn);
const IfaceRecordLayout kPaymentHistoryBody =
    IFACE_LAYOUT(PaymentHistoryBody, kPaymentHistoryFieldsIn, kPaymentHistoryLists);
// This layout and the next fill the same struct and differ only in the element they read.
// Exchanging them would still compile, but each query would then look for the other's element.
const IfaceRecordLayout kPointsBody = IFACE_LAYOUT_FIELDS(AmountBody, kPointsFieldsIn);
const IfaceRecordLayout kBalanceBody = IFACE_LAYOUT_FIELDS(AmountBody, kBalanceFieldsIn);
const IfaceRecordLayout kPointsHistoryBody =
    IFACE_LAYOUT(PointsHistoryBody, kPointsHistoryFieldsIn, kPointsHistoryLists);
const IfaceRecordLayout kAccountInfoBody = IFACE_LAYOUT_LISTS(AccountInfoBody, kAccountInfoLists);
const IfaceRecordLayout kOrderedBusinessesBody =
    IFACE_LAYOUT(OrderedBusinessesBody, kOrderedBusinessesFieldsIn, kOrderedBusinessesLists);
// The change operations' answer: parsed, nothing read.
const IfaceRecordLayout kBlankBody{sizeof(BlankBody), nullptr, 0, nullptr, 0};
// The layouts are referred to by address in the operation specs below, so they must stay objects
// with static lifetime and not become temporaries.
const IfaceRecordLayout kMessageBody = IFACE_LAYOUT_FIELDS(MessageBody, kMessageFieldsIn);
const IfaceRecordLayout kPaymentAmountBody =
    IFACE_LAYOUT_FIELDS(PaymentAmountBody, kPaymentAmountFieldsIn);
const IfaceRecordLayout kFeedbackNotesBody =
    IFACE_LAYOUT(FeedbackNotesBody, kFeedbackNotesFieldsIn, kFeedbackNotesLists);

namespace {

// Past months are cached; the current month (and every month before a server date is known) is
// always fetched.
const OperationSpec kMonthlyBill{.interfaceId = 3,
                                 .answerSize = sizeof(MonthlyBillAnswer),
                                 .cacheOnly = CacheOnlyTest::Always,
                                 .cacheRule = tableCacheRule,
                                 .bodyLayout = &kMonthlyBillBody};
// No cache, yet a cache-only request stops after the build.
const OperationSpec kPaymentHistory{.interfaceId = 5,
                                    .answerSize = sizeof(PaymentHistoryAnswer),
                                    .cacheOnly = CacheOnlyTest::Always,
                                    .bodyLayout = &kPaymentHistoryBody};
// The type argument must be the answer type that the entry point at the end of the file names for
// this spec, and the layout must describe that answer's body. The two specs above are written out
// in full because they set cacheOnly, and the monthly bill also a cache rule.
const OperationSpec kMonthlyTraffic = plain<MonthlyTrafficAnswer>(4, &kMonthlyTrafficBody);
const OperationSpec kPaymentAmount = plain<PaymentAmountAnswer>(43, &kPaymentAmountBody);
const OperationSpec kPoints = plain<AmountAnswer>(9, &kPointsBody);
const OperationSpec kBalance = plain<AmountAnswer>(11, &kBalanceBody);
const OperationSpec kAccountInfo = plain<AccountInfoAnswer>(13, &kAccountInfoBody);
const OperationSpec kOrderedBusinesses = plain<OrderedBusinessesAnswer>(30, &kOrderedBusinessesBody);
const OperationSpec kPointsHistory = plain<PointsHistoryAnswer>(10, &kPointsHistoryBody);
// The answer type is the bare AnswerHeader and the layout is null, as there is no body record to
// fill. This differs from the blank operations such as kAccountChange, which do have a body
// layout, only an empty one.
const OperationSpec kBillDetailSms = plain<AnswerHeader>(2, nullptr);
const OperationSpec kAccountChange = plain<BlankAnswer>(31, &kBlankBody);
const OperationSpec kOrderBusiness = plain<MessageAnswer>(33, &kMessageBody);
const OperationSpec kCancelBusiness = plain<MessageAnswer>(34, &kMessageBody);
const OperationSpec kChangePassword = plain<MessageAnswer>(35, &kMessageBody);
const OperationSpec kIdCard = plain<BlankAnswer>(36, &kBlankBody);
const OperationSpec kFeedbackSubmit = plain<BlankAnswer>(38, &kBlankBody);
const OperationSpec kSpendingLimit = plain<BlankAnswer>(40, &kBlankBody);
const OperationSpec kFeedbackNotes = plain<FeedbackNotesAnswer>(56, &kFeedbackNotesBody);

}  // namespace
}  // namespace iface::table

using namespace iface::table;

// Each line ties a public function name to its request type, its answer type and its spec. The
// request type must agree with the record its field table was written for; the six operations
// without fields of their own take a plain RequestHeader. The lines stand at global scope, and the
// using directive above lets them name the types and specs without a prefix.
IFACE_ENTRY(iface_query_monthly_bill, MonthQueryRequest, MonthlyBillAnswer, kMonthlyBill)
IFACE_ENTRY(iface_query_monthly_traffic, MonthQueryRequest, MonthlyTrafficAnswer, kMonthlyTraffic)
IFACE_ENTRY(iface_query_payment_history, RequestHeader, PaymentHistoryAnswer, kPaymentHistory)
IFACE_ENTRY(iface_query_payment_amount, RequestHeader, PaymentAmountAnswer, kPaymentAmount)
IFACE_ENTRY(iface_query_points, RequestHeader, AmountAnswer, kPoints)
IFACE_ENTRY(iface_query_balance, RequestHeader, AmountAnswer, kBalance)
IFACE_ENTRY(iface_query_account_info, RequestHeader, AccountInfoAnswer, kAccountInfo)
IFACE_ENTRY(iface_query_ordered_businesses, RequestHeader, OrderedBusinessesAnswer,
            kOrderedBusinesses)
IFACE_ENTRY(iface_query_points_history, PointsHistoryRequest, PointsHistoryAnswer, kPointsHistory)
IFACE_ENTRY(iface_request_bill_detail_sms, BillDetailSmsRequest, AnswerHeader, kBillDetailSms)
IFACE_ENTRY(iface_change_account_info, AccountChangeRequest, BlankAnswer, kAccountChange)
IFACE_ENTRY(iface_order_business, OrderBusinessRequest, MessageAnswer, kOrderBusiness)
IFACE_ENTRY(iface_cancel_business, CancelBusinessRequest, MessageAnswer, kCancelBusiness)
IFACE_ENTRY(iface_change_password, ChangePasswordRequest, MessageAnswer, kChangePassword)
IFACE_ENTRY(iface_register_id_card, IdCardRequest, BlankAnswer, kIdCard)
IFACE_ENTRY(iface_submit_feedback, FeedbackSubmitRequest, BlankAnswer, kFeedbackSubmit)
IFACE_ENTRY(iface_set_spending_limit, SpendingLimitRequest, BlankAnswer, kSpendingLimit)
IFACE_ENTRY(iface_query_feedback_notes, FeedbackNotesRequest, FeedbackNotesAnswer, kFeedbackNotes)
