// The session: one cookie store in memory for the process, the ticket, their two files
// "cookie.txt" and "ticketid.txt" in the session folder, the session generation, and the
// session token composed from the files.
//
// libcurl is never given a cookie file: each post hands its handle's cookie engine the
// store's cookies and, after the transfer completed, takes back what the answer changed.
// The files are written whole, and only when their content changed: under the session lock
// their new content is handed to the file writer, which replaces them (temporary file, fsync,
// rename) on its own thread a moment later, so no post and no screen that asks for the token
// waits on the disk; the token is read from what the files are about to hold. Every end of the session (status 240, reset, shutdown)
// advances the generation, and a post whose generation is no longer current takes nothing
// into the session, so an answer that arrives after a logout cannot bring the session back.
#include "interface/iface_transport.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/iface_transport_detail.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"

namespace {

constexpr const char* kCookieFile = "/cookie.txt";
constexpr const char* kTicketFile = "/ticketid.txt";
constexpr const char* kCookieFileHead = "# Netscape HTTP Cookie File\n\n";
constexpr const char* kHttpOnlyPrefix = "#HttpOnly_";
constexpr std::size_t kSecureField = 3;
constexpr unsigned kPrivateFile = 0600;
constexpr std::string_view kSessionCookie = "JSESSIONID";
// Longer than any post takes (its time-out included): a cookie expiring sooner may be dropped
// by libcurl while the post runs.
constexpr std::time_t kPostSpanSeconds = 120;

struct Session {
    std::mutex mutex;
    std::uint64_t generation = 0;
    std::string folder;
    std::map<std::string, std::string> cookies;  // cookie key -> libcurl cookie line
    int ticket = 0;                              // the ticket the ticket file holds; 0: none
    bool serviceHttps = true;  // the service endpoint's scheme, whose cookies the file holds
    // Per scheme (0 plain HTTP, 1 HTTPS): the cookie lines of the last post whose handle gave
    // back exactly the lines it was handed; libcurl takes these lines as they are written.
    std::vector<std::string> settledLines[2];
};

Session& session() {
    static Session* s = new Session;  // lives until the process ends; workers may outlive main
    return *s;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Field `index` of a tab-separated line without splitting the whole line; nullopt when the
// line has fewer fields.
std::optional<std::string_view> fieldAt(std::string_view line, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return std::nullopt;
        start = tab + 1;
    }
    const std::size_t end = line.find('\t', start);
    return line.substr(start, end == std::string_view::npos ? end : end - start);
}

bool isSecureLine(const std::string& line) {
    return fieldAt(line, kSecureField) == std::string_view("TRUE");
}

// The same cookie line, marked to travel over HTTPS only.
std::string secureLine(const std::string& line) {
    auto fields = splitFields(line);
    if (fields.size() <= kSecureField) return line;
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '\t';
        out += i == kSecureField ? std::string_view("TRUE") : fields[i];
    }
    return out;
}

// The cookie's name and value fields; "" for a line of fewer than seven fields.
std::string_view cookieField(const std::string& line, std::size_t index) {
    return fieldAt(line, index).value_or(std::string_view());
}
constexpr std::size_t kNameField = 5;
constexpr std::size_t kValueField = 6;

const std::string& lineOf(const std::string& line) {
    return line;
}
const std::string& lineOf(const std::pair<const std::string, std::string>& keyed) {
    return keyed.second;
}

// The session cookie among the cookies of one scheme (received over HTTPS or over plain
// HTTP): the value of the first JSESSIONID, "" when there is none. `lines` holds cookie lines
// or the store's keyed lines.
template <typename Lines>
std::string sessionCookieOf(const Lines& lines, bool secure) {
    for (const auto& item : lines) {
        const std::string& text = lineOf(item);
        if (isSecureLine(text) == secure && cookieField(text, kNameField) == kSessionCookie) {
            return std::string(cookieField(text, kValueField));
        }
    }
    return "";
}

std::string storedSessionCookie(const Session& s, bool secure) {
    return sessionCookieOf(s.cookies, secure);
}

bool holdsSecureCookies(const Session& s) {
    for (const auto& [key, line] : s.cookies) {
        if (isSecureLine(line)) return true;
    }
    return false;
}

void unlinkInFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return;
    // A content still waiting in the file writer goes too, so the file cannot come back.
    core::FileWriter::shared().discard(folder + name);
    ::unlink((folder + name).c_str());
}

// The caller holds the session lock.
void writeCookieFileLocked(const Session& s) {
    if (s.folder.empty()) return;
    // Only the cookies received over the service endpoint's scheme: the session token names
    // the first JSESSIONID of the file, and a cookie planted in a plain-HTTP answer must not
    // be named to pages as the HTTPS session.
    std::string text = kCookieFileHead;
    for (const auto& [key, line] : s.cookies) {
        if (isSecureLine(line) == s.serviceHttps) text.append(line).append("\n");
    }
    // A file that cannot be written lags behind; the session goes on in memory.
    core::FileWriter::shared().write(s.folder + kCookieFile, std::move(text), kPrivateFile);
}

// The caller holds the session lock.
void writeTicketLocked(Session& s, int value) {
    if (s.folder.empty() || value <= 0 || value == s.ticket) return;
    core::FileWriter::shared().write(s.folder + kTicketFile, std::to_string(value), kPrivateFile);
    s.ticket = value;
}

// Deletes the cookie file and then the ticket file and forgets the session; the caller holds
// the session lock.
void endSessionLocked(Session& s) {
    ++s.generation;
    s.cookies.clear();
    s.ticket = 0;
    for (auto& lines : s.settledLines) lines.clear();
    unlinkInFolder(s.folder, kCookieFile);
    unlinkInFolder(s.folder, kTicketFile);
}

// A stream over a file's text (the file as written last, read through the file writer), read
// exactly as the file itself would be.
FILE* openText(std::string& text) {
    if (text.empty()) return std::fopen("/dev/null", "r");
    return ::fmemopen(text.data(), text.size(), "r");
}

// The first word of a ticket file's text, at most 24 characters.
std::string ticketWord(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t\r\n\v\f");
    if (start == std::string::npos) return "";
    std::size_t end = text.find_first_of(" \t\r\n\v\f", start);
    std::string word = text.substr(start, end == std::string::npos ? end : end - start);
    return word.substr(0, 24);
}

// Whether a cookie line may expire while a post that starts now runs (0: a session cookie).
bool expiresSoon(const std::string& line) {
    const std::string_view field = cookieField(line, 4);
    long long expires = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), expires);
    if (error != std::errc() || end != field.data() + field.size()) return true;  // unreadable
    return expires != 0 && expires <= static_cast<long long>(std::time(nullptr) + kPostSpanSeconds);
}

}  // namespace

namespace iface::detail {

std::string cookieKey(const std::string& line) {
    auto fields = splitFields(line);
    if (fields.size() < 7) return "";
    std::string_view domain = fields[0];
    if (domain.starts_with(kHttpOnlyPrefix)) domain.remove_prefix(std::strlen(kHttpOnlyPrefix));
    std::string key(domain);
    key.append("\t").append(fields[2]).append("\t").append(fields[5]);
    return key;
}

std::vector<std::string> parseCookieFile(const std::string& text) {
    std::map<std::string, std::string> byKey;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || (line[0] == '#' && !line.starts_with(kHttpOnlyPrefix))) continue;
        if (line.find('\0') != std::string::npos) continue;
        std::string key = cookieKey(line);
        if (!key.empty()) byKey[key] = line;
    }
    std::vector<std::string> lines;
    for (auto& [key, line] : byKey) lines.push_back(std::move(line));
    return lines;
}

SessionSnapshot sessionBegin(bool https) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    SessionSnapshot snapshot;
    snapshot.generation = s.generation;
    snapshot.https = https;
    // Each scheme's own cookies only: a cookie received over HTTPS never goes out over plain
    // HTTP, and one received over plain HTTP (where anyone on the way may have planted it)
    // never reaches an HTTPS post. One cookie of each name, so that the server cannot be
    // handed a second session beside the one it gave.
    std::vector<std::string_view> names;
    for (const auto& [key, line] : s.cookies) {
        if (isSecureLine(line) != https) continue;
        const std::string_view name = cookieField(line, kNameField);
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
        snapshot.cookieLines.push_back(line);
    }
    snapshot.sessionCookie = sessionCookieOf(snapshot.cookieLines, https);
    snapshot.settled = snapshot.cookieLines == s.settledLines[https ? 1 : 0] &&
                       std::none_of(snapshot.cookieLines.begin(), snapshot.cookieLines.end(),
                                    expiresSoon);
    return snapshot;
}

void sessionCommitAsSent(const SessionSnapshot& snapshot, int ticketId) {
    // What sessionCommit does with a handle that gave back exactly the lines it was handed:
    // no cookie received, none removed, only the ticket may be taken.
    Session& s = session();
    std::lock_guard lock(s.mutex);
    if (snapshot.generation != s.generation) return;
    if (storedSessionCookie(s, snapshot.https) != snapshot.sessionCookie) return;
    if (!snapshot.https && holdsSecureCookies(s)) return;
    writeTicketLocked(s, ticketId);
}

void sessionCommit(const SessionSnapshot& snapshot, const curl_slist* handleCookies, bool https,
                   int ticketId) {
    std::map<std::string, std::string> sent;
    for (const std::string& line : snapshot.cookieLines) sent[cookieKey(line)] = line;
    std::map<std::string, std::string> kept;
    for (const curl_slist* item = handleCookies; item != nullptr; item = item->next) {
        std::string line = item->data;
        std::string key = cookieKey(line);
        if (!key.empty()) kept[key] = std::move(line);
    }
    // Cookies the answer set or changed; the others came back as this post sent them.
    std::map<std::string, std::string> received;
    for (auto& [key, line] : kept) {
        auto before = sent.find(key);
        if (before != sent.end() && before->second == line) continue;
        received[key] = https ? secureLine(line) : line;
    }
    bool answerStartsSession = false;
    for (const auto& [key, line] : received) {
        answerStartsSession =
            answerStartsSession || cookieField(line, kNameField) == kSessionCookie;
    }

    Session& s = session();
    std::lock_guard lock(s.mutex);
    if (snapshot.generation != s.generation) return;
    if (received.empty() && kept.size() == sent.size()) {
        // libcurl gave back every line as it was handed: later posts of these lines may skip
        // reading the handle's cookies back when their answer sets none.
        s.settledLines[https ? 1 : 0] = snapshot.cookieLines;
    }
    // An answer that gives no session cookie of its own belongs to the session the post
    // carried: once another post has replaced that session, neither its cookies nor its
    // ticket may mix with the new one.
    if (!answerStartsSession && storedSessionCookie(s, https) != snapshot.sessionCookie) return;
    bool changed = false;
    // A plain-HTTP answer while the session holds cookies received over HTTPS belongs to
    // another session: it cannot replace those cookies nor the ticket that goes with them.
    const bool otherSession = !https && holdsSecureCookies(s);
    // Cookies the answer removed (expired) among those this post sent.
    for (const auto& [key, line] : sent) {
        if (kept.count(key) == 0 && s.cookies.erase(key) > 0) changed = true;
    }
    // Cookies the answer set or changed; one received over HTTPS stays on HTTPS, and a plain
    // HTTP answer cannot replace a cookie that came over HTTPS. A new cookie replaces every
    // cookie of its name and scheme (whatever its domain or path), so that no post ever
    // carries two of one name.
    for (auto& [key, stored] : received) {
        auto current = s.cookies.find(key);
        if (!https && current != s.cookies.end() && isSecureLine(current->second)) continue;
        if (!https && isSecureLine(stored)) continue;  // "secure" is ours to give
        const std::string name(cookieField(stored, kNameField));
        for (auto it = s.cookies.begin(); it != s.cookies.end();) {
            if (it->first != key && isSecureLine(it->second) == https &&
                cookieField(it->second, kNameField) == name) {
                it = s.cookies.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        current = s.cookies.find(key);
        if (current == s.cookies.end() || current->second != stored) {
            s.cookies[key] = std::move(stored);
            changed = true;
        }
    }
    if (changed) writeCookieFileLocked(s);
    if (!otherSession) writeTicketLocked(s, ticketId);
}

void sessionServiceScheme(bool https) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    s.serviceHttps = https;
}

bool sessionEndIfCurrent(const SessionSnapshot& snapshot) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    // A late end of a session that has since been replaced (a logout, a new login, an
    // answer of another session) leaves the current one alone.
    if (snapshot.generation != s.generation) return false;
    if (storedSessionCookie(s, snapshot.https) != snapshot.sessionCookie) return false;
    if (!snapshot.https && holdsSecureCookies(s)) return false;
    endSessionLocked(s);
    return true;
}

void sessionEnd() {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    endSessionLocked(s);
}

void sessionLoad(const std::string& folder) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    ++s.generation;
    s.folder = folder;
    s.cookies.clear();
    s.ticket = 0;
    for (auto& lines : s.settledLines) lines.clear();
    if (folder.empty()) return;
    if (auto text = core::FileWriter::shared().read(folder + kCookieFile)) {
        for (std::string& line : parseCookieFile(*text)) {
            std::string key = cookieKey(line);
            s.cookies[key] = std::move(line);
        }
    }
    if (auto text = core::FileWriter::shared().read(folder + kTicketFile)) {
        s.ticket = std::max(wholeNumber(ticketWord(*text)).value_or(0), 0);
    }
}

void sweepTemporaryFiles(const std::string& cacheRoot, const std::string& sessionFolder) {
    if (!sessionFolder.empty()) {
        core::removeTemporaryFiles(sessionFolder, false);
        core::removeTemporaryFiles(sessionFolder + "/Configfile", false);
    }
    if (!cacheRoot.empty()) core::removeTemporaryFiles(cacheRoot, true);
}

}  // namespace iface::detail

extern "C" {

void iface_reset_session_files(void) {
    iface::detail::sessionEnd();
}

void iface_delete_cookie(void) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    ++s.generation;
    s.cookies.clear();
    unlinkInFolder(s.folder, kCookieFile);
}

void iface_delete_ticket(void) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    ++s.generation;
    s.ticket = 0;
    unlinkInFolder(s.folder, kTicketFile);
}

void iface_write_ticket(int value) {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    writeTicketLocked(s, value);
}

int iface_read_session_cookie(const char* folder, char* place) {
    if (folder == nullptr || place == nullptr) return -1;
    place[0] = '\0';
    std::optional<std::string> text = core::FileWriter::shared().read(std::string(folder) + kCookieFile);
    if (!text) return -1;
    std::unique_ptr<FILE, int (*)(FILE*)> file(openText(*text), std::fclose);
    if (!file) return -1;
    char line[256];
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        if (line[0] == '\0') continue;
        const char* name = std::strstr(line, "JSESSIONID");
        if (name == nullptr) continue;
        const char* value = name + 10;
        while (*value == ' ' || *value == '\t') ++value;
        std::snprintf(place, 513, "%s", value);
        break;
    }
    return 0;
}

int iface_read_ticket(const char* folder, char* place) {
    if (folder == nullptr || place == nullptr) return -1;
    place[0] = '\0';
    std::optional<std::string> text = core::FileWriter::shared().read(std::string(folder) + kTicketFile);
    if (!text) return -1;
    std::unique_ptr<FILE, int (*)(FILE*)> file(openText(*text), std::fclose);
    if (!file) return -1;
    if (std::fscanf(file.get(), "%24s", place) != 1) place[0] = '\0';
    return 0;
}

int iface_compose_token(const char* folder, char* buffer, std::size_t bound) {
    if (folder == nullptr || buffer == nullptr || bound == 0) return -5;
    if (iface::detail::sessionFolderCopy() != folder) return -1;
    char cookie[513];
    char ticket[25];
    {
        // Both files of one session: no commit or reset runs between the two reads.
        std::lock_guard lock(session().mutex);
        if (iface_read_session_cookie(folder, cookie) != 0) return -2;
        if (iface_read_ticket(folder, ticket) != 0) return -3;
    }
    const std::string token = std::string("JSESSIONID=") + cookie + ";TicketID=" + ticket;
    if (token.size() + 1 > bound) return -4;
    std::memcpy(buffer, token.c_str(), token.size() + 1);
    return 0;
}

int iface_get_session_token(const char* folder, char* buffer) {
    return iface_compose_token(folder, buffer, 1024) == 0 ? 0 : 1;
}

}  // extern "C"
