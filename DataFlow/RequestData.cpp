#include "DataFlow/RequestData.h"

#include "DataFlow/RequestDataTable.h"
#include "interface/iface_transport.h"
#include "platform/core/Background.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace dataflow {

namespace {

// Codes whose requests always deliver: they register for no "cancel_notification" (97 and 98
// listen only for the notification named after their own code).
constexpr std::array kNonListeningCodes{15, 48, 53, 55, 56, 57, 61,  66,
                                        67, 69, 95, 97, 98, 99, 701, 801};

std::atomic<std::chrono::milliseconds::rep>& pauseSetting() {
    static std::atomic<std::chrono::milliseconds::rep> pause{[] {
        const char* text = std::getenv("SELFSERVICE_REQUEST_PAUSE_MS");
        char* end = nullptr;
        const long value = text != nullptr ? std::strtol(text, &end, 10) : -1;
        const bool valid = text != nullptr && *text != '\0' && *end == '\0' && value >= 0 &&
                           value <= RequestData::kPause.count();
        return valid ? static_cast<std::chrono::milliseconds::rep>(value)
                     : RequestData::kPause.count();
    }()};
    return pause;
}

std::atomic<std::size_t>& inFlightCounter() {
    static std::atomic<std::size_t> count{0};
    return count;
}

}  // namespace

RequestData::RequestData() : cancelToken_(iface_cancel_token_new()) {}

RequestData::~RequestData() {
    // The observer goes first: this waits for a cancel running on another thread, after which
    // no one can reach the token any more.
    cancelObserver_.reset();
    iface_cancel_token_free(cancelToken_);
}

std::optional<std::string> RequestData::cancelNotificationName(int code) {
    if (code == 97 || code == 98) return "cancel_notification_" + std::to_string(code);
    if (std::ranges::find(kNonListeningCodes, code) != kNonListeningCodes.end()) {
        return std::nullopt;
    }
    return "cancel_notification";
}

std::chrono::milliseconds RequestData::pause() {
    return std::chrono::milliseconds(pauseSetting().load());
}

void RequestData::setPause(std::chrono::milliseconds pause) {
    pauseSetting().store(pause.count());
}

std::size_t RequestData::inFlight() {
    return inFlightCounter().load();
}

void RequestData::request(RequestRecord record, int code, std::shared_ptr<NamedProperties> screen,
                          CommonClass::RequestCallback callback) {
    bussinessCode_ = code;
    dataRequest_ = std::move(record);
    superController_ = std::move(screen);
    callbackFun_ = std::move(callback);
    // Registered before the worker starts, so that no cancel posted from another thread can
    // fall between the start and the registration.
    if (auto name = cancelNotificationName(code)) {
        cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
            *name, nullptr, [this](const core::Notification&) { receivedCancelNotification(); });
    }
    inFlightCounter().fetch_add(1);
    // Background work: the worker reads the session and the settings, so the exit waits for it.
    try {
        core::background::run([self = shared_from_this()]() mutable {
            self->run();
            // The screen (and whatever the callback holds) may be the last reference to toolkit
            // objects, which are torn down on the main thread only.
            core::RunLoop::main().post([screen = std::move(self->superController_),
                                        callback = std::move(self->callbackFun_)]() mutable {
                callback = nullptr;
                screen.reset();
            });
            self.reset();  // the request ends on its worker
            inFlightCounter().fetch_sub(1);
        });
    } catch (const std::system_error&) {
        // No worker could be made: the request ends as a failure that reached no server, on
        // the main thread after the caller has returned, as an answer would.
        core::RunLoop::main().post([self = shared_from_this()]() mutable {
            self->failUnstarted();
            self.reset();
            inFlightCounter().fetch_sub(1);
        });
    }
}

void RequestData::failUnstarted() {
    // Converted as an answer of a request that sent nothing: -4 with the system-or-network
    // sentence, and the statistics entry of a failed request.
    AnswerHeader header{};
    header.status = kStatusNothingSent;
    parserProcess_ = std::make_unique<ParserData>();
    parserProcess_->parser(bussinessCode_, &header, 0);
    // The statistics upload keeps its log after a failure; 69 never calls back; a cancel
    // posted meanwhile still suppresses the callback.
    if (!isCancel_.load() && callbackFun_ && bussinessCode_ != 57 && bussinessCode_ != 69)
        callbackFun_(parserProcess_->dataStruct());
    callbackFun_ = nullptr;
    superController_.reset();
}

void RequestData::run() {
    std::this_thread::sleep_for(pause());
    parserProcess_ = std::make_unique<ParserData>();
    const BusinessRow* row = businessRow(bussinessCode_);
    if (row != nullptr && row->call != nullptr) {
        // A device identifier this process made reaches the disk before a server sees it: every
        // request waits for its file (one the disk refused is tried again by the next request).
        core::DeviceInfo::storeNewIdentifiers();
        AnswerHeader* answer = nullptr;
        {
            iface::CancelScope scope(cancelToken_);
            answer = row->call(dataRequest_.get());
        }
        parserProcess_->parser(bussinessCode_, answer, 0);
        if (row->release != nullptr) row->release(answer);
    }
    if (isCancel_.load()) return;

    if (bussinessCode_ == 57) {
        if (const auto& result = parserProcess_->dataStruct()) receiveUserActionData(*result);
        return;
    }
    if (!callbackFun_ || bussinessCode_ == 69) return;
    const std::shared_ptr<DataStruct> result = parserProcess_->dataStruct();
    core::RunLoop::main().postAndWait([this, &result] {
        // A cancel posted on the main thread while this task waited still suppresses it.
        if (!isCancel_.load()) callbackFun_(result);
    });
}

void RequestData::receiveUserActionData(const DataStruct& result) {
    // A failed upload keeps the log for a later one; a successful one removes exactly the
    // actions it carried, so that actions recorded meanwhile stay.
    if (result.intReturn() != 0) return;
    UserActionLog::removeSent(userActionBatch_);
}

void RequestData::receivedCancelNotification() {
    iface_cancel(cancelToken_);
    isCancel_.store(true);
}

}  // namespace dataflow
