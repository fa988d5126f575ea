#include "content/notices/NoticeReadMarks.h"

#include "DataFlow/MessageStore.h"

namespace content {

core::Array readMarkList(const core::Dictionary& store, const std::string& listKey) {
    const core::Value* list = store.find(listKey);
    if (!list || !list->isArray()) return {};
    return list->asArray();
}

void applyReadMarks(core::Array& notices, const core::Array& entries) {
    if (entries.empty()) return;
    for (core::Value& notice : notices) {
        if (!notice.isDictionary()) continue;
        const std::string productId = notice["ProductId"].toString();
        std::string mark = "1";
        for (const core::Value& entry : entries) {
            if (entry.isDictionary() && entry["PushId"].toString() == productId) {
                mark = entry["ReadStaus"].toString();
                break;
            }
        }
        notice.set("ReadStaus", mark);
    }
}

void applyReadMarks(core::Array& notices, const core::Dictionary& store, bool guest,
                    const std::string& number) {
    applyReadMarks(notices, readMarkList(store, dataflow::MessageStore::kGuestList));
    if (!guest) applyReadMarks(notices, readMarkList(store, number));
}

bool markNoticeRead(const std::string& productId, bool guest, const std::string& number) {
    const std::string listKey = guest ? dataflow::MessageStore::kGuestList : number;
    const std::string kind = guest ? "checkPush" : "loginPush";
    if (listKey.empty()) return false;
    return dataflow::MessageStore::update([&](core::Dictionary& store) {
        core::Value* list = store.find(listKey);
        if (!list || !list->isArray()) return false;
        for (core::Value& entry : list->mutableArray()) {
            if (!entry.isDictionary()) continue;
            if (entry["PushKind"].toString() != kind) continue;
            if (entry["PushId"].toString() != productId) continue;
            entry.set("ReadStaus", "1");
            return true;
        }
        return false;
    });
}

}  // namespace content
