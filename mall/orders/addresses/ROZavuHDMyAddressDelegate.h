// The delivery addresses of the points mall: the address record `MallAddressRecord` as the
// address screens read it, the protocol `ROZavuHDMyAddressDelegate` by which they report to
// the order confirmation, the inputs the confirmation gives the address list, and the answer
// handling the four address screens share.
//
// `MallAddressRecord` is one element of the "retInfo" list of "cxshdz": "addressId",
// "receiverName", "receiverTel", "receiverAddress", "receiverPostCode", "provinceCode",
// "cityCode", "countyCode" (the region file's "countryCode"; requests carry it under
// "districtCode"), "province", "userMobile" and "mainFlag" ("1" for the default address).
// Names, telephone numbers and addresses are never printed nor written to disk.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallAreaTree.h"
#include "mall/frame/protocol/MallAnswerHandler.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace mall::orders {

using MallAddressRecord = nlohmann::json;

// Adopted by the order confirmation.
class ROZavuHDMyAddressDelegate {
  public:
    virtual ~ROZavuHDMyAddressDelegate() = default;
    // The add form saved a new address: use it as the delivery address.
    virtual void setUserCurAddr(const MallAddressRecord& address) = 0;
    // The address list opened with "ddqr" was left: ask for the addresses again.
    virtual void setIsManagerAddress(bool managed) = 0;
};

// What the order confirmation sets on the address list before pushing it (by class name
// "ROZavuHDMyAddressVC").
class MallAddressListInput {
  public:
    virtual ~MallAddressListInput() = default;
    virtual void setDelegate(std::weak_ptr<ROZavuHDMyAddressDelegate> delegate) = 0;
    virtual void setSelectTag(const std::string& tag) = 0;
};

// What the address view and the edit form are given: the record shown.
class MallAddressRecordInput {
  public:
    virtual ~MallAddressRecordInput() = default;
    virtual void setData(const MallAddressRecord& record) = 0;
};

// A member of a record as text: a text as it is, a number in its JSON form, anything else "".
std::string addressText(const MallAddressRecord& record, const char* key);

// The region names of a record's "provinceCode", "cityCode" and "countyCode" in the region
// file, joined without separator. Each lookup starts afresh: a level whose code is not in the
// file shows no name, nor do the levels under it.
std::string addressRegionLine(const frame::MallAreaTree& tree, const MallAddressRecord& record);

// The answer handling of the address screens: login-bound, the hand-over flag cleared by
// every answer, and a login prompt from the session object that does not forget the session.
// `failureClearsHandover` says whether a request without answer clears the hand-over flag.
frame::MallAnswerHandling addressHandling(int failureTag, bool failureClearsHandover,
                                          bool timeOutBranch = true);

}  // namespace mall::orders
