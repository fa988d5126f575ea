#include "DataFlow/RequestDataTable.h"

#include <algorithm>
#include <array>

namespace dataflow {

namespace {

// Code 40 packs an all-zero record that no operation takes.
RequestRecord packBlank(PackContext&) {
    return RequestRecord::make<RequestHeader>();
}

constexpr std::array kRows{
    BusinessRow{40, &packBlank, nullptr, nullptr, nullptr},
};

}  // namespace

const BusinessRow* businessRow(int code) {
    const auto it = std::ranges::find(kRows, code, &BusinessRow::code);
    return it != kRows.end() ? &*it : nullptr;
}

}  // namespace dataflow
