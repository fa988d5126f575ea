// FileWriter: replaces state files on a thread of its own, so that no caller waits on the disk.
// A caller hands over the whole new content of a file; the writer writes it a short interval
// later through `writeFileAtomic`'s road (temporary file, flush to disk, rename, flush of the
// folder). A burst of changes to one file within the interval is written once, with the latest
// content; files are written in the order of their first change still waiting. Until its
// content is on disk, `read` gives it back, so a read-change-write cycle never sees the older
// file. A kill leaves each file old or new and whole, and loses at most the changes of the
// last interval (plus the write that was going on).
// A failed write (a full or refused disk) stays waiting, readable through `pending` and `read`,
// until a write of that file succeeds: a newer content of the same file replaces it, and it is
// tried again every `kRetryDelay`. Stores that merge their changes into what `read` gives
// therefore keep every change made while the disk refused them. After `kAttempts` failures
// in a row it is said once on the standard error output. When the writer's thread cannot be
// started (no thread left, no memory), the writing is done at once on the calling thread, and
// the next change tries to start the thread again: a change is never lost for want of a thread.
// A batch writes each waiting file once (in the order of its first change) and flushes each
// folder it renamed into once, so a change waits at most behind one write of each other file.
// Whichever road puts a content in place (`write`, `replaceNow`, `replaceAndFlush`,
// `flushFile`), the newest content of a file wins: a rename takes the commit lock and is left
// out when a newer content of the file is in place by then, and once a content is in place the
// older ones of that file still waiting are dropped. A rename that fails drops nothing.
// A process about to end calls `flushForExit`: it does not wait for the writer's thread (which
// may be deep in a batch of slow flushes) but puts every waiting content in place itself (those
// other threads are placing on their own roads too), then flushes for as long as its bound
// allows; what it cannot put in place is said to be lost.
// A stop signal (`stopSignalled`, called by the signal's handler) turns the shared writer's
// thread to the exit's order of work at once, whatever the main loop is doing: at its next step
// (a flush under way ends first) it puts the newest waiting content of every file in place
// without flushing it, and each content handed over later as soon as it comes, and only then
// flushes them; so a bound that ends the process finds every change in place. The files whose
// newest content is not in place yet are kept where a signal handler may read them
// (`unplacedForSignal`).
// Thread rule: every member may be called from any thread.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace core {

class FileWriter {
  public:
    static constexpr std::chrono::milliseconds kDefaultInterval{150};
    static constexpr std::chrono::milliseconds kRetryDelay{2000};
    static constexpr int kAttempts = 3;

    // The status of a quit that lost a change (see `exitStatus`).
    static constexpr int kLostStatus = 1;

    // The writer of the process's state files. It writes what waits when the process ends
    // through `std::exit` (`flushForExit` without bound); the client's quit calls it first.
    static FileWriter& shared();

    explicit FileWriter(std::chrono::milliseconds interval = kDefaultInterval);
    // Writes what waits, then ends its thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // `bytes` become the content of `path` (mode `mode`) after the interval.
    void write(const std::filesystem::path& path, std::string bytes, unsigned mode);
    // Replaces `path` with `bytes` at once (temporary file and rename, so that this process and
    // others read the new file from now on, whole after a kill), and leaves the flush to disk
    // of the file and its folder to the writer's thread. A content of `path` still waiting is
    // dropped once this one is in place (this one is newer). False when the file could not be
    // replaced; what waited then still waits.
    bool replaceNow(const std::filesystem::path& path, std::string_view bytes, unsigned mode);
    // As `replaceNow`, and flushes the file and its folder to disk on the calling thread before
    // it returns (`writeFileAtomic` off the main thread). It waits on the disk.
    bool replaceAndFlush(const std::filesystem::path& path, std::string_view bytes, unsigned mode);
    // Writes the content waiting for `path` on the calling thread, ahead of the queue, and
    // flushes the file and its folder to disk: once it returns true, the content `path` held or
    // had waiting when it was called is on disk. Nothing else the writer holds is written or
    // waited for, so neither a long queue nor another file the disk refuses holds it back.
    // False when the write failed: the content then stays waiting. It waits on the disk.
    bool flushFile(const std::filesystem::path& path);
    // The content waiting to be written to `path`, when one waits.
    std::optional<std::string> pending(const std::filesystem::path& path) const;
    // The content `path` will have: the waiting one, else the file's; nullopt when neither.
    std::optional<std::string> read(const std::filesystem::path& path) const;
    // Drops the waiting contents of `path` and of every file under it (when it is a folder);
    // once it returns, none of them reaches the disk. Call it before deleting such files.
    void discard(const std::filesystem::path& path);
    // Writes everything waiting now and returns once it is on disk. False when a write failed
    // (it stays waiting for its next attempt).
    bool flush();
    // The process's last writes, on the calling thread whatever the writer's thread is doing:
    // every waiting content is put in place at once (temporary file and rename, without the
    // flush to disk: the process's end cannot undo a rename, only a crash of the system can),
    // then the files and folders are flushed to disk until `bound` has passed (max: all of
    // them). A flush begun before the bound may end after it, so the call returns within
    // `bound` plus one flush (plus the writing of the waiting contents, which waits on no
    // flush). A content that cannot be put in place (a full or refused disk) is said on the
    // standard error output, "could not write <file>; the change is lost", and dropped: its
    // process ends. The writer's thread, if any, goes on, and renames none of the older
    // contents it may still hold. False when a change was lost.
    bool flushForExit(std::chrono::milliseconds bound);
    // The process is stopping (async-signal-safe: the stop signal's handler calls it): the
    // shared writer's thread, woken, puts what waits in place before it flushes anything more.
    static void stopSignalled() noexcept;
    // Async-signal-safe: the shared writer's files whose newest content is not in place, one a
    // line ("\n" after each), copied into `out` (at most `size` bytes, whole lines; a last line
    // "…" when more did not fit). Its length; -1 when it could not be read consistently.
    static long unplacedForSignal(char* out, std::size_t size) noexcept;
    // How many changes `flushForExit` of this writer has lost so far.
    std::uint64_t lostChanges() const;
    // The status a process ending with `status` ends with: `kLostStatus` instead of 0 once a
    // change was lost, else `status` (a signal's 128 + its number, a failure's own, stay).
    int exitStatus(int status) const;

    // Tests: the interval of changes from now on.
    void setIntervalForTesting(std::chrono::milliseconds interval);
    // Tests: the next `count` starts of this writer's thread fail as when no thread is left.
    // The writer has a switch of its own, not background::failNextRunsForTesting: the shared
    // writer's thread is started by whichever case writes first, so in some orders it would
    // take a failure meant for the thread a case is about.
    void failThreadStartsForTesting(std::size_t count);
    // Whether the writer's thread runs.
    bool threadRunning() const;
    // Tests: the delay before a failed write is tried again.
    void setRetryDelayForTesting(std::chrono::milliseconds delay);
    // Tests: the writes that failed so far.
    std::uint64_t failedWrites() const;
    // Tests: `hook` is called with the file's path on the thread about to rename a content into
    // place (its temporary file written), before it takes the commit lock, on every road; an
    // empty function stops it.
    void setBeforeCommitHookForTesting(std::function<void(const std::filesystem::path&)> hook);

  private:
    friend void resetSharedWriterInChild();
    // In the child of a fork: the writer's thread did not come along, and the child starts
    // none (a thread started after a fork of a threaded process may meet locks held for
    // ever); its callers write at once.
    void resetInChild();

    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::filesystem::path path;
        std::string bytes;
        unsigned mode = 0600;
        std::uint64_t seq = 0;  // the latest change it holds
        Clock::time_point due;
        int attempts = 0;
        bool dropped = false;        // discarded or replaced by a newer content while being written
        bool flushOnly = false;      // the file is in place: only flush it and its folder
        bool copyOfWaiting = false;  // a copy of a waiting content, put in place ahead of it
        bool placed = false;         // renamed into place (or the file held it already)
    };
    using EntryPtr = std::shared_ptr<Entry>;
    enum class Placed {
        Renamed,     // the content was renamed into place
        Unchanged,   // the file held these bytes already
        Superseded,  // a newer content of the file was put in place first (or it was discarded)
        Failed,      // nothing changed
    };

    bool startThreadLocked();
    void run();
    // Writes everything waiting, in order, as one batch: `lock` (on `mutex_`) is let go while
    // the files are written and held again to settle the batch.
    void writeWaitingLocked(std::unique_lock<std::mutex>& lock);
    // Writes one file of a batch; the folder it renamed into is added to `folders` (flushed
    // once per batch).
    bool writeOne(const EntryPtr& entry, std::vector<std::filesystem::path>& folders);
    // After a batch: failed entries wait again (unless replaced); the caller holds `mutex_`.
    void settleLocked(const std::vector<EntryPtr>& batch, const std::vector<bool>& done);
    // Writes everything waiting on the calling thread (no writer thread).
    bool writeNowOnCaller(std::unique_lock<std::mutex>& lock);
    // Puts `bytes`, the content of `entry`, in place: the temporary file (flushed to disk when
    // `flushData`), then, under the commit lock, the rename, unless `entry` was dropped by then.
    // Once it is in place, the older contents of the file still waiting are dropped.
    Placed place(const EntryPtr& entry, std::string_view bytes, bool flushData);
    // Drops every content of `entry`'s file that is older than `entry` (or the same change), so
    // that none is renamed over it. The caller holds `mutex_`.
    void dropOlderLocked(const Entry& entry);
    // Puts `bytes` in place on the calling thread as the newest change of `path`.
    Placed placeNew(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                    bool flushData);
    // `entry`, put in place by a caller, is no longer under way.
    void endDirect(const EntryPtr& entry);
    // The contents not in place yet, wherever they are (waiting, in a batch, being put in place
    // by a caller), oldest first. The caller holds `mutex_`.
    std::vector<EntryPtr> unplacedLocked() const;
    // Copies of the newest content of each file among `unplaced`, to be put in place ahead of
    // them (`flushFile`'s road). The caller holds `mutex_`; each copy is under way (`direct_`).
    std::vector<EntryPtr> newestCopiesLocked(const std::vector<EntryPtr>& unplaced);
    // After a stop signal, on the writer's thread: the newest content of every file not in
    // place yet is put in place without a flush, and its flush is queued. `lock` (on `mutex_`)
    // is held on entry and on return, let go meanwhile.
    void placeForStop(std::unique_lock<std::mutex>& lock);
    // The writer's thread sleeps until woken (`wake`), until `until` when given. `lock` is let
    // go meanwhile.
    void waitForWork(std::unique_lock<std::mutex>& lock, const Clock::time_point* until);
    // Wakes the writer's thread; async-signal-safe.
    void wake() noexcept;
    // The shared writer: the names of its files not in place, for `unplacedForSignal`. The
    // caller holds `mutex_`.
    void publishUnplacedLocked() const;

    std::chrono::milliseconds interval_;
    std::chrono::milliseconds retryDelay_ = kRetryDelay;
    std::uint64_t failedWrites_ = 0;
    std::uint64_t lostChanges_ = 0;
    // Held around each rename and by `discard`, so that a discarded content is never renamed
    // into place after `discard` returned. Taken before `mutex_`.
    std::mutex commitMutex_;
    mutable std::mutex mutex_;
    // The writer's thread sleeps on a semaphore: posting to it is what a signal handler may do.
    sem_t wakeSem_{};
    std::atomic<bool> stopSignalled_{false};
    std::condition_variable written_;
    std::vector<EntryPtr> queue_;     // waiting, in the order of their first change
    std::vector<EntryPtr> inFlight_;  // being written by a batch
    std::vector<EntryPtr> direct_;    // being put in place by callers on their own threads
    // Renames into place so far (made under `commitMutex_`): a file found holding a content
    // still holds it when none was made since.
    std::atomic<std::uint64_t> renames_{0};
    std::function<void(const std::filesystem::path&)> beforeCommitHook_;
    std::uint64_t seq_ = 0;
    std::uint64_t writtenSeq_ = 0;  // every change up to it was tried
    std::uint64_t flushUpTo_ = 0;   // write at once every change up to it
    bool lastBatchOk_ = true;
    bool stopping_ = false;
    bool threadRunning_ = false;
    bool callerWriting_ = false;  // a caller writes what waits (no thread)
    std::size_t failStarts_ = 0;
    bool inForkedChild_ = false;  // the callers write: no thread is started
    std::unique_ptr<std::thread> thread_;
};

}  // namespace core
