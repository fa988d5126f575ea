// Internals shared by the transport's sources (settings, trust, cancel tokens, session store
// and the post itself). Not part of the library's interface.
// Thread rule: as in iface_transport.h; each function says which lock it takes.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IfaceCancelToken;

namespace iface::detail {

// ---- Settings (iface_settings.cpp) ----

// What one post needs of the settings, copied under the settings lock at the post's start.
struct PostConfig {
    std::string url;
    std::string sessionFolder;
    std::string proxy;
    std::string caBundle;
    std::size_t maxAnswer = 0;
    bool debug = false;
};
PostConfig postConfig(bool service);
std::string sessionFolderCopy();
void countFailure();

// ---- Status headers (iface_transport.cpp) ----

// A whole decimal number in the int range, with an optional sign ("+" or "-") and blanks around it;
// nullopt for anything else (no digits, other characters, out of range).
std::optional<int> wholeNumber(std::string_view text);

// Releases the easy handles that completed posts left for later posts (shutdown).
void releaseIdleHandles();

// ---- Cancel tokens (iface_cancel.cpp) ----

bool isCancelled(const IfaceCancelToken* token);
IfaceCancelToken* currentCancelToken();

// ---- Trust and connection sharing (iface_trust.cpp) ----

// The trust store of verified connections for one CA bundle (system store plus the bundle),
// and the share handle of the posts that use it: DNS cache, public-suffix list and TLS
// sessions. A session is only resumed with the trust store that verified it, so a changed
// bundle starts a new share.
struct TlsContext;
std::shared_ptr<TlsContext> tlsContext(const std::string& caBundle);
CURLSH* shareHandle(const TlsContext& context);
// SSL_CTX callback: puts the context's trust store into the connection's TLS context.
CURLcode useTrustStore(CURL* handle, void* sslCtx, void* tlsContext);

// ---- Session store (iface_session.cpp) ----

// The cookies a post sends, taken at its start, and the session generation they belong to.
struct SessionSnapshot {
    std::uint64_t generation = 0;
    bool https = true;
    std::vector<std::string> cookieLines;  // libcurl's cookie-file lines
    std::string sessionCookie;             // the JSESSIONID value sent; "" for none
    // libcurl gave these very lines back unchanged before and none may expire during the
    // post: when the answer sets no cookie, the handle holds exactly what was sent.
    bool settled = false;
};
// The cookies of the current session received over this scheme (a cookie received over
// HTTPS never goes out over plain HTTP, one received over plain HTTP never over HTTPS), one
// of each name.
SessionSnapshot sessionBegin(bool https);
// Takes the cookies the answer left in the handle's cookie engine and the answer's ticket
// into the session, and writes "cookie.txt" and "ticketid.txt" when they changed, together
// under the session lock. Nothing is taken when the session was reset since `snapshot`, nor
// when another post replaced the session cookie this post carried and the answer sets none
// of its own.
void sessionCommit(const SessionSnapshot& snapshot, const curl_slist* handleCookies, bool https,
                   int ticketId);
// sessionCommit for a post whose handle holds exactly the cookies it sent (a settled snapshot
// and an answer that set no cookie), without reading them back: only the ticket is taken.
void sessionCommitAsSent(const SessionSnapshot& snapshot, int ticketId);
// The scheme of the service endpoint: "cookie.txt" holds the cookies received over it.
void sessionServiceScheme(bool https);
// Ends the session (reset, shutdown): advances the generation, empties the store and
// deletes the cookie file and then the ticket file.
void sessionEnd();
// The session end of an answer (RspCode 3): taken only when the post's generation is still
// current and the session cookie it carried is the stored one. True when it was taken.
bool sessionEndIfCurrent(const SessionSnapshot& snapshot);
// Points the store at a session folder and loads its files.
void sessionLoad(const std::string& folder);
// Removes temporary files that an interrupted atomic write left in the session folder, its
// version store and the cache root.
void sweepTemporaryFiles(const std::string& cacheRoot, const std::string& sessionFolder);

// The cookie lines of a cookie file text (comments and blank lines left out, "#HttpOnly_"
// lines kept), keyed by domain, path and name; a later line of the same key wins.
std::vector<std::string> parseCookieFile(const std::string& text);
// The key of one cookie line (domain without "#HttpOnly_", path, name), "" when the line has
// fewer than seven fields.
std::string cookieKey(const std::string& line);

}  // namespace iface::detail
