// The stand-in interface server's answers to the account pages of the demo subscribers in
// "interface/account-queries/accounts.json": the monthly bill (1101, by the two-digit month
// asked for), the payment history (1301) and the account information (1401). Numbers that
// file does not list are answered as before (the table family's data).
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
