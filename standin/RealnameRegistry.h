// The stand-in's real-name registry: the registration state of each number, answered to the
// status query (business code 81), and the ID-picture uploads of the dispatch server
// ("/Authentication/work"), whose form it checks and whose pictures it records.
//
// Demo data: "interface/realname.json" gives each demo number a state ("N" not registered,
// "W" under review, "F" failed and open again, "P" passed, "O" failed and closed, or any
// other letter) and, for a failure, its cause. A number that the file does not list is
// refused with the MESSAGE_CODE "7201". An accepted upload for a number in state "N" or "F"
// puts it under review ("W") for the rest of the run.
//
// An upload is accepted when its Content-Type is "multipart/form-data" with
// "Opt_Flag=upload" or "Opt_Flag=delete" and a boundary, and its body holds the part
// "xmlKey" (the XML with the province, ProvinceCode or LOC_PROVINCE, and the number,
// IDItemRange or TEL_NO) and the parts "Picture1" and "Picture2", each a PNG or JPEG picture.
// Anything else gets HTTP 400 and changes nothing. The pictures of an accepted upload are
// written to "<data folder>/realname/<number>-Picture1.png" (or ".jpg") and "-Picture2".
//
// Thread rule: every member may be called from any server thread; the states are guarded.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "standin/Server.h"

namespace standin {

class InterfaceService;
class DispatchService;

class RealnameRegistry {
  public:
    struct State {
        std::string status;
        std::string cause;
    };
    // One accepted upload: its number and pictures.
    struct Upload {
        std::string number;
        std::string picture1, picture2;
    };

    RealnameRegistry(const std::string& demoDir, std::string dataDir);

    // The code-81 answer for the number in the request header ("TEL_NO").
    std::pair<int, std::string> status(const std::string& number) const;
    // Checks and records one ID-picture upload.
    HttpAnswer upload(const HttpRequest& request);

  private:
    void record(const Upload& upload) const;

    std::string dataDir_;
    mutable std::mutex mutex_;
    std::map<std::string, State> states_;
};

// Answers code 81 from a registry and hands the dispatch server's ID-picture uploads to it.
void addRealnameResponders(InterfaceService& interface, DispatchService& dispatch,
                           const std::string& dataDir);

}  // namespace standin
