// Dictionaries, settings, device facts, files and resource tables of CommonClass.
#include "DataFlow/CommonClass.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Codec.h"
#include "platform/core/Config.h"
#include "platform/core/FileWriter.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace dataflow {

namespace {

// Gives the rest of the client its stored state: shared dictionaries, user defaults, a settings
// file per number, cached files and lookup tables read from resources. The methods keep no data of
// their own and work on process-wide stores, so a change made through one of them shows in the
// others. The saved "MobileNo" picks the folder for settings and documents, so it must be set
// before those paths can be built. Caller-given names pass isPlainName before they are joined to
// the documents or cache folder. Resource tables are read again on each call, and a table that
// can't be read gives an empty result.
constexpr const char* kCacheFolder = "cusionFile";
constexpr const char* kSysSetFile = "SysSet.plist";
constexpr const char* kBundleVersionKey = "CFBundleVersion";
// Serves both as the default of the configuration key and as the direct answer of
// getAppBuildVersion. Where the configuration does not override the key, changing this text also
// makes isNewGuide report a new version once.
constexpr const char* kBuildVersion = "1.3.0";

// The bundle version is a deployment fact: a configuration key whose default is the
// version this client was built as.
void registerConfigDefaults() {
    static std::once_flag once;
    // The default must be registered before the key is read, so getAppVersion calls this first.
    // call_once lets several threads do so while the registration runs a single time.
    std::call_once(once, [] { core::Config::registerDefault(kBundleVersionKey, kBuildVersion); });
}

const core::Dictionary& sysSetDefaults() {
    // Values are kept as text, numbers and on/off flags included, so readers must convert them.
    // sysSetRead hands out this set when there is no usable number or no settings file yet.
    static const core::Dictionary defaults{
        {"FontSize", "14"},
        {"IsUseCache", "1"},
        {"CacheSize", "200"},
        {"IsUsePush", "1"},
        {"IsWholeDay", "0"},
        {"StartTime", "09:00"},
        {"EndTime", "21:00"},
        {"IsAutoUpdate", "0"},
        {"IsUseUserAction", "1"},
        {"IsHttpUseUserAction", "1"},
        {"IsButtonUseUserAction", "1"},
        {"IsAlertUseUserAction", "0"},
        {"ExportInterval", "0"},
    };
    return defaults;
}

// The per-number settings file; nullopt when the saved "MobileNo" is no plain name.
std::optional<fs::path> sysSetPath(bool createFolder) {
    // The number is read afresh on each call, so a change of "MobileNo" moves later reads and
    // writes to another folder without any further step.
    const std::string number = SavedDictionary::shared().string("MobileNo");
    if (!core::isPlainName(number)) return std::nullopt;
    const fs::path folder = core::AppPaths::documents() / number;
    // Only the reading side asks for the folder. A write needs an existing file to merge into, so
    // it has no reason to create one.
    if (createFolder) core::AppPaths::makeFolder(folder);
    return folder / kSysSetFile;
}

std::mutex& sysSetMutex() {
    // A function-local static is built on first use, under the language's own thread guard, so the
    // lock does not depend on start-up order.
    static std::mutex m;
    return m;
}

// Splits resource text as the resource readers do: at "\n", else at "\r"; the piece after
// the last separator is not part of the result. A text that does not split gives nothing.
std::vector<std::string> resourceLines(std::string_view text) {
    auto split = [](std::string_view s, char sep) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (;;) {
            const std::size_t pos = s.find(sep, start);
            // With no separator left, the rest of the text becomes the last piece, even when it is
            // empty. The result therefore holds at least one piece, and a size of 1 means that the
            // separator did not occur.
            if (pos == std::string_view::npos) {
                pieces.emplace_back(s.substr(start));
                break;
            }
            pieces.emplace_back(s.substr(start, pos - start));
            start = pos + 1;
        }
        return pieces;
    };
    auto pieces = split(text, '\n');
    // "\r" is tried only when there is no "\n" at all. Text with "\r\n" endings is split at "\n"
    // and keeps a "\r" at the end of each line, which is why the table readers erase it from the
    // fields.
    if (pieces.size() == 1) pieces = split(text, '\r');
    if (pieces.size() == 1) return {};
    // "A\nB\n" splits into "A", "B" and "", and the empty tail goes. "A\nB" loses "B", so the last
    // row of a resource must end with a separator.
    pieces.pop_back();
    return pieces;
}

// Empty fields are kept so that positions stay fixed: "a||b" gives "a", "" and "b". An empty line
// gives one empty field, so the result has at least one element.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = line.find('|', start);
        if (pos == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

// The UTF-16 resource `name` as UTF-8; nullopt when missing or not UTF-16 with a mark.
std::optional<std::string> readUtf16Resource(std::string_view name) {
    const auto path = core::AppPaths::resource(name);
    if (!path) return std::nullopt;
    const auto bytes = core::readFileBytes(*path);
    // Both mark bytes are read next, so anything shorter than two bytes has to be turned away
    // here.
    if (!bytes || bytes->size() < 2) return std::nullopt;
    const auto b0 = static_cast<unsigned char>((*bytes)[0]);
    const auto b1 = static_cast<unsigned char>((*bytes)[1]);
    // FF FE marks little-endian and FE FF big-endian text. The bytes go on to the converter with
    // the mark still in front.
    if (!((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))) return std::nullopt;
    return core::Codec::utf16ToUtf8(*bytes);
}

std::optional<std::string> provinceLookup(std::string_view match, std::size_t matchField,
                                          std::size_t resultField) {
    const auto text = readUtf16Resource("provinceID.txt");
    if (!text) return std::nullopt;
    for (const auto& line : resourceLines(*text)) {
        if (line.find('|') == std::string::npos) continue;
        auto fields = splitFields(line);
        // The callers pass field positions 1 and 2, so a row needs three fields before it can be
        // indexed. Shorter rows are skipped and do not end the search.
        if (fields.size() < 3) continue;
        // A "\r" left from the line ending would stick to the last field and make the comparison
        // below fail for a three-field row.
        for (auto& f : fields) std::erase(f, '\r');
        if (fields[matchField] == match) return fields[resultField];
    }
    return std::nullopt;
}

std::mutex& imeiMutex() {
    static std::mutex m;
    return m;
}

fs::path cacheFolder() {
    // The cache root holds cached answers, pictures and the message store: private to the
    // user, like every cache folder.
    const fs::path folder = core::AppPaths::documents() / kCacheFolder;
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        core::AppPaths::makeFolder(folder);
        // Permissions are set only when the folder is created here; a folder that already exists
        // keeps the ones it has. With the error code passed in, a failure does not throw and the
        // path is returned all the same.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return folder;
}

}  // namespace

// ---- Dictionaries --------------------------------------------------------------------

SavedDictionary& CommonClass::getCommonDict() {
    // This is a reference to the one shared object, not a copy, so callers change the state that
    // setKeyWords and the "MobileNo" lookups use.
    return SavedDictionary::shared();
}

SessionDictionary& CommonClass::getLocCommonDict() {
    return SessionDictionary::shared();
}

void CommonClass::setKeyWords(core::Value value, std::string_view key) {
    SavedDictionary::shared().setKeyWords(std::move(value), key);
}

void CommonClass::clearKeyWords() {
    SavedDictionary::shared().clear();
}

bool CommonClass::writeFiles(const fs::path& path) {
    return !path.empty() && SavedDictionary::shared().writeTo(path);
}

bool CommonClass::writeContentToFile(std::string_view fileName, std::string_view content) {
    if (!core::isPlainName(fileName)) return false;
    // Append mode adds to what the file already holds, and binary mode keeps line endings as
    // given. If the file can't be opened, the stream is in a failed state, the write does nothing
    // and the result is false.
    std::ofstream out(core::AppPaths::documents() / fileName, std::ios::binary | std::ios::app);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

// ---- Settings ------------------------------------------------------------------------

core::Value CommonClass::settingsForType(int type) {
    const auto info = settingTypeInfo(type);
    if (!info) return {};
    core::Value stored = core::UserDefaults::standard().objectForKey(info->key);
    // A stored value wins whatever its type. The default for the type is worked out on each read
    // and is not written back, so an unset setting stays unset.
    if (!stored.isNull()) return stored;
    switch (info->kind) {
        case SettingDefault::Text:
            return core::Value(info->text);
        case SettingDefault::EmptyDictionary:
            return core::Value::dictionary();
        case SettingDefault::None:
            break;
    }
    return {};
}

void CommonClass::settingValued(core::Value value, int type) {
    auto& defaults = core::UserDefaults::standard();
    if (const auto info = settingTypeInfo(type)) {
        defaults.setObject(std::string(info->key), std::move(value));
    }
    // Runs for an unknown type as well. In that case no key is changed, but earlier pending
    // changes are still synchronized.
    defaults.synchronize();
}

bool CommonClass::isROZavuImageDownload() {
    const core::Value mode = core::UserDefaults::standard().objectForKey("mallImageMode");
    // With nothing stored the answer is true, the same as for a stored 1; other integers give
    // false.
    return mode.isNull() || mode.asInteger() == 1;
}

bool CommonClass::isFirstRun() {
    auto& defaults = core::UserDefaults::standard();
    // The stored flag is what makes the answer true just once. Asking changes state, so a second
    // call in the same run already gets false; callers that need the answer later must keep it.
    if (defaults.boolForKey("runIdentifier")) return false;
    defaults.setBool("isFirstTouch_", true);
    defaults.setBool("runIdentifier", true);
    defaults.synchronize();
    return true;
}

bool CommonClass::isNewGuide() {
    auto& defaults = core::UserDefaults::standard();
    const std::string version = getAppVersion();
    const core::Value last = defaults.objectForKey("newGuideIdentifier");
    // The stored version is compared as text, so any difference counts as new, a lower version
    // included. A missing or non-text value also leads to the new-version branch.
    if (last.isString() && last.asString() == version) {
        setTollIndex(TollIndexTypeCode, "4");
        return false;
    }
    setTollIndex(TollIndexTypeCode, "3");
    // These entries are dropped on a version change, before the new version is recorded. The next
    // call with the same version takes the branch above and leaves them alone.
    defaults.removeObjectForKey("UniqueID");
    defaults.removeObjectForKey("userAttributes");
    defaults.setString("newGuideIdentifier", version);
    defaults.synchronize();
    return true;
}

core::Dictionary CommonClass::sysSetRead() {
    // The lock covers the whole check and first write, so a sysSetWrite on another thread can't
    // slip in between them.
    std::lock_guard lock(sysSetMutex());
    const auto path = sysSetPath(true);
    if (!path) return sysSetDefaults();
    // The file as it is, or as the file writer is about to make it.
    if (const auto bytes = core::FileWriter::shared().read(*path)) {
        auto stored = core::Plist::parse(std::string_view(*bytes));
        // A file that exists but can't be parsed gives an empty dictionary, not the defaults, and
        // is left as it is. Callers must allow for missing keys.
        return stored ? stored->asDictionary() : core::Dictionary{};
    }
    // The first read for a number also queues the file with the defaults. sysSetWrite depends on
    // this, because it refuses to work without stored settings.
    core::Plist::writeLater(*path, core::Value(sysSetDefaults()));
    return sysSetDefaults();
}

bool CommonClass::sysSetWrite(const core::Dictionary& values) {
    // Held from the read to the queued write. Without it, two callers could merge into the same
    // old content and the later one would drop the other's keys.
    std::lock_guard lock(sysSetMutex());
    const auto path = sysSetPath(false);
    if (!path) return false;
    auto stored = core::Plist::readLatest(*path);
    if (!stored) return false;
    core::Dictionary merged = stored->asDictionary();
    for (const auto& [key, value] : values) {
        // A null does not delete a key: the stored value stays, and the remaining pairs are still
        // merged.
        if (value.isNull()) {
            std::puts("errDic....");
            continue;
        }
        merged.set(key, value);
    }
    // Replaced by the file writer's thread a moment later; the caller never waits on the disk.
    return core::Plist::writeLater(*path, core::Value(std::move(merged)));
}

// ---- Device and client facts ---------------------------------------------------------

std::string CommonClass::getIMEI() {
    // Without the lock, two first callers could each make an identifier and return different ones,
    // with only the last one stored.
    std::lock_guard lock(imeiMutex());
    auto& defaults = core::UserDefaults::standard();
    const core::Value stored = defaults.objectForKey("F000");
    if (stored.isString() && !stored.asString().empty()) return stored.asString();
    std::string id = core::Codec::uuidString();
    std::erase(id, '-');
    // A UUID in its usual form has 36 characters, 32 without the dashes, and the first 16 are
    // kept. Taking the minimum stops resize from padding a shorter text with zero bytes.
    id.resize(std::min<std::size_t>(id.size(), 16));
    defaults.setString("F000", id);
    defaults.synchronize();
    core::DeviceInfo::noteNewIdentifier(defaults.file());
    return id;
}

std::string CommonClass::getSimIMSI() {
    return "";
}

std::string CommonClass::doDevicePlatform() {
    return core::DeviceInfo::model();
}

std::string CommonClass::getAppVersion() {
    registerConfigDefaults();
    return core::Config::shared().string(kBundleVersionKey);
}

std::string CommonClass::getAppBuildVersion() {
    return kBuildVersion;
}

std::optional<std::string> CommonClass::macaddress() {
    for (const auto& iface : core::DeviceInfo::interfaces()) {
        // The first interface of this name decides. When there is none, the loop falls through to
        // the message and an empty result.
        if (iface.name == "en0") return iface.macAddress;
    }
    std::puts("Error: if_nametoindex error");
    return std::nullopt;
}

// ---- Files and folders ---------------------------------------------------------------

std::optional<fs::path> CommonClass::getCusionFilePath(std::optional<std::string_view> name) {
    // The name is checked before cacheFolder runs, so a refused name creates nothing. No name at
    // all is allowed and means the folder itself.
    if (name && !core::isPlainName(*name)) return std::nullopt;
    const fs::path folder = cacheFolder();
    return name ? folder / *name : folder;
}

std::optional<fs::path> CommonClass::getCommonDestFilePath(std::string_view name) {
    if (!core::isPlainName(name)) return std::nullopt;
    return core::AppPaths::documents() / name;
}

std::optional<fs::path> CommonClass::setDirPath(std::string_view name) {
    if (!core::isPlainName(name)) return std::nullopt;
    // Unlike getCommonDestFilePath, which only builds a path, this one also creates the folder.
    const fs::path folder = core::AppPaths::documents() / name;
    core::AppPaths::makeFolder(folder);
    return folder;
}

std::optional<fs::path> CommonClass::getDocFilePath(std::string_view name) {
    const std::string number = SavedDictionary::shared().string("MobileNo");
    // Both parts are checked before the folder is made. An unusable saved number gives no path,
    // even when the name is fine.
    if (!core::isPlainName(number) || !core::isPlainName(name)) return std::nullopt;
    const fs::path folder = core::AppPaths::documents() / number;
    core::AppPaths::makeFolder(folder);
    return folder / name;
}

std::optional<fs::path> CommonClass::getResFilePath(std::string_view name) {
    return core::AppPaths::resource(name);
}

bool CommonClass::isExistFile(int kind, std::string_view name) {
    if (!core::isPlainName(name)) return false;
    fs::path folder = core::AppPaths::documents();
    // The path is joined directly, not through getCusionFilePath, so asking whether a file exists
    // does not create the cache folder.
    if (kind == 2) folder /= kCacheFolder;
    std::error_code ec;
    const auto status = fs::status(folder / name, ec);
    if (ec || !fs::exists(status)) return false;
    // Kind 0 accepts a folder as well as a file; the other kinds, 2 included, do not count a
    // folder as an existing file.
    return kind == 0 || !fs::is_directory(status);
}

std::int32_t CommonClass::fileSizeForDir(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Errors on a single file use their own code, so that file is left out of the sum and the
        // walk goes on. An error in ec ends the walk, and a folder that can't be opened gives 0.
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) {
            const auto size = it->file_size(fileEc);
            if (!fileEc) total += size;
        }
    }
    return static_cast<std::int32_t>(total);
}

bool CommonClass::deleteFileAtFirstPath(const fs::path& path) {
    // An empty path once meant "the whole documents folder"; it is refused instead.
    if (path.empty()) return false;
    // Files under it that still wait in the file writer go with it (and never come back).
    core::FileWriter::shared().discard(path);
    std::error_code ec;
    // remove_all returns 0 when there was nothing to remove, which counts as false here. On an
    // error it returns the largest value of its type, so the count alone would look like success.
    return fs::remove_all(path, ec) > 0 && !ec;
}

bool CommonClass::saveCusionImages(const core::Bytes& data, std::string_view name) {
    const auto path = getCusionFilePath(name);
    if (!path) return false;
    // Mode 0600 lets only the owner read and write the file. The path lookup above has already
    // created the folder if it was missing.
    return core::writeFileAtomic(*path, data, 0600);
}

std::optional<fs::path> CommonClass::getCusionURL(std::string_view url) {
    // A URL holds characters that don't fit a file name, so its digest stands in for it. A picture
    // is found only if it was saved under that same digest, which saveCusionImages leaves to its
    // caller.
    const auto path = getCusionFilePath(md5(url));
    std::error_code ec;
    if (path && fs::exists(*path, ec)) return path;
    return std::nullopt;
}

// ---- Resource tables -----------------------------------------------------------------

core::Array CommonClass::getProvinceCityData(bool wlan) {
    const auto path = core::AppPaths::resource(wlan ? "wlanCode.plist" : "citycode.plist");
    if (!path) return {};
    const auto data = core::Plist::readFile(*path);
    return data ? data->asArray() : core::Array{};
}

int CommonClass::getProvinceCount(std::string_view code, int index) {
    if (code.empty()) return 0;
    const core::Array provinces = getProvinceCityData(false);
    // Index -1 looks the code up among the provinces. An index from 0 up picks a province and
    // looks the code up among its cities.
    if (index == -1) {
        for (std::size_t i = 0; i < provinces.size(); ++i) {
            if (provinces[i]["provinceCode"].toString() == code) return static_cast<int>(i);
        }
        // An unknown province code gives 0, the same number as the first province.
        return 0;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= provinces.size()) return 0;
    const core::Array& cities = provinces[static_cast<std::size_t>(index)]["child"].asArray();
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (cities[i]["cityCode"].toString() == code) return static_cast<int>(i);
    }
    // An unknown city code gives the number of cities, one past the last position: with 5 cities
    // the positions are 0 to 4 and the answer is 5.
    return static_cast<int>(cities.size());
}

std::string CommonClass::getNewCode(std::string_view cityCode, std::string_view provinceCode) {
    for (const auto& province : getProvinceCityData(true)) {
        if (province["provinceCode"].toString() != provinceCode) continue;
        for (const auto& city : province["child"].asArray()) {
            if (city["cityCode"].toString() == cityCode) return city["cityNewCode"].toString();
        }
        break;  // only the first matching province is searched
    }
    return "";
}

std::optional<std::string> CommonClass::getIDFromName(std::string_view provinceName) {
    // The name is matched in field 2 and the answer taken from field 1; getNameFromID swaps the
    // two. For a row "x|10|Name", "Name" gives "10".
    return provinceLookup(provinceName, 2, 1);
}

std::optional<std::string> CommonClass::getNameFromID(std::string_view provinceId) {
    return provinceLookup(provinceId, 1, 2);
}

std::vector<std::string> CommonClass::getProvinceNames() {
    std::vector<std::string> names;
    const auto text = readUtf16Resource("provinceID.txt");
    if (!text) return names;
    for (const auto& line : resourceLines(*text)) {
        auto fields = splitFields(line);
        if (fields.size() < 3) continue;
        std::erase(fields[2], '\r');
        // Names keep the order of the file, and repeated ones are not merged.
        names.push_back(fields[2]);
    }
    return names;
}

std::vector<CountryNameWrapper> CommonClass::getFileArray(std::string_view resourceName) {
    std::vector<CountryNameWrapper> countries;
    const auto text = readUtf16Resource(resourceName);
    if (!text) return countries;
    for (const auto& line : resourceLines(*text)) {
        auto fields = splitFields(line);
        // Short rows are padded with empty fields, so the six reads below stay in range and each
        // line still gives an entry. Fields after the sixth are ignored.
        fields.resize(std::max<std::size_t>(fields.size(), 6));
        for (std::size_t i = 0; i < 6; ++i) std::erase(fields[i], '\r');
        CountryNameWrapper c;
        c.setNumber(fields[0]);
        c.setCountryCode(fields[1]);
        c.setLocaleName(fields[2]);
        c.setLocaleEnglishName(fields[3]);
        c.setContinentName(fields[4]);
        c.setImageName(fields[5]);
        // The key comes from the English name with its punctuation and spaces removed, so it must
        // be set after that name.
        c.setSeqName(theStringConversion(c.localeEnglishName()));
        countries.push_back(std::move(c));
    }
    return countries;
}

}  // namespace dataflow
