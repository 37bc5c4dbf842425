// Any bytes as a picture file the desktop host is to draw: the picture cache
// refuses it with one error line or makes a texture no larger than the host's
// limit, and never crashes or decodes past that limit.
#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "contentrules/picture_limits.h"
#include "host/desktop/canvas.h"

namespace {

struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        folder = std::filesystem::temp_directory_path() /
                 ("catalogue-picture-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target target;
    {
        std::ofstream out(target.folder / "p.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int errors = 0;
    desktop::PictureCache cache(target.folder, [&](const std::string&) { ++errors; });
    cache.Attach(target.renderer);
    const auto picture = cache.Get("p.png");
    if ((picture.texture == nullptr) != (errors == 1)) {
        __builtin_trap();
    }
    if (picture.texture != nullptr) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(picture.texture, nullptr, nullptr, &w, &h);
        const auto limit = contentrules::LimitOf(contentrules::kDrawnByHost);
        if (w > limit.width || h > limit.height) {
            __builtin_trap();
        }
    }
    cache.Attach(nullptr);
    return 0;
}
