// PackageData: the request builder. For one business request it makes the zero-filled
// request record that the code's operation expects: the common request header (main
// number, client type "7", the code in decimal, the session's province and city) and the
// business fields, taken from the session and saved dictionaries, the user settings and
// statistics slots, the device and client facts, and the named properties of the calling
// screen. It also stores the request's start time for the statistics entry, and turns the
// client start into the start with automatic login (code 5401) when the user asked for it.
// Thread rule: one PackageData per request, used on the thread that sends the request; the
// dictionaries and settings it reads and writes have locks of their own.
#pragma once

#include "DataFlow/NamedProperties.h"
#include "DataFlow/UserActionLog.h"
#include "interface/iface_records.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace dataflow {

// An owned request record, released with the function it was made for (one block for most
// records; the statistics upload's record with its groups and actions).
class RequestRecord {
  public:
    using Release = void (*)(void*);

    RequestRecord() = default;
    RequestRecord(void* data, Release release) : data_(data), release_(release) {}
    RequestRecord(RequestRecord&& other) noexcept;
    RequestRecord& operator=(RequestRecord&& other) noexcept;
    RequestRecord(const RequestRecord&) = delete;
    RequestRecord& operator=(const RequestRecord&) = delete;
    ~RequestRecord();

    // A new zero-filled record of type T, released as one block (null when out of memory).
    template <class T>
    static RequestRecord make() {
        return RequestRecord(std::calloc(1, sizeof(T)), &std::free);
    }

    void* get() const { return data_; }
    template <class T>
    T* as() const {
        return static_cast<T*>(data_);
    }
    explicit operator bool() const { return data_ != nullptr; }

  private:
    void* data_ = nullptr;
    Release release_ = nullptr;
};

// What a packer of one code works with.
struct PackContext {
    NamedProperties* screen = nullptr;  // the calling screen, may be null
    int code = 0;                       // the code as asked for
    int bussinessCode = 0;              // the code as packed (1 may become 5401)
    RequestHeader header{};             // the local header
    std::string phone;                  // the main number, "" for a guest
    UserActionLog::Batch userActions;   // the statistics upload's batch (code 57)

    // The screen's property, a null Value without a screen or property.
    core::Value property(std::string_view key) const;
    // The property as text: texts as they are, numbers in decimal, null as nullopt.
    std::optional<std::string> text(std::string_view key) const;
    void setProperty(std::string_view key, const core::Value& value) const;
    // The record's header becomes the local header.
    void copyHeader(RequestHeader& into) const { into = header; }
};

class PackageData {
  public:
    // Builds the record of `code` from `screen` (may be null); see `dataPacked`.
    void packaging(NamedProperties* screen, int code);

    // The record built; empty for a code the builder does not know. The caller takes it.
    RequestRecord& dataPacked() { return dataPacked_; }
    int bussinessCode() const { return bussinessCode_; }
    // The actions the statistics upload carries (code 57); the caller takes them.
    UserActionLog::Batch& userActions() { return userActions_; }

    // Copies at most size - 1 bytes of `text` into the field (cut at a character boundary);
    // nil copies nothing.
    static void copyString(char* dest, std::optional<std::string_view> text, std::size_t size);
    // The first n characters of `text` (n at least its length: the text; n <= 0: "").
    static std::string mySubstr(std::string_view text, int n);
    // The screen class sent as SCN_TYPE: "7" below a scale of 2, else "8".
    static std::string screenClass();
    // The screen's scale (configuration "ScreenScale", default 1).
    static double screenScale();

  private:
    int bussinessCode_ = 0;
    RequestRecord dataPacked_;
    UserActionLog::Batch userActions_;
};

}  // namespace dataflow
