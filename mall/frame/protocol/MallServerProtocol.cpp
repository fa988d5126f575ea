#include "mall/frame/protocol/MallServerProtocol.h"

#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Numbers.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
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

// Whether `text` is one JSON number token, whole.
bool isNumberToken(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

// The token of a number-token id; nothing for any other value.
std::optional<std::string_view> numberToken(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty() || text[0] != kMallNumberTokenMark) return std::nullopt;
    return std::string_view(text).substr(1);
}

// The value of a number-token id as the JSON reader reads its token.
nlohmann::json tokenNumber(std::string_view token) {
    return nlohmann::json::parse(token.begin(), token.end(), nullptr, false);
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kBrands = {{
    {"0", "H"},
    {"1", "Q"},
    {"2", "R"},
}};

}  // namespace

bool mallIsIdKey(std::string_view key) {
    return key == "wareId" || key == "addressId" || key == "wareBrandId" || key == "bigKindId";
}

bool mallIsIdListKey(std::string_view key) {
    return key == "wareIds";
}

std::string mallMemberText(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end()) return {};
    if (mallIsIdKey(key)) {
        if (const auto token = numberToken(*it)) return std::string(*token);
    }
    return mallText(*it);
}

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
        const auto read = core::numbers::readDouble(value.get_ref<const std::string&>());
        if (!read) return std::nullopt;
        d = read->value;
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
    if (const auto token = numberToken(value))
        return isNumberToken(*token) && mallIsId(tokenNumber(*token));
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
    if (const auto token = numberToken(value))
        return isNumberToken(*token) ? mallIdText(tokenNumber(*token)) : std::string();
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (!value.is_number_float()) return {};
    const double d = value.get<double>();
    if (std::isfinite(d) && std::floor(d) == d) {
        // A whole number prints without exponent or fraction, however large.
        return core::numbers::fixed(d, 0);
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

std::string mallBeanText(const nlohmann::json& bean) {
    if (!bean.is_object()) return bean.dump();
    const auto idText = [](const nlohmann::json& value) {
        const auto token = numberToken(value);
        return token && isNumberToken(*token) ? std::string(*token) : value.dump();
    };
    std::string text = "{";
    for (auto it = bean.begin(); it != bean.end(); ++it) {
        if (text.size() > 1) text += ',';
        text += nlohmann::json(it.key()).dump();
        text += ':';
        if (mallIsIdKey(it.key())) {
            text += idText(*it);
        } else if (mallIsIdListKey(it.key()) && it->is_array()) {
            text += '[';
            for (std::size_t i = 0; i < it->size(); ++i) {
                if (i > 0) text += ',';
                text += idText((*it)[i]);
            }
            text += ']';
        } else {
            text += it->dump();
        }
    }
    text += '}';
    return text;
}

namespace {

void freeTreeAt(nlohmann::json& tree, std::size_t depth) noexcept {
    if (depth <= 2 * kMallMaxJsonDepth) {
        if (tree.is_array()) {
            auto& items = tree.get_ref<nlohmann::json::array_t&>();
            for (auto& item : items) freeTreeAt(item, depth + 1);
            items.clear();
        } else if (tree.is_object()) {
            auto& members = tree.get_ref<nlohmann::json::object_t&>();
            for (auto& member : members) freeTreeAt(member.second, depth + 1);
            members.clear();
        }
    }
    // An empty container, or a scalar: released without gathering anything.
    tree = nullptr;
}

std::atomic<std::size_t> buildFailureAt{0};

// The number tokens of a JSON text in the order they stand, outside strings: the reader
// hands an integer over as its value alone, so the text of the n-th number it reads is found
// here, walking on from where the last one asked for stood (one pass over the text at most).
class NumberTokens {
  public:
    explicit NumberTokens(std::string_view text) : text_(text) {}

    // The token of the `n`-th number (from 0) of the text; `n` never goes down.
    std::string_view token(std::size_t n) {
        std::string_view found;
        while (passed_ <= n) {
            found = next();
            if (found.empty()) return {};
            ++passed_;
        }
        return found;
    }

  private:
    std::string_view next() {
        const std::size_t size = text_.size();
        while (at_ < size) {
            const char c = text_[at_];
            if (c == '"') {
                // Skip the string, its escapes included.
                for (++at_; at_ < size; ++at_) {
                    if (text_[at_] == '\\') {
                        ++at_;
                    } else if (text_[at_] == '"') {
                        break;
                    }
                }
                ++at_;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                const std::size_t from = at_;
                while (at_ < size && std::string_view("0123456789+-.eE").find(text_[at_]) !=
                                         std::string_view::npos)
                    ++at_;
                return text_.substr(from, at_ - from);
            } else {
                ++at_;
            }
        }
        return {};
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t passed_ = 0;  // tokens walked past
};

// Builds the tree of a text as the library's own reader does, into a tree its caller owns, so
// that a read that fails part way leaves the partial tree to the caller (`mallFreeTree`)
// rather than to a release that allocates while the failure unwinds. A number given to an id
// member (or as an entry of an id list) in a text the writer would not give back ("1e3",
// "1.50", "-0") is kept as a number-token id.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    TreeBuilder(nlohmann::json& root, std::string_view text)
        : root_(root), tokens_(text), failAt_(buildFailureAt.load()) {
        open_.reserve(kMallMaxJsonDepth + 1);
        idLists_.reserve(kMallMaxJsonDepth + 1);
    }

    bool null() override { return place(nullptr); }
    bool boolean(bool value) override { return place(value); }
    bool number_integer(number_integer_t value) override {
        return placeNumber(nlohmann::json(value), {});
    }
    bool number_unsigned(number_unsigned_t value) override {
        return placeNumber(nlohmann::json(value), {});
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return placeNumber(nlohmann::json(value), text);
    }
    bool string(string_t& value) override {
        // A text id beginning with the number-token mark is made one no reader takes for an id.
        if (idValue() && !value.empty() && value[0] == kMallNumberTokenMark)
            value.insert(value.begin(), kMallNumberTokenMark);
        return place(std::move(value));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        open_.push_back(place(nlohmann::json::object()) ? last_ : nullptr);
        idLists_.push_back(false);
        return true;
    }
    bool key(string_t& key) override {
        idSlot_ = mallIsIdKey(key);
        idListSlot_ = mallIsIdListKey(key);
        slot_ = &open_.back()->get_ref<nlohmann::json::object_t&>()[key];
        // A repeated key: the later value stands, the earlier goes without allocating.
        mallFreeTree(*slot_);
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        idLists_.pop_back();
        idSlot_ = false;
        return true;
    }
    bool start_array(std::size_t) override {
        const bool idList = idListSlot_ && !open_.empty() && open_.back()->is_object();
        open_.push_back(place(nlohmann::json::array()) ? last_ : nullptr);
        idLists_.push_back(idList);
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        idLists_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // Whether the next value is an id: an id member's, or an entry of an id list.
    bool idValue() const {
        if (open_.empty()) return false;
        return open_.back()->is_array() ? idLists_.back() : idSlot_;
    }

    // Every number counts, so that the token of an id's is found among the text's numbers.
    bool placeNumber(nlohmann::json value, std::string_view text) {
        const std::size_t n = numbers_++;
        if (idValue()) {
            if (text.empty()) text = tokens_.token(n);
            if (!text.empty() && value.dump() != text)
                return place(std::string(1, kMallNumberTokenMark).append(text));
        }
        return place(std::move(value));
    }

    bool place(nlohmann::json value) {
        if (failAt_ != 0 && ++built_ >= failAt_) throw std::bad_alloc();
        if (open_.empty()) {
            root_ = std::move(value);
            last_ = &root_;
        } else if (open_.back()->is_array()) {
            auto& items = open_.back()->get_ref<nlohmann::json::array_t&>();
            items.push_back(std::move(value));
            last_ = &items.back();
        } else {
            *slot_ = std::move(value);
            last_ = slot_;
        }
        idSlot_ = false;
        idListSlot_ = false;
        return true;
    }

    nlohmann::json& root_;
    NumberTokens tokens_;
    std::vector<nlohmann::json*> open_;  // the containers being filled, outermost first
    std::vector<bool> idLists_;          // beside `open_`: the container is an id list
    nlohmann::json* slot_ = nullptr;     // the member the next value of an object fills
    nlohmann::json* last_ = nullptr;     // the value placed last
    bool idSlot_ = false;                // the next value is an id member's
    bool idListSlot_ = false;            // the next value is an id list member's
    std::size_t numbers_ = 0;            // numbers read so far
    std::size_t failAt_ = 0;
    std::size_t built_ = 0;
};

}  // namespace

void mallFreeTree(nlohmann::json& tree) noexcept {
    freeTreeAt(tree, 0);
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

MallAnswer MallAnswer::parse(std::string_view body) noexcept {
    // Nesting and values are bounded before the library reads the text: past either bound it is
    // no answer, and no tree of it is built.
    if (!mallJsonWithinBounds(body)) return {};
    nlohmann::json object;
    MallAnswer answer;
    try {
        TreeBuilder builder(object, body);
        if (!nlohmann::json::sax_parse(body.begin(), body.end(), &builder) || !object.is_object()) {
            mallFreeTree(object);
            return {};
        }
        answer.isJson = true;
        answer.isSuccess = textMember(object, "isSuccess");
        answer.isLogin = textMember(object, "isLogin");
        answer.isHasUserInfo = textMember(object, "isHasUserInfo");
        answer.retCode = textMember(object, "retCode");
        answer.msg = textMember(object, "msg");
        if (auto it = object.find("userInfo"); it != object.end()) answer.userInfo = std::move(*it);
        if (auto it = object.find("retInfo"); it != object.end()) answer.retInfo = std::move(*it);
        mallFreeTree(object);
        return answer;
    } catch (...) {
        // Out of memory part way: what was built goes without allocating.
        mallFreeTree(object);
        mallFreeTree(answer.retInfo);
        mallFreeTree(answer.userInfo);
        return {};
    }
}

void MallAnswer::setBuildFailureForTesting(std::size_t n) {
    buildFailureAt.store(n);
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
