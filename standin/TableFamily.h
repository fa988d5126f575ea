// The stand-in interface server's answers to the table family's business codes: client start
// and login against the demo subscribers, the subscribers' bills, payments, points, account
// data and subscribed services, and the shared content (places, catalogue, promotions, roaming),
// all from the demo data files (subscribers.json, interface/table/*.json).
// Thread rule: install before the server starts; the responders only read the loaded data.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

class InterfaceService;

// Adds the responders of the table family to the service.
void installTableFamily(InterfaceService& service);

// A demo data file's JSON, read whole before it is parsed; an empty object when the file is
// missing or is not JSON. A process parses each file's text once: the servers its tests start
// one after another share the parsed file, which no one changes, and a file whose text has
// changed since is parsed anew. Any thread may call it.
std::shared_ptr<const nlohmann::ordered_json> demoJson(const std::string& path);

// The member `name` of a demo file's object (an empty object when it has none).
const nlohmann::ordered_json& demoMember(const nlohmann::ordered_json& file, const char* name);

// Writes a demo answer as XML under ROOT: a text or number becomes an element with that text,
// an object an element with its members as children, a list one element per entry.
std::string xmlFromJson(const nlohmann::ordered_json& answer);

}  // namespace standin
