// The stand-in mall server's order placement: "fsdxqrm" sends the subscriber's SMS code (a
// fixed demo code per subscriber: the last four digits of the number), "ddqr" places an order
// when the code was asked for and matches, the pre-check's "sessionKey" is the one "zjdh" gave
// for that gift and subscriber, the address is one of the subscriber's (physical gifts) and the
// points cover the total; it takes the points, adds the order to the order store (so that
// "ddcx" lists it) and answers the order number, the points left and, for every third gift, a
// "successRemind" in HTML. "cxshdz" lists the address store's records with the display names
// of their regions. "zjdh" is answered as the exchange pre-check does, with the
// subscriber's default address once one was chosen through "xgshdz" in this run.
// The code and the session key are never written to any log.
// Thread rule: the state sits behind its own lock; responders run on the server's threads.
#pragma once

#include <memory>
#include <string>

namespace standin {

class MallService;
class MallOrderStore;

void addMallOrderPlaceResponders(MallService& mall, const std::string& demoDir,
                                 std::shared_ptr<MallOrderStore> orders);

// The demo SMS code of a subscriber.
std::string mallDemoSmsCode(const std::string& number);

// The points a subscriber's orders took in this run, and what is left of `points` after them
// (the user record the mall server answers carries what is left).
long long mallPointsSpent(const std::string& number);
std::string mallPointsLeft(const std::string& points, const std::string& number);

// Forgets the codes asked for and the points spent (tests).
void resetMallOrderPlacement();

}  // namespace standin
