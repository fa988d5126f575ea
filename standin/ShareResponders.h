// The stand-in interface server's share text (business code 101) by the share function code
// the client sends (FUN_CODE): the common instructions' code ("DF006") gets an answer with a
// picture but no text and no link ("interface/direct/share-info-picture-only.xml"); the
// subscribed-business page's code ("BF003"), a function code the client does not use, or
// none, is refused (message code "6014"); every other
// function code gets "interface/direct/share-info.xml". The pictures are named under the
// stand-in's own address by `addContentAddresses`, which must wrap this responder.
// Thread rule: install before the server starts; the responder runs on any server thread.
#pragma once

namespace standin {

class InterfaceService;

void addShareResponders(InterfaceService& service);

}  // namespace standin
