// The stand-in's answers for the home page: the adverts by province (code 97), the functions
// each province offers (code 98), the special zone's entries page by page (code 91) and the
// tap statistics of adverts and special-zone entries (code 102), from the demo file
// "interface/home/home.json". Each refuses what the operator's server would: adverts for a
// province it does not serve, a province list for a request without client version, a tap
// on a code it never sent.
// Thread rule: the responders may run on any thread; the demo data is read once.
#pragma once

#include <functional>

namespace standin {

class InterfaceService;

// `httpPort` gives the port the pictures and pages are served on (read when answering).
void addHomeResponders(InterfaceService& service, std::function<int()> httpPort);

}  // namespace standin
