// ROZavuHDUserAuthentication: the points mall's login state and the one road by which a mall
// screen sends a request to the mall server.
//
// The login state is class-wide: every object reads and writes the same fields, so a hand-over
// taken through one screen's object is seen by every other screen's object. It starts empty
// with each run and is never saved. Each object adds only its own requests, its delegate (the
// screen asked to log in when a login-bound request has no login) and the `Count` dictionary.
//
// `getRequest` posts the bean as the form field "paramdata" on the mall's own HTTP client (its
// cookie store holds only the mall's session, so a hand-over clears no other screen's cookies)
// and delivers the answer to the screen's `requestFinished` or `requestFailed`, in the order the
// requests ended; an answer's body is read (JSON parse, shape check) on a worker thread before
// it is delivered, so a large answer never holds the main thread: a refused payload is freed
// there, and the tree of a large answer is freed off the main thread after its screen read it
// (`releaseMallTree`). An answer whose read fails (memory for its tree runs out) or whose worker
// cannot start reaches its screen at its turn as an answer that could not be read (the failure
// alert), and the answers after it are delivered as ever. Each request is
// held by a `net::RequestGuard` of this object: `setRequestDelegatNil` and the object's end
// drop every request still outstanding, so a late answer reaches nobody and changes nothing.
// A request ends after "MallTimeoutSeconds" through `requestFailed`.
// Thread rule: main thread only (requests start there and their callbacks arrive there).
#pragma once

#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/core/Value.h"
#include "platform/net/HttpClient.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mall::frame {

// A request as the session object started it.
struct MallRequest {
    std::string busicode;
    MallEndpoint endpoint = MallEndpoint::MallPlainEndpoint;
    std::string url;
    std::string paramdata;  // the bean as JSON text
    net::RequestId id = 0;
};

// Bodies from this size on are read into trees whose release (hundreds of thousands of nodes
// for a few megabytes) would hold the main loop for milliseconds.
inline constexpr std::size_t kMallTreeReleasedAsideBytes = 64 * 1024;

// Frees `tree`, read from a body of `bodyBytes`: on the main thread a tree from a body of
// `kMallTreeReleasedAsideBytes` or more is moved to a thread of its own, which holds the only
// reference to it and frees it there (in place when no thread can start); elsewhere, or a
// smaller one, here. `tree` is null after. Every tree is freed without allocating
// (`mallFreeTree`), so a release never fails.
void releaseMallTree(nlohmann::json& tree, std::size_t bodyBytes);
// A record a screen keeps and shares (the gift page's record, handed on to the order
// confirmation): read from a body of `bodyBytes`, it is released by `releaseMallTree` when its
// last holder lets go of it, off the main thread for a large one.
std::shared_ptr<nlohmann::json> mallSharedTree(nlohmann::json tree, std::size_t bodyBytes);

// An answer as the screens read it: the envelope of its body and whether its payload has the
// shape its screens read (`mallPayloadAccepted`). A payload out of shape is not kept: only the
// envelope's texts remain. What is left of its trees when it goes is freed by
// `releaseMallTree`.
struct MallReadAnswer {
    MallAnswer answer;
    bool payloadAccepted = false;
    // Handed over already (`MallFinishedRequest::takeAnswer`): what is left was moved out.
    bool taken = false;
    // The size of the body it was read from.
    std::size_t bodyBytes = 0;

    MallReadAnswer() = default;
    MallReadAnswer(const MallReadAnswer&) = default;
    MallReadAnswer(MallReadAnswer&&) noexcept = default;
    MallReadAnswer& operator=(const MallReadAnswer&) = default;
    MallReadAnswer& operator=(MallReadAnswer&&) noexcept = default;
    ~MallReadAnswer();

    // Reads `answerText` (the body of a 2xx answer, "" otherwise) of interface `busicode`,
    // whose request bean was `beanText`. A success whose "isHasUserInfo" is "1" needs a
    // "userInfo" record: without one (null, absent, another kind) the answer is out of shape,
    // never an empty user. Pure: any thread.
    static MallReadAnswer read(const std::string& busicode, std::string_view answerText,
                               std::string_view beanText);
};

// A request that ended: with an answer (`requestFinished`, any HTTP status) or without one
// (`requestFailed`: refused, reset, timed out, TLS peer not verified).
struct MallFinishedRequest {
    MallRequest request;
    net::HttpResult result;
    // The answer as read on a worker before the request reached its screen (`getRequest`
    // reads every answer there, so that no parse or shape check runs on the main thread; one
    // whose read failed or whose worker could not start is left without members); null for a
    // request that did not come that way.
    std::shared_ptr<MallReadAnswer> readAnswer;

    // The answer body (UTF-8 text).
    const std::string& responseString() const { return result.response.body; }
    // The body the screens read as the answer: the body of a 2xx answer; "" for any other
    // status, so that such an answer reads as one without "retCode".
    const std::string& answerText() const {
        static const std::string none;
        return result.ok() ? result.response.body : none;
    }
    // The answer as read: the one read on the worker, handed over once (its payload is moved
    // out, not copied); read here for a request without it, or when taken a second time.
    MallReadAnswer takeAnswer() const;
};

// The screen that receives a request's end (on the main thread).
class MallRequestReceiver {
  public:
    virtual ~MallRequestReceiver() = default;
    virtual void requestFinished(const MallFinishedRequest& request) = 0;
    virtual void requestFailed(const MallFinishedRequest& request) = 0;
};

// The screen asked to log in when a login-bound request has no login; nothing was sent.
class ROZavuHDUserAuthenticationDelegate {
  public:
    virtual ~ROZavuHDUserAuthenticationDelegate() = default;
    virtual void toLoginViewController() {}
};

class ROZavuHDUserAuthentication {
  public:
    ROZavuHDUserAuthentication();
    // Drops every request still outstanding: none calls back.
    ~ROZavuHDUserAuthentication();
    ROZavuHDUserAuthentication(const ROZavuHDUserAuthentication&) = delete;
    ROZavuHDUserAuthentication& operator=(const ROZavuHDUserAuthentication&) = delete;

    // ---- Class-wide login state ----
    bool getIsAuthenticate() const;
    void setIsAuthenticate(bool value);
    bool getIsLoginOK() const;
    void setIsLoginOK(bool value);
    // Constant YES: a pending hand-over goes to the secure endpoint.
    bool getIsHttps() const { return true; }
    std::string getUserPhoneNumber() const;
    void setUserPhoneNumber(std::string value);
    std::string getToken() const;
    void setToken(std::string value);
    std::string getOldUserPhone() const;
    void setOldUserPhone(std::string value);
    std::string getUserValue() const;
    void setUserValue(std::string value);
    std::string getUserProvince() const;
    void setUserProvince(std::string value);
    std::string getUserBrand() const;
    void setUserBrand(std::string value);
    std::string getUserLevel() const;
    void setUserLevel(std::string value);
    std::string getUserStatus() const;
    void setUserStatus(std::string value);
    std::string getVersion() const { return kMallVersion; }
    std::string getPattern() const { return kMallPattern; }

    // Copies a user record into the session and marks the user as confirmed.
    void takeUserInfo(const MallUserInfo& info);

    // Whether mall pictures are downloaded: the main application's picture setting, asked at
    // every call.
    bool getIsDisplayPicture() const;

    // The refresh flags (class-wide): the mall home refreshes its recommended gifts after a
    // login taken over on another mall screen, a gift list asks its first page again after a
    // session time-out on a screen above it. Each screen clears its flag when it acts on it.
    bool getIsRefreshHome() const;
    void setIsRefreshHome(bool value);
    bool getIsRefreshGiftList() const;
    void setIsRefreshGiftList(bool value);

    // Forgets the mall login: not confirmed, the home's refresh flag cleared, and the phone
    // number, token and user values "". The hand-over flag and the previous phone number stay.
    void rozavuSetNoAuthentication();
    // The same, then sets the gift-list refresh flag and posts "switchUser" (no object) once.
    void rozavuSetNoAuthenticationByTimeOut();
    // Takes over a login of the main application (`MallLoginHandover`): deletes the mall's
    // cookies so that the next request starts a new server session, marks the hand-over as
    // pending, sets the home's refresh flag and takes the phone number (also as the previous
    // one) and the main session's token. A hand-over without "userPhoneNumber" gives "".
    void rozavuSetUserPhoneNumberByLogin(const core::Value& handover);
    // The mall home's variant: the previous phone number is left to the home.
    void rozavuHomeSetUserPhoneNumberByLogin(const core::Value& handover);

    // ---- Requests ----
    // A new bean with the five common members of the current session.
    MallRequestBean getHttpPostParamData(const std::string& name) const;
    // Sends the bean text of interface `name` to the endpoint of the endpoint rule, the answer
    // going to `viewController`; without a login for a login-bound name nothing is sent and the
    // delegate's `toLoginViewController` runs (nothing without a delegate).
    void getRequest(const std::string& name, const std::string& requestBeanJsonString,
                    const std::shared_ptr<MallRequestReceiver>& viewController);
    // Detaches every outstanding request of this object: no answer reaches its screen.
    void setRequestDelegatNil();
    // The last request this object started.
    const std::optional<MallRequest>& request() const { return request_; }
    // Requests started by this object and neither ended nor detached.
    std::size_t outstandingCount() const;

    std::weak_ptr<ROZavuHDUserAuthenticationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ROZavuHDUserAuthenticationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The mall home's send counters, handed on to the order list (the same object).
    std::shared_ptr<core::Dictionary> Count() const { return count_; }
    void setCount(std::shared_ptr<core::Dictionary> count) { count_ = std::move(count); }

    // The mall's own HTTP client, made when first needed (never destroyed; its worker is
    // stopped with every client's at the end of the process, `net::HttpClient::shutdownAll`).
    // When its worker thread cannot be made, its requests end as failures. Main thread.
    static net::HttpClient& mallClient();
    // Tests: the next `mallClient` is a new client (the one there was stays, unused).
    static void setClientAsideForTesting();
    // Back to the state of a new run (tests); the two seams below back to the road's own.
    static void resetForTesting();
    // Test seams: the read of an answer's body on its worker, and the start of the road's
    // workers (`core::background::run`: an answer's read, a tree's release), replaced so that
    // they fail as an allocation or a thread's creation can, or are held; empty gives the
    // road's own back.
    using AnswerReadForTesting =
        std::function<MallReadAnswer(const MallRequest&, std::string_view answerText)>;
    using WorkerStartForTesting = std::function<void(std::function<void()>)>;
    static void setAnswerReadForTesting(AnswerReadForTesting read);
    static void setWorkerStartForTesting(WorkerStartForTesting start);
    // Test seam: called on the thread that freed a tree handed aside by `releaseMallTree`, once
    // it is freed (taken with each hand-over, so it may run on any thread after a reset).
    using TreeFreedForTesting = std::function<void()>;
    static void setTreeFreedForTesting(TreeFreedForTesting freed);

  private:
    using Outstanding = std::map<net::RequestId, net::RequestGuard>;
    std::shared_ptr<Outstanding> outstanding_;
    std::optional<MallRequest> request_;
    std::weak_ptr<ROZavuHDUserAuthenticationDelegate> delegate_;
    std::shared_ptr<core::Dictionary> count_;
};

}  // namespace mall::frame
