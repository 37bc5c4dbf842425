#include "host/desktop/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "host/common/layout.h"
#include "host/desktop/canvas.h"

namespace desktop {

SdlSession::SdlSession() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "catalogue: cannot start SDL: %s\n", SDL_GetError());
        return;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "catalogue: cannot start the text renderer: %s\n", TTF_GetError());
        return;
    }
    IMG_Init(IMG_INIT_PNG);
    started_ = true;
}

SdlSession::~SdlSession() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

std::unique_ptr<Window> Window::Open(int width, int height, const std::filesystem::path& exeDir) {
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow("Catalogue", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window_ == nullptr) {
        std::fprintf(stderr, "catalogue: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    const host::WindowSize least = host::SmallestWindow();
    SDL_SetWindowMinimumSize(w->window_, least.width, least.height);
    if (!w->UseSurface()) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    }
    if (w->renderer_ == nullptr) {
        std::fprintf(stderr, "catalogue: cannot draw in the window: %s\n", SDL_GetError());
        return nullptr;
    }
    const FontFiles fonts = FindFonts(exeDir);
    if (fonts.faces[0].empty()) {
        std::fprintf(stderr, "catalogue: no fonts found beside the app or in the system\n");
    }
    w->text_ = std::make_unique<TextRenderer>(w->renderer_, fonts);
    return w;
}

bool Window::UseSurface() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver != nullptr && SDL_strcasecmp(driver, "software") != 0) {
        return false;
    }
    // The surface in the window system's own memory, updated part by part,
    // rather than a texture of a 3D renderer that an update uploads whole.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface);
    onSurface_ = renderer_ != nullptr;
    fresh_ = onSurface_;
    return onSurface_;
}

void Window::Fit(PictureCache& pictures) {
    if (onSurface_ && !fresh_) {
        // A resized window has a new surface; the renderer drew on the old
        // one, and its textures go with it.
        pictures.Attach(nullptr);
        text_->Attach(nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        renderer_ = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer_ == nullptr) {
            std::fprintf(stderr, "catalogue: cannot draw in the window: %s\n", SDL_GetError());
        }
        text_->Attach(renderer_);
    }
    fresh_ = false;
    pictures.Attach(renderer_);
    if (!onSurface_) {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        Keep(w, h);
    }
}

void Window::Keep(int width, int height) {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (kept_ != nullptr) {
        SDL_DestroyTexture(kept_);
        kept_ = nullptr;
    }
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              std::max(width, 1), std::max(height, 1));
    if (kept_ != nullptr && SDL_SetRenderTarget(renderer_, kept_) != 0) {
        SDL_DestroyTexture(kept_);
        kept_ = nullptr;
    }
    if (kept_ != nullptr) {
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    }
}

bool Window::Present(const PixelBox& box) {
    if (box.empty()) {
        return true;  // the window shows what it showed
    }
    if (onSurface_) {
        if (renderer_ == nullptr || SDL_RenderFlush(renderer_) != 0) {
            return false;
        }
        const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        return SDL_UpdateWindowSurfaceRects(window_, &r, 1) == 0;
    }
    if (kept_ == nullptr) {
        SDL_RenderPresent(renderer_);
        return true;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, kept_);
    return true;
}

Window::~Window() {
    text_.reset();
    if (kept_ != nullptr) {
        SDL_DestroyTexture(kept_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

}  // namespace desktop
