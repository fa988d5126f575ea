// NoticeReadMarks: the read marks of the operator's notices, kept in the message store
// ("pushdata.plist", see dataflow::MessageStore). A notice that arrived as a push message
// has an entry there with its product id as "PushId" and "ReadStaus" "0" (unread) or "1"
// (read); the notices list copies that mark into each notice dictionary, and opening an
// unread notice writes "1" back.
// Thread rule: `applyReadMarks` and `readMarkList` are plain functions on values (any thread);
// `markNoticeRead` runs one locked read-change-write cycle of the store (any thread).
#pragma once

#include "platform/core/Value.h"

#include <string>

namespace content {

// The list of the store `store` under `listKey` ("guest" or a number); empty when the key is
// missing or not an array.
core::Array readMarkList(const core::Dictionary& store, const std::string& listKey);

// One pass over the notices with one list of entries. For each notice the first entry whose
// "PushId" equals the notice's "ProductId" gives the notice that entry's "ReadStaus"; when no
// entry matches the notice counts as read ("1"). An empty list leaves every notice as it is.
// Notices that are not dictionaries are skipped.
void applyReadMarks(core::Array& notices, const core::Array& entries);

// The marks of a page of notices: the "guest" list first, then, for a signed-in user, the
// list of `number`, which decides whenever it holds entries.
void applyReadMarks(core::Array& notices, const core::Dictionary& store, bool guest,
                    const std::string& number);

// Marks the notice `productId` read in the store: in the "guest" list with kind "checkPush"
// for a guest, else in the list of `number` with kind "loginPush", the first entry of that
// kind and push id gets "ReadStaus" "1". One locked update with an atomic write; true when
// an entry was found (nothing is written otherwise).
bool markNoticeRead(const std::string& productId, bool guest, const std::string& number);

}  // namespace content
