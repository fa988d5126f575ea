// The stand-in mall server's delivery addresses, kept per subscriber in memory: "cxshdz" lists
// them, "tjshdz" stores a new one (answering its "addressId"; an eleventh is refused with a
// "msg"), "xgshdz" changes one (and moves "mainFlag" when "isDefaultAddr" is true) and
// "scshdz" deletes one. Each subscriber starts from the demo file "mall/addresses.json": one
// with three addresses and a default, one with exactly ten, one with none, and one whose
// address names a county the region file does not have.
// Thread rule: the store has its own lock; responders run on the server's threads.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace standin {

class MallService;

void addMallAddressResponders(MallService& mall, const std::string& demoDir);

// Back to the demo file's addresses for every subscriber (tests).
void resetMallAddresses();

// The addresses of a subscriber as "cxshdz" lists them, and the default address once the
// subscriber has made one the default through "xgshdz" in this run (null before).
nlohmann::ordered_json mallAddressesOf(const std::string& number);
nlohmann::ordered_json mallChosenAddress(const std::string& number);

// Gives an address record the display names of its "provinceCode", "cityCode" and
// "countyCode" ("provinceName", "cityName", "countyName") from the region table
// "mall/regions.json", which holds every code of the client's region file; "" for a code the
// table does not have.
void addMallRegionNames(nlohmann::ordered_json& address, const std::string& demoDir);

}  // namespace standin
