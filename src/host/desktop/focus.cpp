#include "host/desktop/focus.h"

#include <algorithm>
#include <cmath>

namespace desktop {

std::vector<FocusTarget> SceneTargets(const std::vector<host::Placed>& placed, bool rightToLeft) {
    std::vector<FocusTarget> targets;
    for (const host::Placed& p : placed) {
        if (p.node->button && !p.node->id().empty() &&
            host::ButtonAt(placed, host::Point{p.box.cx, p.box.cy}) == p.node) {
            targets.push_back(FocusTarget{p.node->id(), p.box});
        }
    }
    InReadingOrder(targets, rightToLeft);
    return targets;
}

void InReadingOrder(std::vector<FocusTarget>& targets, bool rightToLeft) {
    // Rows: centres less than half a small control apart are one row.
    constexpr float kRow = 60.0F;
    std::stable_sort(targets.begin(), targets.end(),
                     [rightToLeft](const FocusTarget& a, const FocusTarget& b) {
                         if (std::abs(a.box.cy - b.box.cy) >= kRow) {
                             return a.box.cy > b.box.cy;
                         }
                         return rightToLeft ? a.box.cx > b.box.cx : a.box.cx < b.box.cx;
                     });
}

void KeyboardFocus::Move(const std::vector<FocusTarget>& targets, bool forward) {
    if (targets.empty()) {
        key_.clear();
        return;
    }
    const auto at = std::find_if(targets.begin(), targets.end(),
                                 [this](const FocusTarget& t) { return t.key == key_; });
    const auto n = static_cast<std::ptrdiff_t>(targets.size());
    std::ptrdiff_t i = 0;
    if (at == targets.end()) {
        i = forward ? 0 : n - 1;
    } else {
        i = ((at - targets.begin()) + (forward ? 1 : n - 1)) % n;
    }
    key_ = targets[static_cast<std::size_t>(i)].key;
}

std::optional<FocusTarget> KeyboardFocus::Current(const std::vector<FocusTarget>& targets) const {
    if (key_.empty()) {
        return std::nullopt;
    }
    for (const FocusTarget& t : targets) {
        if (t.key == key_) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace desktop
