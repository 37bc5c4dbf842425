#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/desktop/sdl_types.h"
#include "host/desktop/text_runs.h"
#include "platform/languages.h"
#include "platform/node.h"

namespace desktop {

// The packaged fonts, one per typeface of the language table (an empty path
// where it was not found).
struct FontFiles {
    std::array<std::filesystem::path, platform::kTypefaces.size()> faces;
};

// Looks for the fonts beside the app (<exe dir>/fonts), then in the system's
// font folder.
FontFiles FindFonts(const std::filesystem::path& exeDir);

// Shapes and draws text: each line split into bidirectional runs, each run in
// the font that covers it, a right-to-left run set so with its script so the
// letters join. Drawn white; the caller tints the texture.
class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, FontFiles fonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ready() const { return ready_; }
    // Draws with `renderer` from now on; the textures of the one before are
    // dropped (null: none is drawn with until the next Attach).
    void Attach(SDL_Renderer* renderer);

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    // A texture of `text` at `pixelSize`, lines aligned with `align` inside
    // the texture; wrapped at `wrapWidth` pixels when it is above zero. Kept
    // until Trim drops it.
    const Texture* Render(std::string_view text, int pixelSize, platform::TextAlign align,
                          int wrapWidth);
    // Width in pixels of one line.
    int MeasureLine(std::string_view line, int pixelSize, BaseDirection base);
    // Drops textures not used since the last Trim.
    void Trim();
    // The characters of `text` that no font draws: a box would stand for each.
    std::vector<char32_t> MissingGlyphs(std::string_view text);

private:
    TTF_Font* Font(FontFace face, int pixelSize);
    // Whether the font of `face` has a glyph for `c`.
    bool Provides(FontFace face, char32_t c);
    Covers covers_;
    void Prepare(TTF_Font* font, const TextRun& run);
    SDL_Surface* RenderLine(std::string_view line, int pixelSize, BaseDirection base);

    struct Entry {
        Texture texture;
        bool used = false;
    };
    using Key = std::tuple<std::string, int, int, int>;

    SDL_Renderer* renderer_;
    FontFiles files_;
    bool ready_ = false;
    std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;
    std::map<Key, Entry> cache_;
    std::unordered_map<std::uint64_t, bool> provided_;
};

}  // namespace desktop
