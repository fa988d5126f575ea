// The points mall's wire format: the request bean (`MallRequestBean`, a JSON object posted as
// the single form field "paramdata"), the answer envelope (`MallAnswer`) with its user record
// (`MallUserInfo`), the two endpoints and the rule that picks one, and the brand numbers.
// A body that is not a JSON object is an answer without "retCode", never an exception.
// Thread rule: values and pure functions; the endpoint addresses read the configuration (which
// has its own lock), so everything here may be used from any thread.
#pragma once

#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "platform/core/Value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mall::frame {

using MallRequestBean = nlohmann::json;

inline constexpr const char* kMallVersion = "1.2.1";
inline constexpr const char* kMallPattern = "ios";

// The text of a JSON scalar as the screens read it: a text as it is, a number in decimal, a
// boolean as "true"/"false", anything else "".
std::string mallText(const nlohmann::json& value);

// A JSON number, or a text that begins with a number ("12", "12.5", "1e3"), as the server sends
// prices, points and counts; nothing for NaN, infinities, other kinds and texts without a
// number. `mallInteger` truncates, and gives nothing for a value outside the range of
// `long long`, so that no conversion is undefined.
std::optional<double> mallNumber(const nlohmann::json& value);
std::optional<long long> mallInteger(const nlohmann::json& value);
// A record's member read by `mallInteger`; 0 when `record` is no object, lacks the member or
// the member gives no integer.
long long mallIntegerMember(const nlohmann::json& record, const char* key);

// Ids of mall records ("wareId", "addressId", "wareBrandId", "bigKindId", and the entries of
// the list "wareIds"): the server sends them as JSON numbers or texts, and they go back to it
// exactly as received, in the text they came in. A number whose text the JSON writer would not
// give back ("1e3", written "1000.0"; "1.50"; "-0", written "0") is kept in the tree as its
// token after a NUL byte (a number-token id). The mark is read on ids only: the id readers
// below take it as that number and `mallBeanText` writes it back as the token, while
// `mallText` and `mallNumber` read every text as it is. A text id that itself begins with a
// NUL byte is no id.
inline constexpr char kMallNumberTokenMark = '\0';
// Whether `key` names a record's id; whether it names a list of ids.
bool mallIsIdKey(std::string_view key);
bool mallIsIdListKey(std::string_view key);
// The text of member `key` of `record` as a screen shows or sends it: an id member's number
// token as it came, any other member by `mallText`; "" when `record` has no such member.
std::string mallMemberText(const nlohmann::json& record, std::string_view key);
// Whether `value` is an id: a text or a number that goes back unchanged. A number or a text of
// decimal digits that no 64-bit integer holds (2^63 and more, below -2^63) is none: as a JSON
// number it could only go back rounded or as a text, so such a record is out of shape.
bool mallIsId(const nlohmann::json& value);
// The text form of an id, by which ids are compared and printed: a text as it is, a whole
// number in plain decimal digits (also when it came as a floating value, 1e3 giving "1000"),
// another number in its shortest JSON form; "" for anything that is not an id.
std::string mallIdText(const nlohmann::json& value);
// The id member `key` of `record` as it is to be sent back: the text or number as received,
// "" when the record has no such id.
nlohmann::json mallIdMember(const nlohmann::json& record, const char* key);
// An id kept in a `core::Value` record (a gift record handed to the gift page) and back, the
// kind unchanged: a whole number stays an integer, another number a real, a text a text.
core::Value mallIdValue(const nlohmann::json& id);
nlohmann::json mallIdJson(const core::Value& id);

// The JSON text of a request bean: as `dump()` writes it, but an id member (a member named by
// `mallIsIdKey`, or an entry of a list named by `mallIsIdListKey`) holding a number-token id is
// written as that token, so the id goes back in the text it came in.
std::string mallBeanText(const nlohmann::json& bean);

// Frees `tree` (null after) without allocating: children before their containers, so that the
// library's own release, which gathers the children of a container in a list, never runs on a
// container that still has any. Recursion follows the nesting, which the pre-scan bounds for
// answers; past twice that bound the library's release takes over. Never throws.
void mallFreeTree(nlohmann::json& tree) noexcept;

// The user's mall record ("retInfo" of "hqyhxx", "userInfo" of other answers).
struct MallUserInfo {
    std::string userScore;
    std::string mobileProvince;
    std::string wareBrand;
    std::string userLevel;
    std::string userStatus;

    static MallUserInfo from(const nlohmann::json& record);
};

// One answer of the mall server.
struct MallAnswer {
    bool isJson = false;  // the body was a JSON object
    std::string isSuccess;
    std::string isLogin;
    std::string isHasUserInfo;
    nlohmann::json userInfo;  // null when absent
    nlohmann::json retInfo;   // object, array or text by interface; null when absent
    std::string retCode;
    std::string msg;

    // Reads a body (UTF-8 text); anything but a JSON object, one nested deeper than
    // `kMallMaxJsonDepth` or holding more than `kMallMaxJsonValues` values, gives an answer with
    // no members; so does a read that runs out of memory, whose partial tree is freed without
    // allocating. Never throws.
    static MallAnswer parse(std::string_view body) noexcept;
    // Test seam: the read of the `n`-th value of the next trees built fails as an allocation
    // can (0: none). Any thread.
    static void setBuildFailureForTesting(std::size_t n);
    bool succeeded() const { return isSuccess == "1"; }
    bool loggedIn() const { return isLogin == "ok"; }
    bool hasUserInfo() const { return isHasUserInfo == "1"; }
};

// The mall's request format in one place: the single form field that carries a bean's JSON
// text, the one path of both endpoints, and the envelope read back.
struct MallServerProtocol {
    static constexpr const char* formField = kMallFormField;
    static constexpr const char* endpointPath = kMallEndpointPath;
    // The fields of the URL-encoded form body of one request.
    static std::vector<std::pair<std::string, std::string>> form(const std::string& beanJson) {
        return {{kMallFormField, beanJson}};
    }
    static MallAnswer answer(std::string_view body) { return MallAnswer::parse(body); }
};

enum class MallEndpoint { MallPlainEndpoint, MallSecureEndpoint };

// The endpoint rule: a public name goes to the plain endpoint; a login-bound name goes to the
// plain endpoint once the server confirmed the user, to the secure endpoint while a hand-over
// waits for confirmation, and nowhere (nullopt: the screen is asked to log in) without a login.
std::optional<MallEndpoint> mallEndpointFor(std::string_view name, bool isAuthenticate,
                                            bool isLoginOK);

// Where a request for `endpoint` is posted. Every mall request carries the main session's
// token, so both endpoints are sent over verified TLS to "MallURL"; only with
// "MallUsePlainURL" set does the plain endpoint go to "MallPlainURL".
std::string mallEndpointURL(MallEndpoint endpoint);

// The one builder of mall picture addresses: folder "ware" or "brand" on the mall's web host
// ("MallWebURL"), "market" (advertisements) on its asset host ("MallAssetURL"), then the path
// the server gives, every ".jpg" in it replaced by `jpgSize` + ".jpg" (e.g. "_110"). The path
// may name a sub-folder ("a/b.jpg"); each segment must be a plain name (no "", ".", "..", "\\"
// or NUL) and is percent-encoded. "" when the path is empty or not sound: the picture is absent.
std::string mallPictureURL(std::string_view folder, std::string_view path,
                           std::string_view jpgSize = {});
// The mall's logo on its web host.
std::string mallLogoURL();
// The share link of a gift on the mall's web site ("MallWebURL"), the id in its text form
// (`mallIdText`); "" for an id that is not a plain name.
std::string mallShareURL(const nlohmann::json& wareId);

// The brand number of a user and the letter of that brand in gift records:
// "0" "H", "1" "Q", "2" "R". Unknown values give "".
std::string MallBrandCode(std::string_view brandNumber);
std::string mallBrandNumber(std::string_view brandLetter);

}  // namespace mall::frame
