#include "mall/frame/protocol/MallServerProtocol.h"

#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace mall::frame {

namespace {

std::string textMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::string() : mallText(*it);
}

std::string withoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string percentEncoded(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kBrands = {{
    {"0", "H"},
    {"1", "Q"},
    {"2", "R"},
}};

}  // namespace

std::string mallText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number() || value.is_boolean()) return value.dump();
    return {};
}

std::optional<double> mallNumber(const nlohmann::json& value) {
    // (`is_number_integer` holds for unsigned values too: they are told apart first.)
    double d = 0;
    if (value.is_number_unsigned()) {
        d = static_cast<double>(value.get<unsigned long long>());
    } else if (value.is_number_integer()) {
        d = static_cast<double>(value.get<long long>());
    } else if (value.is_number_float()) {
        d = value.get<double>();
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        char* end = nullptr;
        d = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<long long> mallInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(v);
    }
    if (value.is_number_integer()) return value.get<long long>();
    const auto d = mallNumber(value);
    // 2^63 as a double: every double below it in size converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (!d || !(*d > -kLimit && *d < kLimit)) return std::nullopt;
    return static_cast<long long>(*d);
}

long long mallIntegerMember(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    const auto it = record.find(key);
    return it == record.end() ? 0 : mallInteger(*it).value_or(0);
}

bool mallIsId(const nlohmann::json& value) {
    if (value.is_string()) {
        // A text of decimal digits alone is a number the server sent as a text; any other text
        // is an id of its own kind ("W0037").
        const std::string& text = value.get_ref<const std::string&>();
        long long whole = 0;
        const char* const end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, whole);
        return !(stop == end && error == std::errc::result_out_of_range);
    }
    if (value.is_number_unsigned())
        return value.get<unsigned long long>() <=
               static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (value.is_number_integer()) return true;
    if (value.is_number_float()) {
        // A number past the integers is read as a floating value and has lost its digits.
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        const double d = value.get<double>();
        return d > -kLimit && d < kLimit;
    }
    return false;
}

std::string mallIdText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (!value.is_number_float()) return {};
    const double d = value.get<double>();
    if (std::isfinite(d) && std::floor(d) == d) {
        // A whole number prints without exponent or fraction, however large.
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.0f", d);
        return digits;
    }
    return value.dump();
}

nlohmann::json mallIdMember(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return "";
    const auto it = record.find(key);
    return it != record.end() && mallIsId(*it) ? *it : nlohmann::json("");
}

core::Value mallIdValue(const nlohmann::json& id) {
    if (id.is_string()) return core::Value(id.get<std::string>());
    if (id.is_number_unsigned()) {
        // An id past the range of an integer keeps its digits as a text.
        const auto whole = mallInteger(id);
        return whole ? core::Value(*whole) : core::Value(mallIdText(id));
    }
    if (id.is_number_integer()) return core::Value(id.get<long long>());
    if (id.is_number_float()) return core::Value(id.get<double>());
    return {};
}

nlohmann::json mallIdJson(const core::Value& id) {
    if (id.isString()) return id.asString();
    if (id.isInteger()) return id.asInteger();
    if (id.isReal()) return id.asReal();
    return "";
}

MallUserInfo MallUserInfo::from(const nlohmann::json& record) {
    MallUserInfo info;
    if (!record.is_object()) return info;
    info.userScore = textMember(record, "userScore");
    info.mobileProvince = textMember(record, "mobileProvince");
    info.wareBrand = textMember(record, "wareBrand");
    info.userLevel = textMember(record, "userLevel");
    info.userStatus = textMember(record, "userStatus");
    return info;
}

MallAnswer MallAnswer::parse(std::string_view body) {
    MallAnswer answer;
    // Nesting is bounded before the library reads the text: past the bound it is no answer.
    if (!mallJsonDepthWithin(body)) return answer;
    nlohmann::json object = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return answer;
    answer.isJson = true;
    answer.isSuccess = textMember(object, "isSuccess");
    answer.isLogin = textMember(object, "isLogin");
    answer.isHasUserInfo = textMember(object, "isHasUserInfo");
    answer.retCode = textMember(object, "retCode");
    answer.msg = textMember(object, "msg");
    if (auto it = object.find("userInfo"); it != object.end()) answer.userInfo = std::move(*it);
    if (auto it = object.find("retInfo"); it != object.end()) answer.retInfo = std::move(*it);
    return answer;
}

std::optional<MallEndpoint> mallEndpointFor(std::string_view name, bool isAuthenticate,
                                            bool isLoginOK) {
    if (isMallPublicInterface(name)) return MallEndpoint::MallPlainEndpoint;
    if (isAuthenticate) return MallEndpoint::MallPlainEndpoint;
    if (isLoginOK) return MallEndpoint::MallSecureEndpoint;
    return std::nullopt;
}

std::string mallEndpointURL(MallEndpoint endpoint) {
    auto& config = core::Config::shared();
    const bool plain = endpoint == MallEndpoint::MallPlainEndpoint &&
                       config.boolean(core::Config::kMallUsePlainURL);
    const std::string base =
        config.string(plain ? core::Config::kMallPlainURL : core::Config::kMallURL);
    return withoutTrailingSlash(base) + kMallEndpointPath;
}

std::string mallPictureURL(std::string_view folder, std::string_view path,
                           std::string_view jpgSize) {
    if (!core::isPlainName(folder) || path.empty()) return {};
    // Every ".jpg" of the server's name takes the size ending first, so that the check and the
    // encoding below see the name that is asked for.
    std::string sized;
    for (size_t i = 0; i < path.size();) {
        if (path.compare(i, 4, ".jpg") == 0) {
            sized.append(jpgSize).append(".jpg");
            i += 4;
        } else {
            sized += path[i++];
        }
    }
    // A name may lie in a sub-folder of the picture folder ("a/b.jpg"); each of its segments
    // must be a plain name, so that nothing outside the folder can be asked for.
    std::string encoded;
    for (size_t start = 0;;) {
        const size_t slash = sized.find('/', start);
        const std::string_view segment = std::string_view(sized).substr(
            start, slash == std::string::npos ? slash : slash - start);
        if (!core::isPlainName(segment)) return {};
        if (start != 0) encoded += '/';
        encoded += percentEncoded(segment);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Advertisement pictures are served by the asset host, gift and brand pictures by the web host.
    const char* host = folder == "market" ? core::Config::kMallAssetURL : core::Config::kMallWebURL;
    return withoutTrailingSlash(core::Config::shared().string(host)) + "/pic/" +
           std::string(folder) + "/" + encoded;
}

std::string mallLogoURL() {
    return withoutTrailingSlash(core::Config::shared().string(core::Config::kMallAssetURL)) +
           "/styles/default/images/jflogo.gif";
}

std::string mallShareURL(const nlohmann::json& wareId) {
    const std::string id = mallIdText(wareId);
    if (!core::isPlainName(id)) return {};
    return withoutTrailingSlash(core::Config::shared().string(core::Config::kMallWebURL)) +
           "/ware/" + percentEncoded(id) + ".html";
}

std::string MallBrandCode(std::string_view brandNumber) {
    for (const auto& [number, letter] : kBrands) {
        if (number == brandNumber) return std::string(letter);
    }
    return {};
}

std::string mallBrandNumber(std::string_view brandLetter) {
    for (const auto& [number, letter] : kBrands) {
        if (letter == brandLetter) return std::string(number);
    }
    return {};
}

}  // namespace mall::frame
