// FeedbackPictureUpload: the upload of the feedback form's picture to the client dispatch
// server: a plain-HTTP multipart POST to "/file.php" whose body the server reads byte for
// byte: one file part "file" named "uploadimage.png" of type "image/png" holding the PNG
// encoding of the picture, between a fixed boundary. The server answers a text whose second
// "|"-separated field is the picture's reference (a text without "|" is taken whole).
// The server's address (scheme, host and port) is the configuration's "DispatchPlainURL".
// Thread rule: plain functions of values; any thread.
#pragma once

#include "platform/net/HttpRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

class FeedbackPictureUpload {
  public:
    static constexpr const char* kPath = "/file.php";
    static constexpr const char* kBoundary = "----LanchuanFeedbackBoundary0x2A5D";
    static constexpr const char* kFieldName = "file";
    static constexpr const char* kFileName = "uploadimage.png";

    // "multipart/form-data; boundary=" and the boundary.
    static std::string contentType();
    // The whole body, byte for byte.
    static std::string body(const std::vector<std::uint8_t>& png);
    // The POST to `serverURL` + kPath with that body.
    static net::HttpRequest request(const std::string& serverURL,
                                    const std::vector<std::uint8_t>& png);
    // The picture reference of an answer body: the field at index 1 when splitting at "|"
    // gives two or more fields, else the whole text.
    static std::string reference(const std::string& answer);
};

}  // namespace content
