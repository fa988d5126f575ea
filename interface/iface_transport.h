// Transport and session of the client interface library: the library's process-wide settings
// (folders, environment selector, endpoints, proxy, failure counter), the HTTP/HTTPS post of
// one request text to the interface server with libcurl (an easy handle of its own while a
// post runs, kept for later posts; one connection per post), the server's status headers
// "RspCode" and "TicketID", the two session files "cookie.txt" and "ticketid.txt" in the
// session folder, and the session token handed to web pages.
//
// Cancellation. Each request carries its own cancel token instead of one process-wide flag:
// the request worker creates an `IfaceCancelToken`, makes it the calling thread's current
// token (`iface_set_current_cancel_token`, or the scope object `iface::CancelScope`) before it
// calls an entry function, and another thread that wants to end that request calls
// `iface_cancel(token)`. Every post started on that thread reads the current token at its
// start; a cancel reaches only the transfers of that token, is sticky (a later post with the
// same token ends at once with status 9) and never touches other requests. A post whose token
// is cancelled before the transfer starts sends nothing; one cancelled during the transfer is
// ended by libcurl's progress callback within about a second, and its answer is dropped.
// A post without a current token cannot be cancelled.
//
// Security. The service endpoint is HTTPS with peer verification on (chain and host name)
// against the system trust store plus the configured CA bundle; that store is built once per
// bundle file and shared by all connections, and TLS sessions are resumed only with the trust
// store that verified them. A cookie received over HTTPS is never sent over plain HTTP.
// libcurl's diagnostics are printed only when the debug setting is on, and then with cookies,
// tickets and bodies left out. Requests are HTTP/1.1 (HTTP/2 is never offered). The status
// headers "RspCode" and "TicketID" are matched by their whole name (ignoring case) and only
// among the final answer's headers (trailers of a chunked answer are not headers); a value
// that is not a whole decimal number in the int range counts as no header. An answer is held to the
// answer size limit (8 MB unless set otherwise): a larger one ends with kStatusAnswerTooLarge and
// nothing of it is kept.
//
// Session. The session's cookies live in one store in memory; libcurl never reads or writes
// a cookie file. After a transfer completed, the cookies and the ticket of its answer are
// taken into the session together, and "cookie.txt" and "ticketid.txt" are rewritten whole
// (temporary file, fsync, rename) when they changed; "cookie.txt" holds the cookies received
// over the service endpoint's scheme. Cookies travel only over the scheme they were received
// over, one of each name. Every end of the session (`iface_reset_session`,
// `iface_reset_session_files`, `iface_shutdown`, set-up, and status 240 of a post whose
// session is still the current one) starts a new session generation: a post that began
// earlier takes nothing into the new session. An answer that sets no session cookie of its
// own and whose post carried another session cookie than the stored one (another post
// replaced the session meanwhile) takes nothing either, neither cookies nor ticket.
//
// Thread rule: every function may be called from any thread. Settings are guarded by one lock
// of the library, the failure counter is atomic, and the session store, its files and their
// deletion are guarded by one session lock.
#pragma once

#include <cstddef>

#include "interface/iface_records.h"

extern "C" {

struct IfaceCancelToken;

// The default answer size limit: 8 MB of decoded answer body.
inline constexpr std::size_t kIfaceDefaultMaxAnswerSize = 8u * 1024u * 1024u;

// One post's working state, shared by the two transfer callbacks.
struct TransferState {
    int rspCode = 0;           // value of the "RspCode" answer header; 0 until one is read
    int ticketId = 0;          // value of the "TicketID" answer header; 0 until one is read
    std::size_t length = 0;    // bytes of the answer body received so far
    char* body = nullptr;      // answer body, always NUL-terminated once allocated (malloc)
    std::size_t capacity = 0;  // bytes allocated for `body`
    bool outOfMemory = false;  // the body could not be grown; the transfer was stopped
    std::size_t limit = kIfaceDefaultMaxAnswerSize;  // most bytes of body taken
    bool tooLarge = false;               // the body passed `limit`; the transfer was stopped
    IfaceCancelToken* cancel = nullptr;  // the request's cancel token, may be null
    bool headersEnded = false;           // the answer's headers are over; later lines are trailers
    bool setsCookies = false;  // a "Set-Cookie" line came (in any header block or trailer)
};

// Set-up and shutdown. `iface_setup` stores the environment selector (-1 test endpoints,
// 1 address-based endpoints, anything else production endpoints), then runs
// `iface_set_dirs`, deletes the monthly-bill cache, the bill-detail-access cache and the
// session files. Returns 0, or 2 when a folder is missing or longer than 499 bytes.
int iface_setup(const char* cacheRoot, const char* sessionFolder, int environment);
// Creates the version store under sessionFolder + "/Configfile/" and stores both folders.
// Returns 0, or 2 when a folder is missing or longer than 499 bytes.
int iface_set_dirs(const char* cacheRoot, const char* sessionFolder);
// Destroys the version store, deletes the bill-detail-access cache and the session files.
void iface_shutdown(void);
// Deletes the session files, then the bill-detail-access cache (start and logout).
void iface_reset_session(void);
// The stored folders; "" before set-up. The texts stay valid for the whole process.
const char* iface_cache_root(void);
const char* iface_session_folder(void);

// Endpoints as configured by the application (null keeps the current value). Defaults:
// "https://localhost:9043/tcpbus/mobile", "http://localhost:8080/Behavior/work" and no
// extra CA bundle (system trust store only). For selector -1 the service URL's host is used
// with port 9043 and the behaviour URL's host with the default port and the path
// "/tcpbus/IceBusiness"; for selector 1 the service URL's host serves both, the service
// endpoint on the default HTTPS port and the behaviour endpoint on port 9080, both with the
// path "/tcpbus/mobile"; any other selector uses the configured URLs as they stand.
void iface_set_endpoints(const char* serviceUrl, const char* behaviourUrl,
                         const char* caBundlePath);
// The answer size limit in bytes of decoded body for the posts that start afterwards; 0 goes
// back to the default kIfaceDefaultMaxAnswerSize.
void iface_set_max_answer_size(std::size_t bytes);
std::size_t iface_max_answer_size(void);
// Non-zero turns on libcurl's diagnostics (with secrets left out) on standard error.
void iface_set_debug(int on);
// The HTTP proxy: nothing changes when either text is missing; either text empty, or both
// together 256 bytes or longer, clear it; otherwise it becomes "host:port".
void iface_set_proxy(const char* host, const char* port);
// Number of posts that failed in the transfer or came back with a non-zero RspCode.
int iface_get_failure_count(void);

// Cancel tokens (see the head of this file). `_free` accepts null; free a token only when no
// thread can still cancel it or post with it.
IfaceCancelToken* iface_cancel_token_new(void);
void iface_cancel_token_free(IfaceCancelToken* token);
// Cancels every running and every later post that carries this token; null does nothing.
void iface_cancel(IfaceCancelToken* token);
int iface_cancel_token_is_cancelled(const IfaceCancelToken* token);
// Sets the calling thread's current token (null: none) and returns the previous one.
IfaceCancelToken* iface_set_current_cancel_token(IfaceCancelToken* token);
IfaceCancelToken* iface_current_cancel_token(void);

// Session token "JSESSIONID=%s;TicketID=%s". `iface_get_session_token` fills a buffer of
// 1024 bytes and returns 0, or 1 on any failure. `iface_compose_token` returns 0, -5 for a
// missing argument or bound 0, -1 when the folder is not the session folder (as text), -2
// when the cookie file cannot be opened, -3 when the ticket file cannot be opened, and -4
// when the token with its NUL does not fit into `bound` bytes.
int iface_get_session_token(const char* folder, char* buffer);
int iface_compose_token(const char* folder, char* buffer, std::size_t bound);

// Posting. The answer text is a new NUL-terminated text released with free(); the length is
// its byte length (a body holding a NUL byte ends there). Statuses: without RspCode the HTTP
// status with the body as the answer (an empty text when no body came); RspCode 1 gives 220
// with the body, RspCode 3 gives 240 and ends the session the post carried (deleting the
// session files) when it is still the current one, any other RspCode -1; a
// failed transfer gives its libcurl result code (27 when the answer could not be stored for
// lack of memory or the handle could not be made: a truncated answer never passes);
// kStatusAnswerTooLarge when the answer passed the size limit; 9 when the request's token is
// cancelled; 2 for a missing argument or before set-up.
int iface_post(RequestHeader header, const char* request, int interfaceId, const char* code,
               char** answer, std::size_t* length);
int iface_route_post(RequestHeader header, const char* request, int interfaceId, const char* code,
                     char** answer, std::size_t* length);
// 0 when the code is one of "52", "57", "37", "69", "87", "94", "102"; else -1.
int iface_is_behaviour_code(const char* code);
int iface_post_behaviour(const char* code, const char* request, char** answer, std::size_t* length);
int iface_post_service(const char* code, const char* request, char** answer, std::size_t* length);

// libcurl callbacks of a post; `state` is the post's TransferState. The body callback stops
// the transfer past `limit`; the header callback only records the status headers of the
// answer (the post takes the ticket into the session once the transfer completed).
std::size_t iface_on_body(char* block, std::size_t size, std::size_t count, void* state);
std::size_t iface_on_header(char* line, std::size_t size, std::size_t count, void* state);

// Session files in the session folder; nothing happens while it is empty, a missing file is
// no error.
// Each deletion ends the session the file belongs to (a new generation, see above).
void iface_reset_session_files(void);
void iface_delete_cookie(void);
void iface_delete_ticket(void);
// Rewrites "ticketid.txt" with the value in decimal when the value is positive and differs
// from the ticket it holds.
void iface_write_ticket(int value);
// The JSESSIONID value of the cookie file in `folder` into `place` (513 bytes); 0 or -1 when
// the file cannot be opened. A file without JSESSIONID gives "" and 0.
int iface_read_session_cookie(const char* folder, char* place);
// The first word of the ticket file in `folder` into `place` (25 bytes); 0 or -1.
int iface_read_ticket(const char* folder, char* place);

}  // extern "C"

namespace iface {

// Makes `token` the calling thread's current cancel token for the scope's lifetime.
class CancelScope {
  public:
    explicit CancelScope(IfaceCancelToken* token)
        : previous_(iface_set_current_cancel_token(token)) {}
    ~CancelScope() { iface_set_current_cancel_token(previous_); }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

  private:
    IfaceCancelToken* previous_;
};

}  // namespace iface
