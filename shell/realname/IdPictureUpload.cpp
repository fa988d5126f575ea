/*
 * Builds the multipart POST that carries an XML description and two pictures. `body` joins the
 * three parts with `delimiter`, and `contentType` announces the same `kBoundary`; the two must
 * agree or the receiver cannot split the body.
 */
#include "shell/realname/IdPictureUpload.h"

namespace shell {
namespace {

// Works character by character, so an ampersand it has just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Quotes stay as they are, which is enough for element text but not for
// attribute values.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

// The leading line break belongs to the delimiter, not to the part before it, so picture bytes end
// exactly where they should.
std::string delimiter() {
    return std::string("\r\n--") + IdPictureUpload::kBoundary + "\r\n";
}

void appendPicture(std::string& body, const char* name, const std::vector<std::uint8_t>& bytes) {
    body += delimiter();
    body += std::string("Content-Disposition:form-data;name=\"") + name + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    // Appended by range, so zero bytes inside a picture are kept. An empty picture still yields a
    // part, with headers and no content.
    body.append(bytes.begin(), bytes.end());
}

}  // namespace

std::string IdPictureUpload::contentType() {
    return std::string("multipart/form-data;Opt_Flag=upload; boundary=") + kBoundary;
}

std::string IdPictureUpload::xmlText(const std::string& province, const std::string& number) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Custmsg><ProvinceCode>" +
           xmlEscaped(province) + "</ProvinceCode><IDType>01</IDType><IDItemRange>" +
           xmlEscaped(number) +
           "</IDItemRange><BizType>69</BizType><IDCardType>00</IDCardType><PictureType>png</"
           "PictureType></Custmsg>";
}

std::string IdPictureUpload::body(const std::string& province, const std::string& number,
                                  const std::vector<std::uint8_t>& picture1,
                                  const std::vector<std::uint8_t>& picture2) {
    std::string body = delimiter();
    body += "Content-Disposition:form-data;name=\"xmlKey\"\r\n";
    body += "Content-Type: text/plain\r\n";
    // Declared so by the server's form; the text itself goes as plain UTF-8.
    body += "content-transfer-encoding: quoted-printable\r\n\r\n";
    body += xmlText(province, number);
    appendPicture(body, "Picture1", picture1);
    appendPicture(body, "Picture2", picture2);
    // The two hyphens after the boundary mark the end of the whole body; `delimiter()` lacks them
    // and would announce another part.
    body += std::string("\r\n--") + kBoundary + "--\r\n";
    return body;
}

net::HttpRequest IdPictureUpload::request(const std::string& serverURL,
                                          const std::string& province, const std::string& number,
                                          const std::vector<std::uint8_t>& picture1,
                                          const std::vector<std::uint8_t>& picture2) {
    net::HttpRequest r = net::HttpRequest::rawPost(
        serverURL + kPath, body(province, number, picture1, picture2), contentType());
    r.freshConnection = true;
    return r;
}

}  // namespace shell
