// The stand-in mall server's favourites: "sclb" lists the signed-in subscriber's collected gifts
// (the service pages them by "pageNo"), "scsclp" removes the gifts its "wareIds" name and
// "tjsc" adds the gift its "wareId" names. The demo subscriber 13800138000 starts with the first
// 45 demo gifts collected, every other subscriber with none; rows carry "wareSupportBrand" as a
// list of brand letters and a "collectDate".
// Thread rule: the responders keep their lists behind their own lock (server threads).
#pragma once

#include <string>

namespace standin {

class MallService;

void addMallFavouriteResponders(MallService& mall, const std::string& demoDir);

}  // namespace standin
