#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"

#include "DataFlow/CommonClass.h"
#include "mall/frame/protocol/MallAnswerReader.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace mall::frame {

namespace {

// The login state of the whole mall (main thread only, so no lock).
struct ClassWideState {
    bool isAuthenticate = false;
    bool isLoginOK = false;
    std::string userPhoneNumber;
    std::string token;
    std::string oldUserPhone;
    std::string userValue;
    std::string userProvince;
    std::string userBrand;
    std::string userLevel;
    std::string userStatus;
    bool isRefreshHome = false;
    bool isRefreshGiftList = false;
};

ClassWideState& state() {
    static ClassWideState s;
    return s;
}

std::string handoverPhone(const core::Value& handover) {
    const core::Value& phone = handover["userPhoneNumber"];
    return phone.isString() ? phone.asString() : std::string();
}

// Ends of mall requests reach their screens in the order the requests ended, although each
// answer is read on a worker of its own and a small one may be read before a large one that
// ended earlier: each end takes a turn when it arrives, and a delivery waits for the turns
// before it (main thread only).
struct DeliveryOrder {
    std::uint64_t issued = 0;
    std::uint64_t next = 0;
    std::map<std::uint64_t, std::function<void()>> ready;
};

DeliveryOrder& deliveryOrder() {
    static DeliveryOrder order;
    return order;
}

void deliverInTurn(std::uint64_t turn, std::function<void()> delivery) {
    DeliveryOrder& order = deliveryOrder();
    if (turn < order.next) {  // a turn of a run reset since (tests): nothing waits for it
        delivery();
        return;
    }
    order.ready.emplace(turn, std::move(delivery));
    while (!order.ready.empty() && order.ready.begin()->first == order.next) {
        auto due = std::move(order.ready.begin()->second);
        order.ready.erase(order.ready.begin());
        ++order.next;
        due();
    }
}

// Whether the server answered (any status): the screen reads the answer; otherwise the
// request failed on the way.
bool answered(const net::HttpResult& r) {
    return r.ok() || r.error == net::HttpErrorKind::HttpStatus;
}

// The test seams of the answer road (main thread only; each request's end takes a copy to its
// worker).
struct RoadSeams {
    ROZavuHDUserAuthentication::AnswerReadForTesting read;
    ROZavuHDUserAuthentication::WorkerStartForTesting start;
    ROZavuHDUserAuthentication::TreeFreedForTesting freed;
};

RoadSeams& seams() {
    static RoadSeams s;
    return s;
}

// Reads the answer of `finished` into its `readAnswer` (on the answer's worker). A read that
// throws (the tree of a large answer can exhaust memory) leaves it as made: an answer without
// members, which its screen takes as unreadable. No exception leaves the worker.
void readOnWorker(MallFinishedRequest& finished,
                  const ROZavuHDUserAuthentication::AnswerReadForTesting& read) {
    MallReadAnswer& into = *finished.readAnswer;
    try {
        into = read ? read(finished.request, finished.answerText())
                    : MallReadAnswer::read(finished.request.busicode, finished.answerText(),
                                           finished.request.paramdata);
    } catch (...) {
        into = MallReadAnswer();
    }
}

}  // namespace

void releaseMallTree(nlohmann::json& tree, std::size_t bodyBytes) {
    if (!tree.is_structured() || bodyBytes < kMallTreeReleasedAsideBytes ||
        !core::RunLoop::isMainThread()) {
        mallFreeTree(tree);
        return;
    }
    try {
        // The worker's work holds the only reference to the tree, so the worker frees it,
        // however quickly it runs. Work that cannot start is dropped here with what it holds:
        // the tree is then freed in place, without allocating, as on every road below.
        std::shared_ptr<nlohmann::json> aside(new nlohmann::json(),
                                              [freed = seams().freed](nlohmann::json* t) noexcept {
                                                  mallFreeTree(*t);
                                                  delete t;
                                                  if (freed) freed();
                                              });
        aside->swap(tree);
        std::function<void()> release = [aside = std::move(aside)]() mutable { aside.reset(); };
        if (seams().start)
            seams().start(std::move(release));
        else
            core::background::run(std::move(release));
    } catch (...) {
        // No memory for the hand-over (the tree stayed here), or no thread (it went with the
        // work).
    }
    mallFreeTree(tree);
}

std::shared_ptr<nlohmann::json> mallSharedTree(nlohmann::json tree, std::size_t bodyBytes) {
    return std::shared_ptr<nlohmann::json>(new nlohmann::json(std::move(tree)),
                                           [bodyBytes](nlohmann::json* t) noexcept {
                                               releaseMallTree(*t, bodyBytes);
                                               delete t;
                                           });
}

MallReadAnswer::~MallReadAnswer() {
    releaseMallTree(answer.retInfo, bodyBytes);
    releaseMallTree(answer.userInfo, bodyBytes);
}

MallReadAnswer MallReadAnswer::read(const std::string& busicode, std::string_view answerText,
                                    std::string_view beanText) {
    MallReadAnswer read;
    read.bodyBytes = answerText.size();
    read.answer = MallAnswer::parse(answerText);
    MallAnswer& answer = read.answer;
    // A payload out of its shape is refused by every screen; only a success carries one. An
    // answer that says it carries the user's record must carry one.
    read.payloadAccepted = answer.succeeded() &&
                           (!answer.hasUserInfo() || answer.userInfo.is_object()) &&
                           mallPayloadAccepted(busicode, answer.retInfo, beanText);
    if (!read.payloadAccepted) {
        // Nothing of a refused or failed answer but its envelope is read: its trees go here,
        // off the main thread when read on a worker, and without allocating.
        mallFreeTree(answer.retInfo);
        mallFreeTree(answer.userInfo);
    }
    return read;
}

MallReadAnswer MallFinishedRequest::takeAnswer() const {
    if (readAnswer && !readAnswer->taken) {
        MallReadAnswer answer = std::move(*readAnswer);
        readAnswer->taken = true;
        return answer;
    }
    return MallReadAnswer::read(request.busicode, answerText(), request.paramdata);
}

ROZavuHDUserAuthentication::ROZavuHDUserAuthentication()
    : outstanding_(std::make_shared<Outstanding>()) {}

ROZavuHDUserAuthentication::~ROZavuHDUserAuthentication() {
    setRequestDelegatNil();
}

bool ROZavuHDUserAuthentication::getIsAuthenticate() const {
    return state().isAuthenticate;
}
void ROZavuHDUserAuthentication::setIsAuthenticate(bool value) {
    state().isAuthenticate = value;
}
bool ROZavuHDUserAuthentication::getIsLoginOK() const {
    return state().isLoginOK;
}
void ROZavuHDUserAuthentication::setIsLoginOK(bool value) {
    state().isLoginOK = value;
}
std::string ROZavuHDUserAuthentication::getUserPhoneNumber() const {
    return state().userPhoneNumber;
}
void ROZavuHDUserAuthentication::setUserPhoneNumber(std::string value) {
    state().userPhoneNumber = std::move(value);
}
std::string ROZavuHDUserAuthentication::getToken() const {
    return state().token;
}
void ROZavuHDUserAuthentication::setToken(std::string value) {
    state().token = std::move(value);
}
std::string ROZavuHDUserAuthentication::getOldUserPhone() const {
    return state().oldUserPhone;
}
void ROZavuHDUserAuthentication::setOldUserPhone(std::string value) {
    state().oldUserPhone = std::move(value);
}
std::string ROZavuHDUserAuthentication::getUserValue() const {
    return state().userValue;
}
void ROZavuHDUserAuthentication::setUserValue(std::string value) {
    state().userValue = std::move(value);
}
std::string ROZavuHDUserAuthentication::getUserProvince() const {
    return state().userProvince;
}
void ROZavuHDUserAuthentication::setUserProvince(std::string value) {
    state().userProvince = std::move(value);
}
std::string ROZavuHDUserAuthentication::getUserBrand() const {
    return state().userBrand;
}
void ROZavuHDUserAuthentication::setUserBrand(std::string value) {
    state().userBrand = std::move(value);
}
std::string ROZavuHDUserAuthentication::getUserLevel() const {
    return state().userLevel;
}
void ROZavuHDUserAuthentication::setUserLevel(std::string value) {
    state().userLevel = std::move(value);
}
std::string ROZavuHDUserAuthentication::getUserStatus() const {
    return state().userStatus;
}
void ROZavuHDUserAuthentication::setUserStatus(std::string value) {
    state().userStatus = std::move(value);
}

void ROZavuHDUserAuthentication::takeUserInfo(const MallUserInfo& info) {
    setIsAuthenticate(true);
    setUserValue(info.userScore);
    setUserProvince(info.mobileProvince);
    setUserBrand(info.wareBrand);
    setUserLevel(info.userLevel);
    setUserStatus(info.userStatus);
}

bool ROZavuHDUserAuthentication::getIsDisplayPicture() const {
    return dataflow::CommonClass::isROZavuImageDownload();
}

bool ROZavuHDUserAuthentication::getIsRefreshHome() const {
    return state().isRefreshHome;
}

void ROZavuHDUserAuthentication::setIsRefreshHome(bool value) {
    state().isRefreshHome = value;
}

bool ROZavuHDUserAuthentication::getIsRefreshGiftList() const {
    return state().isRefreshGiftList;
}

void ROZavuHDUserAuthentication::setIsRefreshGiftList(bool value) {
    state().isRefreshGiftList = value;
}

void ROZavuHDUserAuthentication::rozavuSetNoAuthentication() {
    ClassWideState& s = state();
    s.isAuthenticate = false;
    s.userPhoneNumber.clear();
    s.userValue.clear();
    s.userProvince.clear();
    s.userBrand.clear();
    s.userLevel.clear();
    s.userStatus.clear();
    s.token.clear();
    s.isRefreshHome = false;
}

void ROZavuHDUserAuthentication::rozavuSetNoAuthenticationByTimeOut() {
    rozavuSetNoAuthentication();
    state().isRefreshGiftList = true;
    core::NotificationCenter::defaultCenter().post("switchUser");
}

void ROZavuHDUserAuthentication::rozavuSetUserPhoneNumberByLogin(const core::Value& handover) {
    rozavuHomeSetUserPhoneNumberByLogin(handover);
    state().oldUserPhone = handoverPhone(handover);
    state().isRefreshHome = true;
}

void ROZavuHDUserAuthentication::rozavuHomeSetUserPhoneNumberByLogin(const core::Value& handover) {
    // A new server session: the mall's cookies only, never those of other screens.
    mallClient().cookies().clear();
    ClassWideState& s = state();
    s.isLoginOK = true;
    s.userPhoneNumber = handoverPhone(handover);
    // The main application's current token, not the one the hand-over carried.
    s.token = dataflow::CommonClass::getToken();
}

MallRequestBean ROZavuHDUserAuthentication::getHttpPostParamData(const std::string& name) const {
    return MallRequestBean{{"userMobile", getUserPhoneNumber()},
                           {"version", getVersion()},
                           {"pattern", getPattern()},
                           {"busicode", name},
                           {"token", getToken()}};
}

void ROZavuHDUserAuthentication::getRequest(
    const std::string& name, const std::string& requestBeanJsonString,
    const std::shared_ptr<MallRequestReceiver>& viewController) {
    const auto endpoint = mallEndpointFor(name, getIsAuthenticate(), getIsLoginOK());
    if (!endpoint) {
        if (auto delegate = delegate_.lock()) delegate->toLoginViewController();
        return;
    }
    MallRequest request;
    request.busicode = name;
    request.endpoint = *endpoint;
    request.url = mallEndpointURL(*endpoint);
    request.paramdata = requestBeanJsonString;

    auto post =
        net::HttpRequest::formPost(request.url, MallServerProtocol::form(requestBeanJsonString));
    post.useCookies = true;
    const auto seconds = core::Config::shared().integer(core::Config::kMallTimeoutSeconds);
    post.timeout = std::chrono::seconds(seconds > 0 ? seconds : 30);

    std::weak_ptr<MallRequestReceiver> receiver = viewController;
    std::weak_ptr<Outstanding> outstanding = outstanding_;
    auto sent = std::make_shared<MallRequest>(request);
    net::HttpClient& client = mallClient();
    const net::RequestId id = client.start(
        std::move(post), [receiver, outstanding, sent, road = seams()](net::HttpResult& result) {
            // The result (its body up to the answer bound) moves on: never copied here.
            auto finished = std::make_shared<MallFinishedRequest>(
                MallFinishedRequest{*sent, std::move(result), nullptr});
            // Handed to the screen at its turn, if the request was not dropped meanwhile (the
            // screen went, or dropped its requests, while the answer was read).
            auto deliver = [receiver, outstanding, finished] {
                auto held = outstanding.lock();
                if (!held) return;
                auto it = held->find(finished->request.id);
                if (it == held->end()) return;
                it->second.release();
                held->erase(it);
                auto screen = receiver.lock();
                if (!screen) return;
                if (answered(finished->result)) {
                    screen->requestFinished(*finished);
                } else {
                    screen->requestFailed(*finished);
                }
            };
            const std::uint64_t turn = deliveryOrder().issued++;
            if (!answered(finished->result)) {
                deliverInTurn(turn, std::move(deliver));
                return;
            }
            // The body is read off the main thread; the request (and its body) moves to the worker
            // and back, so nothing of the answer is copied. Until the read has filled it in, the
            // answer is one without members: so it stays when the read fails or no worker starts,
            // and the request still takes its turn, as an answer that could not be read.
            finished->readAnswer = std::make_shared<MallReadAnswer>();
            try {
                auto work = [finished, turn, deliver, read = road.read]() mutable {
                    readOnWorker(*finished, read);
                    core::RunLoop::main().post([turn, deliver = std::move(deliver)]() mutable {
                        deliverInTurn(turn, std::move(deliver));
                    });
                };
                if (road.start)
                    road.start(std::move(work));
                else
                    core::background::run(std::move(work));
            } catch (...) {
                deliverInTurn(turn, std::move(deliver));
            }
        });
    sent->id = id;
    request.id = id;
    outstanding_->emplace(id, net::RequestGuard(client, id));
    request_ = std::move(request);
}

void ROZavuHDUserAuthentication::setRequestDelegatNil() {
    // Each guard cancels its request as it goes.
    Outstanding dropped;
    dropped.swap(*outstanding_);
}

std::size_t ROZavuHDUserAuthentication::outstandingCount() const {
    return outstanding_->size();
}

namespace {

// The mall's client, made when first needed. Never destroyed: a client set aside by a test
// stays, since requests' guards may still point at it.
net::HttpClient*& currentMallClient() {
    static net::HttpClient* client = nullptr;
    return client;
}

}  // namespace

net::HttpClient& ROZavuHDUserAuthentication::mallClient() {
    net::HttpClient*& client = currentMallClient();
    // A client whose worker thread cannot be made is still made: its requests end as
    // failures (the screens' failure alerts), and a later request tries the thread again.
    if (client == nullptr) client = new net::HttpClient();
    return *client;
}

void ROZavuHDUserAuthentication::setClientAsideForTesting() {
    static auto* aside = new std::vector<net::HttpClient*>();
    net::HttpClient*& client = currentMallClient();
    if (client != nullptr) aside->push_back(client);
    client = nullptr;
}

void ROZavuHDUserAuthentication::resetForTesting() {
    state() = ClassWideState{};
    // Turns of a run that ended with answers still being read are not waited for.
    DeliveryOrder& order = deliveryOrder();
    order.ready.clear();
    order.next = order.issued;
    mallClient().cookies().clear();
    seams() = RoadSeams{};
}

void ROZavuHDUserAuthentication::setAnswerReadForTesting(AnswerReadForTesting read) {
    seams().read = std::move(read);
}

void ROZavuHDUserAuthentication::setWorkerStartForTesting(WorkerStartForTesting start) {
    seams().start = std::move(start);
}

void ROZavuHDUserAuthentication::setTreeFreedForTesting(TreeFreedForTesting freed) {
    seams().freed = std::move(freed);
}

}  // namespace mall::frame
