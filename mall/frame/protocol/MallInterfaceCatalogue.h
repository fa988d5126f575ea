// The mall server's interface catalogue: every interface name the mall sends as "busicode",
// whether it needs a login, and the members a screen adds to the request bean besides the five
// common ones, with the JSON kind of each value. The request builders of the mall screens and
// the stand-in mall server read this one table, so both sides agree on names, keys and kinds.
// Header-only on the standard library and nlohmann-json, so that the stand-in can use it.
// Thread rule: constant data; use from any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace mall::frame {

// `Id`: a record's id, a text or a number, sent back as the server gave it; `IdArray` a list of
// them. `Array` is a list of texts.
enum class MallValueKind { Text, Number, Boolean, Array, Id, IdArray };
enum class MallAccess { Public, LoginBound };

struct MallMember {
    std::string_view key;
    MallValueKind kind = MallValueKind::Text;
    bool required = true;  // false: sent only in some cases (by the screen's state)
};

struct MallInterface {
    std::string_view name;
    MallAccess access;
    std::span<const MallMember> members;
};

namespace catalogue_detail {

using K = MallValueKind;

#define MALL_GIFT_LIST_MEMBERS                                                  \
    {"mobileProvince", K::Text}, {"sortColumn", K::Text}, {"sortWay", K::Text}, \
        {"pageNum", K::Number}, {                                               \
        "pageNo", K::Number                                                     \
    }

inline constexpr MallMember kCategoryTree[] = {{"kindParentId", K::Text}};
inline constexpr MallMember kRanking[] = {{"topType", K::Number}, {"ioffset", K::Number}};
inline constexpr MallMember kSearch[] = {
    {"wareName", K::Text}, {"wareBrand", K::Text}, {"valueLevel", K::Text}, MALL_GIFT_LIST_MEMBERS};
inline constexpr MallMember kSmallKind[] = {{"smallKindId", K::Text}, MALL_GIFT_LIST_MEMBERS};
inline constexpr MallMember kBrandGifts[] = {{"wareBrandId", K::Text}, MALL_GIFT_LIST_MEMBERS};
inline constexpr MallMember kAffordable[] = {
    {"userScore", K::Text}, {"wareBrand", K::Text}, MALL_GIFT_LIST_MEMBERS};
inline constexpr MallMember kLocal[] = {MALL_GIFT_LIST_MEMBERS};
inline constexpr MallMember kGiftDetail[] = {{"wareId", K::Id},
                                             {"switchPara", K::Number},
                                             {"userLevel", K::Text, false},
                                             {"mobilePhone", K::Text, false},
                                             {"mobileProvince", K::Text, false}};
inline constexpr MallMember kDeliveryFee[] = {{"wareId", K::Id},
                                              {"provinceCode", K::Text},
                                              {"cityCode", K::Text},
                                              {"districtCode", K::Text}};
inline constexpr MallMember kPreCheck[] = {{"wareId", K::Id},
                                           {"amount", K::Number},
                                           {"wareBrand", K::Text},
                                           {"userScore", K::Number},
                                           {"mobileProvince", K::Text}};
inline constexpr MallMember kAddFavourite[] = {{"wareId", K::Id},
                                               {"mobileProvince", K::Text},
                                               {"mobileBrand", K::Text},
                                               {"wareSupportBrand", K::Array}};
inline constexpr MallMember kFavourites[] = {{"pageNum", K::Number}, {"pageNo", K::Number}};
inline constexpr MallMember kDeleteFavourites[] = {{"wareIds", K::IdArray}};
// "addressId" and "deliverTime" go with a physical gift only; the server asks for them there.
inline constexpr MallMember kPlaceOrder[] = {
    {"wareId", K::Id},      {"amount", K::Text},     {"addressId", K::Id, false},
    {"wareBrand", K::Text}, {"userScore", K::Text},  {"deliverTime", K::Text, false},
    {"province", K::Text},  {"sessionKey", K::Text}, {"confirmCode", K::Text},
    {"userLevel", K::Text}};
inline constexpr MallMember kOrders[] = {{"timePrior", K::Text}};
inline constexpr MallMember kOrder[] = {{"ordSeq", K::Text}};
inline constexpr MallMember kAddAddress[] = {
    {"isDefaultAddr", K::Boolean}, {"province", K::Text},        {"receiverTel", K::Text},
    {"receiverName", K::Text},     {"receiverAddress", K::Text}, {"postCode", K::Text},
    {"receiverPostCode", K::Text}, {"provinceCode", K::Text},    {"cityCode", K::Text},
    {"districtCode", K::Text}};
inline constexpr MallMember kChangeAddress[] = {
    {"addressId", K::Id},     {"isDefaultAddr", K::Boolean}, {"province", K::Text},
    {"receiverTel", K::Text}, {"receiverName", K::Text},     {"receiverAddress", K::Text},
    {"postCode", K::Text},    {"provinceCode", K::Text},     {"cityCode", K::Text},
    {"districtCode", K::Text}};
inline constexpr MallMember kAddressId[] = {{"addressId", K::Id}};

#undef MALL_GIFT_LIST_MEMBERS

constexpr std::span<const MallMember> none() {
    return {};
}

}  // namespace catalogue_detail

// The form field that carries the bean and the one path of both endpoints.
inline constexpr const char* kMallFormField = "paramdata";
inline constexpr const char* kMallEndpointPath = "/mPhoneServer/httpReceiver";

// The five members every bean carries (all text).
inline constexpr std::array<std::string_view, 5> kMallCommonMembers = {
    "userMobile", "version", "pattern", "busicode", "token"};

// The interface names that never need a login, in the order the endpoint rule tests them.
inline constexpr std::array<std::string_view, 15> MallPublicInterfaces = {
    "lpssjk", "lpxlcxlpjk", "lpph",      "lppptj", "lpdllb", "lpzllb", "lpxllb", "lpxqym",
    "lptj",   "lpdzxlcqjk", "lpzxlcxjk", "lppplb", "fskmjk", "yfcx",   "sygg"};

// The thirty interface names of the mall server.
inline constexpr std::array<MallInterface, 30> kMallInterfaceCatalogue = [] {
    using namespace catalogue_detail;
    constexpr auto P = MallAccess::Public;
    constexpr auto L = MallAccess::LoginBound;
    return std::array<MallInterface, 30>{{
        // Browsing.
        {"hqyhxx", L, none()},
        {"sygg", P, none()},
        {"lptj", P, none()},
        {"lpdzxlcqjk", P, kCategoryTree},
        {"lppptj", P, none()},
        {"lpph", P, kRanking},
        {"lpssjk", P, kSearch},
        {"lpxlcxlpjk", P, kSmallKind},
        {"lppplb", P, kBrandGifts},
        {"wndhlp", L, kAffordable},
        {"bdlp", L, kLocal},
        // Gift detail and favourites.
        {"lpxqym", P, kGiftDetail},
        {"yfcx", P, kDeliveryFee},
        {"zjdh", L, kPreCheck},
        {"tjsc", L, kAddFavourite},
        {"sclb", L, kFavourites},
        {"scsclp", L, kDeleteFavourites},
        // Orders and addresses.
        {"fsdxqrm", L, none()},
        {"ddqr", L, kPlaceOrder},
        {"ddcx", L, kOrders},
        {"ddxq", L, kOrder},
        {"fskmjk", P, kOrder},
        {"cxshdz", L, none()},
        {"tjshdz", L, kAddAddress},
        {"xgshdz", L, kChangeAddress},
        {"scshdz", L, kAddressId},
        // Public names that no screen sends; they keep their place in the public list.
        {"lpdllb", P, none()},
        {"lpzllb", P, none()},
        {"lpxllb", P, none()},
        {"lpzxlcxjk", P, none()},
    }};
}();

// The catalogue entry of `name`, or null for a name the mall does not know.
inline const MallInterface* findMallInterface(std::string_view name) {
    for (const auto& entry : kMallInterfaceCatalogue) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

inline bool isMallPublicInterface(std::string_view name) {
    for (auto publicName : MallPublicInterfaces) {
        if (publicName == name) return true;
    }
    return false;
}

template <class Json>
bool mallValueHasKind(const Json& value, MallValueKind kind) {
    switch (kind) {
        case MallValueKind::Text:
            return value.is_string();
        case MallValueKind::Number:
            return value.is_number();
        case MallValueKind::Boolean:
            return value.is_boolean();
        case MallValueKind::Id:
            return value.is_string() || value.is_number();
        case MallValueKind::Array:
        case MallValueKind::IdArray:
            if (!value.is_array()) return false;
            for (const auto& item : value) {
                const bool id = kind == MallValueKind::IdArray && item.is_number();
                if (!item.is_string() && !id) return false;
            }
            return true;
    }
    return false;
}

// What is wrong with a request bean by the catalogue: "" when it is sound; otherwise the first
// fault found (an unknown "busicode", a missing, unknown or mistyped member).
// Works on any nlohmann-json type (plain or ordered).
template <class Json>
std::string mallBeanProblem(const Json& bean) {
    if (!bean.is_object()) return "not an object";
    for (auto key : kMallCommonMembers) {
        auto it = bean.find(std::string(key));
        if (it == bean.end()) return "missing " + std::string(key);
        if (!it->is_string()) return "not text: " + std::string(key);
    }
    const MallInterface* entry = findMallInterface(bean["busicode"].template get<std::string>());
    if (entry == nullptr) return "unknown busicode " + bean["busicode"].template get<std::string>();
    for (const auto& member : entry->members) {
        auto it = bean.find(std::string(member.key));
        if (it == bean.end()) {
            if (member.required) return "missing " + std::string(member.key);
            continue;
        }
        if (!mallValueHasKind(*it, member.kind)) return "wrong kind: " + std::string(member.key);
    }
    for (const auto& [key, value] : bean.items()) {
        bool known = false;
        for (auto common : kMallCommonMembers) known = known || common == key;
        for (const auto& member : entry->members) known = known || member.key == key;
        if (!known) return "unknown member " + key;
    }
    return {};
}

}  // namespace mall::frame
