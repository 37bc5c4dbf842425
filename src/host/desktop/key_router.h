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
// overlay that covers the scene, else the scene's own (with what the overlays
// that cover nothing offer, such as the banner), so that the scene's comes
// back when the overlay goes.
class KeyRouter {
public:
    // `overlays` are in drawing order, the topmost last; they stay the host's.
    KeyRouter(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
              standins::Clock clock);

    void Back();
    void MoveFocus(bool forward);
    // True when something was focused, and so pressed.
    bool PressFocused();
    // A press of the pointer: the ring is for the keyboard's user, and goes.
    void PointerUsed() { keyboard_ = false; }
    // Where nothing of what is there now holds the focus: an overlay that
    // covers the scene focuses its default button, if it has one (a notice);
    // after a key, a page or an overlay that came focuses its default, else
    // its first control (the page's own before the banner).
    void PlaceFocus();
    // The box of what is focused now, if anything.
    std::optional<host::Box> Focused() const;
    // The focus ring's box: what is focused, once the keyboard was used last.
    std::optional<host::Box> Ring() const { return keyboard_ ? Focused() : std::nullopt; }
    // What the keyboard can press now; `overlay` says whether they are an
    // overlay's that covers the scene.
    std::vector<FocusTarget> Targets(bool& overlay) const;

private:
    // The topmost overlay that covers the scene now, if any.
    std::optional<std::size_t> Covering(std::int64_t now) const;

    KeyboardFocus& FocusOf(bool overlay) { return overlay ? overlayFocus_ : sceneFocus_; }
    const KeyboardFocus& FocusOf(bool overlay) const {
        return overlay ? overlayFocus_ : sceneFocus_;
    }

    engine::Engine& engine_;
    const std::vector<standins::StandIn*>& overlays_;
    standins::Clock clock_;
    KeyboardFocus sceneFocus_;
    KeyboardFocus overlayFocus_;
    bool keyboard_ = false;  // the last input was a key
};

}  // namespace desktop
