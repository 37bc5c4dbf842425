#include "host/desktop/key_router.h"

#include <string>
#include <utility>

#include "engine/engine.h"
#include "platform/languages.h"

namespace desktop {

KeyRouter::KeyRouter(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
                     standins::Clock clock)
    : engine_(engine), overlays_(overlays), clock_(std::move(clock)) {}

std::vector<FocusTarget> KeyRouter::Targets(bool& overlay) const {
    const std::int64_t now = clock_();
    overlay = true;
    // An overlay that takes every press keeps the focus to itself.
    for (std::size_t i = overlays_.size(); i-- > 0;) {
        if (overlays_[i]->Covers(now)) {
            std::vector<FocusTarget> targets;
            const std::vector<host::Box> boxes = overlays_[i]->FocusTargets(now);
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                targets.push_back(FocusTarget{
                    "overlay " + std::to_string(i) + " " + std::to_string(j), boxes[j]});
            }
            return targets;
        }
    }
    overlay = false;
    const engine::Scene* scene = engine_.scene();
    return SceneTargets(
        scene != nullptr ? host::PlaceNodes(scene->roots()) : std::vector<host::Placed>{},
        platform::RightToLeft(engine_.displayLanguage()));
}

void KeyRouter::FocusDefault() {
    const std::int64_t now = clock_();
    for (std::size_t i = overlays_.size(); i-- > 0;) {
        if (!overlays_[i]->Covers(now)) {
            continue;
        }
        bool overlay = false;
        const std::vector<FocusTarget> targets = Targets(overlay);
        const std::optional<std::size_t> wanted = overlays_[i]->DefaultFocus(now);
        if (overlay && wanted && *wanted < targets.size() && !overlayFocus_.Current(targets)) {
            overlayFocus_.Set(targets[*wanted].key);
        }
        return;
    }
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
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    FocusOf(overlay).Move(targets, forward);
}

bool KeyRouter::PressFocused() {
    bool overlay = false;
    const std::vector<FocusTarget> targets = Targets(overlay);
    const std::optional<FocusTarget> t = FocusOf(overlay).Current(targets);
    if (!t) {
        return false;
    }
    const host::Point centre{t->box.cx, t->box.cy};
    if (overlay) {
        // A new overlay starts unfocused, whatever stood at this place before.
        overlayFocus_.Clear();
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
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->Back(clock_())) {
            return;
        }
    }
    engine_.SetBackKeyDown(true);
}

}  // namespace desktop
