#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/common/layout.h"
#include "host/desktop/pixel_box.h"
#include "host/desktop/sdl_types.h"
#include "host/desktop/text_renderer.h"
#include "host/standins/overlay_canvas.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/node.h"

namespace desktop {

// Pictures from the packaged-files folder, loaded once each with SDL_image.
class PictureCache {
public:
    PictureCache(std::filesystem::path folder, std::function<void(const std::string&)> reportError);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Decodes pictures on other threads, such as while the window opens.
    void Preload(const std::vector<std::string>& names);
    // The renderer the textures are made for; before the first Get. The
    // textures made for another are dropped (the pictures decode again):
    // attach null before that renderer is destroyed.
    void Attach(SDL_Renderer* renderer);

    struct Picture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque: drawn without blending
    };
    // A null texture when the picture cannot be read; that is reported once.
    Picture Get(const std::string& name);
    // The picture scaled to `width` x `height` pixels, made once and kept
    // while drawings use it (see Trim); a null texture when it cannot be.
    Picture Scaled(const std::string& name, int width, int height, bool flipped = false);
    // Drops the scaled pictures no drawing has asked for since the last few calls.
    void Trim();

    struct Decoded {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error;
    };

private:
    void DropTextures();

    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path folder_;
    std::function<void(const std::string&)> reportError_;
    std::unordered_map<std::string, Picture> textures_;
    std::unordered_map<std::string, std::future<Decoded>> pending_;
    struct ScaledEntry {
        Picture picture;
        int idle = 0;  // Trim calls since it was last asked for
    };
    std::unordered_map<std::string, ScaledEntry> scaled_;
};

// The sprites and textures of the nodes shown under `roots`.
std::vector<std::string> PicturesOf(const std::vector<platform::Node*>& roots);

// A text as it was drawn: its box in layout units and the text itself, and
// for the desktop's own texts the English they were said from.
struct DrawnText {
    host::Box box;
    std::string text;
    std::string english;
};

// Draws in layout units onto a renderer: boxes, pictures and text. Both the
// scene and the stand-in services' overlays draw through it.
class Canvas final : public standins::OverlayCanvas {
public:
    Canvas(SDL_Renderer* renderer, const host::LayoutTransform& transform, TextRenderer& text,
           PictureCache& pictures)
        : renderer_(renderer), transform_(transform), text_(text), pictures_(pictures) {}

    const host::LayoutTransform& transform() const override { return transform_; }
    SDL_Renderer* renderer() const { return renderer_; }

    void Fill(const host::Box& box, const platform::Color& color) override;
    void Outline(const host::Box& box, const platform::Color& color, float thickness) override;
    // The picture tinted by `color` (alpha included), showing the fraction
    // `fill` of it from the left (from the right: `fromRight`), drawn flipped
    // left to right when `mirrored`. An empty name draws a plain box.
    void Picture(const host::Box& box, const std::string& name, const platform::Color& color,
                 float fill, bool fromRight = false, bool mirrored = false);
    // Text at `size` layout units, centred vertically in the box and aligned
    // across it; wrapped at the box's width when `wrap` is set.
    void Text(const host::Box& box, std::string_view text, float size, const platform::Color& color,
              platform::TextAlign align, bool wrap) override;

    void Say(const host::Box& box, std::string_view english, float size,
             const platform::Color& color, platform::TextAlign align, bool wrap,
             std::initializer_list<std::string_view> args = {}) override;
    // The display language the desktop's own texts are said in.
    void SetLanguage(platform::SystemLanguage language) { language_ = language; }
    platform::SystemLanguage language() const override { return language_; }

    // Draws one scene node's parts.
    void Node(const platform::Node& node, const host::Box& box);

    // Pictures scaled once to their size on screen and copied pixel for
    // pixel at whole pixels, so that a redraw clipped to part of the screen
    // gives that part the very pixels a whole redraw does (a scaled copy is
    // sampled differently once clipped).
    void SetPixelExact(bool exact) { exact_ = exact; }
    // From now on only the pixels inside `box` change; null: any.
    void Clip(const PixelBox* box);
    // Every pixel drawn from now on is added to `into` (null: none).
    void RecordInk(PixelBox* into) { ink_ = into; }
    struct NodeInk {
        PixelBox ink;     // every pixel Node may change
        PixelBox opaque;  // the pixels it sets whatever lies below them
    };
    // What Node(node, box) would draw, without drawing.
    NodeInk InkOf(const platform::Node& node, const host::Box& box);

    // Every text drawn from now on is added to `into` (null: none), so that a
    // scenario can find a caption where a person sees it.
    void RecordTexts(std::vector<DrawnText>* into) { texts_ = into; }

private:
    // How a picture and a text are drawn (canvas.cpp).
    struct PicturePlan;
    struct TextPlan;
    bool Plan(const host::Box& box, const std::string& name, const platform::Color& color,
              float fill, bool fromRight, bool mirrored, PicturePlan& plan);
    bool Plan(const host::Box& box, std::string_view text, float size, const platform::Color& color,
              platform::TextAlign align, bool wrap, TextPlan& plan);
    void AddInk(const PixelBox& box) {
        if (ink_ != nullptr) {
            *ink_ = ink_->Union(box);
        }
    }

    SDL_Renderer* renderer_;
    host::LayoutTransform transform_;
    TextRenderer& text_;
    PictureCache& pictures_;
    std::vector<DrawnText>* texts_ = nullptr;
    platform::SystemLanguage language_ = platform::SystemLanguage::English;
    std::string english_;  // of the text being said, for the record
    std::string shown_;    // and that text as a person reads it
    bool exact_ = false;
    PixelBox* ink_ = nullptr;
};

// Draws every shown node of a scene, parents before children.
void DrawScene(Canvas& canvas, const std::vector<platform::Node*>& roots);

}  // namespace desktop
