// Plist: property-list reading and writing (XML and binary) for Value.
// Property lists hold texts, integers, reals, bools, dates, data, arrays and dictionaries;
// a null Value cannot be stored, so a tree containing one cannot be serialised.
// Files are replaced atomically: written to a temporary file beside the target, flushed,
// then renamed over it, so a reader sees either the old or the new file whole.
// Thread rule: all functions are reentrant; callers serialise writes to the same file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

class Plist {
  public:
    // Reads an XML or binary property list; nullopt when the file is missing or malformed.
    static std::optional<Value> readFile(const std::filesystem::path& path);
    // Parses XML or binary property-list bytes; nullopt when malformed.
    static std::optional<Value> parse(std::string_view bytes);
    static std::optional<Value> parse(const Bytes& bytes);
    // The XML form; empty when `value` cannot be serialised (it holds a null value).
    static std::string toXml(const Value& value);
    // The binary form; empty when `value` cannot be serialised.
    static Bytes toBinary(const Value& value);
    // True when `value` (and everything inside it) can be stored in a property list.
    static bool isSerialisable(const Value& value);
    // Writes the XML form atomically with `mode`; false (old file untouched) on any failure.
    static bool writeFileAtomic(const std::filesystem::path& path, const Value& value,
                                unsigned mode = 0644);
    // State files written off the caller's thread (`FileWriter::shared()`): `writeLater`
    // serialises `value` now and hands the XML form to the writer (false, and nothing handed
    // over, when `value` cannot be serialised); `readLatest` reads what the file will hold,
    // a content still waiting to be written included.
    static bool writeLater(const std::filesystem::path& path, const Value& value,
                           unsigned mode = 0644);
    static std::optional<Value> readLatest(const std::filesystem::path& path);
};

}  // namespace core
