#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/layout.h"
#include "host/desktop/focus.h"
#include "host/standins/stand_in.h"

namespace engine {
class Engine;
}

namespace desktop {

// Where the keys go: the back key to the topmost overlay that takes it, else
// to the scene; Tab, Shift+Tab, Enter and Space through the focus of the
// overlay that covers the scene, else the scene's own, so that the scene's
// comes back when the overlay goes.
class KeyRouter {
public:
    // `overlays` are in drawing order, the topmost last; they stay the host's.
    KeyRouter(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
              standins::Clock clock);

    void Back();
    void MoveFocus(bool forward);
    // True when something was focused, and so pressed.
    bool PressFocused();
    // An overlay that covers the scene with nothing of it focused gets the
    // focus on its default button, if it has one (a notice).
    void FocusDefault();
    // The box of what is focused now, if anything.
    std::optional<host::Box> Focused() const;
    // What the keyboard can press now; `overlay` says whether they are an
    // overlay's.
    std::vector<FocusTarget> Targets(bool& overlay) const;

private:
    KeyboardFocus& FocusOf(bool overlay) { return overlay ? overlayFocus_ : sceneFocus_; }
    const KeyboardFocus& FocusOf(bool overlay) const {
        return overlay ? overlayFocus_ : sceneFocus_;
    }

    engine::Engine& engine_;
    const std::vector<standins::StandIn*>& overlays_;
    standins::Clock clock_;
    KeyboardFocus sceneFocus_;
    KeyboardFocus overlayFocus_;
};

}  // namespace desktop
