/*
 * Reads a three-level area list from a resource plist and answers lookups by row or by code. Each
 * level is reached through the one above: counties() asks cities(), which asks provinces(). A
 * missing file, a bad row or an entry of the wrong type gives an empty list or text, so callers
 * can chain lookups without checking each step.
 */
#include "mall/frame/base/MallAreaTree.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Plist.h"

#include <utility>

namespace mall::frame {

namespace {

// Static because the accessors return references, which must stay valid after the call.
const core::Array& emptyList() {
    static const core::Array kEmpty;
    return kEmpty;
}

// The first entry with the code wins. Malformed entries are skipped but still counted, so the
// result indexes the original list.
std::optional<int> rowOf(const core::Array& list, const char* key, std::string_view code) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const core::Value& entry = list[i];
        if (entry.isDictionary() && entry[key].isString() && entry[key].asString() == code)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

MallAreaTree::MallAreaTree(core::Value root, File file) : root_(std::move(root)), file_(file) {}

const char* MallAreaTree::fileName(File file) {
    return file == File::Short ? "ROZavuShortAreaList.plist" : "ROZavuAreaList.plist";
}

// Just the list's key depends on the file; the county entries' own keys are the same for both.
const char* MallAreaTree::countyListKey(File file) {
    return file == File::Short ? "countyList" : "countryList";
}

MallAreaTree MallAreaTree::read(File file) {
    const auto path = core::AppPaths::resource(fileName(file));
    if (!path) return MallAreaTree({}, file);
    auto root = core::Plist::readFile(*path);
    // A root that is not an array is treated like an unreadable file.
    if (!root || !root->isArray()) return MallAreaTree({}, file);
    return MallAreaTree(std::move(*root), file);
}

const core::Array& MallAreaTree::provinces() const {
    return root_.isArray() ? root_.asArray() : emptyList();
}

const core::Array& MallAreaTree::entries(const core::Array& list, int i, const char* key) {
    // The sign is tested first, since a negative row cast to size_t would become a huge number.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return emptyList();
    const core::Value& entry = list[static_cast<std::size_t>(i)];
    if (!entry.isDictionary() || !entry[key].isArray()) return emptyList();
    return entry[key].asArray();
}

std::string MallAreaTree::text(const core::Array& list, int i, const char* key) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return {};
    const core::Value& entry = list[static_cast<std::size_t>(i)];
    if (!entry.isDictionary() || !entry[key].isString()) return {};
    return entry[key].asString();
}

const core::Array& MallAreaTree::cities(int p) const {
    return entries(provinces(), p, "cityList");
}

const core::Array& MallAreaTree::counties(int p, int c) const {
    return entries(cities(p), c, countyListKey(file_));
}

std::string MallAreaTree::provinceName(int p) const {
    return text(provinces(), p, "provinceName");
}
std::string MallAreaTree::provinceCode(int p) const {
    return text(provinces(), p, "provinceCode");
}
std::string MallAreaTree::cityName(int p, int c) const {
    return text(cities(p), c, "cityName");
}
std::string MallAreaTree::cityCode(int p, int c) const {
    return text(cities(p), c, "cityCode");
}
std::string MallAreaTree::countyName(int p, int c, int k) const {
    return text(counties(p, c), k, "countryName");
}
std::string MallAreaTree::countyCode(int p, int c, int k) const {
    return text(counties(p, c), k, "countryCode");
}

std::optional<int> MallAreaTree::provinceRow(std::string_view code) const {
    return rowOf(provinces(), "provinceCode", code);
}
std::optional<int> MallAreaTree::cityRow(int p, std::string_view code) const {
    return rowOf(cities(p), "cityCode", code);
}
std::optional<int> MallAreaTree::countyRow(int p, int c, std::string_view code) const {
    return rowOf(counties(p, c), "countryCode", code);
}

// Rows are settled from the top down, because each code is searched under the row just chosen. A
// code that is not found keeps the previous row: from rows 2, 1, 4, with the province found at 0
// and the city unknown, the county is looked up under province 0, city 1, and row3 stays 4 if that
// fails too.
MallAreaTree::Rows MallAreaTree::preselect(std::string_view province, std::string_view city,
                                           std::string_view county, Rows previous) const {
    Rows rows = previous;
    if (auto p = provinceRow(province)) rows.row1 = *p;
    if (auto c = cityRow(rows.row1, city)) rows.row2 = *c;
    if (auto k = countyRow(rows.row1, rows.row2, county)) rows.row3 = *k;
    return rows;
}

}  // namespace mall::frame
