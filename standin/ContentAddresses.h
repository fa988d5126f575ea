// The stand-in's own address in its answers: the demo data name every picture as
// "${PICTURES}name.png" (the notices, promotions, activities, the service catalogue, the
// recommendations, the feedback replies, the SMS instructions, the share text, the start
// pictures) and every web page as "${PAGES}name.html" (the start answer's download and new-user
// pages, the recommended applications, the notices' detail pages), and the roaming countries
// (code 72) leave their flags' base address empty; when answering, the markers (and that empty
// address) become the addresses of the dispatch server's "/pictures/" and "/pages/" on the port
// it really serves, so a client fetches pictures and pages that exist.
// Thread rule: install after every interface responder and before the server starts; the
// wrapped responders run on any thread.
#pragma once

#include <functional>
#include <string>

namespace standin {

class InterfaceService;

// The marker the demo data writes in front of a picture's file name.
inline constexpr const char* kPicturesMarker = "${PICTURES}";
// The marker the demo data writes in front of a web page's file name.
inline constexpr const char* kPagesMarker = "${PAGES}";

// Wraps the responder of every business code so that its answers carry the pictures' and the
// pages' addresses; `httpPort` gives the plain-HTTP port (read when answering).
void addContentAddresses(InterfaceService& service, std::function<int()> httpPort);

// `body` with every `marker` replaced by `address`.
std::string withAddress(std::string body, const std::string& marker, const std::string& address);

}  // namespace standin
