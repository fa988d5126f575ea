// Value: a nested value of text, integer, real, bool, date, data, array or dictionary.
// It is what the platform's property-list objects were: the session and saved dictionaries,
// the data of a request answer (`DataStruct.arrayReturnData`), settings and property lists.
// Copies are deep. Dictionaries keep the order in which keys were first set (property
// lists and several screens list keys in that order); equality ignores key order.
// Thread rule: a Value is a plain value type; share one between threads only under a lock.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace core {

class Value;
using Bytes = std::vector<std::uint8_t>;
using Date = std::chrono::system_clock::time_point;
using Array = std::vector<Value>;

// Insertion-ordered map from text keys to values.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // The value of `key`, or null when absent.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Sets `key` (appended at the end when new, replaced in place when present).
    void set(std::string key, Value value);
    // The value of `key`, inserted as a null value when absent.
    Value& operator[](std::string_view key);
    bool remove(std::string_view key);
    void clear();

    std::size_t size() const;
    bool empty() const;
    std::vector<std::string> keys() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    std::vector<Entry>::iterator begin();
    std::vector<Entry>::iterator end();

    bool operator==(const Dictionary& other) const;

private:
    std::vector<Entry> entries_;
};

class Value {
public:
    enum class Type { Null, String, Integer, Real, Bool, Date, Data, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* text) : v_(std::string(text ? text : "")) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(bool b) : v_(b) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T n) : v_(static_cast<std::int64_t>(n)) {}
    Value(double d) : v_(d) {}
    Value(Date d) : v_(d) {}
    Value(Bytes data) : v_(std::move(data)) {}
    Value(core::Array array);
    Value(core::Dictionary dict);

    Value(const Value& other);
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    static Value array(std::initializer_list<Value> items = {});
    static Value dictionary(std::initializer_list<Dictionary::Entry> entries = {});

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Typed reads. A read of the wrong type gives the type's empty value (never throws),
    // as messaging nil gave nil, 0 or NO.
    const std::string& asString() const;
    std::int64_t asInteger() const;  // integers, reals (truncated), bools, decimal texts
    double asReal() const;           // numbers, bools, decimal texts (in the C form)
    bool asBool() const;             // bools, non-zero numbers, texts "1"/"true"/"YES"
    Date asDate() const;
    const Bytes& asData() const;
    const core::Array& asArray() const;
    const core::Dictionary& asDictionary() const;
    // Mutable access; a null value becomes an empty array / dictionary first.
    core::Array& mutableArray();
    core::Dictionary& mutableDictionary();

    // The value as text: a text itself, numbers in decimal ("%g"-like shortest form for
    // reals), bools "1"/"0"; empty for other types.
    std::string toString() const;

    // Dictionary access: a missing key (or a non-dictionary) reads as a null value.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value& operator[](std::string_view key);  // a null value becomes a dictionary
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    bool contains(std::string_view key) const;
    void set(std::string key, Value value);
    bool remove(std::string_view key);

    // Array access: an index out of range reads as a null value.
    const Value& operator[](std::size_t index) const;
    const Value& at(std::size_t index) const { return (*this)[index]; }
    void push(Value item);  // a null value becomes an array

    // Number of items of an array or dictionary, bytes of data, 0 otherwise.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    bool operator==(const Value& other) const;

    static const Value& null();

private:
    // Arrays and dictionaries are boxed so that Value can contain itself.
    template <class T>
    struct Box {
        std::unique_ptr<T> p;
        Box() : p(std::make_unique<T>()) {}
        explicit Box(T t) : p(std::make_unique<T>(std::move(t))) {}
        Box(const Box& o) : p(std::make_unique<T>(*o.p)) {}
        Box(Box&&) noexcept = default;
        Box& operator=(const Box& o) {
            p = std::make_unique<T>(*o.p);
            return *this;
        }
        Box& operator=(Box&&) noexcept = default;
    };
    std::variant<std::monostate, std::string, std::int64_t, double, bool, Date, Bytes,
                 Box<core::Array>, Box<core::Dictionary>>
        v_;
};

inline void Dictionary::clear() { entries_.clear(); }
inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return entries_.end(); }
inline std::vector<Dictionary::Entry>::iterator Dictionary::begin() { return entries_.begin(); }
inline std::vector<Dictionary::Entry>::iterator Dictionary::end() { return entries_.end(); }

}  // namespace core
