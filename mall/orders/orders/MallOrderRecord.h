// The order records of the mall's order screens: one order row of "ddcx" (`MallOrderRecord`,
// shared between the order list and every detail opened from it, which writes "isXianShi" into
// it), the key of one card-secret row (`MallCardSendKey`), and the picture address of a gift
// picture path below "/pic/ware/".
// Thread rule: main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace mall::orders {

using MallOrderRecord = std::shared_ptr<nlohmann::json>;

// A record's value as text: texts as they are, numbers in decimal, anything else "".
std::string orderText(const nlohmann::json& record, const char* key);
// A record's value read as an integer by the mall's number reader (0 when absent, not a number,
// NaN, infinite or beyond the range of `long long`).
long long orderInteger(const nlohmann::json& record, const char* key);

// The key of one resend row: the order number, the section and the row, kept apart by a
// separator so that section 1 row 12 and section 11 row 2 never share a state.
std::string MallCardSendKey(const std::string& ordSeq, int section, int row);
// The resend button's tag of a row, and the row back from a tag.
inline int cardSendTag(int section, int row) { return section * 100000 + row; }
inline int cardSendSection(int tag) { return tag / 100000; }
inline int cardSendRow(int tag) { return tag % 100000; }

// The address of a gift picture path ("a/b.jpg") in its 110-pixel size on the mall's web host:
// "/pic/ware/a/b_110.jpg", every ".jpg" of the path given the size ending. "" for an empty path
// or one that would leave "/pic/ware/" (an empty, "." or ".." segment).
std::string orderPictureURL(const std::string& path);

// The width of a text in the 16-point system font, wrapped at words within 100 points (the
// points and fee lines of an order's summary).
double orderLineWidth(const std::string& text);

}  // namespace mall::orders
