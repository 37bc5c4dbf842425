#include "host/desktop/service.h"

#include <algorithm>

namespace desktop {

void AnswerQueue::Add(std::int64_t due, std::function<void()> answer) {
    items_.push_back(Item{due, next_++, std::move(answer)});
}

bool AnswerQueue::Deliver(std::int64_t now) {
    const std::uint64_t limit = next_;
    std::vector<Item> due;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->due <= now && it->order < limit) {
            due.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& item : due) {
        item.answer();
    }
    return !due.empty();
}

std::optional<std::int64_t> AnswerQueue::NextDue() const {
    std::optional<std::int64_t> next;
    for (const auto& i : items_) {
        if (!next || i.due < *next) {
            next = i.due;
        }
    }
    return next;
}

bool Chance::Roll(double p) {
    if (p <= 0.0) {
        return false;
    }
    if (p >= 1.0) {
        return true;
    }
    // 53 random bits as a fraction in [0, 1), the same on every standard library.
    const double u = static_cast<double>(engine_() >> 11U) * (1.0 / 9007199254740992.0);
    return u < p;
}

}  // namespace desktop
