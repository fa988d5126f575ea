// The stand-in mall server's exchange pre-check "zjdh": one exchange record for each demo gift,
// by its place in the demo list. Every fifth gift (those without stock check) is virtual; of
// the physical ones every fourth has no address yet, the others carry the subscriber's first
// demo address; gifts with a province of their own are province-local; every sixth fee is the
// text "NULL"; places 8, 9 and 10 of every ten carry "lessType" "1", "2" and "3".
// Thread rule: the responder reads files only (server threads).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace standin {

class MallService;

// The exchange record of demo gift `gift` at `index` for the address `address` (null for none).
nlohmann::ordered_json mallExchangeRecord(const nlohmann::ordered_json& gift, std::size_t index,
                                          const nlohmann::ordered_json& address,
                                          const std::string& number);

void addMallConfirmResponders(MallService& mall, const std::string& demoDir);

}  // namespace standin
