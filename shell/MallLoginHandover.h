// MallLoginHandover: how the main application's login reaches the points mall. The section
// container posts it as the object of "toSetROZavuUserAuthentication" whenever the mall
// section is shown, and the side panel hands it to the mall screen that asked for a login
// (`enterCertain`). It holds {"isAuthenticate": "Authenticate", "userPhoneNumber": the main
// number, "token": the interface session's token} for a user signed in with the service
// password, and is an empty dictionary otherwise (guest, or an SMS-password login alone).
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"

namespace shell {

class MallLoginHandover {
  public:
    static constexpr const char* kNotification = "toSetROZavuUserAuthentication";

    // The hand-over for the current login state.
    static core::Value current();
    // The filled hand-over, whatever the login state (after a login the mall asked for).
    static core::Value authenticated();
};

// A mall screen that asked for a login continues with the hand-over once the login succeeded.
class MallLoginContinuation {
  public:
    virtual ~MallLoginContinuation() = default;
    virtual void enterCertain(const core::Value& handover) = 0;
};

}  // namespace shell
