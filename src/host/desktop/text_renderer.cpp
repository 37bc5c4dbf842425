#include "host/desktop/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/path_text.h"

namespace desktop {
namespace {

std::string ScriptOf(const TextRun& run) {
    if (const std::string_view own = platform::kTypefaces[run.face].script; !own.empty()) {
        return std::string(own);
    }
    for (std::size_t i = 0; i + 1 < run.text.size(); ++i) {
        const auto c = static_cast<unsigned char>(run.text[i]);
        // U+0400..U+04FF are encoded with lead bytes 0xD0..0xD3.
        if (c >= 0xD0 && c <= 0xD3) {
            return "Cyrl";
        }
    }
    return "Latn";
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

FontFiles FindFonts(const std::filesystem::path& exeDir) {
    const std::filesystem::path system = "/usr/share/fonts/truetype/noto";
    FontFiles f;
    for (const auto& dir : {exeDir / "fonts", system}) {
        for (std::size_t i = 0; i < platform::kTypefaces.size(); ++i) {
            const std::filesystem::path file = dir / platform::kTypefaces[i].file;
            std::error_code ec;
            if (f.faces[i].empty() && std::filesystem::exists(file, ec)) {
                f.faces[i] = file;
            }
        }
    }
    return f;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), files_(std::move(fonts)) {
    ready_ = (TTF_WasInit() != 0 || TTF_Init() == 0) && !files_.faces[0].empty();
    for (auto& path : files_.faces) {
        if (path.empty()) {
            path = files_.faces[0];
        }
    }
    covers_ = [this](FontFace face, char32_t c) { return Provides(face, c); };
}

bool TextRenderer::Provides(FontFace face, char32_t c) {
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 32U) | c;
    if (auto it = provided_.find(key); it != provided_.end()) {
        return it->second;
    }
    // Coverage does not depend on the size; any open size answers.
    TTF_Font* font = Font(face, 32);
    const bool has = font != nullptr && TTF_GlyphIsProvided32(font, c) != 0;
    provided_.emplace(key, has);
    return has;
}

std::vector<char32_t> TextRenderer::MissingGlyphs(std::string_view text) {
    std::vector<char32_t> missing;
    for (const std::string& line : SplitLines(text)) {
        for (const char32_t c : desktop::MissingGlyphs(line, covers_)) {
            missing.push_back(c);
        }
    }
    return missing;
}

TextRenderer::~TextRenderer() {
    for (auto& [key, e] : cache_) {
        SDL_DestroyTexture(e.texture.texture);
    }
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

TTF_Font* TextRenderer::Font(FontFace face, int pixelSize) {
    const auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const auto& path = files_.faces[face];
    const std::string file = platform::Utf8Path(path);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        std::fprintf(stderr, "catalogue: font %s: %s\n", file.c_str(), TTF_GetError());
    }
    fonts_[key] = font;
    return font;
}

void TextRenderer::Prepare(TTF_Font* font, const TextRun& run) {
    TTF_SetFontDirection(font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptOf(run).c_str());
}

int TextRenderer::MeasureLine(std::string_view line, int pixelSize, BaseDirection base) {
    int total = 0;
    for (const TextRun& run : SplitRuns(line, base, covers_)) {
        TTF_Font* font = Font(run.face, pixelSize);
        if (font == nullptr) {
            continue;
        }
        Prepare(font, run);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0) {
            total += w;
        }
    }
    return total;
}

SDL_Surface* TextRenderer::RenderLine(std::string_view line, int pixelSize, BaseDirection base) {
    TTF_Font* latin = Font(0, pixelSize);
    if (latin == nullptr) {
        return nullptr;
    }
    std::vector<std::pair<SurfacePtr, int>> pieces;  // surface, ascent of its font
    int width = 0;
    int ascent = TTF_FontAscent(latin);
    int descent = TTF_FontHeight(latin) - TTF_FontAscent(latin);
    const SDL_Color white{255, 255, 255, 255};
    for (const TextRun& run : SplitRuns(line, base, covers_)) {
        TTF_Font* font = Font(run.face, pixelSize);
        if (font == nullptr) {
            continue;
        }
        Prepare(font, run);
        SurfacePtr s(TTF_RenderUTF8_Blended(font, run.text.c_str(), white));
        if (!s) {
            continue;
        }
        width += s->w;
        ascent = std::max(ascent, TTF_FontAscent(font));
        descent = std::max(descent, TTF_FontHeight(font) - TTF_FontAscent(font));
        pieces.emplace_back(std::move(s), TTF_FontAscent(font));
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), ascent + descent, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    int x = 0;
    for (auto& [s, fontAscent] : pieces) {
        // Runs sit on one baseline; copied, not blended, so the edges keep
        // their own alpha.
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, ascent - fontAscent, s->w, s->h};
        SDL_BlitSurface(s.get(), nullptr, out, &dst);
        x += s->w;
    }
    return out;
}

const TextRenderer::Texture* TextRenderer::Render(std::string_view text, int pixelSize,
                                                  platform::TextAlign align, int wrapWidth) {
    if (!ready_ || text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    Key key{std::string(text), pixelSize, static_cast<int>(align), wrapWidth};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.used = true;
        return it->second.texture.texture != nullptr ? &it->second.texture : nullptr;
    }
    const BaseDirection base = ParagraphDirection(text);
    const std::vector<std::string> lines =
        wrapWidth > 0 ? WrapLines(text, static_cast<float>(wrapWidth),
                                  [&](std::string_view l) {
                                      return static_cast<float>(MeasureLine(l, pixelSize, base));
                                  })
                      : SplitLines(text);
    std::vector<SurfacePtr> rendered;
    int width = 0;
    TTF_Font* latin = Font(0, pixelSize);
    int skip = latin != nullptr ? TTF_FontLineSkip(latin) : pixelSize;
    for (const auto& line : lines) {
        rendered.emplace_back(RenderLine(line, pixelSize, base));
        if (rendered.back()) {
            width = std::max(width, rendered.back()->w);
            // Lines are copied, not blended: a line taller than the skip (the
            // right-to-left font's marks) would have its edge wiped by the next one.
            skip = std::max(skip, rendered.back()->h);
        }
    }
    Entry entry;
    entry.used = true;
    const int height = skip * static_cast<int>(lines.size());
    // Kept in the other byte order from the canvas (ARGB8888): SDL blends a
    // same-order picture with code of its own per processor, whose rounding
    // differs (x86-64's MMX path by a level or two at a glyph's edge from the
    // plain code ARM runs); another order takes the plain code everywhere, so
    // text comes out the same to the byte on every processor.
    SurfacePtr all(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                  SDL_PIXELFORMAT_ABGR8888));
    if (all) {
        SDL_FillRect(all.get(), nullptr, 0);
        int y = 0;
        for (auto& s : rendered) {
            if (s) {
                int x = 0;
                if (align == platform::TextAlign::Center) {
                    x = (width - s->w) / 2;
                } else if (align == platform::TextAlign::Right) {
                    x = width - s->w;
                }
                SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, y + (skip - s->h) / 2, s->w, s->h};
                SDL_BlitSurface(s.get(), nullptr, all.get(), &dst);
            }
            y += skip;
        }
        entry.texture.texture = SDL_CreateTextureFromSurface(renderer_, all.get());
        if (entry.texture.texture != nullptr) {
            SDL_SetTextureBlendMode(entry.texture.texture, SDL_BLENDMODE_BLEND);
            entry.texture.width = all->w;
            entry.texture.height = all->h;
        }
    }
    auto [it, inserted] = cache_.emplace(std::move(key), entry);
    return it->second.texture.texture != nullptr ? &it->second.texture : nullptr;
}

void TextRenderer::Attach(SDL_Renderer* renderer) {
    for (auto& [key, e] : cache_) {
        SDL_DestroyTexture(e.texture.texture);
    }
    cache_.clear();
    renderer_ = renderer;
}

void TextRenderer::Trim() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture.texture);
            it = cache_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace desktop
