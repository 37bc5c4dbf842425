#include "host/desktop/key_router.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "platform/languages.h"

namespace desktop {

KeyRouter::KeyRouter(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
                     standins::Clock clock)
    : engine_(engine), overlays_(overlays), clock_(std::move(clock)) {}

namespace {

std::string OverlayKey(std::size_t overlay, std::size_t target) {
    return "overlay " + std::to_string(overlay) + " " + std::to_string(target);
}

bool IsOverlays(const FocusTarget& t) {
    return t.key.starts_with("overlay ");
}

}  // namespace

std::optional<std::size_t> KeyRouter::Covering(std::int64_t now) const {
    for (std::size_t i = overlays_.size(); i-- > 0;) {
        if (overlays_[i]->Covers(now)) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<FocusTarget> KeyRouter::Targets(bool& overlay) const {
    const std::int64_t now = clock_();
    std::vector<FocusTarget> targets;
    // An overlay that takes every press keeps the focus to itself.
    if (const std::optional<std::size_t> i = Covering(now)) {
        overlay = true;
        const std::vector<host::Box> boxes = overlays_[*i]->FocusTargets(now);
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            targets.push_back(FocusTarget{OverlayKey(*i, j), boxes[j]});
        }
        return targets;
    }
    overlay = false;
    const engine::Scene* scene = engine_.scene();
    const bool rtl = platform::RightToLeft(engine_.displayLanguage());
    targets = SceneTargets(
        scene != nullptr ? host::PlaceNodes(scene->roots()) : std::vector<host::Placed>{}, rtl);
    // What the other overlays offer (the banner) stands among the scene's
    // buttons where it is drawn, and takes the press of any under it.
    std::vector<FocusTarget> offered;
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        const std::vector<host::Box> boxes = overlays_[i]->FocusTargets(now);
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            offered.push_back(FocusTarget{OverlayKey(i, j), boxes[j]});
        }
    }
    if (offered.empty()) {
        return targets;
    }
    std::erase_if(targets, [&offered](const FocusTarget& t) {
        return std::any_of(offered.begin(), offered.end(), [&t](const FocusTarget& o) {
            return o.box.Contains(host::Point{t.box.cx, t.box.cy});
        });
    });
    targets.insert(targets.end(), offered.begin(), offered.end());
    InReadingOrder(targets, rtl);
    return targets;
}

void KeyRouter::PlaceFocus() {
    const std::int64_t now = clock_();
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    if (!overlay) {
        // The next overlay to come starts afresh, even one in the same place.
        overlayFocus_.Clear();
    }
    KeyboardFocus& focus = FocusOf(overlay);
    if (targets.empty() || focus.Current(targets)) {
        return;
    }
    const std::optional<std::size_t> cover = Covering(now);
    const std::optional<std::size_t> wanted =
        overlay && cover ? overlays_[*cover]->DefaultFocus(now) : std::nullopt;
    if (wanted && *wanted < targets.size()) {
        focus.Set(targets[*wanted].key);
        return;
    }
    if (!keyboard_) {
        return;
    }
    const auto own = std::find_if(targets.begin(), targets.end(),
                                  [](const FocusTarget& t) { return !IsOverlays(t); });
    focus.Set(overlay || own == targets.end() ? targets.front().key : own->key);
}

std::optional<host::Box> KeyRouter::Focused() const {
    // Until Tab is pressed nothing is focused: no targets to work out.
    if (sceneFocus_.empty() && overlayFocus_.empty()) {
        return std::nullopt;
    }
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    if (const std::optional<FocusTarget> f = FocusOf(overlay).Current(targets)) {
        return f->box;
    }
    return std::nullopt;
}

void KeyRouter::MoveFocus(bool forward) {
    keyboard_ = true;
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    FocusOf(overlay).Move(targets, forward);
}

bool KeyRouter::PressFocused() {
    keyboard_ = true;
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    const std::optional<FocusTarget> t = FocusOf(overlay).Current(targets);
    if (!t) {
        return false;
    }
    const host::Point centre{t->box.cx, t->box.cy};
    if (overlay || IsOverlays(*t)) {
        // A new overlay starts unfocused, whatever stood at this place before.
        if (overlay) {
            overlayFocus_.Clear();
        }
        for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
            if ((*it)->Press(centre, clock_())) {
                break;
            }
        }
    } else {
        engine_.SetPointerPressed(true);
        engine_.Queue(engine::input::Tap{t->key});
    }
    return true;
}

void KeyRouter::Back() {
    keyboard_ = true;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->Back(clock_())) {
            return;
        }
    }
    engine_.SetBackKeyDown(true);
}

}  // namespace desktop
