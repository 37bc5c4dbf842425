#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/layout.h"
#include "host/desktop/key_router.h"
#include "host/desktop/sdl_types.h"
#include "host/standins/stand_in.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace desktop {

// Window points (SDL's mouse positions) to renderer pixels, per axis.
struct PixelScale {
    float x = 1.0F;
    float y = 1.0F;
};

// What an event asks of the host itself, beside what it gave the engine, the
// overlays and the keys.
struct EventResult {
    bool quit = false;
    bool resized = false;      // the window's size changed: fit it again
    bool redraw = false;       // draw all of it in the next frame
    bool drawingLost = false;  // what the renderer kept is gone
    bool screenshot = false;   // F12
    bool frameWanted = true;   // a frame should run: hovering alone changes nothing
};

// The window's events, one at a time, turned into the app's input: clicks
// into taps on the scene's buttons or presses on the overlays, drags and the
// wheel into drags, keys through the KeyRouter. It needs no window: whoever
// holds the events (the window, a test) feeds them in.
class WindowInput {
public:
    // `overlays` are in drawing order, the topmost last; they stay the host's.
    WindowInput(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
                KeyRouter& keys, standins::Clock clock);

    EventResult Handle(const SDL_Event& e, PixelScale scale);
    // The renderer's pixels now, to place presses on the layout.
    void SetTransform(const host::LayoutTransform& transform) { transform_ = transform; }
    // A press begun in a scene that is gone is no click and no drag.
    void SceneChanged() { press_.reset(); }

private:
    // A press of the primary pointer, followed until it is released.
    struct Press {
        const engine::Scene* scene = nullptr;
        std::string button;      // id of the button it began on, if any
        std::string dragTarget;  // id of the node a drag goes to, if any
        float startX = 0;        // pixels
        float startY = 0;
        float lastX = 0;
        float lastY = 0;
        bool dragging = false;
    };

    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    void Wheel(float x, float y, float amount);
    std::vector<host::Placed> Placement() const;

    engine::Engine& engine_;
    const std::vector<standins::StandIn*>& overlays_;
    KeyRouter& keys_;
    standins::Clock clock_;
    host::LayoutTransform transform_;
    std::optional<Press> press_;
};

}  // namespace desktop
