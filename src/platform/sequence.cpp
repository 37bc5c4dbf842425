#include "platform/sequence.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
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
