#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/canvas.h"
#include "host/desktop/png_writer.h"
#include "host/desktop/sdl_types.h"
#include "host/desktop/text_renderer.h"

namespace desktop {

// The desktop renderer drawing into a software surface instead of a window:
// headless runs and screenshots use it.
class OffscreenRenderer {
public:
    OffscreenRenderer(std::filesystem::path packaged, FontFiles fonts,
                      std::function<void(const std::string&)> reportError);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the scene into a surface of `width` x `height` pixels, then
    // whatever `over` draws on top (the stand-in services' overlays); false
    // when SDL could not make one.
    bool Render(const std::vector<platform::Node*>& roots, int width, int height,
                const std::function<void(Canvas&)>& over = {});
    // The texts of the last rendered frame, in drawing order.
    const std::vector<DrawnText>& texts() const { return texts_; }
    // The number of distinct colours in the last rendered frame (0 before
    // any); the count stops once it reaches `enough`.
    std::size_t DistinctColours(std::size_t enough = std::numeric_limits<std::size_t>::max()) const;
    // The last rendered frame as a PNG file.
    std::optional<std::string> SavePng(const std::filesystem::path& file) const;
    // The same, queued on `writer`'s threads; fails here only when nothing
    // was rendered.
    std::optional<std::string> SavePng(const std::filesystem::path& file, PngWriter& writer) const;
    // A pixel of the last rendered frame; nothing outside it.
    std::optional<platform::Color> PixelAt(int x, int y) const;

private:
    void Reset();

    std::filesystem::path packaged_;
    FontFiles fonts_;
    std::function<void(const std::string&)> reportError_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<PictureCache> pictures_;
    std::vector<DrawnText> texts_;
};

// A file name for a screenshot: letters, digits, '.', '-' and '_', not
// starting with a dot, so that a scenario cannot write outside its folder.
bool IsPlainShotName(std::string_view name);

}  // namespace desktop
