#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sim {

// Callbacks a fake service has queued for its listeners, delivered in the
// engine's service-callback phase. A listener that goes first is forgotten,
// and nothing is ever called on it.
class CallbackQueue {
public:
    // Queues a call of `listener`, keyed by its whole object, which is what a
    // listener hands to forget().
    template <class Listener>
    void Push(Listener* listener, std::function<void()> call) {
        if (listener != nullptr) {
            queued_.push_back(Pending{dynamic_cast<const void*>(listener), std::move(call)});
        }
    }

    // Runs what was queued before this call; calls queued meanwhile wait for
    // the next delivery. An error a callback raises is logged as `where`.
    void Deliver(platform::EngineApi& engine, const std::string& where);
    void Forget(const void* listener);

private:
    struct Pending {
        const void* target = nullptr;
        std::function<void()> call;
    };
    std::vector<Pending> queued_;
    std::vector<Pending> delivering_;
};

}  // namespace sim
