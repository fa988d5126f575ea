/*
 * Wraps responders that are already registered and edits the body on its way out, so a code added
 * later is not covered.
 */
#include "standin/ContentAddresses.h"

#include "standin/InterfaceService.h"

namespace standin {

std::string withAddress(std::string body, const std::string& marker, const std::string& address) {
    // The search goes on behind the inserted address, so a marker inside the address is not
    // expanded again and the loop ends.
    for (auto at = body.find(marker); at != std::string::npos;
         at = body.find(marker, at + address.size()))
        body.replace(at, marker.size(), address);
    return body;
}

void addContentAddresses(InterfaceService& service, std::function<int()> httpPort) {
    for (const std::string& code : service.codes()) {
        InterfaceService::Responder inner = service.responder(code);
        if (!inner) continue;
        service.addResponder(code, [inner, httpPort](const InterfaceRequest& request) {
            InterfaceReply reply = inner(request);
            // The port is asked for at each answer because the wrapping happens before the server
            // starts.
            const std::string root = "http://localhost:" + std::to_string(httpPort());
            reply.body = withAddress(std::move(reply.body), kPicturesMarker, root + "/pictures/");
            reply.body = withAddress(std::move(reply.body), kPagesMarker, root + "/pages/");
            return reply;
        });
    }
    // The roaming countries' demo file leaves the flags' base address empty (its "${...}"
    // markers are request fields); the answer names the pictures' address there.
    if (InterfaceService::Responder inner = service.responder("72")) {
        // This wraps the responder wrapped by the loop above, so code 72 gets its markers replaced
        // first and then its first empty NTUR element filled.
        service.addResponder("72", [inner, httpPort](const InterfaceRequest& request) {
            InterfaceReply reply = inner(request);
            const std::string empty = "<NTUR></NTUR>";
            if (auto at = reply.body.find(empty); at != std::string::npos)
                reply.body.replace(at, empty.size(),
                                   "<NTUR>http://localhost:" + std::to_string(httpPort()) +
                                       "/pictures/</NTUR>");
            return reply;
        });
    }
}

}  // namespace standin
