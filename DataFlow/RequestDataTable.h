// The business-code table of the request service: for each business code, the packer that
// builds its request record, the entry and free functions of its operation in the interface
// library, and the converter of a successful answer's body.
// Thread rule: constant; usable from any thread.
#pragma once

#include "DataFlow/PackageData.h"
#include "interface/iface_records.h"
#include "platform/core/Value.h"

namespace dataflow {

struct BusinessRow {
    int code = 0;
    // Builds the request record; null: the code packs nothing.
    RequestRecord (*pack)(PackContext& context) = nullptr;
    // Calls the entry function with the request record and returns its answer record (which
    // begins with the answer header), or null; null: no operation answers the code.
    AnswerHeader* (*call)(const void* request) = nullptr;
    // The entry function's paired free function.
    void (*release)(AnswerHeader* answer) = nullptr;
    // Converts a successful answer's body into the data dictionary; null: no body.
    void (*convert)(const AnswerHeader* answer, int code, core::Dictionary& data) = nullptr;
};

// The row of `code`, or null for a code the request service does not know.
const BusinessRow* businessRow(int code);

}  // namespace dataflow
