// CookieStore: the cookies that the HTTP client's answers set and its requests send, shared
// by every request of one client (libcurl's share interface). Kept in memory for the run.
// libcurl keeps one cookie per name, domain and path, as the cookie rules say; on top of that
// an answer's cookie is refused (and the one it replaced put back) when
// - its path does not cover the path of the answer that set it (a cookie planted for another
//   path);
// - it came over plain HTTP and would replace, or travel beside, a cookie of its name that came
//   over HTTPS (or is marked secure);
// - it would travel beside another cookie of its name set before it (two cookies of one name
//   never go out together: a server would read either); a cookie from HTTPS takes the place
//   of such cookies that came over plain HTTP;
// - the cookies that travel to a host would then pass `kMaxBytesPerHost` bytes or
//   `kMaxCookiesPerHost` cookies; a cookie from HTTPS may make room by pushing out cookies
//   that came over plain HTTP.
// So a plain-HTTP host (a picture host) or a stray path can neither replace the session cookie
// a server gave over HTTPS nor push it out of the requests (libcurl sends at most 8 KB of
// cookies; the bound keeps every host well below that).
// Thread rule: every member may be called from any thread (libcurl's share locks).
#pragma once

#include <curl/curl.h>

#include <cstddef>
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
    // A cookie counts its name and value and three bytes ("=" and "; ") against the bound.
    static constexpr std::size_t kMaxBytesPerHost = 4096;
    static constexpr std::size_t kMaxCookiesPerHost = 50;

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

    // Called by the client right after libcurl took a "Set-Cookie" line naming `name` from the
    // answer of `url`: keeps the cookie or refuses it (see above).
    void tookCookie(const std::string& name, const std::string& url);

  private:
    struct State;
    void command(const char* what) const;
    State* state_;
    CURLSH* share_ = nullptr;
};

}  // namespace net
