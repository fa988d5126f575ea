// MallAnswerReader: what a mall answer must be before any screen reads it.
// - The shape of the text: a linear pre-scan bounds the nesting and the number of values of a
//   body before the JSON library sees it, so no answer can exhaust the stack of a parse, copy
//   or release, nor build a tree many times its text.
// - The shape of the payload: for each interface whose "retInfo" a screen shows, the kind of
//   the payload, the members every record needs with their JSON kind, and the most rows a list
//   may hold (the page size the request asked for, or the list's own bound). A payload out of
//   shape is a refused answer: the screen takes its failure alert and keeps what it showed,
//   rather than showing a broken record as data (an empty list, a number as a name).
// Members a screen reads tolerantly (with a default) are not listed here.
// - The ids: a record's id anywhere in a payload (a member named by `mallIsIdKey`) that could
//   not go back to the server unchanged (`mallIsId`) refuses it.
// Thread rule: pure functions on values; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace mall::frame {

// The deepest nesting of arrays and objects a mall answer may have; the payloads nest a
// handful of levels.
inline constexpr std::size_t kMallMaxJsonDepth = 64;
// The most values (objects, arrays, texts, numbers, truth values, nulls; a member's key is
// part of its value) a mall answer may hold. A tree costs per value at most what a member
// whose value is an empty object costs: 16 bytes of `nlohmann::json`, the member's map node
// (about 96 bytes with its key held inline) and the empty map (about 64), some 160 bytes, about
// 190 with a key too long to be held inline. 2^17 values so cost at most about 24 MB, and the
// texts of keys and strings at most about the 8 MB the body may have: no answer the byte bound
// admits builds a tree of more than about 32 MB. The largest answers of the mall (500 address
// rows of a dozen members) hold some 10,000 values.
inline constexpr std::size_t kMallMaxJsonValues = std::size_t{1} << 17;
// The most rows of a list that is not paged by its request (addresses, orders, brands, the
// category tree, recommendations): far above what a screen of them shows.
inline constexpr std::size_t kMallMaxListRows = 500;
// The most pictures of one gift.
inline constexpr std::size_t kMallMaxGiftPictures = 900;
// The most advertisements of the mall home ("sygg"): each is a page of the home's pager with
// its picture download and button, and a handful are shown; a longer list is refused.
inline constexpr std::size_t kMallMaxAdverts = 50;

// Whether no array or object in `text` is nested deeper than `maxDepth` levels and the text
// holds at most `maxValues` values. One pass over the bytes; brackets inside strings do not
// count, a string followed by a colon is a key. Whether the text is JSON is left to the parser;
// of a text it refuses, no prefix holds more values than the whole text counts.
bool mallJsonWithinBounds(std::string_view text, std::size_t maxDepth = kMallMaxJsonDepth,
                          std::size_t maxValues = kMallMaxJsonValues);

// Whether `retInfo`, the payload of a successful answer to interface `busicode`, has the shape
// its screens read and every id in it goes back unchanged. `beanText` is the request bean's
// JSON text (a paged list takes at most the "pageNum" rows it asked for). An interface without
// a listed shape is accepted as it is.
bool mallPayloadAccepted(std::string_view busicode, const nlohmann::json& retInfo,
                         std::string_view beanText);

}  // namespace mall::frame
