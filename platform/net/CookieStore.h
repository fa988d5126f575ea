// CookieStore: the cookies that the HTTP client's answers set and its requests send, shared
// by every request of one client (libcurl's share interface). Kept in memory for the run.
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

    std::vector<Cookie> cookies() const;
    // Deletes every cookie received so far.
    void clear();
    // Deletes the cookies without an expiry date (those of the current session).
    void clearSession();

    // The share handle the client attaches to its transfers.
    CURLSH* share() const { return share_; }

  private:
    struct Locks;
    void command(const char* what) const;
    Locks* locks_;
    CURLSH* share_ = nullptr;
};

}  // namespace net
