// The stand-in mall server's delivery fee: "yfcx" answers the fee in points of a demo gift
// ("wareId") delivered to a region of the short region file (province, city and district
// codes): a fee per province, raised for the province's second and later cities. Sichuan
// ("51") refuses delivery, and an unknown gift or a region outside the file is refused too.
// Thread rule: the responder keeps no state.
#pragma once

#include <string>

namespace standin {

class MallService;

void addMallDeliveryFeeResponders(MallService& mall, const std::string& demoDir);

}  // namespace standin
