#include "DataFlow/PackageData.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestDataTable.h"
#include "platform/core/Codec.h"
#include "platform/core/Config.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace dataflow {

namespace {

constexpr const char* kScreenScaleKey = "ScreenScale";

}  // namespace

RequestRecord::RequestRecord(RequestRecord&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      release_(std::exchange(other.release_, nullptr)) {}

RequestRecord& RequestRecord::operator=(RequestRecord&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr && release_ != nullptr) release_(data_);
        data_ = std::exchange(other.data_, nullptr);
        release_ = std::exchange(other.release_, nullptr);
    }
    return *this;
}

RequestRecord::~RequestRecord() {
    if (data_ != nullptr && release_ != nullptr) release_(data_);
}

core::Value PackContext::property(std::string_view key) const {
    return screen != nullptr ? screen->valueForKey(key) : core::Value();
}

std::optional<std::string> PackContext::text(std::string_view key) const {
    const core::Value v = property(key);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

void PackContext::setProperty(std::string_view key, const core::Value& value) const {
    if (screen != nullptr) screen->setValueForKey(key, value);
}

void PackageData::packaging(NamedProperties* screen, int code) {
    PackContext context;
    context.screen = screen;
    context.code = code;
    context.bussinessCode = code;
    bussinessCode_ = code;

    context.phone = CommonClass::isGuest() ? std::string() : CommonClass::getMainMobileNumber();
    // The service-password login sends the typed number, never the stored one.
    if (code != 291)
        copyString(context.header.phoneNumber, context.phone, sizeof context.header.phoneNumber);
    copyString(context.header.systemType, "7", sizeof context.header.systemType);
    copyString(context.header.interfaceCode, std::to_string(code),
               sizeof context.header.interfaceCode);
    auto& session = SessionDictionary::shared();
    copyString(context.header.city, session.string("LocCity"), sizeof context.header.city);
    copyString(context.header.province, session.string("LocProvince"),
               sizeof context.header.province);
    // Read back by the answer conversion for the statistics entry.
    session.set("actionStartTime_" + std::to_string(code), CommonClass::getCurrentTollTime());

    const BusinessRow* row = businessRow(code);
    if (row == nullptr || row->pack == nullptr) return;
    dataPacked_ = row->pack(context);
    bussinessCode_ = context.bussinessCode;
    userActions_ = std::move(context.userActions);
}

void PackageData::copyString(char* dest, std::optional<std::string_view> text, std::size_t size) {
    // Nothing to copy leaves the field as it is. A copied text always ends with a NUL, so that
    // a shorter text written over a longer one (the typed number over the main number) never
    // keeps the longer one's tail.
    if (!text || text->empty()) return;
    CommonClass::copyString(dest, text, size);
}

std::string PackageData::mySubstr(std::string_view text, int n) {
    if (n <= 0) return {};
    // Characters are counted as the platform counts text length (UTF-16 units).
    return core::Codec::utf16Prefix(text, static_cast<std::size_t>(n));
}

double PackageData::screenScale() {
    static std::once_flag once;
    std::call_once(once, [] { core::Config::registerDefault(kScreenScaleKey, 1.0); });
    const core::Value scale = core::Config::shared().value(kScreenScaleKey);
    return scale.isNumber() || scale.isString() ? scale.asReal() : 1.0;
}

std::string PackageData::screenClass() {
    return static_cast<int>(screenScale()) < 2 ? "7" : "8";
}

}  // namespace dataflow
