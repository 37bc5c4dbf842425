#pragma once

#include <filesystem>
#include <memory>

#include "host/desktop/sdl_types.h"
#include "host/desktop/text_renderer.h"

namespace desktop {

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

    // Drawing goes to a texture of `width` x `height` pixels that keeps what
    // was drawn, copied to the window at each Present: the window's own
    // buffer is undefined after a present. False when the renderer cannot;
    // drawing then goes to the window's buffer, redrawn whole each time.
    bool Keep(int width, int height);
    bool keeps() const { return kept_ != nullptr; }
    void Present();

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* kept_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
};

}  // namespace desktop
