/*
 * Puts together the multipart request for a picture and reads the reference out of the answer;
 * body and contentType take the same boundary, since a mismatch would leave the receiver unable to
 * separate the parts.
 */
#include "content/feedback/FeedbackPictureUpload.h"

namespace content {

std::string FeedbackPictureUpload::contentType() {
    return std::string("multipart/form-data; boundary=") + kBoundary;
}

std::string FeedbackPictureUpload::body(const std::vector<std::uint8_t>& png) {
    std::string body = std::string("--") + kBoundary + "\r\n";
    body += std::string("Content-Disposition: form-data; name=\"") + kFieldName +
            "\"; filename=\"" + kFileName + "\"\r\n";
    body += "Content-Type: image/png\r\n\r\n";
    body.append(png.begin(), png.end());
    // The line break before the closing boundary belongs to the delimiter, not to the PNG bytes.
    body += std::string("\r\n--") + kBoundary + "--\r\n";
    return body;
}

net::HttpRequest FeedbackPictureUpload::request(const std::string& serverURL,
                                                const std::vector<std::uint8_t>& png) {
    net::HttpRequest r = net::HttpRequest::rawPost(serverURL + kPath, body(png), contentType());
    r.freshConnection = true;
    return r;
}

std::string FeedbackPictureUpload::reference(const std::string& answer) {
    const auto first = answer.find('|');
    if (first == std::string::npos) return answer;
    const auto second = answer.find('|', first + 1);
    // For "a|b|c" first is 1 and second is 3, so one character from index 2 is returned, "b"; "a|"
    // gives an empty text.
    return answer.substr(first + 1,
                         second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace content
