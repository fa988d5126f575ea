// MallAreaTree: the mall's region files, read-only property lists among the application's
// resources. The root is a list of provinces in display order; a province has "provinceCode",
// "provinceName" and its cities under "cityList"; a city has "cityCode", "cityName" and its
// counties; a county has "countryCode" and "countryName". The two files differ only in the key
// of the county list: "countyList" in "ROZavuShortAreaList.plist" (the gift page's stock region)
// and "countryList" in "ROZavuAreaList.plist" (the address forms and lists).
//
// Every accessor checks each index before it reads, so an index past a shorter list (a city
// index kept from another province, say) gives an empty list or "" and never a fault. Codes
// are compared as texts by exact equality.
//
// How a screen uses it: `auto tree = MallAreaTree::read(MallAreaTree::File::Short);` once per
// page answer (or form), then `tree.preselect(province, city, county, previous)` for the rows a
// record names, `tree.cities(row1)` / `tree.counties(row1, row2)` for the picker columns and
// `tree.provinceName(row1)` ... for the names shown.
// Thread rule: a value; read the file from any thread, use one tree from one thread.
#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace mall::frame {

// The selected rows of the province, city and county columns.
struct MallAreaRows {
    int row1 = 0, row2 = 0, row3 = 0;
    bool operator==(const MallAreaRows&) const = default;
};

class MallAreaTree {
  public:
    enum class File { Short, Full };

    using Rows = MallAreaRows;

    MallAreaTree() = default;
    // A tree over `root` (the file's root list) with the county list under the file's key.
    MallAreaTree(core::Value root, File file);

    // Reads the file from the application's resources; an empty tree when it is missing or
    // not a list.
    static MallAreaTree read(File file);
    static const char* fileName(File file);
    static const char* countyListKey(File file);

    File file() const { return file_; }
    bool empty() const { return provinces().empty(); }
    const core::Array& provinces() const;
    // The "cityList" of province `p`; empty for an index out of range.
    const core::Array& cities(int p) const;
    // The county list of city `c` of province `p`; empty for an index out of range.
    const core::Array& counties(int p, int c) const;

    // Names and codes by row; "" for an index out of range.
    std::string provinceName(int p) const;
    std::string provinceCode(int p) const;
    std::string cityName(int p, int c) const;
    std::string cityCode(int p, int c) const;
    std::string countyName(int p, int c, int k) const;
    std::string countyCode(int p, int c, int k) const;

    // The row of the first entry with the code; none when the code is not in the list.
    std::optional<int> provinceRow(std::string_view code) const;
    std::optional<int> cityRow(int p, std::string_view code) const;
    std::optional<int> countyRow(int p, int c, std::string_view code) const;

    // The rows of a region given by its codes: each code found sets its row, a code not found
    // keeps the row of `previous`; the city is looked up in the province of the resulting
    // province row and the county in the resulting city.
    Rows preselect(std::string_view province, std::string_view city, std::string_view county,
                   Rows previous = Rows()) const;

  private:
    static const core::Array& entries(const core::Array& list, int i, const char* key);
    static std::string text(const core::Array& list, int i, const char* key);

    core::Value root_;
    File file_ = File::Short;
};

}  // namespace mall::frame
