/*
 * Keeps suspended coroutines in a pending list and resumes those whose time, frame or request has
 * come, once per pass. Every entry records the pass in which it was added and can run only in a
 * later one, so a task that waits again at once cannot hold up the frame. The scheduler destroys
 * the frames still pending when it goes away.
 */
#include <cmath>
#include <exception>

#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/task.h"

namespace tolvane {

Scheduler* SchedulerOf(Controller& controller) { return &controller.GetScene().GetScheduler(); }

void Task::promise_type::unhandled_exception() {
    state->done = true;
    try {
        // Rethrows the exception in flight only to learn its type for the log; nothing leaves this
        // function.
        throw;
    } catch (const std::exception& e) {
        scheduler->Log(std::string("task ended by an exception: ") + e.what());
    } catch (...) {
        scheduler->Log("task ended by an exception");
    }
}

Scheduler::Scheduler(Clock& clock, std::function<void(const std::string&)> log)
    : clock_(clock), log_(std::move(log)) {}

Scheduler::~Scheduler() {
    // Destroying a frame can destroy locals that own nothing of ours, but keep the list stable anyway.
    auto pending = std::move(pending_);
    for (auto& e : pending) e.handle.destroy();
}

std::int64_t Scheduler::NowMicros() const { return std::llround(clock_.SceneTime() * 1e6); }

void Scheduler::AddWait(coro::coroutine_handle<> h, double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also catches NaN
    Entry e;
    e.handle = h;
    e.kind = Kind::Time;
    // Whole microseconds keep the comparison exact: at scene time 2.5 a wait of 0.1 is due at
    // 2600000.
    e.resumeAtMicros = NowMicros() + std::llround(seconds * 1e6);
    e.afterPass = pass_;
    pending_.push_back(std::move(e));
}

void Scheduler::AddNextFrame(coro::coroutine_handle<> h) {
    Entry e;
    e.handle = h;
    e.kind = Kind::Frame;
    e.afterPass = pass_;
    pending_.push_back(std::move(e));
}

void Scheduler::AddRequest(coro::coroutine_handle<> h, Request request) {
    Entry e;
    e.handle = h;
    e.kind = Kind::Request;
    e.request = std::move(request);
    e.afterPass = pass_;
    pending_.push_back(std::move(e));
}

bool Scheduler::Ready(const Entry& e) const {
    switch (e.kind) {
        case Kind::Time:
            return NowMicros() >= e.resumeAtMicros;
        case Kind::Frame:
            // The pass check in ResumeReady already provides the wait of one frame.
            return true;
        case Kind::Request:
            return e.request.Done();
    }
    return true;
}

bool Scheduler::WaitsForRequest() const {
    // A request that is done but whose task has not been resumed yet does not count.
    for (const auto& e : pending_)
        if (e.kind == Kind::Request && !e.request.Done()) return true;
    return false;
}

void Scheduler::ResumeReady() {
    // Raised before the scan, so entries added since the last pass qualify, while those added by
    // the resumes below carry the new number and wait.
    ++pass_;
    if (pending_.empty()) return;
    // Take the ready entries out first: a resumed task may add new entries, which wait for a later pass.
    ready_.clear();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Entry& e = pending_[i];
        if (e.afterPass < pass_ && Ready(e)) {
            ready_.push_back(std::move(e));
        } else {
            // Entries that stay are moved down in order; the test avoids moving an entry onto
            // itself, which could empty it.
            if (keep != i) pending_[keep] = std::move(e);
            ++keep;
        }
    }
    pending_.resize(keep);
    // Resumed in the order they were added. New waits go to pending_, so this loop's list does not
    // change under it.
    for (auto& e : ready_) e.handle.resume();
    ready_.clear();
}

}  // namespace tolvane
