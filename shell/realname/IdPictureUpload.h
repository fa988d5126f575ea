// IdPictureUpload: the request that carries the two ID photos of the real-name registration
// to the client dispatch server: an HTTPS multipart POST to "/Authentication/work" on a
// connection of its own, whose body the server reads byte for byte: a fixed boundary, a
// description part "xmlKey" with the province code and the phone number, then the parts
// "Picture1" and "Picture2" with the encoded pictures. Only the answer's status counts.
// The server's address (scheme, host and port) is the configuration's "DispatchURL".
// Thread rule: plain functions of values; any thread.
#pragma once

#include "platform/net/HttpRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class IdPictureUpload {
  public:
    static constexpr const char* kPath = "/Authentication/work";
    static constexpr const char* kBoundary = "--------abcdefg";

    // "multipart/form-data;Opt_Flag=upload; boundary=--------abcdefg".
    static std::string contentType();
    // The one-line description: province code and phone number (escaped for XML); the other
    // values are fixed, "PictureType" stays "png" also for a picture sent as JPEG.
    static std::string xmlText(const std::string& province, const std::string& number);
    // The whole body, byte for byte.
    static std::string body(const std::string& province, const std::string& number,
                            const std::vector<std::uint8_t>& picture1,
                            const std::vector<std::uint8_t>& picture2);
    // The POST to `serverURL` + kPath with that body.
    static net::HttpRequest request(const std::string& serverURL, const std::string& province,
                                    const std::string& number,
                                    const std::vector<std::uint8_t>& picture1,
                                    const std::vector<std::uint8_t>& picture2);
};

}  // namespace shell
