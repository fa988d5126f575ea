// The stand-in of the points-mall server, served on the stand-in's two ports: the request path
// "/mPhoneServer/httpReceiver" (both schemes) takes the form field "paramdata" with a JSON
// request bean, checks it against the mall's interface catalogue (members and kinds) and
// answers the interface named in "busicode" from the demo data under "mall/" (one file per
// interface name; the gifts of every list in "mall/gifts.json"). Pictures ("/pic/ware/",
// "/pic/brand/", "/pic/market/"), the logo ("/styles/default/images/jflogo.gif") and the
// gifts' share pages ("/ware/<wareId>.html") are served on the plain port. Hostile pictures
// for trials of the client: a picture name starting "huge-" is answered with a 4096 x 4096
// picture in a file of some kilobytes, one starting "stall-" is never answered (until the
// server stops); `setGiftPictureTrial` makes every gift's page list such pictures.
//
// The mall session is kept per cookie. A login-bound request confirms it when its "userMobile"
// is a demo subscriber signed in at the interface stand-in with the token the request carries;
// a guest, a stale token or another number gets "isLogin" other than "ok". A confirmed session
// unused for the idle time is answered with return code "1619" and forgotten. Lists page by
// "pageNo"/"pageNum" (20 a page by default) and by "ioffset". Tests force any "retCode", "msg",
// "isLogin", HTTP status, delay, a body that is not JSON or a closed connection per interface
// name (or "*").
// Thread rule: `addRoutes` before the server starts; everything else from any thread.
#pragma once

#include "standin/Server.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <functional>
#include <string>
#include <utility>

namespace standin {

class InterfaceService;

// How a test changes the mall server's answer for one interface name (or "*": all).
struct MallOverride {
    std::optional<std::string> retCode;  // a failure answer ("isSuccess" "0") with this code
    std::optional<std::string> msg;      // its "msg"
    std::optional<std::string> isLogin;  // "isLogin" instead of the session's
    std::optional<int> httpStatus;       // HTTP status instead of 200
    std::chrono::milliseconds delay{0};  // wait before answering
    std::optional<std::string> body;     // body instead of the answer (may be malformed)
    bool closeConnection = false;        // hang up without answering
};

// What a stateful responder sees of one request, and what it answers.
struct MallCall {
    const std::string& name;          // the interface name ("busicode")
    const nlohmann::ordered_json& bean;  // the request bean
    const std::string& number;        // the confirmed number of the session ("" for a guest)
    const std::string& province;      // that subscriber's province ("" for a guest)
    const nlohmann::ordered_json& data;  // the interface's demo file (an empty object if none)
};
struct MallReply {
    nlohmann::ordered_json retInfo;        // the answer's "retInfo" on success
    std::optional<std::string> retCode;    // a failure answer ("isSuccess" "0") with this code
    std::string msg;                       // the failure's "msg"
};
// The decoded value of the field `name` of an "application/x-www-form-urlencoded" body
// (the mall's "paramdata", for one); nothing when the body has no such field.
std::optional<std::string> mallFormField(const std::string& body, const std::string& name);

// The text of a bean's or record's member: a string as it is, any other value as JSON writes
// it; "" when the member is missing or null, or `j` is no object.
std::string mallText(const nlohmann::ordered_json& j, const char* key);

// Answers one interface name instead of its demo file; called from the server's threads, so a
// responder keeps its own state behind its own lock.
using MallResponder = std::function<MallReply(const MallCall&)>;

class MallService {
  public:
    MallService(std::string demoDir, InterfaceService& interface);

    void addRoutes(Server& server);

    void setOverride(const std::string& name, MallOverride override);
    void clearOverrides();
    // How long a confirmed mall session may stay unused (default 600 s).
    void setIdleTimeout(std::chrono::milliseconds idle);
    // The plain port the demo data's "http://localhost:8080" addresses are rewritten to.
    void setHttpPort(std::function<int()> port) { httpPort_ = std::move(port); }
    // Every gift's page lists `count` pictures "<kind>-NNNN.jpg" ("huge" or "stall", see
    // above) instead of its demo pictures; 0: the demo pictures.
    void setGiftPictureTrial(std::string kind, int count);
    std::pair<std::string, int> giftPictureTrial() const;
    // The number of mall sessions the server has opened so far (each new cookie is one).
    int sessionsOpened() const;
    // The "paramdata" text of the last request, as the server decoded it from the form.
    std::string lastParamdata() const;

    // Lets `responder` answer the interface `name` (login-bound ones only for a signed-in
    // session, as the demo files are). Call before the server starts.
    void addResponder(const std::string& name, MallResponder responder);

    // What the request path answers (public for the route and the tests).
    HttpAnswer answer(const HttpRequest& request);

  private:
    struct Session {
        std::string number;  // confirmed number; "" while not confirmed
        std::chrono::steady_clock::time_point lastSeen;
    };

    HttpAnswer picture(const std::string& folder, const HttpRequest& request) const;
    HttpAnswer sharePage(const HttpRequest& request) const;

    std::string root_;  // the "mall" folder of the demo data
    std::function<int()> httpPort_;
    InterfaceService& interface_;
    mutable std::mutex mutex_;
    std::map<std::string, MallOverride> overrides_;
    std::map<std::string, Session> sessions_;  // by cookie value
    std::chrono::milliseconds idle_{std::chrono::seconds(600)};
    int sessionsOpened_ = 0;
    std::string lastParamdata_;
    std::pair<std::string, int> giftPictureTrial_{"", 0};
    std::map<std::string, MallResponder> responders_;  // set before start, then read only
};

}  // namespace standin
