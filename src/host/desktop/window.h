#pragma once

#include <filesystem>
#include <memory>

#include "host/desktop/pixel_box.h"
#include "host/desktop/sdl_types.h"
#include "host/desktop/text_renderer.h"

namespace desktop {

class PictureCache;

// SDL with its text and picture libraries, started for the life of this
// object (a reason is printed when they cannot be).
class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool started() const { return started_; }

private:
    bool started_ = false;
};

// The app's window with its renderer and the text renderer on its fonts,
// taken down in reverse order.
//
// Drawing goes straight onto the window's own surface with SDL's software
// renderer: the surface keeps what was drawn, and a present sends only the
// part redrawn to the screen. When that cannot be had (SDL_RENDER_DRIVER
// names another renderer, or the window has no surface), drawing goes to a
// texture that keeps it, copied whole to the window at each present, as the
// window's buffer is undefined after a present.
class Window {
public:
    // A window of `width` by `height` points; null, with the reason printed,
    // when it cannot be opened. Fonts are looked for beside the app first.
    static std::unique_ptr<Window> Open(int width, int height, const std::filesystem::path& exeDir);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    TextRenderer& text() { return *text_; }

    // Fits the drawing to the window's size in pixels, once it is open and
    // after each resize; what was drawn is gone. A new surface needs a new
    // renderer, so the texts' and `pictures`' textures are made again for it.
    void Fit(PictureCache& pictures);
    // What was drawn stays from one present to the next; false: redraw all.
    bool keeps() const { return onSurface_ || kept_ != nullptr; }
    // Shows what was drawn inside `box` (the rest is shown as it was); false
    // when the window's surface was lost and nothing could be shown: Fit
    // again and redraw.
    bool Present(const PixelBox& box);

private:
    Window() = default;
    bool UseSurface();
    void Keep(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool onSurface_ = false;
    bool fresh_ = false;  // the renderer was made for the surface as it is
    SDL_Texture* kept_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
};

}  // namespace desktop
