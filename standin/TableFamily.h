// The stand-in interface server's answers to the table family's business codes: client start
// and login against the demo subscribers, the subscribers' bills, payments, points, account
// data and subscribed services, and the shared content (places, catalogue, promotions, roaming),
// all from the demo data files (subscribers.json, interface/table/*.json).
// Thread rule: install before the server starts; the responders only read the loaded data.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace standin {

class InterfaceService;

// Adds the responders of the table family to the service.
void installTableFamily(InterfaceService& service);

// A demo data file's JSON, read whole before it is parsed (each server started reads its demo
// data again); an empty object when the file is missing or is not JSON.
nlohmann::ordered_json demoJson(const std::string& path);

// Writes a demo answer as XML under ROOT: a text or number becomes an element with that text,
// an object an element with its members as children, a list one element per entry.
std::string xmlFromJson(const nlohmann::ordered_json& answer);

}  // namespace standin
