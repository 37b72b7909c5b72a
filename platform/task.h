#pragma once
// Resumable tasks: C++20 coroutines that run across frames.
//
// A task runs synchronously up to its first co_await when it is called ("the first step runs at once"),
// then belongs to its scene's scheduler, which resumes it between frames. Nothing cancels a task: it runs to
// its end, or until the scene is torn down. An exception that escapes a task is logged and ends that task
// alone. A task must be a member function of a Controller (its scheduler is the controller's scene's), or a
// function whose first parameter is a Scheduler&.
//
//   Task WebClass::LoadCountries() {
//       auto www = platform().http.Get(WebSite.Address + WebSite.AllCountries);
//       co_await www;                       // resumes in the first frame after completion
//       if (!www.Failed()) { ... }
//       co_await Wait(6);                   // seconds of scene time
//       co_await NextFrame();
//   }

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/coroutine.h"
#include "platform/http.h"

namespace tolvane {

class Clock;
class Controller;
class Scheduler;
Scheduler* SchedulerOf(Controller& controller);

// Waits for a number of seconds of scene time (0 resumes in the next frame).
struct WaitSeconds {
    double seconds;
};
// Waits until the next frame.
struct WaitNextFrame {};

class Scheduler {
  public:
    // `log` receives one line per task ended by an exception.
    Scheduler(Clock& clock, std::function<void(const std::string&)> log);
    ~Scheduler();  // destroys every task still suspended
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Resumes every task whose wait is over, in the order in which they started waiting. Tasks that start
    // waiting during this call are resumed in a later call at the earliest.
    void ResumeReady();
    std::size_t PendingCount() const { return pending_.size(); }
    // Whether a suspended task waits for a request that is not done yet.
    bool WaitsForRequest() const;
    // Scene time in whole microseconds.
    std::int64_t NowMicros() const;

    void Log(const std::string& line) const { log_(line); }

    // Used by the awaiters below.
    void AddWait(coro::coroutine_handle<> h, double seconds);
    void AddNextFrame(coro::coroutine_handle<> h);
    void AddRequest(coro::coroutine_handle<> h, Request request);

  private:
    enum class Kind { Time, Frame, Request };
    struct Entry {
        coro::coroutine_handle<> handle;
        Kind kind = Kind::Frame;
        std::int64_t resumeAtMicros = 0;
        std::uint64_t afterPass = 0;
        Request request;
    };
    bool Ready(const Entry& e) const;

    Clock& clock_;
    std::function<void(const std::string&)> log_;
    std::vector<Entry> pending_;
    std::vector<Entry> ready_;  // reused between passes
    std::uint64_t pass_ = 0;    // number of ResumeReady calls so far
};

class Task {
  public:
    struct State {
        bool done = false;
    };

    struct promise_type {
        template <class Self, class... Args>
        requires std::derived_from<std::remove_cvref_t<Self>, Controller>
        explicit promise_type(Self& self, Args&&...) : scheduler(SchedulerOf(self)) {}
        template <class... Args>
        explicit promise_type(Scheduler& s, Args&&...) : scheduler(&s) {}

        Task get_return_object() { return Task(state); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { state->done = true; }
        void unhandled_exception();

        auto await_transform(WaitSeconds w) { return TimeAwaiter{scheduler, w.seconds}; }
        auto await_transform(WaitNextFrame) { return FrameAwaiter{scheduler}; }
        auto await_transform(Request& r) { return RequestAwaiter{scheduler, r}; }
        auto await_transform(Request&& r) = delete;  // the task must keep the request it waits for

        Scheduler* scheduler;
        std::shared_ptr<State> state = std::make_shared<State>();
    };

    // Whether the task has run to its end (or was ended by an exception).
    bool Done() const { return state_->done; }

  private:
    struct TimeAwaiter {
        Scheduler* s;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<> h) { s->AddWait(h, seconds); }
        void await_resume() const noexcept {}
    };
    struct FrameAwaiter {
        Scheduler* s;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<> h) { s->AddNextFrame(h); }
        void await_resume() const noexcept {}
    };
    struct RequestAwaiter {
        Scheduler* s;
        Request& r;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<> h) { s->AddRequest(h, r); }
        void await_resume() const noexcept {}
    };

    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

inline WaitSeconds Wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame NextFrame() { return {}; }

}  // namespace tolvane
