// The stand-in mall server's order store: the orders of the demo subscriber, their details and
// the card-secret resends. "ddcx" lists the orders placed within "timePrior" days (newest
// first), "ddxq" answers one order's details by "ordSeq", and "fskmjk" accepts a resend for a
// known "ordSeq" and counts it. The store starts with three demo orders about 30, 120 and 300
// days old; an order placed later goes in through `add`.
// Thread rule: the store keeps its state behind its own lock; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

class MallService;

class MallOrderStore {
  public:
    using Json = nlohmann::ordered_json;
    using Clock = std::chrono::system_clock;

    // An empty store; `withDemoOrders` fills in the three demo orders relative to `now`.
    MallOrderStore() = default;
    void withDemoOrders(Clock::time_point now);

    // Adds one order: its list row (`MallOrderRecord` keys; "ordOprTime" is written from
    // `placed`) and its details ("subOrdInfoBeans"). A second order with the same "ordSeq"
    // replaces the first.
    void add(Json row, Json detail, Clock::time_point placed);

    // The rows placed within `days` days of `now`, newest first.
    Json listWithin(int days, Clock::time_point now) const;
    // The details of one order, or nothing for an unknown number.
    std::optional<Json> detail(const std::string& ordSeq) const;
    // Counts a card-secret resend; false for an unknown number.
    bool resend(const std::string& ordSeq);
    int resends(const std::string& ordSeq) const;

    // The time text of the rows ("yyyy-MM-dd HH:mm:ss", local time).
    static std::string timeText(Clock::time_point t);

  private:
    struct Order {
        Json row, detail;
        Clock::time_point placed;
        int resends = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Order> orders_;
};

// Serves "ddcx", "ddxq" and "fskmjk" from a new store with the demo orders; returns the store
// so that the order placement can add to it.
std::shared_ptr<MallOrderStore> addMallOrderResponders(MallService& mall);

}  // namespace standin
