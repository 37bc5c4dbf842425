#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace host {

// Answers a service has queued, each due at an engine time (at once unless
// told), delivered in the engine's service-callback phase in order of time,
// then of queueing. Answers queued for a listener are dropped, and nothing is
// called on it, once it is forgotten.
class CallbackQueue {
public:
    // Queues a call of `listener`, keyed by its whole object, which is what a
    // listener hands to forget().
    template <class Listener>
    void Push(Listener* listener, std::function<void()> call, std::int64_t due = 0) {
        if (listener != nullptr) {
            Queue(dynamic_cast<const void*>(listener), due, std::move(call));
        }
    }
    // Queues an answer for no listener in particular.
    void Add(std::int64_t due, std::function<void()> answer) {
        Queue(nullptr, due, std::move(answer));
    }

    // Runs the answers due by `now` that were queued before this call; those
    // queued meanwhile wait for the next delivery. An error an answer raises
    // is logged as `where` in the engine's log and ends that answer alone.
    // True when any ran.
    bool Deliver(platform::EngineApi& engine, std::int64_t now, std::string_view where);
    std::optional<std::int64_t> NextDue() const;
    void Forget(const void* listener);
    void Clear() { queued_.clear(); }

private:
    struct Pending {
        const void* target = nullptr;
        std::int64_t due = 0;
        std::function<void()> call;
        bool dropped = false;
    };
    void Queue(const void* target, std::int64_t due, std::function<void()> call);

    std::vector<Pending> queued_;
    std::vector<Pending> delivering_;
};

}  // namespace host
