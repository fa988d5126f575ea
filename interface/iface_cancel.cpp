// Per-request cancel tokens and the calling thread's current token.
#include "interface/iface_transport.h"

#include <atomic>
#include <new>

#include "interface/iface_transport_detail.h"

// No function here resets the flag, so a cancelled token stays cancelled until it is freed.
struct IfaceCancelToken {
    std::atomic<bool> cancelled{false};
};

namespace {
thread_local IfaceCancelToken* tCurrentToken = nullptr;
}  // namespace

namespace iface::detail {

// A null token counts as not cancelled. The acquire load pairs with the release store in
// iface_cancel, so a thread that sees true also sees what the cancelling thread wrote before it.
bool isCancelled(const IfaceCancelToken* token) {
    return token != nullptr && token->cancelled.load(std::memory_order_acquire);
}

IfaceCancelToken* currentCancelToken() {
    return tCurrentToken;
}

}  // namespace iface::detail

extern "C" {

IfaceCancelToken* iface_cancel_token_new(void) {
    return new (std::nothrow) IfaceCancelToken;
}

void iface_cancel_token_free(IfaceCancelToken* token) {
    delete token;
}

void iface_cancel(IfaceCancelToken* token) {
    if (token != nullptr) token->cancelled.store(true, std::memory_order_release);
}

int iface_cancel_token_is_cancelled(const IfaceCancelToken* token) {
    return iface::detail::isCancelled(token) ? 1 : 0;
}

// Returns the replaced token so that a caller can put it back later; neither token is freed.
IfaceCancelToken* iface_set_current_cancel_token(IfaceCancelToken* token) {
    IfaceCancelToken* previous = tCurrentToken;
    tCurrentToken = token;
    return previous;
}

IfaceCancelToken* iface_current_cancel_token(void) {
    return tCurrentToken;
}

}  // extern "C"
