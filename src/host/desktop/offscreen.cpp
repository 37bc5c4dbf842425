#include "host/desktop/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "host/desktop/png_file.h"

namespace desktop {

OffscreenRenderer::OffscreenRenderer(std::filesystem::path packaged, FontFiles fonts,
                                     std::function<void(const std::string&)> reportError)
    : packaged_(std::move(packaged)),
      fonts_(std::move(fonts)),
      reportError_(std::move(reportError)) {
    if (TTF_WasInit() == 0) {
        TTF_Init();
    }
    IMG_Init(IMG_INIT_PNG);
}

OffscreenRenderer::~OffscreenRenderer() {
    Reset();
}

void OffscreenRenderer::Reset() {
    // Textures belong to the renderer: they go first.
    pictures_.reset();
    text_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

bool OffscreenRenderer::Render(const std::vector<platform::Node*>& roots, int width, int height,
                               const std::function<void(Canvas&)>& over) {
    if (surface_ == nullptr || surface_->w != width || surface_->h != height) {
        Reset();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) {
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            Reset();
            return false;
        }
        text_ = std::make_unique<TextRenderer>(renderer_, fonts_);
        pictures_ = std::make_unique<PictureCache>(packaged_, reportError_);
        pictures_->Attach(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Canvas canvas(renderer_, host::LayoutTransform(width, height), *text_, *pictures_);
    texts_.clear();
    canvas.RecordTexts(&texts_);
    DrawScene(canvas, roots);
    if (over) {
        over(canvas);
    }
    SDL_RenderPresent(renderer_);
    text_->Trim();
    return true;
}

std::optional<std::string> OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
    if (surface_ == nullptr) {
        return std::string("nothing rendered yet");
    }
    return WritePng(file, ArgbPixels{surface_->pixels, surface_->w, surface_->h, surface_->pitch});
}

std::optional<std::string> OffscreenRenderer::SavePng(const std::filesystem::path& file,
                                                      PngWriter& writer) const {
    if (surface_ == nullptr) {
        return std::string("nothing rendered yet");
    }
    writer.Write(file, ArgbPixels{surface_->pixels, surface_->w, surface_->h, surface_->pitch});
    return std::nullopt;
}

std::optional<platform::Color> OffscreenRenderer::PixelAt(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return std::nullopt;
    }
    const auto* row = static_cast<const Uint8*>(surface_->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 v = 0;
    SDL_memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof v);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return platform::Color{static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F,
                           static_cast<float>(b) / 255.0F, static_cast<float>(a) / 255.0F};
}

std::size_t OffscreenRenderer::DistinctColours(std::size_t enough) const {
    if (surface_ == nullptr) {
        return 0;
    }
    std::unordered_set<Uint32> seen;
    seen.reserve(std::min<std::size_t>(enough, 4096));
    for (int y = 0; y < surface_->h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        Uint32 last = 0;
        for (int x = 0; x < surface_->w; ++x) {
            Uint32 v = 0;
            std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof v);
            // Pictures are mostly runs of one colour: only a change can be new.
            if (x > 0 && v == last) {
                continue;
            }
            last = v;
            if (seen.insert(v).second && seen.size() >= enough) {
                return seen.size();
            }
        }
    }
    return seen.size();
}

bool IsPlainShotName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 200) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace desktop
