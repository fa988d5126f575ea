/*
 * Installs the answer to the share request, filled in from a demo file. The file is chosen and
 * read anew for each request, and its page links are completed with the port in use at that
 * moment.
 */
#include "standin/ShareResponders.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "standin/InterfaceService.h"

namespace standin {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The share function codes the client sends.
const std::set<std::string> kFunctionCodes = {"DF000", "DF006", "DF007", "DF008", "DF009",
                                              "DF011", "DF012", "BF001", "BF002", "BF003",
                                              "BF004", "BF005", "BF010"};

}  // namespace

void addShareResponders(InterfaceService& service, std::function<int()> httpPort) {
    const std::string folder = service.demoDir() + "/interface/direct/";
    service.addResponder("101", [folder, httpPort](const InterfaceRequest& request) {
        const auto it = request.fields.find("FUN_CODE");
        const std::string function = it != request.fields.end() ? it->second : std::string();
        // An empty code passes the first test and gets the general file. "BF003" is a known code,
        // so it has to be refused by name.
        if ((!function.empty() && !kFunctionCodes.count(function)) || function == "BF003")
            return InterfaceReply{1, InterfaceService::messageCodeBody("6014")};
        const char* file = function == "DF006" ? "share-info-picture-only.xml" : "share-info.xml";
        std::string body = readAll(folder + file);
        const std::string marker = "${PAGES}";
        const std::string pages = "http://localhost:" + std::to_string(httpPort()) + "/pages/";
        for (auto at = body.find(marker); at != std::string::npos;
             at = body.find(marker, at + pages.size()))
            body.replace(at, marker.size(), pages);
        return InterfaceReply{0, std::move(body)};
    });
}

}  // namespace standin
