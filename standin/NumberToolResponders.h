// The stand-in interface server's answers to the number tools, from
// "interface/numbers/numbers.json": the home location of a number (85; numbers the file does
// not list are answered as unknown, CITYNM "null"; those under "refuse" are refused) and the
// common telephone numbers (84), paged by the request's PAGE and UNIT; a page past the last
// one is refused. Thread rule: the responders only read the data loaded when they were added.
#pragma once

namespace standin {

class InterfaceService;

void addNumberToolResponders(InterfaceService& service);

}  // namespace standin
