/*
 * Signs in to and posts to two microblog services and a chat service, with ShareServiceStandin
 * recording the calls and deciding their outcome. Each call settles its result when it is made,
 * from the session and the configured or overridden outcome, and hands the answer to the main run
 * loop, which reaches the delegate through weak references. MicroblogKit signs in by posting a
 * notification and goes on when a code, an error or a return URL is handed to it. It can also save
 * its session in the user defaults with the tokens sealed. ChatKit has no instances and depends on
 * an application ID registered beforehand for the whole process.
 */
#include "platform/ui/ShareKit.h"

#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SealedValue.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace ui {

namespace {

// The client's built-in application keys, secrets and addresses: configuration defaults.
void registerShareDefaults() {
    // Defaults are registered at the first read rather than at start-up, and once per process, so
    // each read of these keys has to pass through here first; setting() sees to that.
    static std::once_flag once;
    std::call_once(once, [] {
        using core::Config;
        Config::registerDefault(MicroblogKit::kAppKeyKey, "3712094856");
        Config::registerDefault(MicroblogKit::kAppSecretKey, "9cbb90a19637008dd971ede1a8e28701");
        Config::registerDefault(MicroblogKit::kRedirectURIKey, "http://127.0.0.1/vetcclient/");
        Config::registerDefault(MicroblogKit::kAuthorizeURLKey,
                                "https://127.0.0.1/2/oauth2/authorize");
        Config::registerDefault(MicroblogKit::kApiURLKey, "https://127.0.0.1/2/");
        Config::registerDefault(MicroblogEngine::kAppKeyKey, "801274935");
        Config::registerDefault(MicroblogEngine::kAppSecretKey, "4eb9db04679ea3ed45bcda7d35500137");
        Config::registerDefault(ChatKit::kAppIdKey, "cs5a3e9d27b41c6f08");
        Config::registerDefault(ShareServiceStandin::kLoginOutcomeKey, "succeed");
        Config::registerDefault(ShareServiceStandin::kPostOutcomeKey, "succeed");
        Config::registerDefault(ShareServiceStandin::kChatInstalledKey, true);
        Config::registerDefault(ShareServiceStandin::kScreenNameKey, "演示用户");
    });
}

std::string setting(const char* key) {
    registerShareDefaults();
    return core::Config::shared().string(key);
}

ShareServiceStandin::Outcome outcomeFrom(const std::string& text) {
    // Only these two exact words change the outcome; any other text, even an empty or misspelt
    // one, means Succeed.
    if (text == "fail") return ShareServiceStandin::Outcome::Fail;
    if (text == "cancel") return ShareServiceStandin::Outcome::Cancel;
    return ShareServiceStandin::Outcome::Succeed;
}

// The query pairs of a URL, values as sent (the stand-in's answers carry plain values).
std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> out;
    const auto q = url.find('?');
    if (q == std::string::npos) return out;
    size_t start = q + 1;
    // An empty pair is skipped, a key without '=' gets an empty value, a repeated key keeps its
    // last value, and only the first '=' splits. "a?x=1&&y&z=b=c" gives x "1", y "" and z "b=c".
    // The last pair moves start past the end of the URL, which ends the loop.
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(start, end - start);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        }
        start = end + 1;
    }
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // An empty prefix matches nothing here, unlike the usual meaning.
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// A fresh opaque token.
std::string newToken() {
    std::string t = core::Codec::uuidString();
    std::erase(t, '-');
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t;
}

// Posts an answer to the main run loop instead of calling the delegate from inside the request.
// What the function captures must stay valid until then, so callers pass weak references and
// copies.
template <class Fn>
void later(Fn fn) {
    core::RunLoop::main().post(std::move(fn));
}

// Thirty days, given to a session that comes from a code exchange; a return URL brings its own
// lifetime.
constexpr std::chrono::seconds kTokenLifetime = std::chrono::hours(24 * 30);

// One ID for the whole process, empty until registerApp succeeds. While it is empty, ChatKit sends
// nothing and claims no URL.
std::string gChatAppId;

}  // namespace

// ---------------------------------------------------------------------------------------

ShareServiceStandin& ShareServiceStandin::shared() {
    static ShareServiceStandin s;
    return s;
}

ShareServiceStandin::Outcome ShareServiceStandin::loginOutcome() const {
    // An outcome set on the object wins over the configuration, which is otherwise read at each
    // call.
    return login_ ? *login_ : outcomeFrom(setting(kLoginOutcomeKey));
}

ShareServiceStandin::Outcome ShareServiceStandin::postOutcome() const {
    return post_ ? *post_ : outcomeFrom(setting(kPostOutcomeKey));
}

bool ShareServiceStandin::isChatInstalled() const {
    if (chatInstalled_) return *chatInstalled_;
    // This reads a boolean and so does not go through setting(); the defaults must be registered
    // here as well.
    registerShareDefaults();
    return core::Config::shared().boolean(kChatInstalledKey);
}

std::string ShareServiceStandin::screenName() const {
    return setting(kScreenNameKey);
}

// Assigning a new object puts every member back to its starting value, while references obtained
// from shared() stay valid.
void ShareServiceStandin::reset() {
    *this = ShareServiceStandin();
}

// ---------------------------------------------------------------------------------------
// Microblog service 1

std::shared_ptr<MicroblogKit> MicroblogKit::create(std::string appKey, std::string appSecret,
                                                   std::string redirectURI,
                                                   std::weak_ptr<MicroblogKitDelegate> delegate) {
    // The kit must be owned by a shared_ptr: its answers come back through weak_from_this(), and
    // without an owner they would be dropped silently.
    std::shared_ptr<MicroblogKit> kit(new MicroblogKit());
    kit->appKey_ = std::move(appKey);
    kit->appSecret_ = std::move(appSecret);
    kit->redirectURI_ = std::move(redirectURI);
    kit->delegate_ = std::move(delegate);
    return kit;
}

std::shared_ptr<MicroblogKit> MicroblogKit::fromConfig(
    std::weak_ptr<MicroblogKitDelegate> delegate) {
    return create(setting(kAppKeyKey), setting(kAppSecretKey), setting(kRedirectURIKey),
                  std::move(delegate));
}

std::string MicroblogKit::authorizeURL() {
    return setting(kAuthorizeURLKey);
}

bool MicroblogKit::isAuthorizeExpired() const {
    // No date counts as expired, and so does the exact moment of expiry.
    return !expiration_ || core::Clock::now() >= *expiration_;
}

void MicroblogKit::logIn() {
    // A session that is still valid is only reported again; nothing is recorded and no
    // authorization is opened.
    if (isAuthValid()) {
        later([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->didLogIn(*self);
        });
        return;
    }
    core::Value params = core::Value::dictionary({{"client_id", appKey_},
                                                  {"response_type", "code"},
                                                  {"redirect_uri", redirectURI_},
                                                  {"display", "mobile"}});
    ShareServiceStandin::shared().record({"microblog1", "authorize", params});
    // The delegate hears nothing yet. Whoever observes the notification gets the request
    // parameters and the redirect address, and sign-in ends through receiveAuthorizationCode,
    // receiveAuthorizationError or handleOpenURL.
    core::NotificationCenter::defaultCenter().post(
        kOpenTheDoorNotification, this,
        core::Value::dictionary({{"params", params}, {"appRedirectURI", redirectURI_}}));
}

void MicroblogKit::logOut() {
    // Only the session in memory is cleared. A saved record stays until removeStoredAuth, or until
    // saveStoredAuth finds no session to save.
    accessToken_.clear();
    userID_.clear();
    refreshToken_.clear();
    expiration_.reset();
    later([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->didLogOut(*self);
    });
}

void MicroblogKit::receiveAuthorizationCode(const std::string& code) {
    auto& standin = ShareServiceStandin::shared();
    // The secret takes part in the exchange but is never recorded.
    standin.record({"microblog1", "token",
                    core::Value::dictionary({{"client_id", appKey_},
                                             {"grant_type", "authorization_code"},
                                             {"code", code},
                                             {"redirect_uri", redirectURI_}})});
    // Read now and carried into the callback, so changing the outcome afterwards does not affect
    // an exchange already under way.
    const auto outcome = standin.loginOutcome();
    // The service exchanges a code only for a client that names its secret.
    const bool exchangeable = !code.empty() && !appSecret_.empty();
    later([weak = weak_from_this(), outcome, exchangeable] {
        auto self = weak.lock();
        if (!self) return;
        // Succeed with an empty code or secret falls through to the failure below, while Cancel is
        // reported as such whatever the code was.
        if (outcome == ShareServiceStandin::Outcome::Succeed && exchangeable) {
            self->finishLogIn(newToken(), kTokenLifetime, "1000001", newToken());
        } else if (outcome == ShareServiceStandin::Outcome::Cancel) {
            if (auto d = self->delegate()) d->logInDidCancel(*self);
        } else {
            self->fail({21325, "invalid_grant"});
        }
    });
}

void MicroblogKit::receiveAuthorizationError(const core::Value& error) {
    ShareError e{static_cast<int>(error["error_code"].asInteger()),
                 error["error_description"].toString()};
    // The description is preferred; the short error name stands in only when there is none.
    if (e.message.empty()) e.message = error["error"].toString();
    later([weak = weak_from_this(), e] {
        if (auto self = weak.lock()) self->fail(e);
    });
}

void MicroblogKit::finishLogIn(const std::string& token, std::chrono::seconds expiresIn,
                               const std::string& uid, const std::string& refresh) {
    // The whole session is in place before the delegate is told, so didLogIn may already send
    // requests or save the session. Nothing is saved here. The lifetime is turned into a fixed
    // moment, counted from now.
    accessToken_ = token;
    userID_ = uid;
    refreshToken_ = refresh;
    expiration_ = core::Clock::now() + expiresIn;
    if (auto d = delegate()) d->didLogIn(*this);
}

void MicroblogKit::fail(ShareError e) {
    // The session fields are left as they are, so a failed attempt does not end an earlier
    // session.
    if (auto d = delegate()) d->logInDidFail(*this, e);
}

// Returns the request at once, even when it is going to be refused; the result comes later through
// `rd`. The callback shares ownership of the request, so it lives until the answer even if the
// caller drops it.
std::shared_ptr<MicroblogRequest> MicroblogKit::requestWithPath(
    const std::string& path, core::Value params, const std::string& httpMethod,
    std::weak_ptr<MicroblogRequestDelegate> rd) {
    auto request =
        std::make_shared<MicroblogRequest>(setting(kApiURLKey) + path, httpMethod, params);
    auto& standin = ShareServiceStandin::shared();
    // Recorded before any check, so refused requests show up in the record too.
    standin.record({"microblog1", path, params});
    const bool valid = isAuthValid();
    const auto outcome = standin.postOutcome();
    // What the service answers: a missing required field is refused like a failure.
    core::Value result;
    bool ok = valid && outcome == ShareServiceStandin::Outcome::Succeed;
    // This path only prepares its own answer. The two upload paths add required fields: a status
    // text, with picture data for one and a picture address for the other. Other paths need just a
    // valid session and the Succeed outcome.
    if (path == "users/show.json") {
        result = core::Value::dictionary({{"id", userID_}, {"screen_name", standin.screenName()}});
    } else if (path == "statuses/upload.json") {
        ok = ok && !params["status"].toString().empty() && params["pic"].isData() &&
             !params["pic"].empty();
    } else if (path == "statuses/upload_url_text.json") {
        ok = ok && !params["status"].toString().empty() && !params["url"].toString().empty();
    }
    // Posts answer with their status text echoed back; the user's profile, set above, is kept.
    if (ok && result.isNull())
        result = core::Value::dictionary({{"id", 1}, {"text", params["status"].toString()}});
    later([weak = weak_from_this(), request, rd, ok, valid, result] {
        auto d = rd.lock();
        if (ok) {
            if (d) d->requestDidFinish(*request, result);
            return;
        }
        // An invalid session takes precedence over a refusal when the error is chosen.
        const ShareError e = valid ? ShareError{20000, "the service refused the request"}
                                   : ShareError{21315, "token invalid or expired"};
        if (d) d->requestDidFail(*request, e);
        // An invalid session is also reported to the kit's own delegate, after the request's
        // delegate and even when that one is gone.
        if (auto self = weak.lock(); self && !valid)
            if (auto kd = self->delegate()) kd->accessTokenInvalidOrExpired(*self, e);
    });
    return request;
}

bool MicroblogKit::handleOpenURL(const std::string& url) {
    // False means the URL belongs to someone else and may be offered to another handler. True says
    // only that the scheme matched; success, cancellation or failure follows from the run loop.
    if (!startsWith(url, "mblog1." + appKey_ + "://")) return false;
    auto q = queryOf(url);
    later([weak = weak_from_this(), q = std::move(q)] {
        auto self = weak.lock();
        if (!self) return;
        auto get = [&](const char* k) {
            auto it = q.find(k);
            return it == q.end() ? std::string() : it->second;
        };
        // A sign-in needs both a token and a user ID. Without them the answer is a cancellation if
        // the error text or code says so, and otherwise a failure, with code 0 when none was sent.
        if (!get("access_token").empty() && !get("uid").empty()) {
            // A value of 3600 sets the expiry one hour ahead. A missing or non-numeric one becomes
            // 0, which isAuthorizeExpired counts as expired at once.
            long long seconds = std::atoll(get("expires_in").c_str());
            self->finishLogIn(get("access_token"), std::chrono::seconds(seconds), get("uid"),
                              get("refresh_token"));
        } else if (get("error") == "user cancelled" || get("error_code") == "21330") {
            if (auto d = self->delegate()) d->logInDidCancel(*self);
        } else {
            self->fail({std::atoi(get("error_code").c_str()), get("error")});
        }
    });
    return true;
}

core::Value MicroblogKit::storedAuthData() const {
    if (!isLoggedIn() || !expiration_) return {};
    // Each token is sealed together with the name of its own key, and restoreAuthData opens it
    // with the same name; the two must change together.
    const std::string token = core::SealedValue::seal(accessToken_, kAccessTokenKey);
    // A token that could not be sealed gives no record at all, rather than one without a usable
    // token.
    if (token.empty()) return {};
    core::Value v = core::Value::dictionary(
        {{kAccessTokenKey, token}, {kExpirationDateKey, *expiration_}, {kUserIDKey, userID_}});
    if (!refreshToken_.empty())
        v.set(kRefreshTokenKey, core::SealedValue::seal(refreshToken_, kRefreshTokenKey));
    return v;
}

bool MicroblogKit::restoreAuthData(const core::Value& stored) {
    // Every check comes before the first assignment, so a rejected record leaves the current
    // session untouched. An expired date is not rejected; isAuthorizeExpired reports it
    // afterwards.
    if (!stored[kAccessTokenKey].isString() || !stored[kExpirationDateKey].isDate() ||
        stored[kUserIDKey].toString().empty()) {
        return false;
    }
    auto token = core::SealedValue::open(stored[kAccessTokenKey].asString(), kAccessTokenKey);
    if (!token || token->empty()) return false;
    accessToken_ = *token;
    expiration_ = stored[kExpirationDateKey].asDate();
    userID_ = stored[kUserIDKey].toString();
    auto refresh = core::SealedValue::open(stored[kRefreshTokenKey].toString(), kRefreshTokenKey);
    // The refresh token is optional: a missing or unreadable one becomes empty and the restore
    // still succeeds.
    refreshToken_ = refresh ? *refresh : "";
    return true;
}

bool MicroblogKit::loadStoredAuth() {
    return restoreAuthData(core::UserDefaults::standard().objectForKey(kStoredAuthKey));
}

void MicroblogKit::saveStoredAuth() const {
    const core::Value record = storedAuthData();
    // Saving without a session removes the old record, so a session that has ended does not come
    // back at the next load.
    if (record.isNull()) {
        removeStoredAuth();
        return;
    }
    auto& store = core::UserDefaults::standard();
    store.setObject(kStoredAuthKey, record);
    store.synchronize();
}

void MicroblogKit::removeStoredAuth() {
    auto& store = core::UserDefaults::standard();
    store.removeObjectForKey(kStoredAuthKey);
    store.synchronize();
}

// ---------------------------------------------------------------------------------------
// Microblog service 2

std::shared_ptr<MicroblogEngine> MicroblogEngine::create(std::string appKey, std::string appSecret,
                                                         std::string redirectURI) {
    std::shared_ptr<MicroblogEngine> e(new MicroblogEngine());
    e->appKey_ = std::move(appKey);
    e->appSecret_ = std::move(appSecret);
    e->redirectURI_ = std::move(redirectURI);
    return e;
}

std::shared_ptr<MicroblogEngine> MicroblogEngine::fromConfig(std::string redirectURI) {
    // Unlike MicroblogKit::fromConfig, the redirect address comes from the caller; only the key
    // and secret are read from the configuration.
    return create(setting(kAppKeyKey), setting(kAppSecretKey), std::move(redirectURI));
}

void MicroblogEngine::logIn(std::weak_ptr<MicroblogEngineDelegate> wd) {
    auto& standin = ShareServiceStandin::shared();
    // An engine already signed in records no new authorization, and below it succeeds whatever the
    // configured outcome is.
    if (!isLoggedIn())
        standin.record(
            {"microblog2", "authorize",
             core::Value::dictionary({{"client_id", appKey_}, {"redirect_uri", redirectURI_}})});
    const bool ok =
        isLoggedIn() ||
        (!appSecret_.empty() && standin.loginOutcome() == ShareServiceStandin::Outcome::Succeed);
    later([weak = weak_from_this(), wd, ok] {
        auto self = weak.lock();
        if (!self) return;
        // The token is set before the delegate is looked up, so the sign-in holds even if the
        // delegate is gone. A token that handleOpenURL stored in the meantime is kept.
        if (ok && self->accessToken_.empty()) self->accessToken_ = newToken();
        auto d = wd.lock();
        if (!d) return;
        if (ok) {
            d->onSuccessLogin();
        } else {
            // This service has no separate answer for a cancellation, so Cancel arrives here like
            // Fail.
            d->onFailureLogin({-1, "sign-in refused"});
        }
    });
}

void MicroblogEngine::postPictureURL(const std::string& format, const std::string& text,
                                     const std::string& clientIP, const std::string& pictureURL,
                                     std::weak_ptr<MicroblogEngineDelegate> d) {
    // Differs from postPicture only in the call name and in sending an address instead of the
    // picture's bytes; post() does the rest for both.
    post("t/add_pic_url",
         core::Value::dictionary({{"format", format},
                                  {"content", text},
                                  {"clientip", clientIP},
                                  {"pic_url", pictureURL}}),
         std::move(d));
}

void MicroblogEngine::postPicture(const std::string& format, const std::string& text,
                                  const std::string& clientIP,
                                  const std::vector<std::uint8_t>& jpeg,
                                  std::weak_ptr<MicroblogEngineDelegate> d) {
    post("t/add_pic",
         core::Value::dictionary({{"format", format},
                                  {"content", text},
                                  {"clientip", clientIP},
                                  {"pic", core::Bytes(jpeg.begin(), jpeg.end())}}),
         std::move(d));
}

void MicroblogEngine::post(const char* call, core::Value params,
                           std::weak_ptr<MicroblogEngineDelegate> wd) {
    auto& standin = ShareServiceStandin::shared();
    // Recorded whether or not the post is going to succeed.
    standin.record({"microblog2", call, params});
    // Of the parameters only the text is checked; an empty one is refused.
    const bool ok = isLoggedIn() &&
                    standin.postOutcome() == ShareServiceStandin::Outcome::Succeed &&
                    !params["content"].toString().empty();
    // The engine itself is not captured, so the delegate gets its answer even if the engine is
    // gone by then. signedIn is copied so that the error matches the state at the time of the
    // call.
    later([wd, ok, signedIn = isLoggedIn()] {
        auto d = wd.lock();
        if (!d) return;
        if (ok) {
            d->onSucceedSend();
        } else {
            d->onFailSend(
                {signedIn ? 1 : 3, signedIn ? "the service refused the post" : "not signed in"});
        }
    });
}

bool MicroblogEngine::handleOpenURL(const std::string& url) {
    if (!startsWith(url, "mblog2." + appKey_ + "://")) return false;
    auto q = queryOf(url);
    // Only the token is taken from the URL, and no delegate is told. A URL without a token still
    // counts as handled and leaves the current one in place.
    if (auto it = q.find("access_token"); it != q.end() && !it->second.empty())
        accessToken_ = it->second;
    return true;
}

// ---------------------------------------------------------------------------------------
// The chat service

bool ChatKit::registerApp(const std::string& appId) {
    // An empty ID is refused and leaves an earlier registration in force.
    if (appId.empty()) return false;
    gChatAppId = appId;
    return true;
}

std::string ChatKit::configuredAppId() {
    // Only reads the configured ID; nothing is registered until it is passed to registerApp.
    return setting(kAppIdKey);
}

bool ChatKit::isAppInstalled() {
    return ShareServiceStandin::shared().isChatInstalled();
}

bool ChatKit::send(const ChatWebPageMessage& message) {
    auto& standin = ShareServiceStandin::shared();
    // Without a registered ID or an installed chat application the message is neither sent nor
    // recorded, and no answer follows.
    if (gChatAppId.empty() || !standin.isChatInstalled()) return false;
    core::Value params = core::Value::dictionary({{"title", message.title},
                                                  {"description", message.description},
                                                  {"webpageUrl", message.webpageURL},
                                                  {"scene", static_cast<int>(message.scene)}});
    if (message.thumbnail) {
        auto png = message.thumbnail->encodePng();
        // A thumbnail that cannot be encoded is left out, and the message still goes.
        if (png) params.set("thumbData", core::Bytes(png->begin(), png->end()));
    }
    standin.record({"chat", "send", params});
    // The chat application answers by opening the client's return address.
    const std::string url =
        gChatAppId + "://platformId=chat?errCode=" + std::to_string(standin.chatErrorCode());
    later([url] { ShareServiceStandin::shared().returnToClient(url); });
    return true;
}

bool ChatKit::handleOpenURL(const std::string& url, const std::shared_ptr<ChatKitDelegate>& d) {
    if (gChatAppId.empty() || !startsWith(url, gChatAppId + "://")) return false;
    auto q = queryOf(url);
    ChatResponse r;
    // An answer without errCode is reported as -1.
    r.errCode = q.count("errCode") ? std::atoi(q["errCode"].c_str()) : -1;
    // Called directly, before this method returns, unlike the answers of the microblog services.
    // Without a delegate the URL still counts as handled.
    if (d) d->onResponse(r);
    return true;
}

void ChatKit::resetForTesting() {
    gChatAppId.clear();
}

}  // namespace ui
