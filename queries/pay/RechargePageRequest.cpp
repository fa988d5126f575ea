/*
 * Assembles the payment page's address: configuredUrl takes the site and suffix from the shared
 * configuration, url builds the query from the struct's fields, and signature supplies its last
 * parameter.
 */
#include "queries/pay/RechargePageRequest.h"

#include "platform/core/Codec.h"
#include "platform/core/Config.h"

#include "platform/net/HttpRequest.h"

namespace queries {

using net::percentEncoded;

std::string RechargePageRequest::signature(const std::string& suffix) const {
    // The site expects merchant, serial, number, amount: not the order of the query keys.
    return core::Codec::md5Hex(merc + sn + mobile + money + suffix);
}

std::string RechargePageRequest::url(const std::string& site, const std::string& suffix) const {
    // Only the four field values need encoding: ha is plain hex. The hash covers the unencoded
    // fields, so encoding them before signature runs would change it.
    return site + kPath + "?mobile=" + percentEncoded(mobile) + "&money=" + percentEncoded(money) +
           "&merc=" + percentEncoded(merc) + "&sn=" + percentEncoded(sn) +
           "&ha=" + signature(suffix);
}

std::string RechargePageRequest::configuredUrl() const {
    auto& config = core::Config::shared();
    return url(config.string(core::Config::kPaymentURL),
               config.string(core::Config::kPaymentSignSuffix));
}

}  // namespace queries
