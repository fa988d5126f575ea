// ShareKit: the software kits of the two microblog services and of the chat service, as the
// share panel, the settings page and the application's open-URL routing use them.
//
// - `MicroblogKit` (microblog service 1): OAuth 2 sign-in through the client's own
//   authorisation page (the kit posts "OpenTheDoor" with the authorisation parameters and
//   takes back the code or the error), sign-out, token validity, API requests by path
//   ("users/show.json", "statuses/upload.json", "statuses/upload_url_text.json", ...) and
//   the return URL of the service's application. Its token can be kept in the per-user
//   store in the form `storedAuthData` gives: access and refresh tokens sealed with the
//   installation key.
// - `MicroblogEngine` (microblog service 2): sign-in, status posts with a picture address
//   or with picture bytes, and its return URL.
// - `ChatKit` (the chat service): registration by application id, whether the chat
//   application is installed, sending a web-page message to a friend or the moments
//   stream, and the return URL with which the chat application answers.
//
// The services cannot be reached from here, so every call is answered by
// `ShareServiceStandin`: outcomes configurable by tests (defaults from the configuration),
// a record of what each kit sent, and the chat application's answer delivered through the
// return-URL handler the application installs. Application keys, secrets and addresses are
// configuration settings whose defaults are the client's built-in values. Answers always
// arrive later, on the main run loop.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ViewController;

struct ShareError {
    int code = 0;
    std::string message;
};

// ---------------------------------------------------------------------------------------
// The stand-in of the three services.

class ShareServiceStandin {
  public:
    static constexpr const char* kLoginOutcomeKey =
        "ShareStandinLogin";  // "succeed" / "fail" / "cancel"
    static constexpr const char* kPostOutcomeKey = "ShareStandinPost";  // "succeed" / "fail"
    static constexpr const char* kChatInstalledKey = "ShareStandinChatInstalled";
    static constexpr const char* kScreenNameKey = "ShareStandinScreenName";

    enum class Outcome { Succeed, Fail, Cancel };

    // One call a kit made of its service.
    struct Call {
        std::string service;  // "microblog1", "microblog2", "chat"
        std::string call;     // "authorize", "token", "users/show.json", "send", ...
        core::Value params;   // what was sent (picture bytes as data)
    };

    static ShareServiceStandin& shared();

    Outcome loginOutcome() const;
    void setLoginOutcome(Outcome o) { login_ = o; }
    Outcome postOutcome() const;
    void setPostOutcome(Outcome o) { post_ = o; }
    bool isChatInstalled() const;
    void setChatInstalled(bool on) { chatInstalled_ = on; }
    // The chat application's answer code for the next sends (0 sent, -2 cancelled by the
    // user, other negative values failures).
    int chatErrorCode() const { return chatErrorCode_; }
    void setChatErrorCode(int code) { chatErrorCode_ = code; }
    std::string screenName() const;

    const std::vector<Call>& calls() const { return calls_; }
    void record(Call call) { calls_.push_back(std::move(call)); }

    // Where another application's return to the client goes (the application's open-URL
    // routing installs it). The chat application answers through it.
    void setReturnURLHandler(std::function<bool(const std::string&)> handler) {
        returnHandler_ = std::move(handler);
    }
    bool returnToClient(const std::string& url) const {
        return returnHandler_ && returnHandler_(url);
    }

    // Back to the configured behaviour with nothing recorded (tests).
    void reset();

  private:
    std::optional<Outcome> login_, post_;
    std::optional<bool> chatInstalled_;
    int chatErrorCode_ = 0;
    std::vector<Call> calls_;
    std::function<bool(const std::string&)> returnHandler_;
};

// ---------------------------------------------------------------------------------------
// Microblog service 1.

class MicroblogKit;

class MicroblogKitDelegate {
  public:
    virtual ~MicroblogKitDelegate() = default;
    virtual void didLogIn(MicroblogKit&) {}
    virtual void didLogOut(MicroblogKit&) {}
    virtual void logInDidCancel(MicroblogKit&) {}
    virtual void logInDidFail(MicroblogKit&, const ShareError&) {}
    virtual void accessTokenInvalidOrExpired(MicroblogKit&, const ShareError&) {}
};

// One API request; its address ends with the path it was made with.
class MicroblogRequest {
  public:
    MicroblogRequest(std::string url, std::string method, core::Value params)
        : url_(std::move(url)), method_(std::move(method)), params_(std::move(params)) {}
    const std::string& url() const { return url_; }
    const std::string& httpMethod() const { return method_; }
    const core::Value& params() const { return params_; }

  private:
    std::string url_, method_;
    core::Value params_;
};

class MicroblogRequestDelegate {
  public:
    virtual ~MicroblogRequestDelegate() = default;
    virtual void requestDidFinish(MicroblogRequest&, const core::Value& /*result*/) {}
    virtual void requestDidFail(MicroblogRequest&, const ShareError&) {}
};

class MicroblogKit : public std::enable_shared_from_this<MicroblogKit> {
  public:
    static constexpr const char* kAppKeyKey = "MicroblogOneAppKey";
    static constexpr const char* kAppSecretKey = "MicroblogOneAppSecret";
    static constexpr const char* kRedirectURIKey = "MicroblogOneRedirectURI";
    static constexpr const char* kAuthorizeURLKey = "MicroblogOneAuthorizeURL";
    static constexpr const char* kApiURLKey = "MicroblogOneApiURL";
    // The notification the kit posts when the client must show its authorisation page,
    // with userInfo {"params": {...}, "appRedirectURI": ...}.
    static constexpr const char* kOpenTheDoorNotification = "OpenTheDoor";
    // Keys of the stored token dictionary.
    static constexpr const char* kAccessTokenKey = "AccessTokenKey";
    static constexpr const char* kExpirationDateKey = "ExpirationDateKey";
    static constexpr const char* kUserIDKey = "UserIDKey";
    static constexpr const char* kRefreshTokenKey = "refresh_token";

    static std::shared_ptr<MicroblogKit> create(std::string appKey, std::string appSecret,
                                                std::string redirectURI,
                                                std::weak_ptr<MicroblogKitDelegate> delegate);
    // With the key, secret and redirect address of the configuration.
    static std::shared_ptr<MicroblogKit> fromConfig(std::weak_ptr<MicroblogKitDelegate> delegate);

    const std::string& appKey() const { return appKey_; }
    const std::string& redirectURI() const { return redirectURI_; }
    std::shared_ptr<MicroblogKitDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MicroblogKitDelegate> d) { delegate_ = std::move(d); }

    const std::string& accessToken() const { return accessToken_; }
    void setAccessToken(std::string t) { accessToken_ = std::move(t); }
    const std::optional<core::Date>& expirationDate() const { return expiration_; }
    void setExpirationDate(std::optional<core::Date> d) { expiration_ = d; }
    const std::string& userID() const { return userID_; }
    void setUserID(std::string id) { userID_ = std::move(id); }
    const std::string& refreshToken() const { return refreshToken_; }
    void setRefreshToken(std::string t) { refreshToken_ = std::move(t); }

    bool isLoggedIn() const { return !accessToken_.empty() && !userID_.empty(); }
    bool isAuthorizeExpired() const;
    // Logged in with a token that has not expired.
    bool isAuthValid() const { return isLoggedIn() && !isAuthorizeExpired(); }

    // With a valid token: `didLogIn` follows. Otherwise the kit posts "OpenTheDoor" (the
    // service's own application never takes the sign-in over here).
    void logIn();
    // Forgets the token; `didLogOut` follows.
    void logOut();
    // The authorisation page hands back the code (exchanged for a token: `didLogIn`, or
    // `logInDidFail`) or the service's error dictionary (`logInDidFail`).
    void receiveAuthorizationCode(const std::string& code);
    void receiveAuthorizationError(const core::Value& error);

    // An API request by path ("users/show.json"); `params` as the service takes them
    // (texts, and data for "pic"). The token is added. Without a valid token the request
    // fails and the kit's delegate hears that the token is invalid or expired.
    std::shared_ptr<MicroblogRequest> requestWithPath(const std::string& path, core::Value params,
                                                      const std::string& httpMethod,
                                                      std::weak_ptr<MicroblogRequestDelegate> d);
    // The service's own application returning to the client
    // ("mblog1.<appKey>://response?access_token=…&expires_in=…&uid=…", or "…?error=…");
    // false for any other URL.
    bool handleOpenURL(const std::string& url);

    // The authorisation address without its query (…/2/oauth2/authorize).
    static std::string authorizeURL();

    // The token as the per-user store keeps it ("SinaWeiboAuthData"): the four keys, the
    // access and refresh tokens sealed with the installation key; null without a token.
    core::Value storedAuthData() const;
    // Takes the token from a stored dictionary; false (nothing changed) when any of the
    // access token, expiry date and user id is missing or the token cannot be opened.
    bool restoreAuthData(const core::Value& stored);

    // The token record of the per-user store, in the form `storedAuthData` gives: the one
    // place that reads, writes and removes it.
    static constexpr const char* kStoredAuthKey = "SinaWeiboAuthData";
    // Takes the stored token; false when none can be taken.
    bool loadStoredAuth();
    // Writes the token through (removes the record when the kit holds none).
    void saveStoredAuth() const;
    static void removeStoredAuth();

  private:
    MicroblogKit() = default;
    void finishLogIn(const std::string& token, std::chrono::seconds expiresIn,
                     const std::string& uid, const std::string& refresh);
    void fail(ShareError e);

    std::string appKey_, appSecret_, redirectURI_;
    std::weak_ptr<MicroblogKitDelegate> delegate_;
    std::string accessToken_, userID_, refreshToken_;
    std::optional<core::Date> expiration_;
};

// ---------------------------------------------------------------------------------------
// Microblog service 2.

class MicroblogEngineDelegate {
  public:
    virtual ~MicroblogEngineDelegate() = default;
    virtual void onSuccessLogin() {}
    virtual void onFailureLogin(const ShareError&) {}
    virtual void onSucceedSend() {}
    virtual void onFailSend(const ShareError&) {}
};

class MicroblogEngine : public std::enable_shared_from_this<MicroblogEngine> {
  public:
    static constexpr const char* kAppKeyKey = "MicroblogTwoAppKey";
    static constexpr const char* kAppSecretKey = "MicroblogTwoAppSecret";

    static std::shared_ptr<MicroblogEngine> create(std::string appKey, std::string appSecret,
                                                   std::string redirectURI);
    // With the key and secret of the configuration.
    static std::shared_ptr<MicroblogEngine> fromConfig(std::string redirectURI);

    const std::string& appKey() const { return appKey_; }
    const std::string& redirectURI() const { return redirectURI_; }
    // The screen its sign-in pages would be presented from.
    void setRootViewController(std::weak_ptr<ViewController> vc) { root_ = std::move(vc); }
    std::shared_ptr<ViewController> rootViewController() const { return root_.lock(); }
    bool isLoggedIn() const { return !accessToken_.empty(); }

    // Signs in (at once when already signed in): `onSuccessLogin` or `onFailureLogin`.
    void logIn(std::weak_ptr<MicroblogEngineDelegate> d);
    // Posts a status with a picture address, or with picture bytes (JPEG); `format` is the
    // answer format ("json"), `clientIP` and `location` may be empty. Results:
    // `onSucceedSend` or `onFailSend` (also when not signed in).
    void postPictureURL(const std::string& format, const std::string& text,
                        const std::string& clientIP, const std::string& pictureURL,
                        std::weak_ptr<MicroblogEngineDelegate> d);
    void postPicture(const std::string& format, const std::string& text,
                     const std::string& clientIP, const std::vector<std::uint8_t>& jpeg,
                     std::weak_ptr<MicroblogEngineDelegate> d);
    // The service's application returning ("mblog2.<appKey>://…"); false for other URLs.
    bool handleOpenURL(const std::string& url);

  private:
    MicroblogEngine() = default;
    void post(const char* call, core::Value params, std::weak_ptr<MicroblogEngineDelegate> d);

    std::string appKey_, appSecret_, redirectURI_;
    std::weak_ptr<ViewController> root_;
    std::string accessToken_;
};

// ---------------------------------------------------------------------------------------
// The chat service.

enum class ChatScene : int { Session = 0, Timeline = 1 };

// A web page shared into a chat.
struct ChatWebPageMessage {
    std::string title;
    std::string description;
    ImagePtr thumbnail;
    std::string webpageURL;
    ChatScene scene = ChatScene::Session;
};

struct ChatResponse {
    enum class Type { Send };
    Type type = Type::Send;
    int errCode = 0;  // 0 sent; negative: cancelled (-2) or failed
};

class ChatKitDelegate {
  public:
    virtual ~ChatKitDelegate() = default;
    virtual void onResponse(const ChatResponse&) {}
};

class ChatKit {
  public:
    static constexpr const char* kAppIdKey = "ChatAppID";

    // Registers the client by its application id; false for an empty id.
    static bool registerApp(const std::string& appId);
    // The id of the configuration.
    static std::string configuredAppId();
    static bool isAppInstalled();
    // Hands the message to the chat application; false when the client is not registered
    // or the application is missing. The application answers later through the client's
    // return URL ("<appId>://platformId=chat?errCode=…").
    static bool send(const ChatWebPageMessage& message);
    // Reads the chat application's return URL and tells `delegate`; false for other URLs.
    static bool handleOpenURL(const std::string& url, const std::shared_ptr<ChatKitDelegate>& d);
    // Forgets the registration (tests).
    static void resetForTesting();
};

}  // namespace ui
