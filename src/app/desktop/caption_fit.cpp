#include "app/desktop/caption_fit.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/scene_loader.h"
#include "host/desktop/caption.h"
#include "host/desktop/text_renderer.h"
#include "platform/languages.h"

CaptionFit MeasureCaptions(const std::filesystem::path& content,
                           const platform::ScriptRegistry& registry,
                           const std::filesystem::path& exeDir) {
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
        std::vector<std::filesystem::path> scenes;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(content / "scenes", ec)) {
            if (entry.path().extension() == ".json") {
                scenes.push_back(entry.path());
            }
        }
        std::sort(scenes.begin(), scenes.end());
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const platform::SystemLanguage language = row.system;
            if (!fit.ready) {
                break;
            }
            for (const auto& file : scenes) {
                std::unique_ptr<engine::Scene> scene;
                try {
                    scene = engine::LoadSceneFile(file.string(), registry, language);
                } catch (const std::exception&) {
                    continue;  // the scene check reports it
                }
                if (!scene) {
                    continue;
                }
                for (const platform::Node* n : scene->NodesInOrder()) {
                    const std::optional<desktop::CaptionSize> m = desktop::MeasureCaption(text, *n);
                    if (!m) {
                        continue;
                    }
                    ++fit.measured;
                    if (!m->fits) {
                        fit.overflowing.push_back(
                            file.string() + ": " + n->id() + ": " +
                            std::string(platform::Name(language)) + " caption \"" + n->label->text +
                            "\" is " + std::to_string(m->width) + " x " +
                            std::to_string(m->height) + " units, its box " +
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
