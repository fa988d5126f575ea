// ParserData: turns the answer record of one business request into the DataStruct that the
// screen's callback receives. The answer header gives the outcome and the message texts
// (status 200 -> 0, 220 -> -1, 240 -> -3, anything else -> -4; a cache-only miss ->
// `CusionMess` 200) and leaves a usage-statistics entry for every code with an action id;
// the body of a successful answer becomes `arrayReturnData` under the server's field names,
// and the start-up, login and recommendation answers also write session values.
// Thread rule: one ParserData per request, used on that request's worker thread; the
// dictionaries it writes have locks of their own.
#pragma once

#include "DataFlow/DataStruct.h"
#include "interface/iface_records.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dataflow {

class ParserData {
  public:
    // Converts `record` (the answer record of `code`, or null); `size` is not used.
    void parser(std::int32_t code, const void* record, std::size_t size);

    std::int32_t intBussinessCode() const { return intBussinessCode_; }
    // The result; null before `parser` ran.
    const std::shared_ptr<DataStruct>& dataStruct() const { return dataStruct_; }

  private:
    void parserResultCodeInfo();
    void parserMoreInfo();

    std::int32_t intBussinessCode_ = 0;
    std::shared_ptr<DataStruct> dataStruct_;
    const void* datareceived_ = nullptr;  // not owned: the worker frees it afterwards
};

}  // namespace dataflow
