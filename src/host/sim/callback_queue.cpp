#include "host/sim/callback_queue.h"

#include <algorithm>
#include <exception>

#include "platform/script.h"

namespace sim {

void CallbackQueue::Deliver(platform::EngineApi& engine, const std::string& where) {
    delivering_ = std::move(queued_);
    queued_.clear();
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (delivering_[i].target == nullptr) {
            continue;  // forgotten meanwhile
        }
        std::function<void()> call = std::move(delivering_[i].call);
        try {
            call();
        } catch (...) {
            platform::LogException(engine, where, std::current_exception());
        }
    }
    delivering_.clear();
}

void CallbackQueue::Forget(const void* listener) {
    const auto drop = [listener](Pending& p) {
        if (p.target == listener) {
            p.target = nullptr;
        }
    };
    std::for_each(queued_.begin(), queued_.end(), drop);
    std::for_each(delivering_.begin(), delivering_.end(), drop);
    std::erase_if(queued_, [](const Pending& p) { return p.target == nullptr; });
}

}  // namespace sim
