// TollIndexSlot: the slots of the statistics record "tollIndex" in the per-user settings
// store, written by `CommonClass::setTollIndex` and carried by the login report.
// Thread rule: constants only; usable from any thread.
#pragma once

namespace dataflow {

enum TollIndexSlot : int {
    TollIndexBussCode = 1,       // "bussCode": the last business code sent
    TollIndexTypeCode = 2,       // "typeCode": "3" first launch of a version, "4" a later one
    TollIndexStartTime = 3,      // "startTime": now (the given value is ignored)
    TollIndexEndTime = 4,        // "endTime": now (the given value is ignored)
    TollIndexExceptionTime = 5,  // "exceptionTime": the given text; nil leaves it as it is
    TollIndexErrorCnt = 6,       // "errorCnt": the given text
};

}  // namespace dataflow
