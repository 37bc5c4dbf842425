#include "app/desktop/caption_fit.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "host/desktop/caption.h"
#include "host/desktop/text_renderer.h"
#include "platform/languages.h"

CaptionFit MeasureCaptions(const SceneFiles& scenes, const std::filesystem::path& exeDir) {
    CaptionFit fit;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return fit;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return fit;
    }
    {
        desktop::TextRenderer text(renderer, desktop::FindFonts(exeDir));
        fit.ready = text.ready();
        // In the order of their names, as the findings have always come.
        std::vector<const SceneFile*> byName;
        for (const SceneFile& f : scenes) {
            if (f.scene) {
                byName.push_back(&f);
            }
        }
        std::sort(byName.begin(), byName.end(),
                  [](const SceneFile* a, const SceneFile* b) { return a->file < b->file; });
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const platform::SystemLanguage language = row.system;
            if (!fit.ready) {
                break;
            }
            for (const SceneFile* f : byName) {
                const std::string& file = f->file;
                const std::unique_ptr<engine::Scene> scene = f->scene->Build(language);
                for (const platform::Node* n : scene->NodesInOrder()) {
                    const std::optional<desktop::CaptionSize> m = desktop::MeasureCaption(text, *n);
                    if (!m) {
                        continue;
                    }
                    ++fit.measured;
                    if (!m->fits) {
                        fit.overflowing.push_back(
                            file + ": " + n->id() + ": " + std::string(platform::Name(language)) +
                            " caption \"" + n->label->text + "\" is " + std::to_string(m->width) +
                            " x " + std::to_string(m->height) + " units, its box " +
                            std::to_string(static_cast<int>(m->boxWidth)) + " x " +
                            std::to_string(static_cast<int>(m->boxHeight)));
                    }
                }
                text.Trim();
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return fit;
}
