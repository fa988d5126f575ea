// The stand-in interface server's share text (business code 101) by the share function code
// the client sends (FUN_CODE): the common instructions' code ("DF006") gets an answer with a
// picture but no text and no link ("interface/direct/share-info-picture-only.xml"); the
// subscribed-business page's code ("BF003") and a function code the client does not use are
// refused (message code "6014"); every other function code, or none, gets
// "interface/direct/share-info.xml". The link ("${PAGES}name.html")
// becomes the dispatch server's "/pages/" on the plain-HTTP port it really serves; the
// pictures are named under the stand-in's own address by `addContentAddresses`, which must
// wrap this responder.
// Thread rule: install before the server starts; the responder runs on any server thread.
#pragma once

#include <functional>

namespace standin {

class InterfaceService;

// `httpPort` gives the plain-HTTP port (read when answering).
void addShareResponders(InterfaceService& service, std::function<int()> httpPort);

}  // namespace standin
