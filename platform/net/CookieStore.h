// CookieStore: the cookies that the HTTP client's answers set and its requests send, shared
// by every request of one client (libcurl's share interface). Kept in memory for the run.
// One cookie per name goes to a host: a cookie an answer sets replaces every other cookie of
// its name that would travel to that host beside it, whatever its domain or path, so that an
// answer cannot plant a second session cookie next to the one the server gave (libcurl alone
// keeps both when their paths differ, and sends both). A cookie not marked secure never
// displaces one that is; it is dropped instead.
// Thread rule: every member may be called from any thread (libcurl's share locks).
#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

namespace net {

struct Cookie {
    std::string domain;
    std::string path;
    std::string name;
    std::string value;
    bool secure = false;
    long long expires = 0;  // 0: a session cookie
};

class CookieStore {
  public:
    CookieStore();
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // The cookies held now (expired ones left out).
    std::vector<Cookie> cookies() const;
    // Deletes every cookie received so far.
    void clear();
    // Deletes the cookies without an expiry date (those of the current session).
    void clearSession();

    // The share handle the client attaches to every transfer: the cookies (used by the
    // transfers that keep cookies), TLS sessions and resolved names.
    CURLSH* share() const { return share_; }

    // Called by the client right after libcurl took a "Set-Cookie" line naming `name` from an
    // answer of `host`: keeps one cookie of that name for the host (see above).
    void tookCookie(const std::string& name, const std::string& host);

  private:
    struct State;
    void command(const char* what) const;
    State* state_;
    CURLSH* share_ = nullptr;
};

}  // namespace net
