#include "platform/sequence.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        // Emptied before the frame goes: its locals' destructors may look at it.
        const auto old = std::exchange(handle_, std::exchange(other.handle_, {}));
        if (old) {
            old.destroy();
        }
    }
    return *this;
}

Sequence::~Sequence() {
    if (const auto old = std::exchange(handle_, {})) {
        old.destroy();
    }
}

bool SequenceHandle::running() const {
    const auto state = state_.lock();
    return state && !state->sequence.done();
}

void SequenceHandle::Stop() {
    const auto state = state_.lock();
    if (!state) {
        return;
    }
    if (state->resuming) {
        state->stopAsked = true;
        return;
    }
    state->Destroy();
}

bool Sequence::ReadyToResume(std::int64_t frame, std::int64_t nowNanos) const {
    if (done()) {
        return false;
    }
    const Wait* wait = handle_.promise().wait;
    return wait == nullptr || wait->Ready(frame, nowNanos);
}

void Sequence::Resume(std::int64_t frame, std::int64_t nowNanos) {
    if (done()) {
        return;
    }
    handle_.promise().wait = nullptr;
    handle_.resume();
    if (Wait* wait = handle_.promise().wait) {
        wait->Begin(frame, nowNanos);
    }
    if (auto error = std::exchange(handle_.promise().error, nullptr)) {
        std::rethrow_exception(error);
    }
}

}  // namespace platform
