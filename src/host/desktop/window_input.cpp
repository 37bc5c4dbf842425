/*
 * Turns SDL events into taps and drags queued on the engine, presses on overlays and calls on the
 * key router. Handle scales mouse positions to pixels and passes them to the pointer methods,
 * which share press_: a press fills it, movement may turn it into a drag, and release empties it.
 * Nodes are found by laying out the current scene and testing the point against it. A press
 * remembers its scene and node ids, and counts only while that scene is the engine's current one.
 */
#include "host/desktop/window_input.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "engine/engine.h"

namespace desktop {
namespace {

constexpr float kDragThreshold = 12.0F;  // pixels before a press becomes a drag
constexpr float kWheelStep = 40.0F;      // pixels per wheel notch

// Scripts are matched to a node by address, so another node with the same id does not count.
bool HasScripts(const engine::Scene& scene, const platform::Node& n) {
    for (const auto& s : scene.scripts()) {
        if (s->node == &n) {
            return true;
        }
    }
    return false;
}

}  // namespace

WindowInput::WindowInput(engine::Engine& engine, const std::vector<standins::StandIn*>& overlays,
                         KeyRouter& keys, standins::Clock clock)
    : engine_(engine), overlays_(overlays), keys_(keys), clock_(std::move(clock)) {}

// Laid out afresh on each call, so hit tests follow nodes that have moved; without a scene the
// list is empty.
std::vector<host::Placed> WindowInput::Placement() const {
    const engine::Scene* scene = engine_.scene();
    return scene != nullptr ? host::PlaceNodes(scene->roots()) : std::vector<host::Placed>{};
}

void WindowInput::PointerDown(float x, float y) {
    keys_.PointerUsed();
    const host::Point p = transform_.ToLayout(x, y);
    // Overlays are asked from the topmost down. The first to take the press ends it here, so
    // neither the engine nor the scene below sees it.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->Press(p, clock_())) {
            press_.reset();
            return;
        }
    }
    engine_.SetPointerPressed(true);
    const engine::Scene* scene = engine_.scene();
    if (scene == nullptr) {
        return;
    }
    const std::vector<host::Placed> placed = Placement();
    // Button and drag target are both noted, since only later movement tells a click from a drag.
    // Ids are kept instead of node pointers, so nothing dangles if a node goes before the release.
    Press press;
    press.scene = scene;
    if (const platform::Node* b = host::ButtonAt(placed, p)) {
        press.button = b->id();
    }
    const auto hasScripts = [scene](const platform::Node& n) { return HasScripts(*scene, n); };
    if (const platform::Node* d = host::DragTargetAt(placed, p, hasScripts)) {
        press.dragTarget = d->id();
    }
    press.startX = press.lastX = x;
    press.startY = press.lastY = y;
    press_ = press;
}

void WindowInput::PointerMove(float x, float y) {
    if (!press_ || press_->scene != engine_.scene() || press_->dragTarget.empty()) {
        return;
    }
    Press& p = *press_;
    // The threshold applies only until the drag starts. From a press at (100, 200), a move to
    // (106, 208) is 10 pixels and ignored; (109, 212) is 15 and queues a drag of 9 and -12 marked
    // as the first. lastX and lastY had not moved, so that step carries the whole distance.
    if (!p.dragging && std::hypot(x - p.startX, y - p.startY) < kDragThreshold) {
        return;
    }
    // Drags carry screen pixels, as on the phone, with y turned to grow upward.
    engine_.Queue(engine::input::Drag{p.dragTarget, x - p.lastX, p.lastY - y, !p.dragging});
    p.dragging = true;
    p.lastX = x;
    p.lastY = y;
}

// A tap needs the release on the button the press began on. A press without a drag target never
// becomes a drag, so it may wander off and come back and still be a tap.
void WindowInput::PointerUp(float x, float y) {
    if (!press_) {
        return;
    }
    const Press p = *press_;
    press_.reset();
    // A press that became a drag, or began in another scene, is no click.
    if (p.dragging || p.button.empty() || p.scene != engine_.scene()) {
        return;
    }
    const platform::Node* b = host::ButtonAt(Placement(), transform_.ToLayout(x, y));
    if (b != nullptr && b->id() == p.button) {
        engine_.Queue(engine::input::Tap{p.button});
    }
}

void WindowInput::Wheel(float x, float y, float amount) {
    const engine::Scene* scene = engine_.scene();
    if (scene == nullptr) {
        return;
    }
    const auto hasScripts = [scene](const platform::Node& n) { return HasScripts(*scene, n); };
    if (const platform::Node* d =
            host::DragTargetAt(Placement(), transform_.ToLayout(x, y), hasScripts)) {
        // Wheel up moves the content as a drag up would.
        engine_.Queue(engine::input::Drag{d->id(), 0.0F, amount * kWheelStep, true});
    }
}

// With a scale of 2, a mouse position of (100, 50) becomes pixel (200, 100). An event not handled
// here still leaves frameWanted true.
EventResult WindowInput::Handle(const SDL_Event& e, PixelScale scale) {
    const auto pixels = [scale](Sint32 x, Sint32 y) {
        return std::pair{static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y};
    };
    EventResult r;
    switch (e.type) {
        case SDL_QUIT: r.quit = true; break;
        case SDL_WINDOWEVENT:
            r.resized = e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            r.redraw = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            r.drawingLost = true;
            r.redraw = true;
            break;
        case SDL_KEYDOWN: {
            // Repeats from a held key are dropped, so holding Escape goes back once.
            if (e.key.repeat != 0) {
                break;
            }
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                keys_.Back();
            } else if (key == SDLK_TAB) {
                // True, for forward, unless Shift is held.
                keys_.MoveFocus((e.key.keysym.mod & KMOD_SHIFT) == 0);
                r.redraw = true;
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
                r.redraw = keys_.PressFocused();
            } else if (key == SDLK_F12) {
                r.screenshot = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                const auto [x, y] = pixels(e.button.x, e.button.y);
                PointerDown(x, y);
            }
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) != 0U) {
                const auto [x, y] = pixels(e.motion.x, e.motion.y);
                PointerMove(x, y);
            } else {
                r.frameWanted = false;  // hovering changes nothing
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                const auto [x, y] = pixels(e.button.x, e.button.y);
                PointerUp(x, y);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Where the pointer was when the wheel turned.
            const auto [x, y] = pixels(e.wheel.mouseX, e.wheel.mouseY);
            // preciseY carries fractions of a notch, which smooth wheels and touchpads report.
            Wheel(x, y, e.wheel.preciseY);
            break;
        }
        default: break;
    }
    return r;
}

}  // namespace desktop
