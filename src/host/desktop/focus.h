#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/layout.h"

namespace desktop {

// Something the keyboard can press: a scene button by its id, or a button of
// an overlay by the overlay's place and the button's.
struct FocusTarget {
    std::string key;
    host::Box box;
};

// The scene's buttons that a press at their centre reaches (none covered by
// another), in reading order: rows from the top, each left to right, or
// right to left for a right-to-left language.
std::vector<FocusTarget> SceneTargets(const std::vector<host::Placed>& placed, bool rightToLeft);

// Sorts targets into that reading order, keeping the order of those at one place.
void InReadingOrder(std::vector<FocusTarget>& targets, bool rightToLeft);

// The keyboard focus: Tab and Shift+Tab move it through the targets there
// are now, Enter or Space presses the focused one. It follows its target by
// key, so a target that goes (a page changed) leaves nothing focused.
class KeyboardFocus {
public:
    // To the target after the focused one (before it, going back), wrapping
    // round; to the first (last) when nothing there is focused.
    void Move(const std::vector<FocusTarget>& targets, bool forward);
    // The focused target, if it is still among `targets`.
    std::optional<FocusTarget> Current(const std::vector<FocusTarget>& targets) const;
    void Set(std::string key) { key_ = std::move(key); }
    void Clear() { key_.clear(); }
    bool empty() const { return key_.empty(); }

private:
    std::string key_;
};

}  // namespace desktop
