#include "host/common/callback_queue.h"

#include <algorithm>
#include <exception>

#include "platform/script.h"

namespace host {

void CallbackQueue::Queue(const void* target, std::int64_t due, std::function<void()> call) {
    queued_.push_back(Pending{target, due, std::move(call), false});
}

bool CallbackQueue::Deliver(platform::EngineApi& engine, std::int64_t now, std::string_view where) {
    if (queued_.empty()) {
        return false;  // every frame, for every service: nothing to sort or allocate
    }
    // Taken out before any runs, so answers queued meanwhile stay for the
    // next delivery.
    delivering_.clear();
    for (auto it = queued_.begin(); it != queued_.end();) {
        if (it->due <= now) {
            delivering_.push_back(std::move(*it));
            it = queued_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(delivering_.begin(), delivering_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    bool ran = false;
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (delivering_[i].dropped) {
            continue;  // forgotten meanwhile
        }
        std::function<void()> call = std::move(delivering_[i].call);
        ran = true;
        try {
            call();
        } catch (...) {
            platform::LogException(engine, where, std::current_exception());
        }
    }
    delivering_.clear();
    return ran;
}

std::optional<std::int64_t> CallbackQueue::NextDue() const {
    std::optional<std::int64_t> next;
    for (const auto& p : queued_) {
        if (!next || p.due < *next) {
            next = p.due;
        }
    }
    return next;
}

void CallbackQueue::Forget(const void* listener) {
    const auto drop = [listener](Pending& p) {
        if (p.target == listener) {
            p.dropped = true;
        }
    };
    std::for_each(queued_.begin(), queued_.end(), drop);
    std::for_each(delivering_.begin(), delivering_.end(), drop);
    std::erase_if(queued_, [](const Pending& p) { return p.dropped; });
}

}  // namespace host
