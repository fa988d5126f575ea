// The stand-in interface server's business side: picks the answer of a request by its "Code"
// header from a table of responders (by default the demo answer files listed in the
// "interface/codes*.json" tables of the demo data), keeps a session per JSESSIONID cookie with its
// TicketID, and applies the test overrides. A session signed in by a successful login (291, 74,
// 5401) expires after the login idle time without requests: its next request is answered with
// RspCode 3 and the session is forgotten.
// Thread rule: every member may be called from any thread; the tables are guarded.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Server.h"

namespace standin {

// What a responder sees of a request: the business code, the body and the values of the
// elements directly under ROOT (empty when the body is not XML).
struct InterfaceRequest {
    std::string code;
    std::string body;
    bool isXml = false;
    std::map<std::string, std::string> fields;
};

// What a responder answers: the XML body and the RspCode (0: no RspCode header).
struct InterfaceReply {
    int rspCode = 0;
    std::string body;
};

class InterfaceService {
  public:
    using Responder = std::function<InterfaceReply(const InterfaceRequest&)>;

    // Reads the answer tables of the demo data folder.
    explicit InterfaceService(std::string demoDir);
    // The demo data folder, for responders that read data files of their own.
    const std::string& demoDir() const { return demoDir_; }

    // Adds or replaces the responder of one business code.
    void addResponder(const std::string& code, Responder responder);
    // The responder of one business code (empty when none), for a responder that answers a
    // few numbers itself and hands the others on.
    Responder responder(const std::string& code);
    // The business codes that have a responder, in order.
    std::vector<std::string> codes();
    HttpAnswer handle(const HttpRequest& request);

    void setOverride(const std::string& code, Override override);
    // How long a signed-in session may stay unused (default 600 s).
    void setLoginIdleTimeout(std::chrono::milliseconds idle);
    void clearOverrides();
    // Adds what a responder calls to forget what it remembers of earlier requests (a lottery
    // drawn, a prize claimed); `forgetRequests` calls every one, so that a test starts from the
    // demo data as a fresh server serves it.
    void addForget(std::function<void()> forget);
    void forgetRequests();

    // The number signed in with the session of a client's token ("JSESSIONID=…;TicketID=…",
    // as the client hands it to the mall), or "" when the token names no signed-in session,
    // its ticket differs or its login has expired.
    std::string signedInNumber(const std::string& token);

    // The MESSAGE_CODE answer of a refused request.
    static std::string messageCodeBody(const std::string& messageCode);
    // A text escaped for an XML element.
    static std::string xmlEscape(const std::string& text);
    // `text` (a demo answer) with each "${NAME}" replaced by the request's element NAME,
    // escaped (empty when the request has none); the pictures' and pages' markers
    // ("${PICTURES}", "${PAGES}") stay.
    static std::string filledWithFields(const std::string& text, const InterfaceRequest& request);

  private:
    void loadTable();
    void loadTableFile(const std::string& path);
    std::string demoDir_;
    std::mutex mutex_;
    std::map<std::string, Responder> responders_;
    std::map<std::string, Override> overrides_;
    std::vector<std::function<void()>> forgets_;
    struct Session {
        int ticket = 0;
        bool signedIn = false;
        std::chrono::steady_clock::time_point lastSeen;
        std::string number;  // the number signed in
    };
    std::map<std::string, Session> sessions_;  // by JSESSIONID
    std::chrono::milliseconds loginIdle_{std::chrono::seconds(600)};
};

}  // namespace standin
