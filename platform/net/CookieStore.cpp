#include "platform/net/CookieStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

namespace net {

struct CookieStore::State {
    // One mutex per kind of shared data, as libcurl's share interface asks.
    std::mutex byKind[CURL_LOCK_DATA_LAST];
    // The cookie lines as they stood after the last cookie taken or cleared, so that the one a
    // "Set-Cookie" just added is told from those before it. Taken before libcurl's locks.
    std::mutex seenMutex;
    std::set<std::string> seen;
};

namespace {

void lockData(CURL*, curl_lock_data data, curl_lock_access, void* locks) {
    static_cast<std::mutex*>(locks)[data].lock();
}

void unlockData(CURL*, curl_lock_data data, void* locks) {
    static_cast<std::mutex*>(locks)[data].unlock();
}

struct EasyFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// A handle on the store alone, for reading and changing the cookies outside a transfer.
std::unique_ptr<CURL, EasyFree> storeHandle(CURLSH* share) {
    std::unique_ptr<CURL, EasyFree> h(curl_easy_init());
    if (h) {
        curl_easy_setopt(h.get(), CURLOPT_SHARE, share);
        curl_easy_setopt(h.get(), CURLOPT_COOKIEFILE, "");
    }
    return h;
}

constexpr const char* kHttpOnlyPrefix = "#HttpOnly_";

// One cookie line in libcurl's Netscape form: domain, subdomains, path, secure, expires, name,
// value (tab-separated; the domain may carry the "#HttpOnly_" prefix).
struct CookieLine {
    std::string raw;
    std::vector<std::string> fields;
    Cookie cookie;
    bool subdomains = false;
};

std::vector<CookieLine> cookieLines(CURLSH* share) {
    std::vector<CookieLine> out;
    auto h = storeHandle(share);
    if (!h) return out;
    curl_slist* raw = nullptr;
    curl_easy_getinfo(h.get(), CURLINFO_COOKIELIST, &raw);
    std::unique_ptr<curl_slist, ListFree> list(raw);
    const long long now = static_cast<long long>(std::time(nullptr));
    for (curl_slist* item = list.get(); item != nullptr; item = item->next) {
        CookieLine line;
        line.raw = item->data;
        std::stringstream in(line.raw);
        for (std::string field; std::getline(in, field, '\t');) line.fields.push_back(field);
        if (line.fields.size() < 6) continue;
        if (line.fields.size() < 7) line.fields.emplace_back();
        Cookie& c = line.cookie;
        c.domain = line.fields[0];
        if (c.domain.rfind(kHttpOnlyPrefix, 0) == 0) c.domain.erase(0, 10);
        line.subdomains = line.fields[1] == "TRUE";
        c.path = line.fields[2];
        c.secure = line.fields[3] == "TRUE";
        c.expires = std::atoll(line.fields[4].c_str());
        c.name = line.fields[5];
        c.value = line.fields[6];
        // libcurl lists a cookie until its next look at the store for a transfer.
        if (c.expires != 0 && c.expires <= now) continue;
        out.push_back(std::move(line));
    }
    return out;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// Whether the cookie of `line` goes to `host` (its domain, or a subdomain of it when the
// cookie allows subdomains).
bool travelsTo(const CookieLine& line, const std::string& host) {
    std::string domain = lowered(line.cookie.domain);
    if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
    if (domain == host) return true;
    return line.subdomains && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

// The line that removes the cookie of `line`: the same cookie with an expiry long past, which
// libcurl puts in its place and then drops.
std::string expiredLine(const CookieLine& line) {
    std::string out;
    for (std::size_t i = 0; i < line.fields.size(); ++i) {
        if (i > 0) out += '\t';
        out += i == 4 ? std::string("1") : line.fields[i];
    }
    return out;
}

}  // namespace

CookieStore::CookieStore() : state_(new State) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlockData);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, state_->byKind);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    // The client's transfers also share TLS sessions and resolved names through this handle
    // (a transfer takes one share only): a new connection to a host resumes the session of an
    // earlier one instead of a full handshake. Cookies travel only with transfers that ask.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

CookieStore::~CookieStore() {
    curl_share_cleanup(share_);
    delete state_;
}

void CookieStore::command(const char* what) const {
    std::lock_guard lock(state_->seenMutex);
    if (auto h = storeHandle(share_)) curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, what);
    state_->seen.clear();
    for (const auto& line : cookieLines(share_)) state_->seen.insert(line.raw);
}

void CookieStore::clear() {
    command("ALL");
}

void CookieStore::clearSession() {
    command("SESS");
}

std::vector<Cookie> CookieStore::cookies() const {
    std::vector<Cookie> out;
    for (auto& line : cookieLines(share_)) out.push_back(std::move(line.cookie));
    return out;
}

void CookieStore::tookCookie(const std::string& name, const std::string& host) {
    std::lock_guard lock(state_->seenMutex);
    const std::string where = lowered(host);
    auto lines = cookieLines(share_);
    // The cookie the answer just set: a line of its name that was not there before (none
    // when libcurl refused it or it came again unchanged).
    const CookieLine* taken = nullptr;
    for (const auto& line : lines) {
        if (line.cookie.name == name && travelsTo(line, where) && !state_->seen.count(line.raw))
            taken = &line;
    }
    if (taken != nullptr) {
        std::vector<const CookieLine*> others;
        bool guardedBySecure = false;
        for (const auto& line : lines) {
            if (&line == taken || line.cookie.name != name || !travelsTo(line, where)) continue;
            others.push_back(&line);
            guardedBySecure = guardedBySecure || (line.cookie.secure && !taken->cookie.secure);
        }
        auto h = storeHandle(share_);
        if (h && guardedBySecure) {
            curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, expiredLine(*taken).c_str());
        } else if (h) {
            for (const CookieLine* other : others)
                curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, expiredLine(*other).c_str());
        }
        if (!others.empty()) lines = cookieLines(share_);
    }
    state_->seen.clear();
    for (const auto& line : lines) state_->seen.insert(line.raw);
}

}  // namespace net
