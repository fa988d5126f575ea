/*
 * Takes a capture session through its states (no camera, stopped, running, stopped from a
 * completion) and checks what each still capture delivers. Completions append to a mutex-guarded
 * record shared with the test; the cases wait on the main run loop with `pump` until that record
 * has grown, and only then read an entry by index. Whether there is a camera and where its
 * pictures come from are configuration values, set before a case asks for the default device. One
 * case makes the start of a background run fail and expects the session to carry on.
 */
#include "ServiceFixture.h"
#include "platform/ui/Camera.h"
#include "tests/support/StartFailures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace ui::test {
namespace {

// Collects what captures deliver; the completions run on the capture thread. What they write
// is shared with them, so a capture that ends after its case (one that failed waiting for it)
// writes into memory that is still there.
struct Captures {
    struct Delivered {
        // Guards both vectors together: entry i of `results` and entry i of `threads` belong to
        // the same completion.
        std::mutex mutex;
        // An empty optional is a capture that ended without a picture; otherwise the bytes of the
        // encoded picture.
        std::vector<std::optional<std::vector<std::uint8_t>>> results;
        std::vector<std::thread::id> threads;
    };
    std::shared_ptr<Delivered> delivered = std::make_shared<Delivered>();

    // Each call makes a new closure on the same record, so one `Captures` serves several captures.
    // Entries stand in the order the completions ran, not the order of the requests; a case that
    // needs the two to agree waits for one capture before asking for the next.
    CaptureSession::Completion completion() {
        return [delivered = delivered](std::optional<std::vector<std::uint8_t>> jpeg) {
            std::lock_guard lock(delivered->mutex);
            delivered->results.push_back(std::move(jpeg));
            delivered->threads.push_back(std::this_thread::get_id());
        };
    }
    // Counts every finished capture, with or without a picture. Wait for it to pass i before
    // asking for entry i: the readers below use `at`, which throws for an entry not delivered yet.
    size_t count() {
        std::lock_guard lock(delivered->mutex);
        return delivered->results.size();
    }
    bool captured(size_t i) {
        std::lock_guard lock(delivered->mutex);
        return delivered->results.at(i).has_value();
    }
    std::thread::id thread(size_t i) {
        std::lock_guard lock(delivered->mutex);
        return delivered->threads.at(i);
    }
    // Null for a capture without a picture. The bytes are decoded in place, afresh on each call,
    // so the lock is held until decoding is done.
    ImagePtr picture(size_t i) {
        std::lock_guard lock(delivered->mutex);
        return delivered->results.at(i) ? Image::fromBytes(*delivered->results.at(i)) : nullptr;
    }
};

class CameraTest : public ServiceFixture {
  protected:
    // googletest builds a new fixture object for each test, so the indices start at 0 in every
    // case.
    Captures captures;
};

TEST_F(CameraTest, WithoutACameraNothingIsCaptured) {
    configure(CaptureDevice::kAvailableKey, false);
    EXPECT_FALSE(CaptureDevice::defaultVideoDevice());
    auto session = CaptureSession::create();
    EXPECT_FALSE(session->addInput(CaptureDevice::defaultVideoDevice()));
    session->startRunning();
    EXPECT_FALSE(session->isRunning());
    // The completion must run even though the session never got an input, or a caller waiting for
    // its picture would wait for ever.
    session->captureStillImage(captures.completion());
    ASSERT_TRUE(pump([&] { return captures.count() == 1; }));
    EXPECT_FALSE(captures.captured(0));
}

TEST_F(CameraTest, TestPatternIsLiveUntilStoppedAndCapturedOnTheCaptureQueue) {
    auto session = CaptureSession::create();
    ASSERT_TRUE(session->addInput(CaptureDevice::defaultVideoDevice()));
    std::vector<bool> focus;
    // Set before the start, so that both calls are seen: true when focusing begins, false when it
    // ends.
    session->device()->setFocusObserver([&](bool adjusting) { focus.push_back(adjusting); });
    auto preview = View::make<CameraPreviewView>(Rect{0, 0, 320, 240});
    preview->setSession(session);
    window->addSubview(preview);

    // Stopped: nothing to capture.
    session->captureStillImage(captures.completion());
    ASSERT_TRUE(pump([&] { return captures.count() == 1; }));
    EXPECT_FALSE(captures.captured(0));

    session->startRunning();
    // Read before the loop is pumped: the frames that arrive while pumping must raise it.
    const unsigned long generation = preview->displayGeneration();
    // Two frames show that the pattern moves on; two focus calls show that focusing has both begun
    // and ended.
    ASSERT_TRUE(pump([&] { return session->frameNumber() >= 2 && focus.size() == 2; }));
    EXPECT_GT(preview->displayGeneration(), generation);
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));

    session->captureStillImage(captures.completion());
    ASSERT_TRUE(pump([&] { return captures.count() == 2; }));
    // Index 1, as entry 0 is the empty capture made while the session was stopped.
    ImagePtr picture = captures.picture(1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), CaptureDevice::kPatternWidth);
    EXPECT_EQ(picture->pixelHeight(), CaptureDevice::kPatternHeight);
    // White, yellow and blue bars (JPEG: near enough).
    const Color white = picture->pixelAt(64, 100), yellow = picture->pixelAt(192, 100),
                blue = picture->pixelAt(832, 100);
    // Each bar is told by the channels that set it apart: white has blue, yellow has red but no
    // blue, blue has blue but no red.
    EXPECT_GT(white.b(), 0.9);
    EXPECT_LT(yellow.b(), 0.15);
    EXPECT_GT(yellow.r(), 0.9);
    EXPECT_LT(blue.r(), 0.15);
    EXPECT_GT(blue.b(), 0.9);
    EXPECT_NE(captures.thread(1), std::this_thread::get_id());

    // Stopped from the capture queue, as the camera helper does: the frame timer goes and
    // the preview freezes.
    session->captureStillImage([session](auto) { session->stopRunning(); });
    auto& loop = core::RunLoop::main();
    // The stop comes from another thread, so both effects are awaited: the session's state, and a
    // main loop with no timer left, which `max()` stands for.
    ASSERT_TRUE(pump([&] {
        return !session->isRunning() &&
               loop.timeUntilNextTimer() == std::chrono::milliseconds::max();
    }));
    // Read only after the timer has gone, so no late tick can fall between the two readings.
    const unsigned frozen = session->frameNumber();
    loop.runOnce();
    EXPECT_EQ(session->frameNumber(), frozen);
}

TEST_F(CameraTest, FolderPicturesAreCapturedInNameOrderRoundAndRound) {
    const auto folder = home.path() / "camera";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const Color& c) {
        auto png = Image::filled({40, 30}, c)->encodePng();
        testsupport::writeFile(folder / name, std::string(png->begin(), png->end()));
    };
    // Written in the reverse of name order, so a pass cannot come from the order of creation.
    write("b.png", Color::blue());
    write("a.png", Color::red());
    // Must take no turn in the round: the third capture below has to be a.png again.
    testsupport::writeFile(folder / "notes.txt", "not a picture");
    configure(CaptureDevice::kPictureFolderKey, folder.string());

    auto session = CaptureSession::create();
    ASSERT_TRUE(session->addInput(CaptureDevice::defaultVideoDevice()));
    session->startRunning();
    for (int i = 0; i < 3; ++i) {
        session->captureStillImage(captures.completion());
        ASSERT_TRUE(pump([&] { return captures.count() == size_t(i + 1); }));
    }
    // Red channel of three captures from two pictures: a.png (red) gives 1, b.png (blue) gives 0,
    // then the round starts again with a.png and 1.
    const double expectedRed[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ImagePtr p = captures.picture(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pixelWidth(), 40);
        EXPECT_NEAR(p->pixelAt(20, 15).r(), expectedRed[i], 0.1);
    }
    session->stopRunning();
}

// A capture that finds no thread ends as a capture that took no picture: at once, the session
// still running; the next capture takes its picture.
TEST_F(CameraTest, CaptureWithNoThreadTakesNoPictureAndTheNextOneDoes) {
    auto session = CaptureSession::create();
    ASSERT_TRUE(session->addInput(CaptureDevice::defaultVideoDevice()));
    session->startRunning();
    // Index of the next result. Each failure kind adds two, the empty one at `taken` and the
    // picture at `taken + 1`: 0 and 1 for the first kind, 2 and 3 for the second.
    size_t taken = 0;
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        core::background::failNextRunsForTesting(1, c.how);
        session->captureStillImage(captures.completion());
        // Disarmed at once, so that a failure left unused cannot hit the second capture.
        core::background::failNextRunsForTesting(0);
        // Checked without pumping: the completion has already run when `captureStillImage`
        // returns.
        ASSERT_EQ(captures.count(), taken + 1);
        EXPECT_FALSE(captures.captured(taken));
        EXPECT_TRUE(session->isRunning());
        session->captureStillImage(captures.completion());
        ASSERT_TRUE(pump([&] { return captures.count() == taken + 2; }));
        EXPECT_TRUE(captures.captured(taken + 1));
        taken += 2;
    }
    session->stopRunning();
}

}  // namespace
}  // namespace ui::test
