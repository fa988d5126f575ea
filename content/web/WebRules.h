// WebRules: the decisions of the client's web pages, as pure functions that need no web view:
// - the web bridge of the special zone's pages: a page asks by navigating to
//   "mobilefunc:<payload>" (the payload percent-escaped UTF-8, cut at ":" into at least three
//   fields, the function number being the first character of the second field) and the client
//   answers with the script "mobileInvoke('<JSON>');". Only pages of the configured operator
//   hosts are answered; every value is JSON-escaped and the JSON text escaped again for the
//   single-quoted script string;
// - the service guide's messages (title, hall button) and its rules for links;
// - the microblog authorisation page's address and its rule for the return to the redirect
//   address;
// - the viewport script, the start message, and the URL query and percent helpers they share.
// Thread rule: every function is pure and may be called from any thread.
#pragma once

#include "platform/core/Value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content::web {

// ---- URL helpers ----

// Percent-unescapes `text`; nullopt when an escape is malformed ("%" not followed by two hex
// digits) or the result is not valid UTF-8. "+" stays a plus.
std::optional<std::string> percentDecode(std::string_view text);
// Percent-escapes every byte except the unreserved characters (letters, digits, "-._~").
std::string percentEncode(std::string_view text);
// The query pairs of `url` (after "?", up to "#"), values unescaped (kept as they stand when
// their escapes are malformed); the first of two equal names wins.
std::map<std::string, std::string> queryParameters(std::string_view url);
// The scheme of `url` in lower case ("" when there is none).
std::string schemeOf(std::string_view url);
// The host of `url` in lower case, without user, port or brackets ("" when there is none).
std::string hostOf(std::string_view url);
// Whether the address may be loaded by a page of ours: http or https.
bool isLoadablePageURL(std::string_view url);

// ---- Scripts ----

// The script that fits the page to the web view's width ("width=%f").
std::string viewportScript(double width);
// The script that makes the page's background transparent.
std::string transparentBackgroundScript();
// The start message sent after every completed load.
std::string startMessageScript();
// "mobileInvoke('<json>');" with `json` escaped for a single-quoted script string.
std::string invokeScript(std::string_view json);
// `text` as a JSON string's content (without the quotes).
std::string jsonEscaped(std::string_view text);
// `text` as the content of a single-quoted script string: backslash, quote, line ends
// (also U+2028 and U+2029) and "</" are escaped.
std::string scriptStringEscaped(std::string_view text);

// ---- The bridge message ----

struct BridgeMessage {
    // The unescaped payload's fields (at least three).
    std::vector<std::string> fields;
    // The first character of the second field.
    char function = 0;
};

// The message of a "mobilefunc:" address, or nullopt when `url` is not one: another scheme,
// no payload, malformed escapes, fewer than three fields or an empty second field.
std::optional<BridgeMessage> parseBridgeMessage(std::string_view url);

// ---- The special zone's bridge ----

// What the client tells a page about itself.
struct BridgeFacts {
    std::string appVersion;
    // The main screen's width and height ("%.0f*%.0f").
    double screenWidth = 0, screenHeight = 0;
    std::string systemVersion;
    std::string phoneNumber;
    // "0" signed in, "1" guest.
    std::string loginState;
    std::string token;
};

// The JSON answer of functions 1 to 4 (nullopt for every other function).
std::optional<std::string> bridgeAnswer(char function, const BridgeFacts& facts);

// Whether `pageURL` (the page's main document) is on `hostList`: comma-separated entries,
// each "host" (http or https) or "scheme://host"; hosts compare without case and port.
bool isBridgeHost(std::string_view pageURL, std::string_view hostList);

struct BridgeDecision {
    enum class Action { None, Answer, SignOut, Close };
    Action action = Action::None;
    // Whether the web view may follow the navigation.
    bool allow = true;
    // The script to run in the page (Answer only).
    std::string script;
};

// The special zone page's rule for a navigation to `url` while `pageURL` is shown.
BridgeDecision specialZoneNavigation(std::string_view url, std::string_view pageURL,
                                     std::string_view hostList, const BridgeFacts& facts);

// Whether the list asks for its next page when the cell of `row` is shown.
bool shouldRequestNextPage(int row, int held, int total, bool requestRunning);

// ---- The service guide ----

struct GuideMessage {
    // The page's title, when the message names one.
    std::optional<std::string> title;
    // Whether the hall button is shown (the second field begins with "0").
    bool showHall = false;
};

// The guide's message in a "mobilefunc:" address (nullopt when it is not one).
std::optional<GuideMessage> guideMessage(std::string_view url);

struct GuideLinkDecision {
    enum class Kind {
        // Follow it in the guide.
        Allow,
        // Hand `url` to the system; follow it in the guide only when the system could not.
        OpenInSystemOrAllow,
        // Hand `url` to the system and stay.
        OpenInSystemAndRefuse,
    };
    Kind kind = Kind::Allow;
    std::string url;
};

GuideLinkDecision guideLinkRule(std::string_view url, bool linkTapped);

// ---- The microblog authorisation page ----

// `authorizeURL` with "forcelogin=true" and every entry of `params` appended as a query pair.
std::string authorizationAddress(std::string_view authorizeURL, const core::Value& params);
// The authorisation address up to and including "/2/oauth2/" (or up to its last "/").
std::string oauthBaseAddress(std::string_view authorizeURL);

struct RedirectDecision {
    enum class Kind {
        // Not the return address: follow it.
        Allow,
        // Refused: hand the code to the kit and close.
        Code,
        // Refused: hand the error dictionary to the kit and stay.
        Error,
        // Refused: nothing else.
        Refuse,
    };
    Kind kind = Kind::Allow;
    std::string code;
    core::Value error;
};

RedirectDecision authorizationRedirect(std::string_view url, std::string_view redirectURI,
                                       std::string_view oauthBase);

}  // namespace content::web
