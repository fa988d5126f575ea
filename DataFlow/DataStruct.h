// DataStruct: the result of one business request as the screen's callback receives it: the
// outcome (`intReturn`: 0 success, -1 business error, -3 session timed out, -4 any other
// failure), the message for the user, the answer's data keyed by the server's field names,
// the message category and code of a business error, and the cache-only miss (`CusionMess`
// 200). A new DataStruct has every number 0, no texts and a null `arrayReturnData`.
// Screens also make one by hand to replay a stored answer.
// Thread rule: a plain value object; it is filled on the request's worker thread before the
// callback runs and then read on the main thread. Share it between threads only under a lock.
#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dataflow {

class DataStruct {
  public:
    std::int32_t intReturn() const { return intReturn_; }
    void setIntReturn(std::int32_t value) { intReturn_ = value; }

    // 200 when a cache-only request found no cached answer (nothing was sent), else 0.
    std::int32_t CusionMess() const { return CusionMess_; }
    void setCusionMess(std::int32_t value) { CusionMess_ = value; }

    // The message to show, or the server's message on success; nullopt when none was set.
    const std::optional<std::string>& strReturnMess() const { return strReturnMess_; }
    void setStrReturnMess(std::optional<std::string> text) { strReturnMess_ = std::move(text); }

    // A dictionary of texts and arrays of dictionaries (null until the conversion starts;
    // empty unless the answer succeeded). Read it with `arrayReturnData()["ToatlBill"]`.
    const core::Value& arrayReturnData() const { return arrayReturnData_; }
    core::Value& arrayReturnData() { return arrayReturnData_; }
    void setArrayReturnData(core::Value data) { arrayReturnData_ = std::move(data); }

    // The message category of a status-220 answer (0 plain, 1 handling refused, 2 no-data
    // placeholder); 0 otherwise.
    std::int32_t RetErrorFlag() const { return RetErrorFlag_; }
    void setRetErrorFlag(std::int32_t value) { RetErrorFlag_ = value; }

    // The message code of a status-220 answer ("7202"); nullopt otherwise.
    const std::optional<std::string>& errorCodeStr() const { return errorCodeStr_; }
    void setErrorCodeStr(std::optional<std::string> text) { errorCodeStr_ = std::move(text); }

  private:
    std::int32_t intReturn_ = 0;
    std::int32_t CusionMess_ = 0;
    std::optional<std::string> strReturnMess_;
    core::Value arrayReturnData_;
    std::int32_t RetErrorFlag_ = 0;
    std::optional<std::string> errorCodeStr_;
};

}  // namespace dataflow
