// The stand-in's answers of the feedback form and its history: code 26 takes a feedback and
// refuses one without text ("7296"); code 96 serves a subscriber's messages and replies from
// the demo file "interface/feedback/feedback.json", newest first, one page of "UNIT" messages
// for the page "PAGE" (an unknown number is refused with "7201", a page that is not a positive
// number with "7296"). A message's picture is an address on the stand-in's own plain port.
// Thread rule: the responders may run on any thread; the demo data is read once.
#pragma once

#include <functional>

namespace standin {

class InterfaceService;

// `httpPort` gives the port the message pictures are served on (read when answering).
void addFeedbackResponders(InterfaceService& service, std::function<int()> httpPort);

}  // namespace standin
