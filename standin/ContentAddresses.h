// The stand-in's own address in the content answers: the notices, promotions, their detail
// pages, the SMS instructions and the share text (codes 31, 32, 35, 36, 49, 101) name their
// pictures as "${PICTURES}name.png" in the demo data, and the roaming countries (code 72)
// leave their flags' base address empty; when answering, the marker (and that empty address)
// becomes the address of the dispatch server's "/pictures/" on the port it really serves, so
// a client fetches pictures that exist.
// Thread rule: install before the server starts; the wrapped responders run on any thread.
#pragma once

#include <functional>
#include <string>

namespace standin {

class InterfaceService;

// The marker the demo data writes in front of a picture's file name.
inline constexpr const char* kPicturesMarker = "${PICTURES}";

// Wraps the responders of the content codes so that their answers carry the pictures'
// address; `httpPort` gives the plain-HTTP port (read when answering).
void addContentAddresses(InterfaceService& service, std::function<int()> httpPort);

// `body` with every marker replaced by `address`.
std::string withPicturesAddress(std::string body, const std::string& address);

}  // namespace standin
