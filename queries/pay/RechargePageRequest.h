// RechargePageRequest: the signed request of the operator's web payment page. The query
// names the number, the amount, the merchant and the serial number, and carries `ha`, the
// MD5 (32 lower-case hex digits) of merchant, serial, number and amount run together with
// the signing suffix. The payment site checks the signature over the raw values; the values
// in the query are percent-encoded so that no value can change the query's shape.
// Thread rule: pure functions, any thread.
#pragma once

#include <string>

namespace queries {

struct RechargePageRequest {
    std::string mobile;  // number to recharge
    std::string money;   // amount with two decimals
    std::string merc;    // merchant number
    std::string sn;      // payment serial number

    static constexpr const char* kPath = "/payment/wuxian_center.jsp";

    // The signature over the raw values and `suffix`.
    std::string signature(const std::string& suffix) const;
    // `site` (scheme, host and port, no trailing "/") with the path and the signed query.
    std::string url(const std::string& site, const std::string& suffix) const;
    // The configured payment site and signing suffix.
    std::string configuredUrl() const;
};

}  // namespace queries
