// The stand-in interface server's answers to the account pages of the demo subscribers in
// "interface/account-queries/accounts.json": the monthly bill (1101, by the two-digit month
// asked for), the payment history (1301), the account information (1401) and the customer
// value (67, "01" for a VIP, as the account information's VIP entry says). A number that
// file does not list, or a code it does not list for the number, is answered as before (the
// table or direct family's data).
//
// Data format, per number and code: an answer written element by element as the table family
// writes it, or {"refuse": "<message code>"} for a business refusal. The bill keeps one entry
// per month ("01" to "12"); the months counted back from the present month listed in
// "noBillMonthsBack" are refused as having no bill data (message category 2), those in
// "emptyMonthsBack" answered without fee categories. The payment history lists months by how far
// they lie before the present month ("monthsBack") with the day, time, channel code and amount of
// each payment, so that its answer always covers the months the client shows; the answer's month
// numbers and dates are made from the present date. Thread rule: the responders only read the data
// loaded when they were added.
#pragma once

namespace standin {

class InterfaceService;

void addAccountQueryResponders(InterfaceService& service);

}  // namespace standin
