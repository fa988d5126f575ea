// The cached-operations table: for every cached operation of the table family, by interface
// id, the directory, key, file name and location of its cache file and the condition under
// which a request reads and writes it. Every cached operation reads its entry from here.
#include <cstring>
#include <string>

#include "interface/iface_operation.h"
#include "interface/iface_operations.h"
#include "interface/table/cache_rules.h"

namespace iface::table {
namespace {

// A fixed-width field as text (it need not end in NUL).
std::string text(const char* field, std::size_t width) {
    // The length is capped at the field's width, so a completely filled field is taken whole
    // without reading beyond it: four bytes holding "ab" and two NULs give "ab", four holding
    // "1234" give "1234".
    return std::string(field, strnlen(field, width));
}
// The width comes from sizeof, so the member must be an array and not a pointer.
#define FIELD(record, member) text((record).member, sizeof (record).member)

// True means the entry is ready for use; false makes the request run without a cache. Every rule
// below keeps the default location.
bool fill(CacheEntry* entry, const std::string& directory, const std::string& key,
          const std::string& fileName, CacheLocation location = kCacheInRoot) {
    return iface_cache_entry_fill(entry, directory.c_str(), key.c_str(), fileName.c_str(),
                                  location) == 0;
}

// An empty phone number marks a request made without a login.
bool isGuest(const RequestHeader& header) {
    return header.phoneNumber[0] == '\0';
}

// The directory names are literals; each must fit the entry's directory field, which refuses a
// longer name (the operation would then silently never cache).
template <std::size_t n>
constexpr const char* directoryName(const char (&name)[n]) {
    // The count n includes the closing NUL: "vistorversionmanage" has 19 letters, so n is 20 and
    // the field needs at least 20 bytes.
    static_assert(n <= sizeof(CacheEntry::directory), "cache directory name too long");
    return name;
}

bool monthlyBill(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const MonthQueryRequest*>(request);
    const std::string month = FIELD(r, QUERY_DATE);
    // The bill of a running month can still change, so the rule declines before any entry is
    // filled.
    if (iface_is_current_month(month.c_str()) != 0) return false;
    // The phone number is part of the key, which keeps the bills of different subscribers apart.
    return fill(entry, directoryName("11"), FIELD(r.header, phoneNumber) + month,
                FIELD(r.header, interfaceCode));
}

bool productList(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const ProductListRequest*>(request);
    // Only code 31 separates guests from subscribers; the other codes share directory 32 and are
    // told apart by the file name, which is the interface code.
    const char* directory = !interfaceCodeIs(r.header, "31") ? directoryName("32")
                            : isGuest(r.header)              ? directoryName("31_999")
                                                             : directoryName("31");
    // For province "11", city "110" and page "2" the key is "11110_2".
    return fill(entry, directory, FIELD(r, LOC_PROVINCE) + FIELD(r, LOC_CITY) + "_" + FIELD(r, PAGE),
                FIELD(r.header, interfaceCode));
}

bool productDetail(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const ProductDetailRequest*>(request);
    // The directory does not follow from the code's number: 33 goes to 15, 34 to 30, 35 to 31 and
    // 36 to 32. Other rules use these directories too, and the interface code as file name keeps
    // their entries apart.
    const char* directory = "";
    if (interfaceCodeIs(r.header, "33")) directory = directoryName("15");
    if (interfaceCodeIs(r.header, "34"))
        directory = isGuest(r.header) ? directoryName("30_999") : directoryName("30");
    if (interfaceCodeIs(r.header, "35")) directory = directoryName("31");
    if (interfaceCodeIs(r.header, "36")) directory = directoryName("32");
    return fill(entry, directory, FIELD(r, PRODUCT_ID) + "_" + FIELD(r, SECH_TYPE),
                FIELD(r.header, interfaceCode));
}

std::string shortened(const std::string& coordinate) {
    // The buffer starts zeroed, so it reads as an empty string if nothing is written. A shortened
    // coordinate must fit in 23 characters and its NUL.
    char out[24] = {};
    iface_shorten_coordinate(coordinate.c_str(), out);
    return out;
}

bool hallSearch(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const HallSearchRequest*>(request);
    if (r.KEY_WORD[0] != '\0') return false;  // a search by keyword is never cached
    const std::string longitude = FIELD(r, LONGITUDE);
    const std::string latitude = FIELD(r, LATITUDE);
    // Province and city serve only when both coordinates are empty; a single one is enough to
    // choose the coordinate key. Positions that shorten to the same text share an entry.
    const std::string place = longitude.empty() && latitude.empty()
                                  ? FIELD(r, PROVINCE_ID) + FIELD(r, CITY_ID)
                                  : shortened(longitude) + shortened(latitude);
    return fill(entry, interfaceCodeIs(r.header, "3") ? directoryName("3") : directoryName("5"),
                place + "_" + FIELD(r, PAGE), FIELD(r.header, interfaceCode));
}

bool smsCommands(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const SmsCommandListRequest*>(request);
    return fill(entry, directoryName("49"),
                FIELD(r, LOC_PROVINCE) + FIELD(r, LOC_CITY) + "_" + FIELD(r, CUR_PAGE),
                FIELD(r.header, interfaceCode));
}

bool catalogue(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const CatalogueRequest*>(request);
    // Requests with code 29 share this interface id but are never cached.
    if (interfaceCodeIs(r.header, "29")) return false;
    return fill(entry, directoryName("30"),
                FIELD(r, LOC_PROVINCE) + FIELD(r, LOC_CITY) + FIELD(r, PRODUCT_ID) + "_" +
                    FIELD(r, CUR_PAGE),
                FIELD(r.header, interfaceCode));
}

bool searchKeys(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const SearchKeysRequest*>(request);
    // This key has no page part, so there is one entry for each province and city.
    return fill(entry, directoryName("15"), FIELD(r, LOC_PROVINCE) + FIELD(r, LOC_CITY),
                FIELD(r.header, interfaceCode));
}

bool businessDetail(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const BusinessDetailRequest*>(request);
    return fill(entry, directoryName("30"), FIELD(r, PCTID) + "_" + FIELD(r, PROCODE),
                FIELD(r.header, interfaceCode));
}

bool adverts(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const AdvertVersionsRequest*>(request);
    // A number of 2 to 20 characters selects the login file. This is not the isGuest test: a
    // number of one character is no guest there, yet gets the general file here.
    const std::size_t phone = FIELD(r.header, phoneNumber).size();
    return fill(entry, "", "listfile",
                phone >= 2 && phone <= 20 ? "AdvertisementLogin" : "Advertisement");
}

bool roamingCharges(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const RoamingChargeQueryRequest*>(request);
    // Codes 59 and 75 share the directory and the key, and differ only in the file name.
    return fill(entry, directoryName("59"), FIELD(r, CNTYID), FIELD(r.header, interfaceCode));
}

bool roamingOperators(const void* request, CacheEntry* entry) {
    const auto& r = *static_cast<const RoamingOperatorsRequest*>(request);
    return fill(entry, directoryName("60"), FIELD(r, CNTYID) + "_" + FIELD(r, SEC),
                FIELD(r.header, interfaceCode));
}
#undef FIELD

bool dataVersions(const void* request, CacheEntry* entry) {
    // The request is the bare header, so it is cast directly. Key and file name are fixed, and
    // only the directory separates guests from subscribers.
    const auto& header = *static_cast<const RequestHeader*>(request);
    return fill(entry,
                isGuest(header) ? directoryName("vistorversionmanage")
                                : directoryName("loginversionmanage"),
                "", "55");
}

}  // namespace

// The rows need no order, but an id must occur only once, since the lookup stops at the first
// match. The text column lists interface codes for the reader; no rule here consults it. A rule
// casts the request to its own type, so a row must pair an id with the matching function.
const CachedOperationRow CachedOperations[] = {
    {3, "1101", monthlyBill},
    {44, "31 32 42", productList},
    {45, "33 34 35 36", productDetail},
    {46, "3 5", hallSearch},
    {47, "49", smsCommands},
    {48, "30 (29 never)", catalogue},
    {26, "15", searchKeys},
    {28, "70", businessDetail},
    {50, "48", adverts},
    {57, "59 75", roamingCharges},
    {58, "60", roamingOperators},
    {53, "55", dataVersions},
};
const std::size_t kCachedOperationRows = std::size(CachedOperations);

// The result points into the static table and must not be freed; null means that the operation has
// no cache rule.
const CachedOperationRow* cachedOperation(std::int32_t interfaceId) {
    for (const CachedOperationRow& row : CachedOperations)
        if (row.interfaceId == interfaceId) return &row;
    return nullptr;
}

}  // namespace iface::table

namespace iface {

bool tableCacheRule(const OperationSpec& spec, const void* request, CacheEntry* entry) {
    const table::CachedOperationRow* row = table::cachedOperation(spec.interfaceId);
    // The tests before the call guard it against a missing row and null arguments. For interface 3
    // the call reaches monthlyBill, which may still decline.
    return row && request && entry && row->fill(request, entry);
}

}  // namespace iface
