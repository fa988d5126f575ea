#include "standin/InterfaceService.h"

#include "standin/ContentAddresses.h"
#include "standin/Placeholders.h"
#include "standin/TableFamily.h"

#include <ixml.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace standin {
namespace {

// Lets a unique_ptr free the parsed document on each way out of parseRequest.
struct DocumentFree {
    void operator()(IXML_Document* d) const { ixmlDocument_free(d); }
};

// nullopt means the file could not be opened; an empty file gives an empty string. Binary mode
// keeps the bytes as they are on disk.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One pass over the characters, so the ampersand of an entity just written is not escaped again.
// Other bytes are copied unchanged, which keeps UTF-8 text intact.
std::string escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads the elements directly under the root of a request body.
void parseRequest(InterfaceRequest& request) {
    IXML_Document* raw = nullptr;
    // On a parse failure isXml stays false and the fields stay empty; handle then refuses the
    // request with "other" and calls no responder.
    if (ixmlParseBufferEx(request.body.c_str(), &raw) != IXML_SUCCESS || raw == nullptr) return;
    std::unique_ptr<IXML_Document, DocumentFree> doc(raw);
    IXML_Node* rootNode = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc.get()));
    // Comments or processing instructions may stand before the root, so the first element node is
    // searched for.
    while (rootNode != nullptr && ixmlNode_getNodeType(rootNode) != eELEMENT_NODE) {
        rootNode = ixmlNode_getNextSibling(rootNode);
    }
    if (rootNode == nullptr) return;
    request.isXml = true;
    for (IXML_Node* n = ixmlNode_getFirstChild(rootNode); n != nullptr;
         n = ixmlNode_getNextSibling(n)) {
        if (ixmlNode_getNodeType(n) != eELEMENT_NODE) continue;
        IXML_Node* text = ixmlNode_getFirstChild(n);
        // Only a first child that is plain text counts: an empty element, or one that starts with
        // a nested element, gives "".
        const char* value = text != nullptr && ixmlNode_getNodeType(text) == eTEXT_NODE
                                ? ixmlNode_getNodeValue(text)
                                : nullptr;
        // emplace keeps the first value when an element name occurs twice.
        request.fields.emplace(ixmlNode_getNodeName(n), value != nullptr ? value : "");
    }
}

// Two digits for a byte, so 16 bytes give 32 characters; byte 0xA7 becomes "A7". The loop variable
// is unsigned so that the shift yields an index from 0 to 15.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The result has six digits, from 100000 to 999999, as the remainder is at most 899999. A drawn
// value of 900005 gives 5 + 100000 = 100005.
int randomTicket() {
    unsigned int v = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return static_cast<int>(v % 900000u) + 100000;
}

// Splits the header at ";" and compares name and "=" together after leading spaces, so a longer
// name with the same start does not match. In "a=1; JSESSIONID=AB" the second part starts at 4,
// the name is found after one space, and "AB" is returned. A missing cookie and an empty one both
// give "".
std::string cookieValue(const std::string& cookieHeader, const std::string& name) {
    size_t at = 0;
    while (at < cookieHeader.size()) {
        size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos) end = cookieHeader.size();
        std::string part = cookieHeader.substr(at, end - at);
        size_t first = part.find_first_not_of(' ');
        if (first != std::string::npos && part.compare(first, name.size() + 1, name + "=") == 0) {
            return part.substr(first + name.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

}  // namespace

// The files are loaded first, so a code that is set again through addResponder afterwards replaces
// the file's answer. The members are built before this body runs, so *this can be handed on here.
InterfaceService::InterfaceService(std::string demoDir) : demoDir_(std::move(demoDir)) {
    loadTable();
    installTableFamily(*this);
}

std::string InterfaceService::xmlEscape(const std::string& text) {
    return escapeText(text);
}

std::string InterfaceService::filledWithFields(const std::string& text,
                                               const InterfaceRequest& request) {
    // Cuts the name out of a marker: "${PAGES}" has 8 characters, so 8 - 3 = 5 are taken from
    // position 2, giving "PAGES".
    static const auto nameOf = [](const char* marker) {
        return std::string(marker).substr(2, std::strlen(marker) - 3);
    };
    static const std::string pictures = nameOf(kPicturesMarker), pages = nameOf(kPagesMarker);
    return fillPlaceholders(
        text, [&request](const std::string& name) -> std::optional<std::string> {
            // The pictures' and pages' markers stay for the answer's own address
            // (ContentAddresses).
            if (name == pictures || name == pages) return std::nullopt;
            auto it = request.fields.find(name);
            return it != request.fields.end() ? escapeText(it->second) : std::string();
        });
}

void InterfaceService::loadTable() {
    // Every "codes*.json" of the demo folder adds its answers, in name order, so that each
    // family of operations keeps its demo answers in a table of its own.
    std::vector<std::filesystem::path> tables;
    std::error_code error;
    // With the error code a missing folder gives an empty iteration instead of an exception, and
    // no file answers are added.
    for (const auto& entry :
         std::filesystem::directory_iterator(demoDir_ + "/interface", error)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can match only at the start, so this tests the prefix.
        if (name.rfind("codes", 0) == 0 && entry.path().extension() == ".json") {
            tables.push_back(entry.path());
        }
    }
    // directory_iterator promises no order. When two files hold the same code the later name wins,
    // so the sort makes the result repeatable.
    std::sort(tables.begin(), tables.end());
    for (const auto& path : tables) loadTableFile(path.string());
}

// Fills responders_ without the lock, which is possible only because loadTable runs in the
// constructor, before other threads can use the object. An unreadable or malformed file, or one
// without "answers", is skipped as a whole.
void InterfaceService::loadTableFile(const std::string& path) {
    auto text = readFile(path);
    if (!text) return;
    nlohmann::json table = nlohmann::json::parse(*text, nullptr, false);
    if (!table.is_object() || !table.contains("answers")) return;
    for (const auto& [code, entry] : table["answers"].items()) {
        if (!entry.is_object()) continue;
        const std::string file = demoDir_ + "/interface/" + entry.value("file", "");
        const int rspCode = entry.value("rspCode", 0);
        // The lambda keeps the path, not the text: the answer file is read again for each request,
        // so an edit shows at once, while a change to the table needs a new service. A missing
        // file gives an empty body with the same rspCode.
        responders_[code] = [file, rspCode](const InterfaceRequest& request) {
            InterfaceReply reply;
            reply.rspCode = rspCode;
            reply.body = filledWithFields(readFile(file).value_or(""), request);
            return reply;
        };
    }
}

// A request already under way keeps the copy of the old responder it took; the new one serves
// later requests.
void InterfaceService::addResponder(const std::string& code, Responder responder) {
    std::lock_guard lock(mutex_);
    responders_[code] = std::move(responder);
}

std::vector<std::string> InterfaceService::codes() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(responders_.size());
    for (const auto& [code, responder] : responders_) out.push_back(code);
    return out;
}

// Returns a copy, so the caller runs it without the lock and may keep it after addResponder has
// replaced the entry.
InterfaceService::Responder InterfaceService::responder(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = responders_.find(code);
    return it != responders_.end() ? it->second : Responder();
}

// The code "*" covers requests whose own code has no override. An override stays in force until it
// is replaced or clearOverrides is called.
void InterfaceService::setOverride(const std::string& code, Override override) {
    std::lock_guard lock(mutex_);
    overrides_[code] = std::move(override);
}

// Also holds for sessions that exist already, since the limit is compared with lastSeen at the
// next request.
void InterfaceService::setLoginIdleTimeout(std::chrono::milliseconds idle) {
    std::lock_guard lock(mutex_);
    loginIdle_ = idle;
}

void InterfaceService::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

void InterfaceService::addForget(std::function<void()> forget) {
    std::lock_guard lock(mutex_);
    forgets_.push_back(std::move(forget));
}

// Sessions and overrides stay as they are; only the registered callbacks run.
void InterfaceService::forgetRequests() {
    std::vector<std::function<void()>> forgets;
    {
        std::lock_guard lock(mutex_);
        // The list is copied so that the callbacks run unlocked; one that calls back into the
        // service would otherwise lock the mutex twice.
        forgets = forgets_;
    }
    for (const auto& forget : forgets) forget();
}

std::string InterfaceService::messageCodeBody(const std::string& messageCode) {
    return "<ROOT>\n<MESSAGE_CODE>" + escapeText(messageCode) + "</MESSAGE_CODE>\n</ROOT>\n";
}

HttpAnswer InterfaceService::handle(const HttpRequest& http) {
    InterfaceRequest request;
    request.code = http.header("Code");
    request.body = http.body;
    parseRequest(request);

    Responder responder;
    std::optional<Override> override;
    std::string sessionId = cookieValue(http.header("Cookie"), "JSESSIONID");
    bool newSession = false;
    int ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (auto it = responders_.find(request.code); it != responders_.end()) {
            responder = it->second;
        }
        // An override for the exact code wins over "*"; the two are not merged.
        if (auto it = overrides_.find(request.code); it != overrides_.end()) {
            override = it->second;
        } else if (auto all = overrides_.find("*"); all != overrides_.end()) {
            override = all->second;
        }
        const auto now = std::chrono::steady_clock::now();
        auto session = sessions_.find(sessionId);
        // Only signed-in sessions expire, and only when idle for longer than the limit: with 600
        // s, a request after exactly 600 s still passes. The expired answer leaves before the
        // responder and the overrides and carries neither TicketID nor cookie.
        if (session != sessions_.end() && session->second.signedIn &&
            now - session->second.lastSeen > loginIdle_) {
            // The login has expired: the client must log in again.
            sessions_.erase(session);
            HttpAnswer expired;
            expired.headers.emplace_back("RspCode", "3");
            return expired;
        }
        // An unknown id from the client is not taken over; a fresh one is made and sent back by
        // Set-Cookie. A client that repeats its old cookie after an expired login comes through
        // here.
        if (sessionId.empty() || session == sessions_.end()) {
            sessionId = randomHex(16);
            ticket = randomTicket();
            sessions_[sessionId] = Session{ticket, false, now, ""};
            newSession = true;
        } else {
            ticket = session->second.ticket;
            session->second.lastSeen = now;
        }
    }

    InterfaceReply reply;
    if (!request.isXml) {
        reply = {1, messageCodeBody("other")};
    } else if (responder) {
        // Runs without the lock, so a responder may call responder() or signedInNumber() of this
        // service. It runs even when an override will replace its answer, so its side effects
        // still happen.
        reply = responder(request);
    } else {
        // A business code without demo data: the server refuses it politely.
        reply = {1, messageCodeBody("6014")};
    }

    const bool login = request.code == "291" || request.code == "74" || request.code == "5401";
    // An override of the login, even one that only adds a delay, keeps the session from being
    // signed in.
    if (login && reply.rspCode == 0 && !override) {
        std::lock_guard lock(mutex_);
        // Looked up again because the lock was released meanwhile and another request may have
        // removed the session.
        if (auto it = sessions_.find(sessionId); it != sessions_.end()) {
            it->second.signedIn = true;
            // Code 74 carries the number in TEL, the other two logins in TEL_NO.
            auto number = request.fields.find(request.code == "74" ? "TEL" : "TEL_NO");
            it->second.number = number != request.fields.end() ? number->second : "";
        }
    }

    HttpAnswer answer;
    std::string setCookie = newSession ? "JSESSIONID=" + sessionId + "; Path=/; HttpOnly" : "";
    if (override) {
        if (override->rspCode) {
            reply.rspCode = *override->rspCode;
            // A forced refusal gets its body from messageCode, while other forced codes keep the
            // responder's body. A body given in the override wins in either case.
            if (reply.rspCode == 1 && !override->body) {
                reply.body = messageCodeBody(override->messageCode);
            }
        }
        if (override->body) reply.body = *override->body;
        if (override->httpStatus) answer.status = *override->httpStatus;
        // Changes only the ticket sent out; the session keeps its own, so a token with a different
        // overridden ticket fails in signedInNumber.
        if (override->ticketId) ticket = *override->ticketId;
        // An empty setCookie drops the Set-Cookie header, even for a new session.
        if (override->setCookie) setCookie = *override->setCookie;
        answer.delay = override->delay;
        answer.gzip = override->gzip;
    }
    if (reply.rspCode != 0) answer.headers.emplace_back("RspCode", std::to_string(reply.rspCode));
    answer.headers.emplace_back("TicketID", std::to_string(ticket));
    if (!setCookie.empty()) answer.headers.emplace_back("Set-Cookie", setCookie);
    answer.body = std::move(reply.body);
    return answer;
}

// Does not touch lastSeen, so asking for the number does not extend the login, and an expired
// session is left for handle to remove.
std::string InterfaceService::signedInNumber(const std::string& token) {
    // "JSESSIONID=<id>;TicketID=<ticket>", read like a cookie header.
    const std::string sessionId = cookieValue(token, "JSESSIONID");
    const std::string ticket = cookieValue(token, "TicketID");
    if (sessionId.empty() || ticket.empty()) return {};
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || !it->second.signedIn) return {};
    // Compared as text, so a ticket that is no number simply does not match and needs no parsing.
    if (std::to_string(it->second.ticket) != ticket) return {};
    if (std::chrono::steady_clock::now() - it->second.lastSeen > loginIdle_) return {};
    return it->second.number;
}

}  // namespace standin
