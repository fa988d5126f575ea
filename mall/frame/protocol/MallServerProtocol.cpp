#include "mall/frame/protocol/MallServerProtocol.h"

#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"

#include <array>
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
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number() || value.is_boolean()) return value.dump();
    return {};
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

std::string mallPictureURL(std::string_view folder, std::string_view fileName) {
    if (!core::isPlainName(folder) || !core::isPlainName(fileName)) return {};
    return withoutTrailingSlash(core::Config::shared().string(core::Config::kMallAssetURL)) +
           "/pic/" + std::string(folder) + "/" + percentEncoded(fileName);
}

std::string mallLogoURL() {
    return withoutTrailingSlash(core::Config::shared().string(core::Config::kMallAssetURL)) +
           "/styles/default/images/jflogo.gif";
}

std::string mallShareURL(std::string_view wareId) {
    if (!core::isPlainName(wareId)) return {};
    return withoutTrailingSlash(core::Config::shared().string(core::Config::kMallWebURL)) +
           "/ware/" + percentEncoded(wareId) + ".html";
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
