#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/net/image.hpp"
#include "engine/routine/routine.hpp"

namespace tw {

/** What one piece of picture work gave: a picture, the bytes of one, or why there is neither. */
struct PictureResult {
    ImagePtr image;
    std::string bytes;
    std::string error;
};

namespace detail {
struct PictureTask;
}

/**
 * One piece of work on the picture thread, owned by whoever asked for it
 * (usually a local of a timed routine). Its outcome reaches the main thread
 * at the start of a frame after it finished (PictureWorker), and only then do
 * isDone() and result() change. Destroying the job, moving another into it or
 * cancel() abandons it: work not yet begun is skipped, and an outcome is
 * dropped. So a routine that is stopped takes its picture work down with it.
 */
class PictureJob {
  public:
    /** An empty job: done, error "No work". */
    PictureJob();
    ~PictureJob();
    PictureJob(PictureJob&& other) noexcept;
    PictureJob& operator=(PictureJob&& other) noexcept;
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    /** True once the outcome has been handed over (or the job was cancelled or empty). */
    [[nodiscard]] bool isDone() const;
    /** The outcome; empty until done. */
    [[nodiscard]] const PictureResult& result() const;
    /** Takes the outcome out of the job (done jobs only; an empty result otherwise). */
    [[nodiscard]] PictureResult take();
    /** Abandons the work now; the job then reads done with the error "Cancelled". */
    void cancel();

  private:
    friend class PictureWorker;
    explicit PictureJob(std::shared_ptr<detail::PictureTask> task);
    std::shared_ptr<detail::PictureTask> task_;
};

/** Suspends a routine until its picture job is done; it resumes in the routine phase of that frame. */
inline WaitUntil waitFor(const PictureJob& job) {
    return WaitUntil{[&job] { return job.isDone(); }};
}

/**
 * The engine's picture thread: decoding, scaling and PNG encoding of pictures
 * that come from outside (downloads, cached copies), one job at a time in the
 * order asked, so at most one full-size picture is in memory while it is
 * made smaller. Made on first use (Engine::system<PictureWorker>()); the
 * thread starts with the first job and is joined when the engine ends.
 *
 * The work is plain data in, plain data out: a job never touches the
 * engine's objects, the log or the data folder, which stay on the main
 * thread. Finished jobs are handed over at a frame start (onFrameBegin), in
 * the order they were asked for.
 *
 * Hand-over. The window never waits for the thread: a frame start hands over
 * what has finished, and the rest comes in later frames. A headless run
 * (HeadlessRunner turns on waitAtFrameStart) instead waits at every frame
 * start until every job asked before it has finished, so a job asked in
 * frame N is always handed over at the start of frame N + 1 and tests and
 * the simulator see the same frames at every run.
 */
class PictureWorker : public Subsystem {
  public:
    explicit PictureWorker(Engine& e);
    ~PictureWorker() override;
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    /** Any work: it must use only what it captured (copies, shared read-only pictures). */
    [[nodiscard]] PictureJob run(std::function<PictureResult()> job);
    /** decodeImage on the picture thread; the result's image or error. */
    [[nodiscard]] PictureJob decode(std::string bytes, ImageLimits limits);
    /** encodePng on the picture thread; the result's bytes, or an error. */
    [[nodiscard]] PictureJob encodePng(ImagePtr image);

    void onFrameBegin() override;

    /** Whether frame starts wait for every job asked before them (headless runs). */
    void setWaitAtFrameStart(bool on) { waitAtFrameStart_ = on; }
    [[nodiscard]] bool waitsAtFrameStart() const { return waitAtFrameStart_; }
    /** Jobs asked for and not handed over yet (abandoned ones until the thread has passed them). */
    [[nodiscard]] size_t pending() const;
    /** Blocks until the thread has no job queued or running (true), or maxSeconds of wall time passed. */
    bool waitUntilIdle(double maxSeconds);

  private:
    void work();

    bool waitAtFrameStart_ = false;
    mutable std::mutex m_;
    std::condition_variable wake_;  // a job queued, or stopping
    std::condition_variable idle_;  // a job finished
    std::deque<std::shared_ptr<detail::PictureTask>> queue_;
    std::vector<std::shared_ptr<detail::PictureTask>> finished_;
    bool running_ = false;  // the thread is inside a job
    bool stopping_ = false;
    std::thread thread_;  // last: it starts after everything above is made
};

}  // namespace tw
