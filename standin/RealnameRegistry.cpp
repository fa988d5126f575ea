/*
 * Keeps one registration state per number in a guarded map, which status queries read and accepted
 * uploads may change. An upload passes its checks in order (content type, multipart form, XML
 * fields, picture signatures), and only when all hold is the state updated and are the pictures
 * written. The helpers report bad input as empty results, so a malformed body ends in the same 400
 * as a missing part. Both handlers share one registry, so a status query sees what an earlier
 * upload did.
 */
#include "standin/RealnameRegistry.h"

#include <ixml.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "standin/DispatchService.h"
#include "standin/InterfaceService.h"

namespace standin {
namespace {

constexpr const char* kUnknownNumberCode = "7201";

struct XmlDocumentFree {
    void operator()(IXML_Document* d) const { ixmlDocument_free(d); }
};
struct NodeListFree {
    void operator()(IXML_NodeList* l) const { ixmlNodeList_free(l); }
};

// The text of the first element of that name; nullopt when the XML does not parse or has no
// such element.
std::optional<std::string> elementText(const std::string& xml, const char* name) {
    IXML_Document* raw = nullptr;
    if (ixmlParseBufferEx(xml.c_str(), &raw) != IXML_SUCCESS || raw == nullptr) return {};
    std::unique_ptr<IXML_Document, XmlDocumentFree> doc(raw);
    // Declared after `doc`, so the node list is freed before the document it was taken from.
    std::unique_ptr<IXML_NodeList, NodeListFree> found(
        ixmlDocument_getElementsByTagName(doc.get(), name));
    IXML_Node* element = found ? ixmlNodeList_item(found.get(), 0) : nullptr;
    if (element == nullptr) return {};
    // An element without leading text gives "", not nullopt. The caller relies on the difference:
    // it tries the other element name only when the first one is missing, not when it is empty.
    IXML_Node* text = ixmlNode_getFirstChild(element);
    const char* value = text != nullptr && ixmlNode_getNodeType(text) == eTEXT_NODE
                            ? ixmlNode_getNodeValue(text)
                            : nullptr;
    return std::string(value != nullptr ? value : "");
}

bool isPicture(const std::string& bytes) {
    // The lengths are given because these are raw signature bytes, not text. A body shorter than a
    // signature compares unequal, so an empty or missing picture part is refused as well.
    static const std::string png("\x89PNG\r\n\x1a\n", 8), jpeg("\xff\xd8\xff", 3);
    return bytes.compare(0, png.size(), png) == 0 || bytes.compare(0, jpeg.size(), jpeg) == 0;
}

// The number becomes part of a file name in `record`, so nothing but 1 to 20 digits may pass; a
// slash or a dot would change the path.
bool isPhoneDigits(const std::string& text) {
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The parts of a multipart body by name ("name=" in each part's Content-Disposition); empty
// when the body does not follow the boundary.
std::map<std::string, std::string> multipartParts(const std::string& body,
                                                  const std::string& boundary) {
    // At the top of each round `at` stands on a delimiter. With boundary B and the body --B, CRLF,
    // a header line, CRLF CRLF, abc, CRLF, --B--, the part is "abc": the CRLF before the next
    // delimiter belongs to the delimiter, not to the content. A part that breaks the form discards
    // the parts read before it too, and of two parts with the same name the later one stays.
    std::map<std::string, std::string> parts;
    const std::string delimiter = "--" + boundary;
    std::size_t at = body.find(delimiter);
    if (at == std::string::npos) return {};
    while (true) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) return parts;  // the closing delimiter
        if (body.compare(at, 2, "\r\n") != 0) return {};
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        const std::size_t next = body.find("\r\n" + delimiter, at);
        if (headersEnd == std::string::npos || next == std::string::npos || headersEnd > next) {
            return {};
        }
        const std::string headers = body.substr(at + 2, headersEnd - at - 2);
        const std::size_t nameAt = headers.find("name=\"");
        if (nameAt == std::string::npos) return {};
        const std::size_t nameEnd = headers.find('"', nameAt + 6);
        if (nameEnd == std::string::npos) return {};
        parts[headers.substr(nameAt + 6, nameEnd - nameAt - 6)] =
            body.substr(headersEnd + 4, next - headersEnd - 4);
        // Skips only the CRLF, so that `at` is on the delimiter again, as the next round expects.
        at = next + 2;
    }
}

// The text between `key` and the next ';' or the end of the header, untrimmed; "" when the key is
// missing. In "multipart/form-data;boundary=B;Opt_Flag=upload" the key "boundary=" is found at 20
// and the ';' at 30, so 30 - 20 - 9 = 1 character is taken: "B".
std::string afterKey(const std::string& header, const std::string& key) {
    const std::size_t at = header.find(key);
    if (at == std::string::npos) return {};
    const std::size_t end = header.find(';', at);
    return header.substr(at + key.size(),
                         end == std::string::npos ? std::string::npos : end - at - key.size());
}

HttpAnswer plain(int status) {
    HttpAnswer a;
    a.status = status;
    a.contentType = "text/plain;charset=utf-8";
    return a;
}

}  // namespace

RealnameRegistry::RealnameRegistry(const std::string& demoDir, std::string dataDir)
    : dataDir_(std::move(dataDir)) {
    std::ifstream in(demoDir + "/interface/realname.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    // A missing or unreadable file gives text that does not parse, which ends here with no states;
    // every status query is then refused as an unknown number.
    if (!json.is_object() || !json.contains("states") || !json["states"].is_object()) return;
    for (const auto& [number, state] : json["states"].items()) {
        if (!state.is_object()) continue;
        states_[number] = {state.value("status", ""), state.value("cause", "")};
    }
}

std::pair<int, std::string> RealnameRegistry::status(const std::string& number) const {
    State state;
    {
        // The state is copied under the lock, and the XML is built after the lock is released.
        std::lock_guard lock(mutex_);
        auto it = states_.find(number);
        if (it == states_.end()) return {1, InterfaceService::messageCodeBody(kUnknownNumberCode)};
        state = it->second;
    }
    return {0, "<ROOT>\n<STATUS>" + InterfaceService::xmlEscape(state.status) +
                   "</STATUS>\n<CAUSE>" + InterfaceService::xmlEscape(state.cause) +
                   "</CAUSE>\n<PUSH_FLAG>0</PUSH_FLAG>\n</ROOT>\n"};
}

HttpAnswer RealnameRegistry::upload(const HttpRequest& request) {
    const std::string type = request.header("Content-Type");
    const std::string operation = afterKey(type, "Opt_Flag=");
    const std::string boundary = afterKey(type, "boundary=");
    if (type.rfind("multipart/form-data", 0) != 0 || boundary.empty() ||
        (operation != "upload" && operation != "delete")) {
        return plain(400);
    }
    auto parts = multipartParts(request.body, boundary);
    const bool deleting = operation == "delete";
    // The description names province and number one way or the other in either variant.
    const std::string& xml = parts["xmlKey"];
    auto province = elementText(xml, "ProvinceCode");
    if (!province) province = elementText(xml, "LOC_PROVINCE");
    auto number = elementText(xml, "IDItemRange");
    if (!number) number = elementText(xml, "TEL_NO");
    // Looking up the picture parts may insert empty entries for missing ones. `xml` stays valid
    // all the same, since inserting into a std::map does not move its other elements.
    Upload upload{number.value_or(""), parts["Picture1"], parts["Picture2"]};
    if (!province || !isPhoneDigits(upload.number) || !isPicture(upload.picture1) ||
        !isPicture(upload.picture2)) {
        return plain(400);
    }
    {
        std::lock_guard lock(mutex_);
        auto it = states_.find(upload.number);
        // Only "N" and "F" move to "W", and the old cause is dropped with them; a "P" stays "P". A
        // delete changes no state. A number without a state is still accepted and its pictures are
        // written, but no state is added, so its status query stays refused.
        if (!deleting && it != states_.end() &&
            (it->second.status == "N" || it->second.status == "F")) {
            it->second = {"W", ""};
        }
    }
    // Done outside the lock, so writing the files does not hold up status queries.
    record(upload);
    return plain(200);
}

void RealnameRegistry::record(const Upload& upload) const {
    const std::string folder = dataDir_ + "/realname";
    ::mkdir(dataDir_.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    auto write = [&](const char* name, const std::string& bytes) {
        // `upload` has let only PNG and JPEG through, so whatever is not PNG here is JPEG.
        const char* ext = bytes.rfind("\x89PNG", 0) == 0 ? ".png" : ".jpg";
        std::ofstream(folder + "/" + upload.number + "-" + name + ext,
                      std::ios::binary | std::ios::trunc)
            << bytes;
    };
    write("Picture1", upload.picture1);
    write("Picture2", upload.picture2);
}

void addRealnameResponders(InterfaceService& interface, DispatchService& dispatch,
                           const std::string& dataDir) {
    // Both handlers hold the registry by shared pointer, so it lives as long as either of them is
    // kept.
    auto registry = std::make_shared<RealnameRegistry>(interface.demoDir(), dataDir);
    interface.addResponder("81", [registry](const InterfaceRequest& request) {
        auto it = request.fields.find("TEL_NO");
        auto [rspCode, body] = registry->status(it != request.fields.end() ? it->second : "");
        return InterfaceReply{rspCode, std::move(body)};
    });
    dispatch.setIdPictureHandler(
        [registry](const HttpRequest& request) { return registry->upload(request); });
}

}  // namespace standin
