/*
 * Builds the login dictionary for the mall from the session state in CommonClass; current decides
 * whether it is filled, and authenticated fills it unconditionally.
 */
#include "shell/MallLoginHandover.h"

#include "DataFlow/CommonClass.h"

namespace shell {

using dataflow::CommonClass;

core::Value MallLoginHandover::authenticated() {
    return core::Value::dictionary({{"isAuthenticate", "Authenticate"},
                                    {"userPhoneNumber", CommonClass::getMainMobileNumber()},
                                    {"token", CommonClass::getToken()}});
}

core::Value MallLoginHandover::current() {
    // Either condition alone empties the result: a non-guest with loginType "2" still gets no
    // number or token.
    if (CommonClass::isGuest() || CommonClass::getLocCommonDict().string("loginType") == "2")
        return core::Value::dictionary();
    return authenticated();
}

}  // namespace shell
