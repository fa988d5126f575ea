/*
 * Stores and converts nested values: typed reads look at the alternative the variant holds now and
 * give a fallback when it is another, while writes first turn the value into the container they
 * need. Dictionary is a flat vector searched from the front, so a lookup costs time in proportion
 * to its size, and an insertion or removal can invalidate pointers and references into it. Value's
 * keyed calls all go through Dictionary, its reads through `asDictionary` and its writes through
 * `mutableDictionary`.
 */
#include "platform/core/Value.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace {
// Typed reads return references, so a read of the wrong type needs an object that outlives the
// call; these are shared by all such reads and const.
const std::string kEmptyString;
const Bytes kEmptyBytes;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;
}  // namespace

// Goes through `set`, so a repeated key keeps its first place and takes its last value: a=1, b=2,
// a=3 gives a=3, b=2.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

const Value* Dictionary::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Dictionary::find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void Dictionary::set(std::string key, Value value) {
    if (Value* v = find(key)) {
        *v = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

Value& Dictionary::operator[](std::string_view key) {
    if (Value* v = find(key)) return *v;
    // The new entry may move the vector's storage, so a reference got earlier from this dictionary
    // must not be used after a call that inserts.
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

bool Dictionary::remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    // One erase is enough because `set` and `operator[]` search before they append; the entries
    // behind it move up and keep their order.
    entries_.erase(it);
    return true;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// With equal sizes and unique keys, finding each entry here in `other` proves that `other` has no
// extra key.
bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    for (const auto& e : entries_) {
        const Value* o = other.find(e.first);
        if (!o || !(*o == e.second)) return false;
    }
    return true;
}

Value::Value(core::Array array) : v_(Box<core::Array>(std::move(array))) {}
Value::Value(core::Dictionary dict) : v_(Box<core::Dictionary>(std::move(dict))) {}
Value::Value(const Value& other) = default;
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The source may lie inside this value, as in v = v["child"]; copying it whole first keeps
        // it alive until the old content is released.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value Value::array(std::initializer_list<Value> items) { return Value(core::Array(items)); }
Value Value::dictionary(std::initializer_list<Dictionary::Entry> entries) {
    return Value(core::Dictionary(entries));
}

const Value& Value::null() {
    static const Value kNull;
    return kNull;
}

const std::string& Value::asString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return kEmptyString;
}

std::int64_t Value::asInteger() const {
    switch (type()) {
        case Type::Integer: return std::get<std::int64_t>(v_);
        case Type::Real: return static_cast<std::int64_t>(std::get<double>(v_));
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // Reads the leading number and ignores the rest: "12abc" gives 12, "2.9" gives 2,
            // "abc" gives 0; a number out of range gives the nearest 64-bit limit.
            return std::strtoll(s.c_str(), nullptr, 10);
        }
        default: return 0;
    }
}

double Value::asReal() const {
    switch (type()) {
        case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real: return std::get<double>(v_);
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::String: return numbers::toDouble(std::get<std::string>(v_));
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Integer: return std::get<std::int64_t>(v_) != 0;
        case Type::Real: return std::get<double>(v_) != 0.0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // The match is exact, so the text "2" or "True" is false although the integer 2 is
            // true.
            return s == "1" || s == "true" || s == "YES" || s == "yes";
        }
        default: return false;
    }
}

// The fallback is the clock's epoch, itself a valid date; `isDate` tells the two apart.
Date Value::asDate() const {
    if (auto* d = std::get_if<Date>(&v_)) return *d;
    return Date{};
}

const Bytes& Value::asData() const {
    if (auto* b = std::get_if<Bytes>(&v_)) return *b;
    return kEmptyBytes;
}

const core::Array& Value::asArray() const {
    if (auto* a = std::get_if<Box<core::Array>>(&v_)) return *a->p;
    return kEmptyArray;
}

const core::Dictionary& Value::asDictionary() const {
    if (auto* d = std::get_if<Box<core::Dictionary>>(&v_)) return *d->p;
    return kEmptyDictionary;
}

core::Array& Value::mutableArray() {
    // Not only null is replaced: a text or number is dropped too, and the value becomes an empty
    // array.
    if (!isArray()) v_ = Box<core::Array>();
    return *std::get<Box<core::Array>>(v_).p;
}

core::Dictionary& Value::mutableDictionary() {
    if (!isDictionary()) v_ = Box<core::Dictionary>();
    return *std::get<Box<core::Dictionary>>(v_).p;
}

std::string Value::toString() const {
    switch (type()) {
        case Type::String: return std::get<std::string>(v_);
        case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Type::Real: {
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double (0.1 gives "0.1", 1.0 gives "1"). It adds no terminator, so the end comes
            // from `r.ptr`.
            auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
            return std::string(buf, r.ptr);
        }
        case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
        default: return {};
    }
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = asDictionary().find(key);
    return v ? *v : null();
}

// On a non-const value even a plain read lands here and inserts the key; v["a"]["b"] = 1 on a null
// value builds both levels.
Value& Value::operator[](std::string_view key) { return mutableDictionary()[key]; }

bool Value::contains(std::string_view key) const { return asDictionary().contains(key); }

void Value::set(std::string key, Value value) {
    mutableDictionary().set(std::move(key), std::move(value));
}

bool Value::remove(std::string_view key) {
    // Checked first because `mutableDictionary` would replace a value of another type with an
    // empty dictionary.
    if (!isDictionary()) return false;
    return mutableDictionary().remove(key);
}

const Value& Value::operator[](std::size_t index) const {
    const core::Array& a = asArray();
    return index < a.size() ? a[index] : null();
}

void Value::push(Value item) { mutableArray().push_back(std::move(item)); }

std::size_t Value::size() const {
    switch (type()) {
        case Type::Array: return asArray().size();
        case Type::Dictionary: return asDictionary().size();
        case Type::Data: return asData().size();
        // Texts land here too, so `empty()` is true even for a text with characters.
        default: return 0;
    }
}

bool Value::operator==(const Value& other) const {
    // No conversion between types: integer 1 and real 1.0 differ.
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Array: return asArray() == other.asArray();
        case Type::Dictionary: return asDictionary() == other.asDictionary();
        case Type::String: return asString() == other.asString();
        case Type::Integer: return asInteger() == other.asInteger();
        // A NaN is unequal to itself, so a value holding one differs even from its own copy.
        case Type::Real: return std::get<double>(v_) == std::get<double>(other.v_);
        case Type::Bool: return asBool() == other.asBool();
        case Type::Date: return asDate() == other.asDate();
        case Type::Data: return asData() == other.asData();
    }
    return false;
}

}  // namespace core
