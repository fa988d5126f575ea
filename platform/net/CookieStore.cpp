#include "platform/net/CookieStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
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
    // The cookies (by `keyOf`) that came over HTTPS.
    std::set<std::string> overTls;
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

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// One line of the store as libcurl lists it; false when it is not a cookie line.
bool parsedLine(const std::string& raw, CookieLine& line) {
    line.raw = raw;
    std::stringstream in(line.raw);
    for (std::string field; std::getline(in, field, '\t');) line.fields.push_back(field);
    if (line.fields.size() < 6) return false;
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
    return true;
}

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
        if (!parsedLine(item->data, line)) continue;
        // libcurl lists a cookie until its next look at the store for a transfer.
        const long long expires = line.cookie.expires;
        if (expires != 0 && expires <= now) continue;
        out.push_back(std::move(line));
    }
    return out;
}

// What names a cookie in the store: libcurl keeps one per domain, path and name.
std::string keyOf(const CookieLine& line) {
    return lowered(line.cookie.domain) + '\t' + line.cookie.path + '\t' + line.cookie.name;
}

// The domain of `line` as a host name (lower case, no leading dot).
std::string hostOfLine(const CookieLine& line) {
    std::string domain = lowered(line.cookie.domain);
    if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
    return domain;
}

// Whether the cookie of `line` goes to `host` (its domain, or a subdomain of it when the
// cookie allows subdomains).
bool travelsTo(const CookieLine& line, const std::string& host) {
    const std::string domain = hostOfLine(line);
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


// Whether a cookie of path `cookiePath` goes with a request of path `requestPath`: the same
// path, or one below it.
bool pathCovers(const std::string& cookiePath, const std::string& requestPath) {
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    return cookiePath.size() == requestPath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

// Whether some request would carry both cookies.
bool travelTogether(const CookieLine& a, const CookieLine& b) {
    const bool hosts = travelsTo(a, hostOfLine(b)) || travelsTo(b, hostOfLine(a));
    return hosts &&
           (pathCovers(a.cookie.path, b.cookie.path) || pathCovers(b.cookie.path, a.cookie.path));
}

std::size_t costOf(const CookieLine& line) {
    return line.cookie.name.size() + line.cookie.value.size() + 3;
}

// The scheme, host (lower case) and path of an address; empty parts when it cannot be read.
struct Origin {
    std::string scheme;
    std::string host;
    std::string path;
};

Origin originOf(const std::string& url) {
    Origin out;
    CURLU* u = curl_url();
    if (u == nullptr) return out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        const std::pair<CURLUPart, std::string*> parts[] = {
            {CURLUPART_SCHEME, &out.scheme}, {CURLUPART_HOST, &out.host}, {CURLUPART_PATH, &out.path}};
        for (const auto& [part, into] : parts) {
            char* text = nullptr;
            if (curl_url_get(u, part, &text, 0) == CURLUE_OK) {
                *into = text;
                curl_free(text);
            }
        }
    }
    curl_url_cleanup(u);
    out.scheme = lowered(out.scheme);
    out.host = lowered(out.host);
    if (out.path.empty()) out.path = "/";
    return out;
}

// Keeps the lines the store holds now (to tell the next new one) and forgets what is known of
// the cookies that are gone.
void rememberLines(const std::vector<CookieLine>& lines, std::set<std::string>& seen,
                   std::set<std::string>& overTls) {
    std::set<std::string> tls;
    seen.clear();
    for (const auto& line : lines) {
        seen.insert(line.raw);
        if (overTls.count(keyOf(line))) tls.insert(keyOf(line));
    }
    overTls = std::move(tls);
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
    rememberLines(cookieLines(share_), state_->seen, state_->overTls);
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

void CookieStore::tookCookie(const std::string& name, const std::string& url) {
    std::lock_guard lock(state_->seenMutex);
    const Origin origin = originOf(url);
    auto lines = cookieLines(share_);
    // The cookie the answer just set: a line of its name that was not there before (none
    // when libcurl refused it or it came again unchanged).
    const CookieLine* taken = nullptr;
    for (const auto& line : lines) {
        if (line.cookie.name == name && travelsTo(line, origin.host) &&
            !state_->seen.count(line.raw))
            taken = &line;
    }
    if (taken == nullptr) {
        rememberLines(lines, state_->seen, state_->overTls);
        return;
    }
    const std::string key = keyOf(*taken);
    const bool fromTls = origin.scheme == "https";
    auto guarded = [this](const CookieLine& line) {
        return line.cookie.secure || state_->overTls.count(keyOf(line)) > 0;
    };
    // The cookie it replaced, when libcurl had one of the same domain, path and name.
    std::optional<CookieLine> replaced;
    for (const auto& raw : state_->seen) {
        CookieLine old;
        if (parsedLine(raw, old) && keyOf(old) == key) replaced = std::move(old);
    }

    bool refused = !pathCovers(taken->cookie.path, origin.path) ||
                   (replaced && !fromTls && guarded(*replaced));
    // Cookies of its name that would go out beside it: they stay, unless they came over plain
    // HTTP and this one over HTTPS.
    std::vector<const CookieLine*> pushedOut;
    for (const auto& line : lines) {
        if (refused) break;
        if (&line == taken || line.cookie.name != name || !travelTogether(line, *taken)) continue;
        if (!fromTls || guarded(line)) refused = true;
        pushedOut.push_back(&line);
    }
    // The hosts it travels to among those the store knows: each stays within the bound.
    std::set<std::string> hosts{origin.host};
    for (const auto& line : lines)
        if (travelsTo(*taken, hostOfLine(line))) hosts.insert(hostOfLine(line));
    for (const std::string& host : hosts) {
        if (refused) break;
        auto out = [&](const CookieLine& line) {
            return std::find(pushedOut.begin(), pushedOut.end(), &line) != pushedOut.end();
        };
        std::size_t bytes = 0, count = 0;
        std::vector<const CookieLine*> plain;
        for (const auto& line : lines) {
            if (out(line) || !travelsTo(line, host)) continue;
            bytes += costOf(line);
            ++count;
            if (&line != taken && !guarded(line)) plain.push_back(&line);
        }
        // From HTTPS: the largest cookies from plain HTTP make room first.
        std::sort(plain.begin(), plain.end(),
                  [](const CookieLine* a, const CookieLine* b) { return costOf(*a) > costOf(*b); });
        for (const CookieLine* line : plain) {
            if (!fromTls || (bytes <= kMaxBytesPerHost && count <= kMaxCookiesPerHost)) break;
            bytes -= costOf(*line);
            --count;
            pushedOut.push_back(line);
        }
        refused = bytes > kMaxBytesPerHost || count > kMaxCookiesPerHost;
    }

    if (auto h = storeHandle(share_)) {
        if (refused) {
            curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, expiredLine(*taken).c_str());
            if (replaced) curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, replaced->raw.c_str());
        } else {
            for (const CookieLine* line : pushedOut)
                curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, expiredLine(*line).c_str());
            if (fromTls)
                state_->overTls.insert(key);
            else
                state_->overTls.erase(key);
        }
    }
    rememberLines(cookieLines(share_), state_->seen, state_->overTls);
}

}  // namespace net
