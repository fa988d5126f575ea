// TurnReport: how long the turns of the GLib main loop take in the running client, for
// measuring it (the client keeps one when SELFSERVICE_TURN_REPORT names a file). A turn is the
// default main context's work between two polls: the sources it prepared, checked and
// dispatched (our run loop's tasks, GTK's events and frames, the web views' work). Turns are
// grouped by a phase the caller names after each turn (the script command being played).
// Thread rule: made, written and destroyed on the main thread, which runs the main context;
// one at a time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace render {

class TurnReport {
  public:
    struct Turns {
        int count = 0, over16 = 0, over50 = 0;
        double longestMs = 0;
    };

    // `phase()` is read after each turn; `describe(phase)` names it in the report.
    TurnReport(std::string path, std::function<int()> phase,
               std::function<std::string(int)> describe);
    ~TurnReport();
    TurnReport(const TurnReport&) = delete;
    TurnReport& operator=(const TurnReport&) = delete;

    const std::map<int, Turns>& phases() const { return phases_; }
    // Writes one line a phase: "PHASE<TAB>turns<TAB>longest ms<TAB>over 16.7 ms<TAB>over 50 ms
    // <TAB>what it is"; false when the file could not be written.
    bool write() const;

    // The main context's poll function while a report is kept (`fds` are its GPollFDs).
    static int poll(void* fds, unsigned count, int timeout);

  private:
    void turnEnded(std::chrono::steady_clock::duration length);

    std::string path_;
    std::function<int()> phase_;
    std::function<std::string(int)> describe_;
    std::map<int, Turns> phases_;
    std::chrono::steady_clock::time_point polled_{};
    void* previous_ = nullptr;
};

}  // namespace render
