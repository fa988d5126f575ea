// The stand-in interface server's answers that need logic for the direct family: the SMS check
// codes (61 before the itemised bill, 73 before the SMS-password login), the login with the SMS
// password (74), the itemised-bill access confirmation (64) and detail queries (code 63, the
// category in TYP) and the card recharge (62). Fixed demo answers of the other codes are in
// "interface/codes-direct.json".
//
// Sending an SMS. The stand-in has no SMS gateway: a code it "sends" to a number is written to
// standard output ("standin: SMS to <number>: <code>") and into the file
// "<data folder>/sms/<number>.txt" (the file holds the six digits only), where tests read it. Only
// numbers of the demo subscribers receive codes; a code stays valid until the next one is sent
// to the same number.
//
// Demo data: the subscribers of "subscribers.json" (number, service password, name, brand,
// province, city), province and city names in "interface/direct/regions.json", and the records
// of the itemised bill in "interface/direct/bill-detail.json" (per category a list element and
// item templates; "{MONTH}" in a template becomes the month asked for, and the months in
// "emptyMonths" answer with the category's no-data message).
//
// Thread rule: the responders may run on several server threads at once; the sent codes are
// guarded.
#pragma once

#include <string>

namespace standin {

class InterfaceService;

// Adds the responders above to the service; dataDir is the server's data folder; smsCode,
// when not empty, is the code every SMS carries (a test control; empty: six random digits).
void addDirectFamilyResponders(InterfaceService& service, const std::string& dataDir,
                               const std::string& smsCode = {});

}  // namespace standin
