/*
 * Decides what the web screens do with an address a page wants to follow, and builds the scripts
 * and addresses they use; the functions work on their arguments and keep no state. A bridge
 * address goes through parseBridgeMessage, then on to specialZoneNavigation or guideMessage. An
 * answer is built as JSON and then escaped a second time by invokeScript for the script string.
 * schemeOf, hostOf and queryParameters take addresses apart for the host check and the sign-in
 * redirect. Input that can't be read mostly yields an empty result or the default decision.
 */
#include "content/web/WebRules.h"

#include "DataFlow/ParserDataFields.h"
#include "platform/core/Numbers.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace content::web {
namespace {

constexpr std::string_view kBridgeScheme = "mobilefunc";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Keeps empty parts, so n separators give n + 1 parts: "a::b" gives "a", "" and "b", and empty
// text gives one empty part. parseBridgeMessage relies on this for its field positions.
std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The function character goes in without quotes, so CODE is a JSON number and callers have to pass
// a digit. Only the values are escaped; the names have to be plain literals. Function '4' with
// token abc gives {"RESULT":"ok","CODE":4,"TOKEN":"abc"}.
std::string answerObject(char function,
                         std::initializer_list<std::pair<const char*, std::string>> members) {
    std::string json = "{\"RESULT\":\"ok\",\"CODE\":";
    json += function;
    for (const auto& [name, value] : members) {
        json += ",\"";
        json += name;
        json += "\":\"";
        json += jsonEscaped(value);
        json += '"';
    }
    json += '}';
    return json;
}

}  // namespace

// Fails as a whole on a cut or non-hex escape, or on a result that isn't valid UTF-8. "%41b" gives
// "Ab" and "%4" gives nothing. A '+' stays a '+'.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!dataflow::fields::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string percentEncode(std::string_view text) {
    return net::percentEncoded(text);
}

// For a repeated name emplace keeps the first value, so "?a=1&a=2#x" gives a = 1. A name without
// '=' gets an empty value, and text that can't be decoded is kept as it stands.
std::map<std::string, std::string> queryParameters(std::string_view url) {
    std::map<std::string, std::string> out;
    const std::size_t q = url.find('?');
    if (q == std::string_view::npos) return out;
    std::string_view query = url.substr(q + 1);
    if (const std::size_t hash = query.find('#'); hash != std::string_view::npos)
        query = query.substr(0, hash);
    for (const std::string& pair : split(query, '&')) {
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string rawName = pair.substr(0, eq);
        const std::string rawValue = eq == std::string::npos ? "" : pair.substr(eq + 1);
        const std::string name = percentDecode(rawName).value_or(rawName);
        out.emplace(name, percentDecode(rawValue).value_or(rawValue));
    }
    return out;
}

std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view scheme = url.substr(0, colon);
    for (const char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    return lower(scheme);
}

std::string hostOf(std::string_view url) {
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    // An IPv6 host has colons of its own, so it ends at the bracket: "[::1]:80" gives "::1".
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        return lower(rest.substr(1, close - 1));
    }
    return lower(rest.substr(0, rest.find(':')));
}

bool isLoadablePageURL(std::string_view url) {
    const std::string scheme = schemeOf(url);
    return (scheme == "http" || scheme == "https") && !hostOf(url).empty();
}

std::string viewportScript(double width) {
    return "document.getElementsByName(\"viewport\")[0].content = \"width=" +
           core::numbers::fixed(width, 6) +
           ", initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no\"";
}

std::string transparentBackgroundScript() {
    return "document.body.style.background-color= transparent";
}

std::string startMessageScript() {
    return invokeScript("{\"CODE\":0,\"BUSINESSNAME\":\"initJS\",\"OSTYPE\":\"ios\"}");
}

// The JSON sits in a single-quoted script string, so its backslashes are doubled once more: a
// value a"b is a\"b in the JSON and a\\"b in the script, which the page's engine reads back as the
// JSON.
std::string invokeScript(std::string_view json) {
    return "mobileInvoke('" + scriptStringEscaped(json) + "');";
}

std::string jsonEscaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else if (c == 0xE2 && i + 2 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    // U+2028 and U+2029 are the bytes E2 80 A8 and E2 80 A9; older script engines
                    // end a string literal at them. Two further bytes are skipped, since the
                    // escape stands for all three.
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string scriptStringEscaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\'') {
            out += "\\'";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "<\\/";
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Needs at least three fields between colons and a filled second one, whose first character is the
// function: "mobilefunc:a:3:b" gives '3'. The payload is decoded before the split, so an encoded
// %3A separates fields too.
std::optional<BridgeMessage> parseBridgeMessage(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(0, colon) != kBridgeScheme)
        return std::nullopt;
    const std::string_view payload = url.substr(colon + 1);
    if (payload.empty()) return std::nullopt;
    const auto text = percentDecode(payload);
    if (!text) return std::nullopt;
    BridgeMessage message;
    message.fields = split(*text, ':');
    if (message.fields.size() < 3 || message.fields[1].empty()) return std::nullopt;
    message.function = message.fields[1][0];
    return message;
}

std::optional<std::string> bridgeAnswer(char function, const BridgeFacts& facts) {
    switch (function) {
        case '1':
            return answerObject(function,
                                {{"APPVERSIONCODE", facts.appVersion}, {"OSTYPE", "ios"}});
        case '2': {
            const std::string size = core::numbers::fixed(facts.screenWidth, 0) + "*" +
                                     core::numbers::fixed(facts.screenHeight, 0);
            return answerObject(function,
                                {{"RESLOUTION", size}, {"SYSVERSION", facts.systemVersion}});
        }
        case '3':
            return answerObject(function, {{"USERPHONENUM", facts.phoneNumber},
                                           {"USERLOGINSTATE", facts.loginState}});
        case '4':
            return answerObject(function, {{"TOKEN", facts.token}});
        default:
            return std::nullopt;
    }
}

// Takes only http and https pages. An entry with "://" has to match scheme and host; a bare one
// matches the host under either scheme. Hosts are compared whole, so "a.b" doesn't cover "x.a.b",
// and as hostOf drops the port, a bare entry has to be written without one. An empty list matches
// nothing.
bool isBridgeHost(std::string_view pageURL, std::string_view hostList) {
    const std::string scheme = schemeOf(pageURL), host = hostOf(pageURL);
    if (host.empty() || (scheme != "http" && scheme != "https")) return false;
    for (const std::string& raw : split(hostList, ',')) {
        const std::string_view entry = trimmed(raw);
        if (entry.empty()) continue;
        if (entry.find("://") != std::string_view::npos) {
            if (schemeOf(entry) == scheme && hostOf(entry) == host) return true;
        } else if (lower(entry) == host) {
            return true;
        }
    }
    return false;
}

// A bridge message from a page outside the list gets the same default decision as an ordinary
// link. Answers set allow to false, so the web view stays on the page that asked; '5' and '6'
// leave allow at its default.
BridgeDecision specialZoneNavigation(std::string_view url, std::string_view pageURL,
                                     std::string_view hostList, const BridgeFacts& facts) {
    BridgeDecision decision;
    const auto message = parseBridgeMessage(url);
    if (!message || !isBridgeHost(pageURL, hostList)) return decision;
    if (auto answer = bridgeAnswer(message->function, facts)) {
        decision.action = BridgeDecision::Action::Answer;
        decision.allow = false;
        decision.script = invokeScript(*answer);
    } else if (message->function == '5') {
        decision.action = BridgeDecision::Action::SignOut;
    } else if (message->function == '6') {
        decision.action = BridgeDecision::Action::Close;
    }
    return decision;
}

// Row 9 with 10 held of 25 asks for more; row 24 with 25 held doesn't, as held has reached total.
// With nothing held no row can ask.
bool shouldRequestNextPage(int row, int held, int total, bool requestRunning) {
    return !requestRunning && held > 0 && row == held - 1 && held < total;
}

std::optional<GuideMessage> guideMessage(std::string_view url) {
    const auto message = parseBridgeMessage(url);
    if (!message) return std::nullopt;
    GuideMessage guide;
    guide.showHall = message->function == '0';
    const std::string& third = message->fields[2];
    const std::size_t end = third.find("\"}");
    if (end != std::string::npos && end > 0) {
        // The title lies between the first character and the closing "}: for "Guide"} end is 6 and
        // first is 1, which leaves Guide. The first character may be a quote of several bytes, so
        // its whole UTF-8 sequence is dropped; if nothing is left before end, the title is empty.
        const std::size_t first = sequenceLength(static_cast<unsigned char>(third[0]));
        guide.title = end > first ? third.substr(first, end - first) : std::string();
    }
    return guide;
}

GuideLinkDecision guideLinkRule(std::string_view url, bool linkTapped) {
    using Kind = GuideLinkDecision::Kind;
    const std::string scheme = schemeOf(url);
    if (scheme == "https" || scheme == "mailto") {
        if (linkTapped) return {Kind::OpenInSystemOrAllow, std::string(url)};
        return {};
    }
    if (!linkTapped) return {};
    if (url.find("www") == std::string_view::npos && url.find("wap") == std::string_view::npos)
        return {};
    std::string_view kept = url;
    const std::string upper = lower(url);
    if (const std::size_t quote = upper.find("%e2%80%9c"); quote != std::string::npos)
        kept = url.substr(0, quote);
    if (kept.size() < 2) return {};
    std::string target(kept);
    if (!startsWith(target, "http://")) target = "http://" + target;
    return {Kind::OpenInSystemAndRefuse, target};
}

// Since forcelogin comes first, only its separator depends on a '?' already being there; each
// further pair takes '&'. "/a" with x = 1 gives "/a?forcelogin=true&x=1". Params that aren't a
// dictionary add nothing.
std::string authorizationAddress(std::string_view authorizeURL, const core::Value& params) {
    std::string out(authorizeURL);
    out += out.find('?') == std::string::npos ? '?' : '&';
    out += "forcelogin=true";
    if (params.isDictionary()) {
        for (const auto& [name, value] : params.asDictionary()) {
            out += '&';
            out += percentEncode(name);
            out += '=';
            out += percentEncode(value.toString());
        }
    }
    return out;
}

// Keeps the text up to the end of the marker, or failing that up to the last slash:
// "/2/oauth2/authorize" gives "/2/oauth2/". Text without a slash comes back whole.
std::string oauthBaseAddress(std::string_view authorizeURL) {
    constexpr std::string_view marker = "/2/oauth2/";
    if (const std::size_t at = authorizeURL.find(marker); at != std::string_view::npos)
        return std::string(authorizeURL.substr(0, at + marker.size()));
    const std::size_t slash = authorizeURL.rfind('/');
    return std::string(slash == std::string_view::npos ? authorizeURL
                                                       : authorizeURL.substr(0, slash + 1));
}

RedirectDecision authorizationRedirect(std::string_view url, std::string_view redirectURI,
                                       std::string_view oauthBase) {
    using Kind = RedirectDecision::Kind;
    RedirectDecision decision;
    // Without a return address every navigation belongs to the authorisation site.
    if (redirectURI.empty()) return decision;
    // A redirectURI that isn't a full address may arrive appended to the base, so both forms
    // count, each matched as a prefix.
    const std::string viaBase = std::string(oauthBase) + std::string(redirectURI);
    if (!startsWith(url, redirectURI) && !startsWith(url, viaBase)) return decision;
    const auto query = queryParameters(url);
    // Looked at before code, so an address that carries both ends as an error. The dictionary gets
    // just those of the four keys that the address has.
    if (query.count("error_code") != 0) {
        decision.kind = Kind::Error;
        core::Value error = core::Value::dictionary();
        for (const char* key : {"error", "error_uri", "error_code", "error_description"})
            if (auto it = query.find(key); it != query.end()) error.set(key, it->second);
        decision.error = std::move(error);
    } else if (auto it = query.find("code"); it != query.end()) {
        decision.kind = Kind::Code;
        decision.code = it->second;
    } else {
        decision.kind = Kind::Refuse;
    }
    return decision;
}

}  // namespace content::web
