#include "host/desktop/caption.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene_loader.h"
#include "host/desktop/canvas.h"

namespace {

TEST(LayOutCaption, ScalesTheSizeAndWrapsAtTheBoxesWidth) {
    struct Case {
        float size;
        bool wrap;
        float box;
        float scale;
        int pixelSize;
        int wrapWidth;
    };
    const Case cases[] = {
        {40.0F, false, 300.0F, 1.0F, 40, 0},  {40.0F, true, 300.0F, 1.0F, 40, 300},
        {40.0F, true, 150.5F, 0.5F, 20, 150}, {41.0F, false, 300.0F, 0.5F, 21, 0},
        {0.2F, true, 0.4F, 1.0F, 1, 1},
    };
    for (const Case& c : cases) {
        const desktop::CaptionLayout l = desktop::LayOutCaption(c.size, c.wrap, c.box, c.scale);
        EXPECT_EQ(l.pixelSize, c.pixelSize) << c.size << " at " << c.scale;
        EXPECT_EQ(l.wrapWidth, c.wrapWidth) << c.box;
    }
}

// The app's fonts on a software renderer, as the window draws text.
class MeasureCaption : public testing::Test {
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
    // The caption "Install" at 40 units in a box of `w` x `h`, inside a
    // panel; measured as the node `id`.
    std::optional<desktop::CaptionSize> Measure(int w, int h, bool wrap, bool ownRect = true) {
        const std::string rect = "\"rect\": {\"x\": 0, \"y\": 0, \"w\": " + std::to_string(w) +
                                 ", \"h\": " + std::to_string(h) + "}";
        const std::string scene =
            std::string(R"({"nodes": [{"id": "panel", )") + (ownRect ? "" : rect + ", ") +
            R"("children": [{"id": "c", )" + (ownRect ? rect + ", " : "") +
            R"("label": {"text": "Install the add-on", "size": 40, "wrap": )" +
            (wrap ? "true" : "false") + "}}]}]}";
        scene_ = engine::LoadSceneText(scene, "caption.json", registry_);
        return desktop::MeasureCaption(*text_, *scene_->Find("c"));
    }
    // The text as the renderer draws it at its own size, on one line or
    // wrapped at `wrap` pixels.
    const desktop::TextRenderer::Texture& Drawn(int wrap = 0) {
        return *text_->Render("Install the add-on", 40, platform::TextAlign::Center, wrap);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<desktop::TextRenderer> text_;
    platform::ScriptRegistry registry_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace

// Measured at the size it is drawn at: a box as wide as the drawn line holds
// it, one unit narrower does not, whether the rect is its own or a parent's.
TEST_F(MeasureCaption, ALineFitsABoxExactlyAsWideAsItIsDrawn) {
    const int width = Drawn().width;
    const int height = Drawn().height;
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own rect" : "parent's rect");

        const auto exact = Measure(width, 10, false, own);
        const auto narrow = Measure(width - 1, 10, false, own);

        ASSERT_TRUE(exact && narrow);
        EXPECT_EQ(exact->width, width);
        EXPECT_EQ(exact->height, height);
        EXPECT_EQ(exact->boxWidth, static_cast<float>(width));
        EXPECT_TRUE(exact->fits);
        EXPECT_FALSE(narrow->fits);
    }
}

// Wrapped at the box's width, the text may be as tall as the box and one
// line's leading (its size), and no taller.
TEST_F(MeasureCaption, WrappedTextFitsTheBoxAndOneLinesLeading) {
    const int wrap = Drawn().width * 2 / 3;
    const int height = Drawn(wrap).height;
    ASSERT_GT(height, Drawn().height);  // two lines or more

    const auto exact = Measure(wrap, height - 40, true);
    const auto low = Measure(wrap, height - 41, true);

    ASSERT_TRUE(exact && low);
    EXPECT_EQ(exact->height, height);
    EXPECT_TRUE(exact->fits);
    EXPECT_FALSE(low->fits);
}

TEST_F(MeasureCaption, ANodeWithoutCaptionHasNoMeasure) {
    scene_ = engine::LoadSceneText(
        R"({"nodes": [{"id": "a"}, {"id": "b", "label": {"text": ""}}]})", "none.json", registry_);

    EXPECT_FALSE(desktop::MeasureCaption(*text_, *scene_->Find("a")));
    EXPECT_FALSE(desktop::MeasureCaption(*text_, *scene_->Find("b")));
}

// The window draws a caption as wide as it is measured: its ink is the
// measured width and the pixel on each side a renderer may touch.
TEST_F(MeasureCaption, TheWindowDrawsACaptionAtItsMeasuredSize) {
    desktop::PictureCache pictures(CATALOGUE_BUILD_DIR, [](const std::string&) {});
    desktop::Canvas canvas(renderer_, host::LayoutTransform(1080, 1920), *text_, pictures);
    const auto measured = Measure(1000, 200, false);
    ASSERT_TRUE(measured);
    const platform::Node& node = *scene_->Find("c");

    const desktop::PixelBox ink = canvas.InkOf(node, host::Box{0.0F, 0.0F, 1000.0F, 200.0F}).ink;

    EXPECT_EQ(ink.x1 - ink.x0, measured->width + 2);
    EXPECT_EQ(ink.y1 - ink.y0, measured->height + 2);
}
