// RequestData: one business request in flight. It keeps the request record, the calling
// screen (alive until the callback has returned) and the callback, and runs the request on
// a worker thread of its own: a pause of 0.3 s, the code's operation of the interface
// library (under the request's own cancel token), the answer's conversion by ParserData,
// the answer record's release, and then the callback on the main thread while the worker
// waits. Requests of most codes listen for "cancel_notification", codes 97 and 98 for
// "cancel_notification_97" / "_98": a cancel stops the request's transfer and suppresses
// its callback. The statistics upload (57) is answered here; the login report (69) never
// calls back.
// A request whose worker cannot be made ends on the main thread as a failure that reached no
// server (-4 with the system-or-network message), delivered as an answer would be.
// Thread rule: `request` is called on the sending thread; the worker owns the object until
// it ends, and then hands the screen and the callback to the main thread to be released
// there; the cancel observer runs on the posting thread. The cancel flag is atomic.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "DataFlow/PackageData.h"
#include "DataFlow/ParserData.h"
#include "DataFlow/UserActionLog.h"
#include "platform/core/NotificationCenter.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

struct IfaceCancelToken;

namespace dataflow {

class RequestData : public std::enable_shared_from_this<RequestData> {
  public:
    // The pause before each request's operation.
    static constexpr std::chrono::milliseconds kPause{300};
    // The pause the workers take: kPause, unless the environment variable
    // "SELFSERVICE_REQUEST_PAUSE_MS" (read once) or `setPause` shortens it. The test runs
    // shorten it to spend less time waiting; the request-road suites keep the real one.
    static std::chrono::milliseconds pause();
    static void setPause(std::chrono::milliseconds pause);

    RequestData();
    ~RequestData();
    RequestData(const RequestData&) = delete;
    RequestData& operator=(const RequestData&) = delete;

    // Stores the record, code, screen and callback, registers for cancellation and starts the
    // worker thread, which holds this object until it ends.
    void request(RequestRecord record, int code, std::shared_ptr<NamedProperties> screen,
                 CommonClass::RequestCallback callback);

    // The statistics upload's own batch (code 57): removed from the log after a success.
    void setUserActionBatch(UserActionLog::Batch batch) { userActionBatch_ = std::move(batch); }

    int bussinessCode() const { return bussinessCode_; }
    const std::shared_ptr<NamedProperties>& superController() const { return superController_; }

    // Whether requests of `code` listen for a cancel, and the notification's name.
    static std::optional<std::string> cancelNotificationName(int code);
    // Requests whose worker has not ended yet (tests wait for 0 before they finish).
    static std::size_t inFlight();

  private:
    void run();
    // The end of a request whose worker could not be made (main thread).
    void failUnstarted();
    void receiveUserActionData(const DataStruct& result);
    void receivedCancelNotification();

    int bussinessCode_ = 0;
    std::shared_ptr<NamedProperties> superController_;
    CommonClass::RequestCallback callbackFun_;
    RequestRecord dataRequest_;
    std::unique_ptr<ParserData> parserProcess_;
    std::atomic<bool> isCancel_{false};
    IfaceCancelToken* cancelToken_ = nullptr;
    core::ObserverToken cancelObserver_;
    UserActionLog::Batch userActionBatch_;
};

}  // namespace dataflow
