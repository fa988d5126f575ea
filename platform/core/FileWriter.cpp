#include "platform/core/FileWriter.h"

#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/AtomicFile.h"

namespace core {

namespace {

// Whether `path` is `folder` or lies under it (by the text of the paths).
bool isAtOrUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::string p = path.lexically_normal().string();
    std::string f = folder.lexically_normal().string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (p == f) return true;
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 &&
           (p[f.size()] == '/' || f == "/");
}

// The folder a rename into `path` changes.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::atomic<FileWriter*> gShared{nullptr};

void flushSharedAtExit() {
    if (FileWriter* shared = gShared.load()) shared->flushForExit(std::chrono::milliseconds::max());
}

// The shared writer's files whose newest content is not in place, for a signal handler: the
// names one a line, under a sequence number that is odd while they change (a seqlock: the
// handler may interrupt the very thread that changes them, and can neither wait nor lock).
constexpr std::size_t kUnplacedSize = 8192;
std::atomic<char> gUnplaced[kUnplacedSize];
std::atomic<std::size_t> gUnplacedLength{0};
std::atomic<std::uint64_t> gUnplacedSeq{0};
constexpr char kMoreUnplaced[] = "\u2026\n";

}  // namespace

void resetSharedWriterInChild() {
    if (FileWriter* shared = gShared.load()) shared->resetInChild();
}

FileWriter& FileWriter::shared() {
    static FileWriter* instance = [] {
        // Never destroyed: workers may still hand over files while the process ends.
        auto* writer = new FileWriter();
        gShared.store(writer);
        std::atexit(&flushSharedAtExit);
        ::pthread_atfork(nullptr, nullptr, &resetSharedWriterInChild);
        return writer;
    }();
    return *instance;
}

FileWriter::FileWriter(std::chrono::milliseconds interval) : interval_(interval) {
    ::sem_init(&wakeSem_, 0, 0);
}

FileWriter::~FileWriter() {
    std::unique_ptr<std::thread> thread;
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake();
        thread = std::move(thread_);
    }
    if (thread && thread->joinable()) thread->join();
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) writeNowOnCaller(lock);
    lock.unlock();
    ::sem_destroy(&wakeSem_);
}

void FileWriter::resetInChild() {
    // Only this thread runs in the child; locks held by others at the fork are made anew.
    new (&commitMutex_) std::mutex;
    new (&mutex_) std::mutex;
    ::sem_init(&wakeSem_, 0, 0);
    new (&written_) std::condition_variable;
    (void)thread_.release();  // it belongs to the parent
    threadRunning_ = false;
    callerWriting_ = false;
    inForkedChild_ = true;
    inFlight_.clear();
    direct_.clear();
}

bool FileWriter::startThreadLocked() {
    if (threadRunning_) return true;
    if (stopping_ || inForkedChild_) return false;
    try {
        if (failStarts_ > 0) {
            --failStarts_;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        if (thread_ && thread_->joinable()) thread_->detach();  // an ended thread
        thread_ = std::make_unique<std::thread>([this] { run(); });
        threadRunning_ = true;
        return true;
    } catch (...) {
        // No thread left or no memory for one: the caller writes itself.
        thread_.reset();
        return false;
    }
}

void FileWriter::write(const std::filesystem::path& path, std::string bytes, unsigned mode) {
    std::unique_lock lock(mutex_);
    const std::uint64_t seq = ++seq_;
    auto same = std::find_if(queue_.begin(), queue_.end(),
                             [&](const EntryPtr& e) { return e->path == path && !e->flushOnly; });
    if (same != queue_.end()) {
        // A burst: the waiting content is replaced, its place in the order and its time kept.
        (*same)->bytes = std::move(bytes);
        (*same)->mode = mode;
        (*same)->seq = seq;
        (*same)->attempts = 0;
    } else {
        auto entry = std::make_shared<Entry>();
        entry->path = path;
        entry->bytes = std::move(bytes);
        entry->mode = mode;
        entry->seq = seq;
        entry->due = Clock::now() + interval_;
        queue_.push_back(std::move(entry));
    }
    publishUnplacedLocked();
    if (!threadRunning_ && !startThreadLocked()) {
        writeNowOnCaller(lock);
        return;
    }
    wake();
}

bool FileWriter::replaceNow(const std::filesystem::path& path, std::string_view bytes,
                            unsigned mode) {
    const Placed placed = placeNew(path, bytes, mode, false);
    if (placed == Placed::Failed) return false;
    // A newer content was put in place meanwhile: its own road flushes it.
    if (placed == Placed::Superseded) return true;
    std::unique_lock lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entry->mode = mode;
    entry->seq = ++seq_;
    entry->due = Clock::now();  // nothing to coalesce: flushed at the next turn
    entry->flushOnly = true;
    queue_.push_back(std::move(entry));
    if (!threadRunning_ && !startThreadLocked()) {
        writeNowOnCaller(lock);
        return true;
    }
    wake();
    return true;
}

bool FileWriter::replaceAndFlush(const std::filesystem::path& path, std::string_view bytes,
                                 unsigned mode) {
    const Placed placed = placeNew(path, bytes, mode, true);
    if (placed == Placed::Failed) return false;
    // Make the rename itself durable (a newer content's road flushes that one).
    if (placed == Placed::Renamed) syncFolderAt(folderOf(path));
    return true;
}

bool FileWriter::flushFile(const std::filesystem::path& path) {
    EntryPtr copy;              // the newest content of `path` waiting, written here
    bool inPlaceWaits = false;  // a content `replaceNow` put in place waits for its flush
    {
        std::lock_guard lock(mutex_);
        const Entry* newest = nullptr;
        for (const auto* list : {&queue_, &inFlight_}) {
            for (const auto& e : *list) {
                if (e->path != path || e->dropped) continue;
                if (e->flushOnly)
                    inPlaceWaits = true;
                else if (newest == nullptr || e->seq > newest->seq)
                    newest = e.get();
            }
        }
        if (newest != nullptr) {
            // The waiting entry stays where it is until this copy is in place (a failed write
            // leaves it waiting, and a flush of the whole writer still waits for it); once the
            // copy is in place it is dropped as done.
            copy = std::make_shared<Entry>(*newest);
            copy->dropped = false;
            copy->copyOfWaiting = true;
            direct_.push_back(copy);
            publishUnplacedLocked();
        }
    }
    if (!copy && !inPlaceWaits) return true;  // nothing of it waits: it is on disk as it stands
    Placed placed = Placed::Superseded;
    if (copy) {
        placed = place(copy, copy->bytes, true);
        endDirect(copy);
        if (placed == Placed::Failed) return false;
    }
    // Unless this call renamed its own flushed file, what is in place may not be on disk yet.
    if (placed != Placed::Renamed) syncFile(path);
    syncFolderAt(folderOf(path));
    return true;
}

std::optional<std::string> FileWriter::pending(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : queue_) {
        if (e->path == path && !e->flushOnly) return e->bytes;
    }
    for (const auto& e : inFlight_) {
        if (e->path == path && !e->dropped && !e->flushOnly) return e->bytes;
    }
    return std::nullopt;
}

std::optional<std::string> FileWriter::read(const std::filesystem::path& path) const {
    if (auto waiting = pending(path)) return waiting;
    // The content may have been renamed into place just now: the file holds it then.
    return readFileBytes(path);
}

void FileWriter::discard(const std::filesystem::path& path) {
    std::lock_guard commit(commitMutex_);
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const EntryPtr& e) { return isAtOrUnder(e->path, path); });
    for (const auto& e : inFlight_) {
        if (isAtOrUnder(e->path, path)) e->dropped = true;
    }
    for (const auto& e : direct_) {
        if (e->copyOfWaiting && isAtOrUnder(e->path, path)) e->dropped = true;
    }
    publishUnplacedLocked();
    wake();  // a flush may be waiting for what was dropped
}

bool FileWriter::flush() {
    std::unique_lock lock(mutex_);
    if (!threadRunning_) {
        while (callerWriting_) written_.wait(lock);
        if (queue_.empty()) return true;
        return writeNowOnCaller(lock);
    }
    if (queue_.empty() && inFlight_.empty()) return true;
    const std::uint64_t target = seq_;
    flushUpTo_ = std::max(flushUpTo_, target);
    wake();
    written_.wait(lock, [&] { return writtenSeq_ >= target || !threadRunning_; });
    if (writtenSeq_ < target) {  // the thread ended meanwhile
        while (callerWriting_) written_.wait(lock);
        return queue_.empty() || writeNowOnCaller(lock);
    }
    return lastBatchOk_;
}

bool FileWriter::flushForExit(std::chrono::milliseconds bound) {
    const auto start = Clock::now();
    const bool bounded = bound != std::chrono::milliseconds::max();
    const auto passed = [&] { return bounded && Clock::now() - start >= bound; };
    // The process ends: its last writes may wait on the disk on any thread, the main one too.
    MainThreadDiskWaitAllowed allowed;
    std::vector<std::filesystem::path> files, folders, lost;
    const auto toFlush = [&](const std::filesystem::path& path) {
        std::filesystem::path folder = folderOf(path);
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    {
        // Held while the contents are put in place: neither the batch on its way nor a caller
        // placing a content itself can rename an older content over a newer one meanwhile, and
        // readers never see the older file.
        std::lock_guard commit(commitMutex_);
        std::lock_guard lock(mutex_);
        for (const auto* list : {&queue_, &inFlight_})
            for (const auto& e : *list)
                if (e->flushOnly && !e->dropped) toFlush(e->path);  // in place already
        const std::vector<EntryPtr> waiting = unplacedLocked();
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const EntryPtr& e = waiting[i];
            const bool newer =
                std::any_of(waiting.begin() + std::ptrdiff_t(i) + 1, waiting.end(),
                            [&](const EntryPtr& later) { return later->path == e->path; });
            // Done, whether the newer content replaces it or it is put in place here: neither a
            // batch nor a caller still holding it renames it now, nor finds the file unchanged.
            e->dropped = true;
            if (newer) continue;
            auto prepared = PreparedFile::prepare(e->path, e->bytes, e->mode, false);
            if (prepared && prepared->commit()) {
                renames_.fetch_add(1);
                e->placed = true;
                toFlush(e->path);
            } else {
                lost.push_back(e->path);
                // A caller's own content it could not put in place stays the caller's: its road
                // may still put it in place, and reports its own failure otherwise.
                if (std::find(direct_.begin(), direct_.end(), e) != direct_.end())
                    e->dropped = false;
            }
        }
        // What a batch still holds is done: it renames none of it, and says nothing of it.
        for (const auto& e : inFlight_) e->dropped = true;
        queue_.clear();
        lostChanges_ += lost.size();
        publishUnplacedLocked();
        wake();
    }
    for (const auto& path : lost)
        std::fprintf(stderr, "could not write %s; the change is lost\n", path.c_str());
    // The renames are done; making them durable takes what is left of the bound.
    for (const auto& file : files) {
        if (passed()) return lost.empty();
        syncFile(file);
    }
    for (const auto& folder : folders) {
        if (passed()) return lost.empty();
        syncFolderAt(folder);
    }
    return lost.empty();
}

std::uint64_t FileWriter::lostChanges() const {
    std::lock_guard lock(mutex_);
    return lostChanges_;
}

int FileWriter::exitStatus(int status) const {
    return status == 0 && lostChanges() > 0 ? kLostStatus : status;
}

void FileWriter::setIntervalForTesting(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    interval_ = interval;
}

void FileWriter::failThreadStartsForTesting(std::size_t count) {
    std::lock_guard lock(mutex_);
    failStarts_ = count;
}

bool FileWriter::threadRunning() const {
    std::lock_guard lock(mutex_);
    return threadRunning_;
}

void FileWriter::setRetryDelayForTesting(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    retryDelay_ = delay;
}

std::uint64_t FileWriter::failedWrites() const {
    std::lock_guard lock(mutex_);
    return failedWrites_;
}

void FileWriter::setBeforeCommitHookForTesting(
    std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard lock(mutex_);
    beforeCommitHook_ = std::move(hook);
}

FileWriter::Placed FileWriter::placeNew(const std::filesystem::path& path, std::string_view bytes,
                                        unsigned mode, bool flushData) {
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    // Kept, so that an exit or a stop under way meanwhile can put this content in place itself.
    entry->bytes = std::string(bytes);
    entry->mode = mode;
    {
        std::lock_guard lock(mutex_);
        entry->seq = ++seq_;
        direct_.push_back(entry);
        publishUnplacedLocked();
    }
    const Placed placed = place(entry, bytes, flushData);
    endDirect(entry);
    return placed;
}

void FileWriter::endDirect(const EntryPtr& entry) {
    std::lock_guard lock(mutex_);
    std::erase(direct_, entry);
    publishUnplacedLocked();
}

FileWriter::Placed FileWriter::place(const EntryPtr& entry, std::string_view bytes,
                                     bool flushData) {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (entry->dropped) return Placed::Superseded;  // no temporary file to write
        }
        // Counted before the file is looked at: a rename made after that point may have
        // replaced the bytes the file was found to hold.
        const std::uint64_t renamesBefore = renames_.load();
        auto prepared = PreparedFile::prepare(entry->path, bytes, entry->mode, flushData);
        std::function<void(const std::filesystem::path&)> hook;
        {
            std::lock_guard lock(mutex_);
            if (!prepared) return entry->dropped ? Placed::Superseded : Placed::Failed;
            hook = beforeCommitHook_;
        }
        if (hook) hook(entry->path);
        std::lock_guard commit(commitMutex_);
        {
            std::lock_guard lock(mutex_);
            if (entry->dropped) return Placed::Superseded;  // the temporary file goes unused
        }
        if (!prepared->changes()) {
            if (renames_.load() != renamesBefore) continue;  // look at the file again
            std::lock_guard lock(mutex_);
            entry->placed = true;
            dropOlderLocked(*entry);
            return Placed::Unchanged;
        }
        if (!prepared->commit()) return Placed::Failed;
        renames_.fetch_add(1);
        std::lock_guard lock(mutex_);
        entry->placed = true;
        dropOlderLocked(*entry);
        return Placed::Renamed;
    }
}

void FileWriter::dropOlderLocked(const Entry& entry) {
    const auto older = [&](const EntryPtr& e) {
        return e.get() != &entry && e->path == entry.path && !e->flushOnly && e->seq <= entry.seq;
    };
    std::erase_if(queue_, older);
    for (const auto* list : {&inFlight_, &direct_}) {
        for (const auto& e : *list) {
            if (older(e)) e->dropped = true;
        }
    }
    publishUnplacedLocked();
    wake();  // a flush may be waiting for what was dropped
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (callerWriting_) {
            written_.wait(lock);
            continue;
        }
        if (stopSignalled_.load()) placeForStop(lock);
        if (queue_.empty()) {
            // Nothing waits and nothing is in flight: every change so far was written or
            // discarded, so a flush waiting for a discarded change ends too.
            writtenSeq_ = seq_;
            written_.notify_all();
            if (stopping_) break;
            waitForWork(lock, nullptr);
            continue;
        }
        const bool now = stopping_ || flushUpTo_ > writtenSeq_;
        if (!now) {
            Clock::time_point due = queue_.front()->due;
            for (const auto& e : queue_) due = std::min(due, e->due);
            if (Clock::now() < due) {
                waitForWork(lock, &due);
                continue;
            }
        }
        // Everything waiting goes in this batch, in the order of the first changes.
        const std::uint64_t upTo = seq_;
        writeWaitingLocked(lock);
        writtenSeq_ = std::max(writtenSeq_, upTo);
        written_.notify_all();
    }
    threadRunning_ = false;
    written_.notify_all();
}

bool FileWriter::writeOne(const EntryPtr& entry, std::vector<std::filesystem::path>& folders) {
    const auto addFolder = [&] {
        std::filesystem::path folder = folderOf(entry->path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    if (entry->flushOnly) {
        // The file was put in place by `replaceNow`: only its flush to disk is left.
        syncFile(entry->path);
        addFolder();
        return true;
    }
    switch (place(entry, entry->bytes, true)) {
        case Placed::Renamed:
            addFolder();
            return true;
        case Placed::Failed:
            return false;
        case Placed::Unchanged:
        case Placed::Superseded:  // a dropped content counts as done
            break;
    }
    return true;
}

void FileWriter::settleLocked(const std::vector<EntryPtr>& batch, const std::vector<bool>& done) {
    bool allOk = true;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const EntryPtr& e = batch[i];
        if (done[i] || e->dropped) continue;
        allOk = false;
        const bool replaced = std::any_of(queue_.begin(), queue_.end(),
                                          [&](const EntryPtr& q) { return q->path == e->path; });
        ++failedWrites_;
        if (replaced) continue;  // a newer content of the file waits
        // It stays the file's content to be: readers and stores merging into it keep the
        // change until a write succeeds (or a newer content replaces it).
        if (++e->attempts == kAttempts) {
            std::fprintf(stderr,
                         "could not write %s; the change is kept and written once the disk "
                         "takes it\n",
                         e->path.c_str());
        }
        if (stopping_) {
            std::fprintf(stderr, "could not write %s; the change is lost\n", e->path.c_str());
            continue;
        }
        e->due = Clock::now() + retryDelay_;
        queue_.push_back(e);
    }
    inFlight_.clear();
    lastBatchOk_ = allOk;
    publishUnplacedLocked();
}

void FileWriter::writeWaitingLocked(std::unique_lock<std::mutex>& lock) {
    std::vector<EntryPtr> batch = std::exchange(queue_, {});
    inFlight_ = batch;
    // After a stop signal, what waits (the rest of this batch too) is put in place before the
    // next flush begins; the writer's thread looks before each file (a caller writing what
    // waits leaves it to the exit).
    const bool onThread = !callerWriting_;
    lock.unlock();
    std::vector<bool> done(batch.size(), false);
    std::vector<std::filesystem::path> folders;
    const auto stopLook = [&] {
        if (!onThread || !stopSignalled_.load()) return;
        lock.lock();
        placeForStop(lock);
        lock.unlock();
    };
    for (std::size_t i = 0; i < batch.size(); ++i) {
        stopLook();
        done[i] = writeOne(batch[i], folders);
    }
    // The renames of the batch become durable together: each folder is flushed once.
    for (const auto& folder : folders) {
        stopLook();
        syncFolderAt(folder);
    }
    lock.lock();
    settleLocked(batch, done);
}

std::vector<FileWriter::EntryPtr> FileWriter::unplacedLocked() const {
    std::vector<EntryPtr> out;
    for (const auto* list : {&inFlight_, &direct_})
        for (const auto& e : *list)
            if (!e->dropped && !e->placed && !e->flushOnly) out.push_back(e);
    for (const auto& e : queue_)
        if (!e->flushOnly) out.push_back(e);
    std::stable_sort(out.begin(), out.end(),
                     [](const EntryPtr& a, const EntryPtr& b) { return a->seq < b->seq; });
    return out;
}

std::vector<FileWriter::EntryPtr> FileWriter::newestCopiesLocked(
    const std::vector<EntryPtr>& unplaced) {
    std::vector<EntryPtr> copies;
    for (auto e = unplaced.rbegin(); e != unplaced.rend(); ++e) {
        const auto& path = (*e)->path;
        if (std::any_of(copies.begin(), copies.end(),
                        [&](const EntryPtr& c) { return c->path == path; }))
            continue;  // an older content: the copy of the newest replaces it
        auto copy = std::make_shared<Entry>(**e);
        copy->copyOfWaiting = true;
        direct_.push_back(copy);
        copies.push_back(std::move(copy));
    }
    return copies;
}

void FileWriter::placeForStop(std::unique_lock<std::mutex>& lock) {
    const std::vector<EntryPtr> copies = newestCopiesLocked(unplacedLocked());
    if (copies.empty()) return;
    lock.unlock();
    // Each through the roads' own step, so that the newest content wins against a caller
    // placing one meanwhile; once in place, the contents it replaces are done.
    std::vector<std::filesystem::path> placed;
    for (const auto& copy : copies) {
        const Placed result = place(copy, copy->bytes, false);
        endDirect(copy);
        if (result == Placed::Renamed || result == Placed::Unchanged) placed.push_back(copy->path);
        // A failure leaves the content waiting, for its next attempt or the exit.
    }
    lock.lock();
    for (const auto& path : placed) {
        // Flushed to disk in the writer's next batch, as `replaceNow` leaves it.
        auto entry = std::make_shared<Entry>();
        entry->path = path;
        entry->seq = ++seq_;
        entry->due = Clock::now();
        entry->flushOnly = true;
        queue_.push_back(std::move(entry));
    }
}

void FileWriter::waitForWork(std::unique_lock<std::mutex>& lock, const Clock::time_point* until) {
    lock.unlock();
    if (until == nullptr) {
        while (::sem_wait(&wakeSem_) != 0 && errno == EINTR) {
        }
    } else {
        // The steady clock is the monotonic one.
        const auto since = until->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        timespec at{};
        at.tv_sec = time_t(seconds.count());
        at.tv_nsec =
            long(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
        while (::sem_clockwait(&wakeSem_, CLOCK_MONOTONIC, &at) != 0 && errno == EINTR) {
        }
    }
    // One look at the state serves every wake made so far.
    while (::sem_trywait(&wakeSem_) == 0) {
    }
    lock.lock();
}

void FileWriter::wake() noexcept {
    ::sem_post(&wakeSem_);
}

void FileWriter::stopSignalled() noexcept {
    FileWriter* shared = gShared.load();
    if (shared == nullptr) return;
    shared->stopSignalled_.store(true);
    shared->wake();
}

void FileWriter::publishUnplacedLocked() const {
    if (this != gShared.load(std::memory_order_relaxed)) return;
    std::string names;
    std::vector<const std::filesystem::path*> named;
    for (const auto& e : unplacedLocked()) {
        if (std::any_of(named.begin(), named.end(), [&](const auto* p) { return *p == e->path; }))
            continue;
        named.push_back(&e->path);
        std::string line = e->path.string() + "\n";
        if (names.size() + line.size() + sizeof kMoreUnplaced > kUnplacedSize) {
            names += kMoreUnplaced;
            break;
        }
        names += line;
    }
    const std::uint64_t seq = gUnplacedSeq.load(std::memory_order_relaxed);
    gUnplacedSeq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < names.size(); ++i)
        gUnplaced[i].store(names[i], std::memory_order_relaxed);
    gUnplacedLength.store(names.size(), std::memory_order_relaxed);
    gUnplacedSeq.store(seq + 2, std::memory_order_release);
}

long FileWriter::unplacedForSignal(char* out, std::size_t size) noexcept {
    // A few tries: the handler may have interrupted a change of the names on another thread.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::uint64_t before = gUnplacedSeq.load(std::memory_order_acquire);
        if (before % 2 != 0) continue;
        std::size_t length = std::min(gUnplacedLength.load(std::memory_order_relaxed), size);
        for (std::size_t i = 0; i < length; ++i)
            out[i] = gUnplaced[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (gUnplacedSeq.load(std::memory_order_relaxed) != before) continue;
        while (length > 0 && out[length - 1] != '\n') --length;  // whole lines only
        return long(length);
    }
    return -1;
}

bool FileWriter::writeNowOnCaller(std::unique_lock<std::mutex>& lock) {
    // The one road on which the main thread may wait on the disk: no thread of the writer
    // could be made (or this is a forked child), and a change must not be lost for it.
    MainThreadDiskWaitAllowed allowed;
    while (callerWriting_) written_.wait(lock);
    callerWriting_ = true;
    writeWaitingLocked(lock);
    callerWriting_ = false;
    written_.notify_all();
    return lastBatchOk_;
}

}  // namespace core
