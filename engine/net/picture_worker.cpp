/*
 * Runs picture jobs one at a time on a background thread and passes their results to the main
 * thread at frame starts. A task is shared by the job handle and the worker: run() queues it,
 * work() fills its outcome and moves it to finished_, and onFrameBegin() copies nothing but moves
 * that outcome to where the handle reads it. The mutex m_ guards the queue, the finished list and
 * the running and stopping flags. Abandoning a task only sets an atomic flag, so a job already
 * running is not interrupted.
 */
#include "engine/net/picture_worker.hpp"

#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <utility>

namespace tw {
namespace detail {

struct PictureTask {
    std::function<PictureResult()> work;  // the picture thread's once queued
    PictureResult outcome;                // written by the picture thread before the task is finished
    std::atomic<bool> abandoned{false};
    // Main thread only.
    bool done = false;
    PictureResult delivered;
};

}  // namespace detail

namespace {
const PictureResult& noWork() {
    static const PictureResult r{nullptr, {}, "No work"};
    return r;
}
}  // namespace

// ---- PictureJob

PictureJob::PictureJob() = default;
PictureJob::PictureJob(std::shared_ptr<detail::PictureTask> task) : task_(std::move(task)) {}
PictureJob::~PictureJob() {
    if (task_) task_->abandoned = true;
}
PictureJob::PictureJob(PictureJob&& other) noexcept : task_(std::move(other.task_)) {}
PictureJob& PictureJob::operator=(PictureJob&& other) noexcept {
    // Without this check a self-move would abandon the job's own task.
    if (this != &other) {
        if (task_) task_->abandoned = true;
        task_ = std::move(other.task_);
    }
    return *this;
}

bool PictureJob::isDone() const {
    return !task_ || task_->done;
}

const PictureResult& PictureJob::result() const {
    if (!task_) return noWork();
    // Before the hand-over the result has no error text either, so an empty error is no sign of
    // success until isDone().
    static const PictureResult kNone;
    return task_->done ? task_->delivered : kNone;
}

PictureResult PictureJob::take() {
    if (!task_) return noWork();
    if (!task_->done) return {};
    return std::move(task_->delivered);
}

void PictureJob::cancel() {
    // A result already delivered survives a late cancel. Otherwise the abandoned flag keeps
    // onFrameBegin() from overwriting "Cancelled".
    if (!task_ || task_->done) return;
    task_->abandoned = true;
    task_->done = true;
    task_->delivered = {nullptr, {}, "Cancelled"};
}

// ---- PictureWorker

PictureWorker::PictureWorker(Engine&) {
    // The decoders' libraries are loaded here, on the main thread, before the
    // picture thread exists, so the two threads never load them at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

PictureWorker::~PictureWorker() {
    {
        // Queued jobs are dropped, but one already running is finished first, since join() waits
        // for it.
        std::lock_guard lock(m_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

PictureJob PictureWorker::run(std::function<PictureResult()> job) {
    auto task = std::make_shared<detail::PictureTask>();
    task->work = std::move(job);
    {
        std::lock_guard lock(m_);
        queue_.push_back(task);
        // The new thread blocks on m_ in work() until this scope ends, and then finds the task
        // queued.
        if (!thread_.joinable()) thread_ = std::thread([this] { this->work(); });
    }
    wake_.notify_one();
    return PictureJob(std::move(task));
}

PictureJob PictureWorker::decode(std::string bytes, ImageLimits limits) {
    return run([bytes = std::move(bytes), limits] {
        DecodedImage d = decodeImage(bytes, limits);
        return PictureResult{std::move(d.image), {}, std::move(d.error)};
    });
}

PictureJob PictureWorker::encodePng(ImagePtr image) {
    return run([image = std::move(image)] {
        if (!image) return PictureResult{nullptr, {}, "No picture to encode"};
        std::optional<std::string> png = tw::encodePng(*image);
        if (!png) return PictureResult{nullptr, {}, "The picture could not be encoded as PNG"};
        return PictureResult{nullptr, std::move(*png), {}};
    });
}

void PictureWorker::work() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<detail::PictureTask> task = std::move(queue_.front());
        queue_.pop_front();
        if (task->abandoned) {
            // Dropping this task may have emptied the queue, and a waiter on idle_ would otherwise
            // not hear of it.
            idle_.notify_all();
            continue;
        }
        // Set under the same lock as the pop, so no waiter sees an empty queue while a job is
        // about to start.
        running_ = true;
        std::function<PictureResult()> job = std::move(task->work);
        lock.unlock();
        PictureResult outcome = job();
        job = nullptr;  // what it captured goes now, not when the next job comes
        lock.lock();
        running_ = false;
        task->outcome = std::move(outcome);
        finished_.push_back(std::move(task));
        idle_.notify_all();
    }
}

void PictureWorker::onFrameBegin() {
    std::vector<std::shared_ptr<detail::PictureTask>> ready;
    {
        std::unique_lock lock(m_);
        if (waitAtFrameStart_) idle_.wait(lock, [this] { return queue_.empty() && !running_; });
        // Swapping under the lock keeps the delivery below outside it. The outcomes can be read
        // there unlocked because the thread is finished with a task once it is in finished_.
        ready.swap(finished_);
    }
    for (auto& task : ready) {
        if (task->abandoned) continue;
        task->done = true;
        task->delivered = std::move(task->outcome);
    }
}

size_t PictureWorker::pending() const {
    std::lock_guard lock(m_);
    // With two jobs queued, one running and one finished this gives 4.
    return queue_.size() + (running_ ? 1 : 0) + finished_.size();
}

bool PictureWorker::waitUntilIdle(double maxSeconds) {
    std::unique_lock lock(m_);
    return idle_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                          [this] { return queue_.empty() && !running_; });
}

}  // namespace tw
