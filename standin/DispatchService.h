// The stand-in of the operator's client dispatch server, served on the stand-in's two ports:
// web pages ("/pages/<name>") and pictures ("/pictures/<name>") from the demo folder
// "dispatch", the feedback picture upload (plain HTTP, "/file.php"), the ID-picture upload
// (HTTPS, "/Authentication/work"), the web payment page (HTTPS,
// "/payment/wuxian_center.jsp", which checks the request's signature, and the page its form
// sends the payment to, "/payment/wuxian_pay.jsp", which checks it again and says the payment
// was received), the service guide and
// the FAQ at the operator's paths (plain HTTP), the report of the bridge test pages
// ("/zone/report", which only logs), the microblog service's authorisation page (HTTPS,
// "/2/oauth2/authorize"), the operator's client page that shares of the client link to (plain
// HTTP, "/vetcclient/"), and a few routes for
// the HTTP client's tests ("/echo", "/status/<code>", "/cookies/set", "/cookies/show").
// Tests change an answer by path with `setOverride` (status, body, delay); every request is
// in the server's `received()` log.
// Thread rule: `addRoutes` before the server starts; the rest from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "standin/Server.h"

namespace standin {

// How a test changes the dispatch server's answer for one path (or "*": all paths).
struct DispatchOverride {
    std::optional<int> status;
    std::optional<std::string> body;
    std::chrono::milliseconds delay{0};
};

class DispatchService {
  public:
    // The suffix the client signs payment requests with (its configuration's default).
    static constexpr const char* kPaymentSuffix = "qodr#%&+lesvBXnol";
    // Where the payment page's "确认支付" sends its form (mobile, money, merc, sn, ha; as a
    // query, or posted).
    static constexpr const char* kPaidPath = "/payment/wuxian_pay.jsp";
    // The operator's guide and FAQ pages and the microblog service's authorisation page.
    static constexpr const char* kGuidePath = "/comsMobile/pages/busSvcInfo.jsp";
    static constexpr const char* kFaqPath = "/comsMobile/pages/busFaqInfo/busFaqInfo_list.jsp";
    static constexpr const char* kAuthorizePath = "/2/oauth2/authorize";
    // The operator's client page, the link of every share of the client (plain HTTP).
    static constexpr const char* kClientPagePath = "/vetcclient/";

    explicit DispatchService(std::string demoDir);

    void addRoutes(Server& server);

    // Who checks and records the ID-picture uploads (the real-name registry); without one an
    // upload only needs its three parts. Set before the server starts.
    void setIdPictureHandler(std::function<HttpAnswer(const HttpRequest&)> handler) {
        idPictureHandler_ = std::move(handler);
    }

    // Where the server listens (read when answering): pages that link to the stand-in itself
    // carry its addresses ("${http}", "${https}" in the page files). Set before the start.
    void setPorts(std::function<int()> httpPort, std::function<int()> httpsPort) {
        httpPort_ = std::move(httpPort);
        httpsPort_ = std::move(httpsPort);
    }

    void setOverride(const std::string& path, DispatchOverride override);
    void clearOverrides();

    // The authorisation page follows its "授权" link by itself after `seconds` (a user who
    // grants; a driver script cannot reach inside a real web page); 0 turns that off.
    void setAuthorizeGrantsAfter(int seconds) { grantAfter_ = seconds; }

    // What one route answers (public for the routes' lambdas and the tests).
    HttpAnswer answer(const HttpRequest& request);

  private:
    HttpAnswer route(const HttpRequest& request);
    HttpAnswer file(const std::string& folder, const std::string& name) const;
    HttpAnswer feedbackUpload(const HttpRequest& request);
    HttpAnswer idPictureUpload(const HttpRequest& request) const;
    HttpAnswer paymentPage(const HttpRequest& request) const;
    HttpAnswer paidPage(const HttpRequest& request) const;
    HttpAnswer authorizePage(const HttpRequest& request);
    // A page file with the stand-in's own addresses filled in.
    HttpAnswer pageWithAddresses(const std::string& name) const;

    std::string root_;
    mutable std::mutex mutex_;
    std::map<std::string, DispatchOverride> overrides_;
    int uploads_ = 0;
    int authorizations_ = 0;
    std::atomic<int> grantAfter_{0};
    std::function<HttpAnswer(const HttpRequest&)> idPictureHandler_;
    std::function<int()> httpPort_, httpsPort_;
};

}  // namespace standin
