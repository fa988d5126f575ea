// LoginTarget: what a login was asked for (the section and the item in it to open once the
// user has logged in), and `PendingLoginTarget`, the one place that holds it from the moment a
// screen asks for the login until one road continues it. The target is handed out once: read
// and cleared in one call, so that no road continues it twice, none misses it, and none
// carries it past a logout to the next user.
// Thread rule: main thread only.
#pragma once

#include <optional>
#include <utility>

namespace shell {

struct LoginTarget {
    // 1 to 6 as the section buttons, -1 the settings page, 0 none.
    int section = 0;
    // The item in that section: home 1 special zone, 2 lottery, 3 real-name registration; the
    // query section's tab number; "more" 1 password, 2 settings, 3 message centre; 0 or -1 none.
    int item = 0;

    // The home page continues its own functions and the itemised bill after a first login, once
    // it knows what the subscriber's province offers.
    bool continuedByHome() const { return section == 1 || (section == 2 && item == 15); }
    bool operator==(const LoginTarget&) const = default;
};

class PendingLoginTarget {
  public:
    const LoginTarget& target() const { return target_; }
    // Recording a part of a target anew makes it wait for a login of its own.
    void setSection(int section) {
        target_.section = section;
        leftToHome_ = false;
    }
    void setItem(int item) {
        target_.item = item;
        leftToHome_ = false;
    }
    void set(const LoginTarget& target) {
        target_ = target;
        leftToHome_ = false;
    }
    // Hands the target out: returns it and leaves nothing pending.
    LoginTarget take() {
        leftToHome_ = false;
        return std::exchange(target_, LoginTarget{});
    }
    // A logout, a time-out or a cancelled login: nothing is opened for whoever logs in next.
    void drop() { take(); }

    // A first login leaves a target the home page continues to its province check.
    void leaveToHome() { leftToHome_ = target_.continuedByHome(); }
    bool isLeftToHome() const { return leftToHome_; }
    // The target a login left to the home page, handed out once; none when no login left one.
    std::optional<LoginTarget> takeLeftToHome() {
        if (!leftToHome_) return std::nullopt;
        return take();
    }

  private:
    LoginTarget target_;
    bool leftToHome_ = false;
};

}  // namespace shell
