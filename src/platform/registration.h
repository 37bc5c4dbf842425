#pragma once

#include <functional>
#include <utility>

namespace platform {

// A listener's registration with a service, ended when this goes or on
// reset(): the service then calls nothing more on the listener and drops what
// it had queued for it. Move-only. It must not outlive the service; the
// engine ends a scene's scripts before the host withdraws its services.
class [[nodiscard]] Registration {
public:
    Registration() = default;
    explicit Registration(std::function<void()> end) : end_(std::move(end)) {}
    Registration(Registration&& other) noexcept : end_(std::exchange(other.end_, {})) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, {});
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { reset(); }

    explicit operator bool() const { return static_cast<bool>(end_); }
    void reset() {
        if (auto end = std::exchange(end_, {})) {
            end();
        }
    }

private:
    std::function<void()> end_;
};

}  // namespace platform
