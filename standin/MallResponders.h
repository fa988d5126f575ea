// The mall stand-in's stateful answers (orders, addresses, favourites and the like), added to
// the mall service at start. Each topic keeps its responders in a file of its own
// (`standin/Mall<Topic>Responders.cpp`) and adds one line to `addMallResponders`.
#pragma once

#include <string>

namespace standin {

class MallService;

// `demoDir` is the demo data folder (read only), `dataDir` the stand-in's own data folder.
void addMallResponders(MallService& mall, const std::string& demoDir, const std::string& dataDir);

}  // namespace standin
