/*
 * Converts between Value trees and libplist's node trees, and carries the serialised form to and
 * from files. Reading passes the bytes through parse to fromNode, with a binary list taking a
 * detour through XML. Writing passes the value through toNode, which refuses the whole tree when
 * any part cannot be stored, and then through the library's XML or binary writer. The file
 * functions store XML, either at once or through the shared FileWriter.
 */
#include "platform/core/Plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Numbers.h"

namespace core {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kPlistEpoch = 978307200;

// Frees a node together with everything below it, so only the root of a tree may be held this way,
// not a node that already belongs to a container.
struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

Value fromNode(plist_t node, int depth);

// Copies the tree into a Value and takes no ownership: the caller still frees the nodes.
Value fromNode(plist_t node, int depth) {
    // The root has depth 0, so levels up to 512 are converted and anything deeper becomes a null
    // Value. This bounds the recursion on deeply nested input.
    if (!node || depth > 512) return Value();
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // libplist keeps signed integers in this node as their two's complement.
            return Value(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            // By pointer and length: the copying reader asserts (ends the process) on a
            // string holding a NUL byte, which a damaged binary file can carry.
            std::uint64_t length = 0;
            // This pointer stays the node's own and must not be freed, unlike the copies that the
            // key and data readers hand out below.
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, length) : std::string());
        }
        case PLIST_KEY: {
            char* s = nullptr;
            plist_get_key_val(node, &s);
            std::string text = s ? s : "";
            std::free(s);
            return Value(std::move(text));
        }
        case PLIST_DATA: {
            char* p = nullptr;
            std::uint64_t len = 0;
            plist_get_data_val(node, &p, &len);
            // Copied before the library's buffer is freed; when there is no data, the null pointer
            // and zero length make an empty range.
            Bytes bytes(p, p + len);
            std::free(p);
            return Value(std::move(bytes));
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The sum is done in 64 bits. For example, `sec` 0 gives 978307200, the start of 2001,
            // and `sec` -978307200 gives 0, the start of 1970.
            auto t = std::chrono::seconds(kPlistEpoch + sec) + std::chrono::microseconds(usec);
            return Value(Date(std::chrono::duration_cast<Date::duration>(t)));
        }
        case PLIST_ARRAY: {
            Array items;
            std::uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
                items.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
            return Value(std::move(items));
        }
        case PLIST_DICT: {
            Dictionary dict;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return Value(std::move(dict));
            while (true) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                // The library signals the end of the dictionary with a null key.
                if (!key) break;
                std::string k = key;
                std::free(key);
                dict.set(std::move(k), fromNode(item, depth + 1));
            }
            // The iterator is a separate allocation, not part of the node tree, so `owner` in
            // parse would not free it.
            std::free(it);
            return Value(std::move(dict));
        }
        default:
            // Node types without a case above become a null Value, which toNode would refuse to
            // write back.
            return Value();
    }
}

// Null when `v` holds a value a property list cannot store.
plist_t toNode(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::String:
            return plist_new_string(v.asString().c_str());
        case Value::Type::Integer:
            // -1 goes in as 18446744073709551615, and the cast in fromNode turns it into -1 again.
            return plist_new_uint(static_cast<std::uint64_t>(v.asInteger()));
        case Value::Type::Real:
            return plist_new_real(v.asReal());
        case Value::Type::Bool:
            return plist_new_bool(v.asBool() ? 1 : 0);
        case Value::Type::Date: {
            auto us =
                std::chrono::duration_cast<std::chrono::microseconds>(v.asDate().time_since_epoch())
                    .count() -
                kPlistEpoch * 1000000;
            std::int64_t sec = us / 1000000, usec = us % 1000000;
            // Division rounds towards zero, so a time before 2001 can leave a negative remainder.
            // For example, -1500000 gives `sec` -1 and `usec` -500000, which become -2 and 500000:
            // the same moment with a fraction that counts forwards.
            if (usec < 0) {
                usec += 1000000;
                sec -= 1;
            }
            // The library takes 32-bit seconds, about 68 years either side of 2001. A date beyond
            // that makes the value unserialisable instead of wrapping to a wrong one.
            if (sec < std::numeric_limits<std::int32_t>::min() ||
                sec > std::numeric_limits<std::int32_t>::max())
                return nullptr;
            return plist_new_date(static_cast<std::int32_t>(sec), static_cast<std::int32_t>(usec));
        }
        case Value::Type::Data: {
            const Bytes& b = v.asData();
            return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
        }
        case Value::Type::Array: {
            // Owned here until complete, so that an early return frees the array with the items
            // already appended.
            PlistPtr arr(plist_new_array());
            for (const Value& item : v.asArray()) {
                plist_t child = toNode(item);
                if (!child) return nullptr;
                // From here the array owns `child`, which must not be freed separately.
                plist_array_append_item(arr.get(), child);
            }
            return arr.release();
        }
        case Value::Type::Dictionary: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, item] : v.asDictionary()) {
                plist_t child = toNode(item);
                // One item that cannot be stored refuses the whole dictionary, so no key is
                // dropped silently.
                if (!child) return nullptr;
                plist_dict_set_item(dict.get(), key.c_str(), child);
            }
            return dict.release();
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> Plist::parse(std::string_view bytes) {
    // The library takes a 32-bit length, and the casts below would cut a larger size short.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // The library's XML reader reads a real with the C library's atof, which follows the
    // locale the toolkit set ("39.9219" would read 39 where the decimal mark is a comma).
    const numbers::CNumbers cNumbers;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    // `root` began as null, so a failed read shows here without a look at the returned code.
    if (!root) return std::nullopt;
    PlistPtr owner(root);
    if (plist_is_binary(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
        // A binary list keeps each text's declared length, which a damaged file can set past
        // a NUL byte, and the library's text readers assert (end the process) on that. The
        // list is read through its XML form instead, where every text is whole; a form that
        // holds a NUL byte is damaged.
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        if (!xml) return std::nullopt;
        std::unique_ptr<char, void (*)(char*)> xmlOwner(xml, plist_to_xml_free);
        // strlen stops at the first NUL byte, so the two lengths agree only when none lies inside
        // the text.
        if (std::strlen(xml) != length) return std::nullopt;
        plist_t again = nullptr;
        plist_from_xml(xml, length, &again);
        if (!again) return std::nullopt;
        // This frees the first tree, so `root` has to move to the new one before it is used again.
        owner.reset(again);
        root = again;
    }
    return fromNode(root, 0);
}

std::optional<Value> Plist::parse(const Bytes& bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Value> Plist::readFile(const std::filesystem::path& path) {
    // A file that cannot be read and one that does not parse both give nullopt, so callers cannot
    // tell them apart.
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

bool Plist::isSerialisable(const Value& value) {
    // Builds the full node tree and discards it, so the answer follows the same rules as the
    // writers, at the cost of a conversion.
    PlistPtr node(toNode(value));
    return node != nullptr;
}

std::string Plist::toXml(const Value& value) {
    PlistPtr node(toNode(value));
    if (!node) return {};
    char* xml = nullptr;
    std::uint32_t len = 0;
    {
        // Reals are written with the C library's printf: in the C form whatever the locale.
        const numbers::CNumbers cNumbers;
        plist_to_xml(node.get(), &xml, &len);
    }
    if (!xml) return {};
    // Copied by length, because the buffer is the library's and goes back to it on the next line.
    std::string out(xml, len);
    plist_to_xml_free(xml);
    return out;
}

Bytes Plist::toBinary(const Value& value) {
    PlistPtr node(toNode(value));
    if (!node) return {};
    char* bin = nullptr;
    std::uint32_t len = 0;
    // The binary form stores reals as bits, not as text, so no C locale scope is needed here.
    plist_to_bin(node.get(), &bin, &len);
    if (!bin) return {};
    Bytes out(bin, bin + len);
    plist_to_bin_free(bin);
    return out;
}

bool Plist::writeFileAtomic(const std::filesystem::path& path, const Value& value, unsigned mode) {
    std::string xml = toXml(value);
    // Even an empty dictionary gives a header and tags, so empty text can only mean failure.
    if (xml.empty()) return false;
    // Qualified with the namespace because the plain name would find this member function first.
    return core::writeFileAtomic(path, std::string_view(xml), mode);
}

bool Plist::writeLater(const std::filesystem::path& path, const Value& value, unsigned mode) {
    std::string xml = toXml(value);
    if (xml.empty()) return false;
    FileWriter::shared().write(path, std::move(xml), mode);
    // True means that the text was handed over, not that it has reached the disk.
    return true;
}

std::optional<Value> Plist::readLatest(const std::filesystem::path& path) {
    // Asks the same writer that writeLater uses, since readFile could still find the older content
    // while a write is waiting.
    auto bytes = FileWriter::shared().read(path);
    if (!bytes) return std::nullopt;
    return parse(std::string_view(*bytes));
}

}  // namespace core
