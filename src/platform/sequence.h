#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Something a sequence can wait for, such as a file request.
class AsyncOperation {
public:
    virtual bool isDone() const = 0;

protected:
    ~AsyncOperation() = default;
};

// What a suspended sequence waits for. It lives in the coroutine frame while
// the sequence is suspended. A wait that begins in frame F is first tested in
// frame F+1, whatever phase of F began it.
class Wait {
public:
    bool Ready(std::int64_t frame, std::int64_t nowNanos) const {
        return frame > startFrame_ && Over(nowNanos);
    }
    // For hosts that sleep between frames: the engine time from which this
    // wait can be over, or nothing when it has to be tested every frame.
    virtual std::optional<std::int64_t> DueNanos() const { return std::nullopt; }

protected:
    ~Wait() = default;
    virtual bool Over(std::int64_t nowNanos) const = 0;

    std::int64_t startFrame_ = 0;
    std::int64_t startNanos_ = 0;

private:
    friend class Sequence;
    // The sequence that waits hands over the frame and time it began in.
    void Begin(std::int64_t frame, std::int64_t nowNanos) {
        startFrame_ = frame;
        startNanos_ = nowNanos;
    }
};

// The name of the coroutine function a sequence runs, taken where it is made.
struct SequenceName {
    const char* text = "";
    static SequenceName Here(const char* function = __builtin_FUNCTION()) { return {function}; }
};

// A timed sequence: a coroutine that is not running until a script starts it.
// Move-only; destroying it destroys the coroutine frame and its locals at once.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        // Default-made inside the coroutine, so the name is the coroutine's.
        explicit promise_type(SequenceName n = SequenceName::Here()) noexcept : name(n.text) {}

        Wait* wait = nullptr;
        std::exception_ptr error;
        const char* name;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // True when the sequence has not begun yet or its wait is over.
    bool ReadyToResume(std::int64_t frame, std::int64_t nowNanos) const;
    // Runs up to the next wait or the end, in frame `frame` at engine time
    // `nowNanos`, from which that wait counts. An error raised inside ends
    // the sequence and is rethrown here.
    void Resume(std::int64_t frame, std::int64_t nowNanos);
    // What the sequence waits for right now, for debugging.
    const Wait* waitingOn() const { return handle_ ? handle_.promise().wait : nullptr; }
    // The coroutine function's name ("Splash1"), for error lines and listings.
    std::string_view name() const { return handle_ ? handle_.promise().name : ""; }

private:
    explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {

// One started sequence, shared by the engine that runs it and its handles.
struct SequenceState {
    // Destroys the coroutine now. It is moved out first, so what its locals'
    // destructors do (stop or ask about this sequence) finds it already done.
    void Destroy() { const Sequence stopped = std::move(sequence); }

    Sequence sequence;
    bool resuming = false;   // its coroutine runs right now
    bool stopAsked = false;  // stop it as soon as it waits
};

}  // namespace detail

// What StartSequence gives back: a weak handle that can stop that sequence.
// Callers may drop it; the sequence then runs to its end, or until its
// script's scene ends.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceState> state)
        : state_(std::move(state)) {}

    // False once it ended, was stopped or went with its scene.
    bool running() const;
    // Destroys the sequence at once: its locals' destructors run inside this
    // call. A sequence that stops itself ends at its next wait. Stopping one
    // that has ended does nothing.
    void Stop();

private:
    std::weak_ptr<detail::SequenceState> state_;
};

// Where a script's sequences run: the engine gives one to every script it places.
class SequenceSite {
public:
    // Runs `sequence` at once, inside this call, up to its first wait.
    virtual SequenceHandle Run(Sequence sequence) = 0;
    virtual std::size_t running() const = 0;

protected:
    ~SequenceSite() = default;
};

namespace detail {

template <class Derived>
class Awaiter : public Wait {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
        h.promise().wait = this;
    }
    void await_resume() const noexcept {}

protected:
    ~Awaiter() = default;
};

// Engine time is exact in the sim host, but a real clock and odd steps can
// land a hair short of a whole wait; a microsecond is far below a frame.
inline constexpr std::int64_t kWaitTolerance = 1000;

class SecondsAwaiter final : public Awaiter<SecondsAwaiter> {
public:
    explicit SecondsAwaiter(std::int64_t nanos) : nanos_(nanos) {}
    std::optional<std::int64_t> DueNanos() const override {
        return startNanos_ + nanos_ - kWaitTolerance;
    }

private:
    bool Over(std::int64_t now) const override {
        return now - startNanos_ + kWaitTolerance >= nanos_;
    }
    std::int64_t nanos_;
};

template <class Condition>
class UntilAwaiter final : public Awaiter<UntilAwaiter<Condition>> {
public:
    explicit UntilAwaiter(const Condition& condition) : condition_(&condition) {}

private:
    bool Over(std::int64_t /*now*/) const override { return static_cast<bool>((*condition_)()); }
    const Condition* condition_;
};

class OperationAwaiter final : public Awaiter<OperationAwaiter> {
public:
    explicit OperationAwaiter(const AsyncOperation& op) : op_(&op) {}

private:
    bool Over(std::int64_t /*now*/) const override { return op_->isDone(); }
    const AsyncOperation* op_;
};

}  // namespace detail

// The awaiters are trivially destructible and hold no temporaries: g++ 12
// destroys temporaries inside a co_await operand twice. Conditions are taken
// by reference, so write them as named locals: auto ready = [] {...};
inline detail::SecondsAwaiter WaitSeconds(double seconds) {
    return detail::SecondsAwaiter(static_cast<std::int64_t>(seconds * 1e9 + 0.5));
}

template <class Condition>
detail::UntilAwaiter<Condition> WaitUntil(const Condition& condition) {
    return detail::UntilAwaiter<Condition>(condition);
}
template <class Condition>
void WaitUntil(const Condition&& condition) = delete;

inline detail::OperationAwaiter WaitFor(const AsyncOperation& op) {
    return detail::OperationAwaiter(op);
}

}  // namespace platform
