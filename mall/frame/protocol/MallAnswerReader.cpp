#include "mall/frame/protocol/MallAnswerReader.h"

#include "mall/frame/protocol/MallServerProtocol.h"

#include <cstring>
#include <optional>
#include <span>

namespace mall::frame {

namespace {

// The JSON kind a member must have. `Text` is a JSON string: a number or null where the screen
// shows a name or a telephone number is a broken record, not data. `Id` is a record's id, a
// text or a number as the server sends it (see `mallIsId`). `FilledText` is a string that is
// not empty (a placed order's number).
enum class MemberKind { Text, Id, FilledText };

struct MemberRule {
    const char* key;
    MemberKind kind;
};

// Where the records of a payload stand.
enum class PayloadForm {
    Record,        // "retInfo" is the record
    List,          // "retInfo" is the list of records
    ListOrHolder,  // the list, or a record holding it under `listKey`
};

struct PayloadShape {
    std::string_view busicode;
    PayloadForm form;
    std::span<const MemberRule> members;  // of the record, or of every row
    std::size_t maxRows = kMallMaxListRows;
    bool pagedByRequest = false;  // at most the bean's "pageNum" rows
    const char* listKey = nullptr;
    // A list member of the record and its most entries.
    const char* boundedKey = nullptr;
    std::size_t boundedRows = 0;
};

constexpr MemberRule kGiftRow[] = {{"wareId", MemberKind::Id}, {"wareName", MemberKind::Text}};
constexpr MemberRule kBrandRow[] = {{"wareBrandId", MemberKind::Id},
                                    {"wareBrandName", MemberKind::Text}};
constexpr MemberRule kCategoryRow[] = {{"bigKindId", MemberKind::Id},
                                       {"bigKindName", MemberKind::Text}};
constexpr MemberRule kOrderRow[] = {{"ordSeq", MemberKind::Text}};
constexpr MemberRule kAddressRow[] = {{"addressId", MemberKind::Id},
                                      {"receiverName", MemberKind::Text},
                                      {"receiverTel", MemberKind::Text},
                                      {"receiverAddress", MemberKind::Text}};
constexpr MemberRule kPlacedOrder[] = {{"ordSeq", MemberKind::FilledText}};

constexpr PayloadShape kShapes[] = {
    // Gift lists: a page of the size asked for.
    {"lpssjk", PayloadForm::ListOrHolder, kGiftRow, 0, true, "wareInfoDTOList"},
    {"lpxlcxlpjk", PayloadForm::ListOrHolder, kGiftRow, 0, true, "wareInfoDTOList"},
    {"lppplb", PayloadForm::ListOrHolder, kGiftRow, 0, true, "wareInfoDTOList"},
    {"wndhlp", PayloadForm::ListOrHolder, kGiftRow, 0, true, "wareInfoDTOList"},
    {"bdlp", PayloadForm::ListOrHolder, kGiftRow, 0, true, "wareInfoDTOList"},
    {"sclb", PayloadForm::List, kGiftRow, 0, true},
    // The ranking's pages hold twenty gifts.
    {"lpph", PayloadForm::List, kGiftRow, 20},
    {"lptj", PayloadForm::List, kGiftRow},
    {"lppptj", PayloadForm::List, kBrandRow},
    {"lpdzxlcqjk", PayloadForm::List, kCategoryRow},
    {"ddcx", PayloadForm::List, kOrderRow},
    {"cxshdz", PayloadForm::List, kAddressRow},
    // A gift's pictures are numbered by the page's tags, thumbnails from 1000 and their buttons
    // from 100: more than 900 pictures cannot be told apart.
    {"lpxqym", PayloadForm::Record, kGiftRow, 0, false, nullptr, "wareImages",
     kMallMaxGiftPictures},
    {"ddqr", PayloadForm::Record, kPlacedOrder},
    // An order's detail: a record (its number is the list row's; its sections are optional).
    {"ddxq", PayloadForm::Record, {}},
};

bool memberHasKind(const nlohmann::json& value, MemberKind kind) {
    switch (kind) {
        case MemberKind::Text:
            return value.is_string();
        case MemberKind::Id:
            return mallIsId(value);
        case MemberKind::FilledText:
            return value.is_string() && !value.get_ref<const std::string&>().empty();
    }
    return false;
}

bool recordHas(const nlohmann::json& record, std::span<const MemberRule> members) {
    if (!record.is_object()) return false;
    for (const auto& rule : members) {
        const auto it = record.find(rule.key);
        if (it == record.end() || !memberHasKind(*it, rule.kind)) return false;
    }
    return true;
}

// The integer member `key` of the request bean; nothing when the bean does not say.
std::optional<long long> beanInteger(std::string_view beanText, const char* key) {
    const auto bean = nlohmann::json::parse(beanText.begin(), beanText.end(), nullptr, false);
    if (!bean.is_object()) return std::nullopt;
    const auto it = bean.find(key);
    if (it == bean.end()) return std::nullopt;
    return mallInteger(*it);
}

// The page size a paged request asked for; nothing when the bean does not say.
std::optional<std::size_t> askedRows(std::string_view beanText) {
    const auto rows = beanInteger(beanText, "pageNum");
    if (!rows || *rows < 0) return std::nullopt;
    return static_cast<std::size_t>(*rows);
}

// The home's advertisements: one record with the parallel lists "adFileNames" and "adUrls"
// (or one name and link as texts), or a list of such records. Every name and link counts
// towards one bound, and so does every row of the list, read or not.
bool advertsWithinBound(const nlohmann::json& retInfo) {
    std::size_t names = 0;
    std::size_t links = 0;
    auto count = [](const nlohmann::json& record, const char* key, std::size_t& total) {
        const auto it = record.find(key);
        if (it != record.end()) total += it->is_array() ? it->size() : 1;
    };
    if (retInfo.is_object()) {
        count(retInfo, "adFileNames", names);
        count(retInfo, "adUrls", links);
    } else if (retInfo.is_array()) {
        if (retInfo.size() > kMallMaxAdverts) return false;
        for (const auto& row : retInfo) {
            if (!row.is_object()) continue;
            count(row, "adFileNames", names);
            count(row, "adUrls", links);
        }
    }
    return names <= kMallMaxAdverts && links <= kMallMaxAdverts;
}

// The members that name a record's id (`mallIsIdKey`) wherever they stand in a payload: each
// goes back to the server as it came (a gift from a list, an order's gift or the exchange
// check's gift, an address), so one that could not go back unchanged makes the payload out of
// shape.
bool idsHeld(const nlohmann::json& value) {
    if (value.is_array()) {
        for (const auto& item : value) {
            if (!idsHeld(item)) return false;
        }
        return true;
    }
    if (!value.is_object()) return true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it->is_structured()) {
            if (!idsHeld(*it)) return false;
            continue;
        }
        // Only a number or a text is taken for an id; other kinds are left to the shapes.
        if (!it->is_number() && !it->is_string()) continue;
        if (mallIsIdKey(it.key()) && !mallIsId(*it)) return false;
    }
    return true;
}

}  // namespace

bool mallJsonWithinBounds(std::string_view text, std::size_t maxDepth, std::size_t maxValues) {
    std::size_t depth = 0;
    std::size_t values = 0;
    // A string just closed: a value unless a colon follows (then it was a key).
    bool stringPending = false;
    // Inside a number or a literal (true, false, null): counted at its first byte.
    bool inToken = false;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            inToken = false;
            continue;
        }
        if (stringPending) {
            stringPending = false;
            if (c != ':' && ++values > maxValues) return false;
        }
        if (c == '"') {
            inToken = false;
            // Skip the string: up to the next quote not escaped by a backslash.
            bool closed = false;
            while (p < end) {
                const char* stop = static_cast<const char*>(
                    std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (stop == nullptr) break;
                std::size_t backslashes = 0;
                for (const char* q = stop; q > p && q[-1] == '\\'; --q) ++backslashes;
                p = stop + 1;
                if (backslashes % 2 == 0) {
                    closed = true;
                    break;
                }
            }
            if (!closed) return true;  // unterminated: the parser refuses it
            stringPending = true;
        } else if (c == '[' || c == '{') {
            inToken = false;
            if (++depth > maxDepth || ++values > maxValues) return false;
        } else if (c == ']' || c == '}' || c == ',' || c == ':') {
            inToken = false;
            if ((c == ']' || c == '}') && depth > 0) --depth;
        } else if (!inToken) {
            inToken = true;
            if (++values > maxValues) return false;
        }
    }
    return !stringPending || values < maxValues;
}

namespace {

bool shapeHeld(std::string_view busicode, const nlohmann::json& retInfo,
               std::string_view beanText) {
    if (busicode == "sygg") return advertsWithinBound(retInfo);
    // The gift's parameters ("switchPara" 2) are a record of their own, its HTML read
    // tolerantly by the parameters page; the gift record's shape is that of "switchPara" 3.
    if (busicode == "lpxqym" && beanInteger(beanText, "switchPara") == 2) return true;
    const PayloadShape* shape = nullptr;
    for (const auto& s : kShapes) {
        if (s.busicode == busicode) shape = &s;
    }
    if (shape == nullptr) return true;
    if (shape->form == PayloadForm::Record) {
        if (!recordHas(retInfo, shape->members)) return false;
        if (shape->boundedKey == nullptr) return true;
        const auto it = retInfo.find(shape->boundedKey);
        return it == retInfo.end() || !it->is_array() || it->size() <= shape->boundedRows;
    }

    const nlohmann::json* rows = &retInfo;
    if (shape->form == PayloadForm::ListOrHolder && retInfo.is_object()) {
        const auto it = retInfo.find(shape->listKey);
        if (it == retInfo.end()) return false;
        rows = &*it;
    }
    if (!rows->is_array()) return false;
    std::size_t maxRows = shape->maxRows;
    if (shape->pagedByRequest) {
        const auto asked = askedRows(beanText);
        maxRows = asked ? *asked : kMallMaxListRows;
    }
    if (rows->size() > maxRows) return false;
    for (const auto& row : *rows) {
        if (!recordHas(row, shape->members)) return false;
    }
    return true;
}

}  // namespace

bool mallPayloadAccepted(std::string_view busicode, const nlohmann::json& retInfo,
                         std::string_view beanText) {
    return shapeHeld(busicode, retInfo, beanText) && idsHeld(retInfo);
}

}  // namespace mall::frame
