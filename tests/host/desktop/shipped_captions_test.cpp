#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "host/desktop/caption.h"
#include "host/desktop/text_renderer.h"
#include "host/standins/phrases.h"
#include "platform/path_text.h"
#include "support/app_host.h"

namespace {

using platform::SystemLanguage;

// The app's fonts on a software renderer, as the window draws text.
class ShippedCaptions : public testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        text_ = std::make_unique<desktop::TextRenderer>(renderer_,
                                                        desktop::FindFonts(CATALOGUE_BUILD_DIR));
        ASSERT_TRUE(text_->ready());
    }
    void TearDown() override {
        text_.reset();
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
        }
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<desktop::TextRenderer> text_;
};

// Every caption of the shipped scenes, built in each display language, drawn
// with the app's fonts at one pixel a layout unit: a line must fit its box's
// width, and wrapped text its height. (A line's own height is the font's: the
// Arabic face's is far taller than its letters, and a line is not cut.)
TEST_F(ShippedCaptions, FitTheirBoxesInEveryLanguage) {
    {
        desktop::TextRenderer& text = *text_;
        const platform::ScriptRegistry& registry = testsupport::AppRegistry();
        std::vector<std::string> overflowing;
        int measured = 0;
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const SystemLanguage language = row.system;
            for (const auto& entry : std::filesystem::directory_iterator(
                     std::filesystem::path(CATALOGUE_CONTENT) / "scenes")) {
                const auto scene =
                    engine::LoadSceneFile(platform::Utf8Path(entry.path()), registry, language);
                for (const platform::Node* n : scene->NodesInOrder()) {
                    if (!n->label || n->label->text.empty()) {
                        continue;
                    }
                    const std::optional<desktop::CaptionSize> m = desktop::MeasureCaption(text, *n);
                    ASSERT_TRUE(m) << n->id();
                    ++measured;
                    if (!m->fits) {
                        overflowing.push_back(
                            std::string(engine::CodeOf(language)) + " " +
                            entry.path().filename().string() + " " + n->id() + ": \"" +
                            n->label->text + "\" is " + std::to_string(m->width) + " x " +
                            std::to_string(m->height) + " in " + std::to_string(int(m->boxWidth)) +
                            " x " + std::to_string(int(m->boxHeight)));
                    }
                }
                text.Trim();
            }
        }

        EXPECT_GT(measured, 300);
        std::string all;
        for (const auto& o : overflowing) {
            all += o + "\n";
        }
        EXPECT_TRUE(overflowing.empty()) << all;
    }
}

// Every caption of the shipped scenes and every text of the stand-ins and
// the host's notices (with an address and a folder in their blanks), in each
// display language: each character is drawn by a font that has it, so no box
// stands in for a letter (the Arabic face lacks "/", the Latin one Arabic).
TEST_F(ShippedCaptions, NoCharacterLacksItsGlyphInAnyLanguage) {
    {
        desktop::TextRenderer& text = *text_;
        std::vector<std::string> missing;
        int checked = 0;
        const auto check = [&](SystemLanguage language, const std::string& where,
                               const std::string& shown) {
            ++checked;
            for (const char32_t c : text.MissingGlyphs(shown)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                missing.push_back(std::string(engine::CodeOf(language)) + " " + where + ": " +
                                  code + " in \"" + shown + "\"");
            }
        };
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const SystemLanguage language = row.system;
            for (const auto& entry : std::filesystem::directory_iterator(
                     std::filesystem::path(CATALOGUE_CONTENT) / "scenes")) {
                const auto scene = engine::LoadSceneFile(platform::Utf8Path(entry.path()),
                                                         testsupport::AppRegistry(), language);
                for (const platform::Node* n : scene->NodesInOrder()) {
                    if (n->label && !n->label->text.empty()) {
                        check(language, entry.path().filename().string() + " " + n->id(),
                              n->label->text);
                    }
                }
            }
            for (const std::string_view phrase : standins::EveryPhrase(language)) {
                check(language, "phrase",
                      standins::Fill(phrase, {"/home/someone/.local/share/org.example/a-b.mcpack",
                                              "https://example.org/privacy-policy.html?x=1"}));
            }
        }

        EXPECT_GT(checked, 500);
        std::string all;
        for (const auto& m : missing) {
            all += m + "\n";
        }
        EXPECT_TRUE(missing.empty()) << all;
    }
}

}  // namespace
