// Entry and free functions of the table-family operations of the client interface library.
// An entry function takes its request record (read only) and the address of the caller's
// answer pointer, which is left null or receives a new answer record; everything is reported
// through the record's AnswerHeader (status, message, cache-only miss). The caller releases the
// record with the paired free function whatever its status; a free function accepts null.
// Thread rule: every entry function runs on the calling request worker's thread and reads that
// thread's cancel token (iface::CancelScope); several may run at once.
#pragma once

#include "interface/iface_table_records.h"

extern "C" {

// Records of operations whose codecs belong to the direct family (defined there).
struct PackageUsageAnswer;
struct ContentSearchRequest;
struct ContentSearchAnswer;
struct LoginReportRequest;

// ---- Client start, login and reports ----
void iface_start_client(const StartupRequest* request, StartupAnswer** answer);  // 1, 5401
void iface_start_client_free(StartupAnswer* answer);
void iface_login(const LoginRequest* request, LoginAnswer** answer);  // 291
void iface_login_free(LoginAnswer* answer);
// The data-version query (55): compares the server's data versions with those it stored the
// previous time for the same login state and purges the cache folders of changed data sets.
void iface_check_data_versions(const RequestHeader* request, AnswerHeader** answer);
void iface_check_data_versions_free(AnswerHeader* answer);
void iface_query_data_versions(const RequestHeader* request, AnswerHeader** answer);
void iface_query_login_push(const LoginPushRequest* request, LoginPushAnswer** answer);  // 53, 99
void iface_query_login_push_free(LoginPushAnswer* answer);
void iface_report_device(const DeviceInfoRequest* request, AnswerHeader** answer);  // 56
void iface_report_device_free(AnswerHeader* answer);
void iface_report_user_actions(const UserActionRequest* request, AnswerHeader** answer);  // 57
void iface_report_user_actions_free(AnswerHeader* answer);
// Releases a code-57 request record with its groups and their actions (records allocated with
// malloc/calloc); null does nothing.
void iface_report_user_actions_request_free(UserActionRequest* request);
void iface_report_login(const LoginReportRequest* request, AnswerHeader** answer);  // 69
void iface_report_login_free(AnswerHeader* answer);

// ---- Account, bills, business handling, feedback ----
void iface_query_monthly_bill(const MonthQueryRequest* request, MonthlyBillAnswer** answer);
void iface_query_monthly_bill_free(MonthlyBillAnswer* answer);
void iface_query_monthly_traffic(const MonthQueryRequest* request, MonthlyTrafficAnswer** answer);
void iface_query_monthly_traffic_free(MonthlyTrafficAnswer* answer);
void iface_query_payment_history(const RequestHeader* request, PaymentHistoryAnswer** answer);
void iface_query_payment_history_free(PaymentHistoryAnswer* answer);
void iface_query_payment_amount(const RequestHeader* request, PaymentAmountAnswer** answer);
void iface_query_payment_amount_free(PaymentAmountAnswer* answer);
void iface_query_points(const RequestHeader* request, AmountAnswer** answer);
void iface_query_points_free(AmountAnswer* answer);
void iface_query_balance(const RequestHeader* request, AmountAnswer** answer);
void iface_query_balance_free(AmountAnswer* answer);
void iface_query_account_info(const RequestHeader* request, AccountInfoAnswer** answer);
void iface_query_account_info_free(AccountInfoAnswer* answer);
void iface_query_package_usage(const RequestHeader* request, PackageUsageAnswer** answer);
void iface_query_package_usage_free(PackageUsageAnswer* answer);
void iface_query_ordered_businesses(const RequestHeader* request,
                                    OrderedBusinessesAnswer** answer);
void iface_query_ordered_businesses_free(OrderedBusinessesAnswer* answer);
void iface_query_points_history(const PointsHistoryRequest* request, PointsHistoryAnswer** answer);
void iface_query_points_history_free(PointsHistoryAnswer* answer);
void iface_request_bill_detail_sms(const BillDetailSmsRequest* request, AnswerHeader** answer);
void iface_request_bill_detail_sms_free(AnswerHeader* answer);
void iface_change_account_info(const AccountChangeRequest* request, BlankAnswer** answer);
void iface_change_account_info_free(BlankAnswer* answer);
void iface_order_business(const OrderBusinessRequest* request, MessageAnswer** answer);
void iface_order_business_free(MessageAnswer* answer);
void iface_cancel_business(const CancelBusinessRequest* request, MessageAnswer** answer);
void iface_cancel_business_free(MessageAnswer* answer);
void iface_change_password(const ChangePasswordRequest* request, MessageAnswer** answer);
void iface_change_password_free(MessageAnswer* answer);
void iface_register_id_card(const IdCardRequest* request, BlankAnswer** answer);
void iface_register_id_card_free(BlankAnswer* answer);
void iface_submit_feedback(const FeedbackSubmitRequest* request, BlankAnswer** answer);
void iface_submit_feedback_free(BlankAnswer* answer);
void iface_set_spending_limit(const SpendingLimitRequest* request, BlankAnswer** answer);
void iface_set_spending_limit_free(BlankAnswer* answer);
void iface_query_feedback_notes(const FeedbackNotesRequest* request, FeedbackNotesAnswer** answer);
void iface_query_feedback_notes_free(FeedbackNotesAnswer* answer);

// ---- Catalogue, content, places and roaming ----
void iface_query_product_list(const ProductListRequest* request, ProductListAnswer** answer);
void iface_query_product_list_free(ProductListAnswer* answer);
void iface_query_product_detail(const ProductDetailRequest* request, ProductDetailAnswer** answer);
void iface_query_product_detail_free(ProductDetailAnswer* answer);
void iface_query_catalogue(const CatalogueRequest* request, CatalogueAnswer** answer);
void iface_query_catalogue_free(CatalogueAnswer* answer);
void iface_query_business_detail(const BusinessDetailRequest* request,
                                 BusinessDetailAnswer** answer);
void iface_query_business_detail_free(BusinessDetailAnswer* answer);
void iface_query_sms_commands(const SmsCommandListRequest* request, SmsCommandListAnswer** answer);
void iface_query_sms_commands_free(SmsCommandListAnswer* answer);
void iface_query_search_keys(const SearchKeysRequest* request, SearchKeysAnswer** answer);
void iface_query_search_keys_free(SearchKeysAnswer* answer);
void iface_search_content(const ContentSearchRequest* request, ContentSearchAnswer** answer);
void iface_search_content_free(ContentSearchAnswer* answer);
void iface_query_app_list(const AppListRequest* request, AppListAnswer** answer);
void iface_query_app_list_free(AppListAnswer* answer);
void iface_query_adverts_by_version(const AdvertVersionsRequest* request,
                                    AdvertVersionsAnswer** answer);
void iface_query_adverts_by_version_free(AdvertVersionsAnswer* answer);
void iface_search_halls(const HallSearchRequest* request, HallSearchAnswer** answer);
void iface_search_halls_free(HallSearchAnswer* answer);
void iface_query_nearby_points(const NearbyPointsRequest* request, NearbyPointsAnswer** answer);
void iface_query_nearby_points_free(NearbyPointsAnswer* answer);
void iface_query_hall_detail(const PlaceIdRequest* request, HallDetailAnswer** answer);
void iface_query_hall_detail_free(HallDetailAnswer* answer);
void iface_query_hotspot_detail(const PlaceIdRequest* request, HotspotDetailAnswer** answer);
void iface_query_hotspot_detail_free(HotspotDetailAnswer* answer);
void iface_query_roaming_charges(const RoamingChargeQueryRequest* request,
                                 RoamingChargesAnswer** answer);
void iface_query_roaming_charges_free(RoamingChargesAnswer* answer);
void iface_query_roaming_operators(const RoamingOperatorsRequest* request,
                                   RoamingOperatorsAnswer** answer);
void iface_query_roaming_operators_free(RoamingOperatorsAnswer* answer);

}  // extern "C"
