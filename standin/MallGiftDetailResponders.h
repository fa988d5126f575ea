// The stand-in mall server's gift detail: "lpxqym" answers the whole record of the demo gift
// named by "wareId" ("switchPara" 3) or only its description ("switchPara" 2). The record is
// made from the gift's list entry in "mall/gifts.json", varied by the gift's place in the list
// so that the demo gifts cover one, three, four and no pictures, every brand price pattern,
// all three stock states, a gift without stock check, and the sale and channel states.
// Thread rule: the responder reads the demo file on each call and keeps no state.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace standin {

class MallService;

void addMallGiftDetailResponders(MallService& mall, const std::string& demoDir);

// The record of the gift at `index` of the demo list (its list entry `gift`).
nlohmann::ordered_json mallGiftDetailRecord(const nlohmann::ordered_json& gift, std::size_t index);

}  // namespace standin
