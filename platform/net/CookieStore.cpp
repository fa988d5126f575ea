#include "platform/net/CookieStore.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>

namespace net {

// One mutex per kind of shared data, as libcurl's share interface asks.
struct CookieStore::Locks {
    std::mutex byKind[CURL_LOCK_DATA_LAST];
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

}  // namespace

CookieStore::CookieStore() : locks_(new Locks) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlockData);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, locks_->byKind);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieStore::~CookieStore() {
    curl_share_cleanup(share_);
    delete locks_;
}

void CookieStore::command(const char* what) const {
    if (auto h = storeHandle(share_)) curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, what);
}

void CookieStore::clear() {
    command("ALL");
}

void CookieStore::clearSession() {
    command("SESS");
}

std::vector<Cookie> CookieStore::cookies() const {
    std::vector<Cookie> out;
    auto h = storeHandle(share_);
    if (!h) return out;
    curl_slist* raw = nullptr;
    curl_easy_getinfo(h.get(), CURLINFO_COOKIELIST, &raw);
    std::unique_ptr<curl_slist, ListFree> list(raw);
    // Netscape lines: domain, subdomains, path, secure, expires, name, value (tab-separated).
    for (curl_slist* line = list.get(); line != nullptr; line = line->next) {
        std::vector<std::string> fields;
        std::stringstream in(line->data);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        if (fields.size() < 6) continue;
        Cookie c;
        c.domain = fields[0];
        if (c.domain.rfind("#HttpOnly_", 0) == 0) c.domain.erase(0, 10);
        c.path = fields[2];
        c.secure = fields[3] == "TRUE";
        c.expires = std::atoll(fields[4].c_str());
        c.name = fields[5];
        c.value = fields.size() > 6 ? fields[6] : "";
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace net
