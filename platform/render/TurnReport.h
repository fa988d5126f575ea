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

typedef struct _GtkWidget GtkWidget;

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

// FrameReport: when the running client's first frames are painted, for measuring its start
// (the client keeps one when SELFSERVICE_FRAME_REPORT names a file). Three frames of the
// widget `area` (the window, whose "draw" signal comes once its drawing area has painted) are
// reported: the first ("launch-picture", the launch picture painted before the application
// runs), the first painted once `launched()` holds ("application", the application's own first
// frame) and the first painted on which `content()` holds ("content", what a user waits for,
// such as the home page's text). Each is a line
// "NAME<TAB>NANOSECONDS" of the monotonic clock (the clock of std::chrono::steady_clock, the
// same in every process of the machine), written as soon as that frame has been painted, so
// that a measuring program reads it while the client runs.
// Thread rule: main thread only; one at a time.
class FrameReport {
  public:
    FrameReport(std::string path, GtkWidget* area, std::function<bool()> launched,
                std::function<bool()> content);
    ~FrameReport();
    FrameReport(const FrameReport&) = delete;
    FrameReport& operator=(const FrameReport&) = delete;

    // After each paint of the area (GTK's "draw" signal, connected after the painting).
    void painted();
    // Whether every frame has been reported.
    bool complete() const { return stage_ == Stage::Done; }

  private:
    enum class Stage { Launch, Application, Content, Done };
    void write(const char* name);

    std::string path_;
    GtkWidget* area_;
    unsigned long handler_ = 0;
    std::function<bool()> launched_, content_;
    Stage stage_ = Stage::Launch;
};

}  // namespace render
