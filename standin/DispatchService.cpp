/*
 * Serves pages and pictures from the demo folder and works out the answers of the upload, payment,
 * authorisation and test paths. addRoutes sends each registered path to answer(), which looks up
 * an override, lets route() choose the handler by path and then lays the override over the result.
 * Handlers that show a stored page load it through file() and fill in its placeholders. The
 * overrides and the two counters are shared between requests and used under one mutex. A new path
 * needs a line in addRoutes and a branch in route(), or it ends in the 404 at the bottom.
 */
#include "standin/DispatchService.h"

#include "standin/Placeholders.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>

namespace standin {
namespace {

// A name that stays inside its folder.
bool isPlainName(const std::string& name) {
    // The explicit length 3 makes the NUL character part of the forbidden set; without it the
    // string would end after the backslash. Dots inside a name are allowed, so "a..b" passes while
    // ".." does not.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string contentTypeFor(const std::string& name) {
    auto endsWith = [&name](const char* ext) {
        const std::string e(ext);
        // The length is compared first because the subtraction would wrap round for a name shorter
        // than the ending. Case matters: "A.PNG" is sent as application/octet-stream.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".html") || endsWith(".htm") || endsWith(".jsp")) return "text/html;charset=utf-8";
    if (endsWith(".png")) return "image/png";
    if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
    if (endsWith(".css")) return "text/css";
    if (endsWith(".js")) return "application/javascript";
    return "application/octet-stream";
}

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two lower-case digits per byte, so 10 becomes "0a" and a digest 32 characters.
        // Signatures are compared as text, so one written in capitals does not match.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string queryOf(const HttpRequest& request) {
    const auto at = request.target.find('?');
    // For "/echo?a=1" this gives "a=1"; a target without a question mark gives an empty string.
    return at == std::string::npos ? std::string() : request.target.substr(at + 1);
}

HttpAnswer text(int status, std::string body, std::string type = "text/plain;charset=utf-8") {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = std::move(type);
    return a;
}

// HTML-escaped, for values the payment page shows.
std::string escaped(const std::string& value) {
    // Works character by character on the original, so an ampersand it has just written is not
    // escaped again. The double quote is included because values also go into double-quoted
    // attributes, as in the links of the authorisation page.
    std::string out;
    for (char c : value) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The values of a payment: the page's signed query, or the form its "确认支付" posts.
struct Payment {
    // Kept as decoded, because the signature covers the raw values; escaping happens in fill().
    std::string mobile, money, merc, sn, ha;

    // A query string and a form body have the same encoding, so both payment pages read their
    // values here. A missing key becomes an empty string.
    static Payment from(const std::string& encoded) {
        httplib::Params params;
        httplib::detail::parse_query_text(encoded, params);
        auto value = [&params](const char* key) {
            auto it = params.find(key);
            return it == params.end() ? std::string() : it->second;
        };
        return {value("mobile"), value("money"), value("merc"), value("sn"), value("ha")};
    }

    // The signature is the MD5 of merchant, serial, number, amount and the signing suffix.
    bool signedWell() const {
        // The order is fixed and nothing stands between the parts: merchant "M1", serial "S2",
        // number "138" and amount "50" are hashed as "M1S213850" followed by the suffix. The
        // sender has to join them in the same way.
        return ha == md5Hex(merc + sn + mobile + money + DispatchService::kPaymentSuffix);
    }

    // Fills the page's fields in one pass, the payment's values HTML-escaped and `more` as
    // given, so that no value is read as a field of the page.
    void fill(std::string& page, const std::map<std::string, std::string>& more) const {
        // The payment's values are set after the copy, so they replace entries of the same name in
        // `more`. Those entries are not escaped here and must be ready for the page.
        std::map<std::string, std::string> values = more;
        values["mobile"] = escaped(mobile);
        values["money"] = escaped(money);
        values["merc"] = escaped(merc);
        values["sn"] = escaped(sn);
        values["ha"] = escaped(ha);
        page = fillPlaceholders(page, values);
    }
};

}  // namespace

DispatchService::DispatchService(std::string demoDir) : root_(std::move(demoDir) + "/dispatch") {}

void DispatchService::addRoutes(Server& server) {
    // The routes keep a pointer to this object, so it must live as long as the server can call
    // them.
    Server::Route route = [this](const HttpRequest& r) { return answer(r); };
    // The pattern takes one path segment, so files in subfolders are not reachable through it.
    server.addRoute(Scheme::Both, "/pages/([^/]+)", route, Method::Get);
    server.addRoute(Scheme::Both, "/pictures/([^/]+)", route, Method::Get);
    server.addRoute(Scheme::Http, "/file.php", route);
    server.addRoute(Scheme::Https, "/Authentication/work", route);
    server.addRoute(Scheme::Https, "/payment/wuxian_center.jsp", route, Method::Get);
    server.addRoute(Scheme::Https, kPaidPath, route);
    server.addRoute(Scheme::Http, kGuidePath, route, Method::Get);
    server.addRoute(Scheme::Http, kFaqPath, route, Method::Get);
    server.addRoute(Scheme::Both, "/zone/report", route, Method::Get);
    server.addRoute(Scheme::Http, kClientPagePath, route, Method::Get);
    server.addRoute(Scheme::Https, kAuthorizePath, route, Method::Get);
    server.addRoute(Scheme::Both, "/echo", route);
    server.addRoute(Scheme::Both, "/echo", route, Method::Get);
    server.addRoute(Scheme::Both, "/status/([0-9]+)", route, Method::Get);
    server.addRoute(Scheme::Both, "/cookies/set", route, Method::Get);
    server.addRoute(Scheme::Both, "/cookies/show", route, Method::Get);
}

void DispatchService::setOverride(const std::string& path, DispatchOverride override) {
    std::lock_guard lock(mutex_);
    // A second call for the same path replaces the earlier override whole; the two are not merged.
    overrides_[path] = std::move(override);
}

void DispatchService::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

HttpAnswer DispatchService::answer(const HttpRequest& request) {
    // A copy is taken so that the lock is free again before route() runs, whose upload and
    // authorisation handlers lock the same mutex.
    std::optional<DispatchOverride> override;
    {
        std::lock_guard lock(mutex_);
        auto it = overrides_.find(request.path);
        // An override for the exact path goes before the general one under "*".
        if (it == overrides_.end()) it = overrides_.find("*");
        if (it != overrides_.end()) override = it->second;
    }
    // The handler runs even when its answer will be overridden, so its side effects stay: an
    // upload answered with a forced error still uses up a number.
    HttpAnswer a = route(request);
    if (override) {
        // Status and body are replaced when the override sets them, while the delay is taken over
        // in any case. Headers and content type remain those of the handler.
        if (override->status) a.status = *override->status;
        if (override->body) a.body = *override->body;
        a.delay = override->delay;
    }
    return a;
}

HttpAnswer DispatchService::route(const HttpRequest& request) {
    const std::string& path = request.path;
    // Valid once the path is known to begin with the prefix, which the branches below test first.
    auto after = [&path](const std::string& prefix) { return path.substr(prefix.size()); };
    if (path.rfind("/pages/", 0) == 0) return file("pages", after("/pages/"));
    if (path.rfind("/pictures/", 0) == 0) return file("pictures", after("/pictures/"));
    if (path == "/file.php") return feedbackUpload(request);
    if (path == "/Authentication/work") return idPictureUpload(request);
    if (path == "/payment/wuxian_center.jsp") return paymentPage(request);
    if (path == kPaidPath) return paidPage(request);
    if (path == kGuidePath) return pageWithAddresses("guide.html");
    if (path == kFaqPath) return file("pages", "faq.html");
    if (path == "/zone/report") return text(204, "");
    if (path == kClientPagePath) return file("pages", "vetcclient.html");
    if (path == kAuthorizePath) return authorizePage(request);
    if (path == "/echo") return text(200, request.body);
    if (path.rfind("/status/", 0) == 0) {
        // Text after the prefix is read as a number: "/status/404" answers 404 with the body
        // "status 404", and a number below 200 or from 600 up is answered with 400.
        const int status = std::atoi(after("/status/").c_str());
        if (status < 200 || status >= 600) return text(400, "bad status");
        // These answers carry no body.
        return text(status, status == 204 || status == 304 ? "" : "status " + after("/status/"));
    }
    if (path == "/cookies/set") {
        // "/cookies/set?name=value" sets that cookie for the whole host.
        HttpAnswer a = text(200, "set");
        const std::string query = queryOf(request);
        // The query is used as the cookie text unchanged, so "?a=1" sends "a=1; Path=/". Without
        // the path a client would keep the cookie to "/cookies".
        if (!query.empty()) a.headers.emplace_back("Set-Cookie", query + "; Path=/");
        return a;
    }
    if (path == "/cookies/show") return text(200, request.header("Cookie"));
    return text(404, "not found");
}

HttpAnswer DispatchService::file(const std::string& folder, const std::string& name) const {
    // Decoded before the check, because "%2F" turns into a slash and has to be seen as one. The
    // argument false leaves a plus sign in the name as it is.
    const std::string decoded = httplib::detail::decode_url(name, false);
    if (!isPlainName(decoded)) return text(404, "not found");
    std::ifstream in(root_ + "/" + folder + "/" + decoded, std::ios::binary);
    if (!in) return text(404, "not found");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return text(200, bytes.str(), contentTypeFor(decoded));
}

// The feedback form's upload: one file part "file". The answer names the stored picture in
// its second "|"-separated field.
HttpAnswer DispatchService::feedbackUpload(const HttpRequest& request) {
    const std::string type = request.header("Content-Type");
    // The type is tested as a prefix since the multipart boundary follows it in the header.
    if (type.rfind("multipart/form-data", 0) != 0 ||
        request.body.find("name=\"file\"") == std::string::npos) {
        return text(400, "error|no picture");
    }
    int number;
    {
        // Counting under the lock gives simultaneous uploads different numbers. From a counter at
        // 4, a request body of 2048 bytes is answered "ok|feedback/5.png|2048"; the size is that
        // of the whole body with its part headers, not of the picture.
        std::lock_guard lock(mutex_);
        number = ++uploads_;
    }
    return text(200, "ok|feedback/" + std::to_string(number) + ".png|" +
                         std::to_string(request.body.size()));
}

// The ID-picture upload: the XML part and both pictures, "upload" or "delete" in the header.
HttpAnswer DispatchService::idPictureUpload(const HttpRequest& request) const {
    // A handler that has been set decides alone; the checks below then do not run.
    if (idPictureHandler_) return idPictureHandler_(request);
    const std::string type = request.header("Content-Type");
    // The operation is looked for inside the Content-Type value, next to the multipart type and
    // boundary.
    const bool known = type.find("Opt_Flag=upload") != std::string::npos ||
                       type.find("Opt_Flag=delete") != std::string::npos;
    // The parts are recognised by their names in the raw body; their contents are not examined.
    const bool complete = request.body.find("name=\"xmlKey\"") != std::string::npos &&
                          request.body.find("name=\"Picture1\"") != std::string::npos &&
                          request.body.find("name=\"Picture2\"") != std::string::npos;
    if (type.rfind("multipart/form-data", 0) != 0 || !known || !complete) {
        return text(400, "");
    }
    return text(200, "");
}

// The payment page for a signed request; its form carries the payment on to the paid page.
HttpAnswer DispatchService::paymentPage(const HttpRequest& request) const {
    const Payment payment = Payment::from(queryOf(request));
    const bool signedWell = payment.signedWell();
    HttpAnswer page = file("pages", "payment.html");
    // A page that could not be read goes back as it is, so its 404 is not overwritten below.
    if (page.status != 200) return page;
    payment.fill(page.body,
                 {{"result", signedWell ? "请确认充值信息" : "签名错误，请重新发起充值"}});
    // The page is filled in either case, so a wrong signature still gives a readable message along
    // with the 403.
    if (!signedWell) page.status = 403;
    return page;
}

// The page after "确认支付": the payment received, or refused when its signature is wrong. The
// payment page's form posts it; the payment is read from the posted body only.
HttpAnswer DispatchService::paidPage(const HttpRequest& request) const {
    const Payment payment = Payment::from(request.body);
    // Nothing is remembered from the payment page, so the signature is worked out again from the
    // posted values.
    const bool signedWell = payment.signedWell();
    HttpAnswer page = file("pages", "paid.html");
    if (page.status != 200) return page;
    payment.fill(page.body,
                 {{"title", signedWell ? "交费成功" : "交费失败"},
                  {"result", signedWell ? "尊敬的用户，您好，您的交费已成功，请留意到账短信"
                                        : "签名错误，请重新发起充值"}});
    if (!signedWell) page.status = 403;
    return page;
}

HttpAnswer DispatchService::pageWithAddresses(const std::string& name) const {
    HttpAnswer page = file("pages", name);
    if (page.status != 200) return page;
    // The ports are asked for at each request; 8080 and 9043 stand in while no source for them has
    // been set.
    const int http = httpPort_ ? httpPort_() : 8080, https = httpsPort_ ? httpsPort_() : 9043;
    page.body =
        fillPlaceholders(page.body, {{"http", "http://localhost:" + std::to_string(http)},
                                     {"https", "https://localhost:" + std::to_string(https)}});
    return page;
}

// The microblog service's authorisation page: for a known request it offers the two answers
// as links back to the client's redirect address, a code ("授权") or the user's refusal
// ("取消"); a request without client or with another response type goes back at once with
// the service's error.
HttpAnswer DispatchService::authorizePage(const HttpRequest& request) {
    httplib::Params params;
    httplib::detail::parse_query_text(queryOf(request), params);
    auto value = [&params](const char* key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    const std::string redirect = value("redirect_uri");
    // Checked before the other parameters because their error is reported by redirecting to this
    // address; without a usable one a plain 400 is the answer.
    if (redirect.rfind("http://", 0) != 0 && redirect.rfind("https://", 0) != 0)
        return text(400, "redirect_uri mismatch");
    const char* joiner = redirect.find('?') == std::string::npos ? "?" : "&";
    if (value("client_id").empty() || value("response_type") != "code") {
        HttpAnswer a = text(302, "");
        a.headers.emplace_back("Location", redirect + joiner +
                                               "error=invalid_request&error_code=21323&"
                                               "error_description=invalid%20request");
        return a;
    }
    int number;
    {
        std::lock_guard lock(mutex_);
        // The number is taken when the page is shown, not when the user agrees, so opening it
        // twice gives two different codes.
        number = ++authorizations_;
    }
    const std::string code = "SZCODE" + std::to_string(number);
    // The finished address is escaped as a whole for use in an attribute; a browser turns each
    // "&amp;" back into "&" before following it.
    const std::string granted = escaped(redirect + joiner + "code=" + code);
    const std::string refused = escaped(redirect + joiner +
                                        "error=access_denied&error_code=21330&"
                                        "error_description=user%20denied");
    // Read once, so the test and the text use the same value even if it is changed meanwhile. With
    // 3 the page follows the granting link by itself after three seconds; 0 or less leaves the
    // choice to the user.
    const int grantAfter = grantAfter_.load();
    const std::string autoGrant = grantAfter > 0
                                      ? "<meta http-equiv=\"refresh\" content=\"" +
                                            std::to_string(grantAfter) + ";url=" + granted + "\">"
                                      : std::string();
    // Both links are already escaped here and must not be escaped again; the client's name is
    // escaped where it is inserted.
    return text(200,
                "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                "<meta name=\"viewport\" content=\"width=device-width\">" +
                    autoGrant +
                    "<title>微博授权</title></head><body><h1>微博授权</h1>"
                    "<p>应用 " +
                    escaped(value("client_id")) +
                    " 请求使用你的微博帐号。</p>"
                    "<p><a id=\"grant\" href=\"" +
                    granted +
                    "\">授权</a></p>"
                    "<p><a id=\"refuse\" href=\"" +
                    refused + "\">取消</a></p></body></html>\n",
                "text/html;charset=utf-8");
}

}  // namespace standin
