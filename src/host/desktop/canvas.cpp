#include "host/desktop/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "contentrules/picture_limits.h"
#include "host/desktop/caption.h"
#include "host/standins/phrases.h"
#include "platform/path_text.h"

namespace desktop {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
}

SDL_FRect ToSdl(const host::PixelRect& r) {
    return SDL_FRect{r.x, r.y, r.w, r.h};
}

int Floor(float v) {
    return static_cast<int>(std::floor(v));
}

int Ceil(float v) {
    return static_cast<int>(std::ceil(v));
}

// The pixels a drawing at `r` may touch: a pixel more on every side, as a
// renderer may round the edges either way.
PixelBox Around(const SDL_FRect& r) {
    return PixelBox{Floor(r.x) - 1, Floor(r.y) - 1, Ceil(r.x + r.w) + 1, Ceil(r.y + r.h) + 1};
}

// The pixels a drawing at `r` surely covers.
PixelBox Inside(const SDL_FRect& r) {
    return PixelBox{Ceil(r.x) + 1, Ceil(r.y) + 1, Floor(r.x + r.w) - 1, Floor(r.y + r.h) - 1};
}

}  // namespace

// How a picture is drawn: what of which texture goes where.
struct Canvas::PicturePlan {
    SDL_Texture* texture = nullptr;  // null: a plain box
    bool opaque = false;             // the texture has no transparent pixel
    SDL_Rect src{};
    SDL_FRect dst{};
    bool flip = false;  // copied flipped left to right
    host::Box shown;    // the part of the box it shows
    NodeInk ink;
};

struct Canvas::TextPlan {
    const TextRenderer::Texture* texture = nullptr;
    SDL_FRect dst{};
};

PictureCache::PictureCache(std::filesystem::path folder,
                           std::function<void(const std::string&)> reportError)
    : folder_(std::move(folder)), reportError_(std::move(reportError)) {}

PictureCache::~PictureCache() {
    for (auto& [name, f] : pending_) {
        Decoded d = f.get();
        if (d.surface != nullptr) {
            SDL_FreeSurface(d.surface);
        }
    }
    DropTextures();
}

void PictureCache::DropTextures() {
    for (auto& [name, p] : textures_) {
        if (p.texture != nullptr) {
            SDL_DestroyTexture(p.texture);
        }
    }
    for (auto& [key, e] : scaled_) {
        if (e.picture.texture != nullptr) {
            SDL_DestroyTexture(e.picture.texture);
        }
    }
    textures_.clear();
    scaled_.clear();
}

void PictureCache::Attach(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        DropTextures();
        renderer_ = renderer;
    }
}

namespace {

bool Opaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && s->format->palette == nullptr) {
        return true;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        return false;
    }
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24U) != 0xFFU) {
                opaque = false;
                break;
            }
        }
    }
    SDL_FreeSurface(argb);
    return opaque;
}

// Runs on any thread: SDL_image decodes into a surface, and SDL keeps its
// error text per thread. The header is read first: a small file may declare
// a picture that would take gigabytes to decode.
PictureCache::Decoded Decode(const std::filesystem::path& path) {
    PictureCache::Decoded d;
    std::vector<std::uint8_t> bytes;
    if (auto fault = contentrules::ReadPictureFile(path, contentrules::kDrawnByHost, bytes)) {
        d.error = *fault;
        return d;
    }
    // From the bytes checked: SDL_image reads on past a short file, so a PNG
    // chunk longer than the file would keep it decoding garbage.
    d.surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (d.surface == nullptr) {
        d.error = IMG_GetError();
    } else {
        d.opaque = Opaque(d.surface);
    }
    return d;
}

void Collect(const platform::Node& n, std::vector<std::string>& out) {
    if (!n.activeSelf()) {
        return;
    }
    if (n.image && !n.image->sprite.empty()) {
        out.push_back(n.image->sprite);
    }
    if (n.rawImage && !n.rawImage->texture.empty()) {
        out.push_back(n.rawImage->texture);
    }
    for (const platform::Node* c : n.children()) {
        Collect(*c, out);
    }
}

}  // namespace

std::vector<std::string> PicturesOf(const std::vector<platform::Node*>& roots) {
    std::vector<std::string> out;
    for (const platform::Node* r : roots) {
        Collect(*r, out);
    }
    return out;
}

void PictureCache::Preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (textures_.contains(name) || pending_.contains(name)) {
            continue;
        }
        pending_.emplace(name, std::async(std::launch::async, Decode, folder_ / name));
    }
}

PictureCache::Picture PictureCache::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        return it->second;
    }
    Decoded d;
    if (auto it = pending_.find(name); it != pending_.end()) {
        d = it->second.get();
        pending_.erase(it);
    } else {
        d = Decode(folder_ / name);
    }
    Picture p;
    p.opaque = d.opaque;
    if (d.surface != nullptr) {
        p.texture =
            renderer_ != nullptr ? SDL_CreateTextureFromSurface(renderer_, d.surface) : nullptr;
        if (p.texture == nullptr) {
            d.error = SDL_GetError();
        }
        SDL_FreeSurface(d.surface);
    }
    if (p.texture == nullptr && reportError_) {
        reportError_("picture " + platform::Utf8Path(folder_ / name) +
                     " cannot be shown: " + d.error);
    }
    textures_.emplace(name, p);
    return p;
}

PictureCache::Picture PictureCache::Scaled(const std::string& name, int width, int height,
                                           bool flipped) {
    const std::string key =
        name + '\n' + std::to_string(width) + 'x' + std::to_string(height) + (flipped ? "f" : "");
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.idle = 0;
        return it->second.picture;
    }
    const Picture whole = Get(name);
    Picture p;
    p.opaque = whole.opaque;
    if (whole.texture != nullptr && renderer_ != nullptr) {
        // An opaque picture is copied; one that is blended is kept in the
        // other byte order from the canvas, where SDL blends with the same
        // plain code on every processor (see TextRenderer::Render).
        p.texture = SDL_CreateTexture(
            renderer_, p.opaque ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888,
            SDL_TEXTUREACCESS_TARGET, width, height);
    }
    if (p.texture != nullptr) {
        // Drawn with the renderer's own scaling, then restored as it was.
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer_, &clip);
        if (SDL_SetRenderTarget(renderer_, p.texture) == 0) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetTextureBlendMode(whole.texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(whole.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(whole.texture, 255);
            SDL_RenderCopyEx(renderer_, whole.texture, nullptr, nullptr, 0.0, nullptr,
                             flipped ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_SetRenderTarget(renderer_, target);
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        } else {
            SDL_DestroyTexture(p.texture);
            p.texture = nullptr;
        }
    }
    scaled_.emplace(key, ScaledEntry{p, 0});
    return p;
}

void PictureCache::Trim() {
    // A picture that changes size every frame would otherwise pile up.
    constexpr int kKeptIdle = 8;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (++it->second.idle <= kKeptIdle) {
            ++it;
            continue;
        }
        if (it->second.picture.texture != nullptr) {
            SDL_DestroyTexture(it->second.picture.texture);
        }
        it = scaled_.erase(it);
    }
}

void Canvas::Clip(const PixelBox* box) {
    if (box == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{box->x0, box->y0, std::max(0, box->x1 - box->x0),
                     std::max(0, box->y1 - box->y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Canvas::Fill(const host::Box& box, const platform::Color& c) {
    if (c.a <= 0.0F) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_FRect r = ToSdl(transform_.ToPixels(box));
    SDL_RenderFillRectF(renderer_, &r);
    AddInk(Around(r));
}

void Canvas::Outline(const host::Box& box, const platform::Color& c, float thickness) {
    const float t = thickness;
    Fill(host::Box{box.cx, box.cy + box.h / 2 - t / 2, box.w, t}, c);
    Fill(host::Box{box.cx, box.cy - box.h / 2 + t / 2, box.w, t}, c);
    Fill(host::Box{box.cx - box.w / 2 + t / 2, box.cy, t, box.h}, c);
    Fill(host::Box{box.cx + box.w / 2 - t / 2, box.cy, t, box.h}, c);
}

bool Canvas::Plan(const host::Box& box, const std::string& name, const platform::Color& c,
                  float fill, bool fromRight, bool mirrored, PicturePlan& plan) {
    const float f = std::clamp(fill, 0.0F, 1.0F);
    if (f <= 0.0F || c.a <= 0.0F) {
        return false;
    }
    const float edge =
        fromRight ? box.cx + box.w / 2 - box.w * f / 2 : box.cx - box.w / 2 + box.w * f / 2;
    plan.shown = host::Box{edge, box.cy, box.w * f, box.h};
    const PictureCache::Picture picture =
        name.empty() ? PictureCache::Picture{} : pictures_.Get(name);
    plan.texture = picture.texture;
    plan.opaque = picture.opaque;
    if (plan.texture != nullptr && exact_) {
        // The whole picture at whole pixels, as drawn (flipped when mirrored),
        // then the part of the screen it shows copied as it is.
        const host::PixelRect r = transform_.ToPixels(box);
        const int x0 = static_cast<int>(std::lround(r.x));
        const int y0 = static_cast<int>(std::lround(r.y));
        const int w = static_cast<int>(std::lround(r.x + r.w)) - x0;
        const int h = static_cast<int>(std::lround(r.y + r.h)) - y0;
        int from = x0;
        int to = std::min(x0 + w, static_cast<int>(std::lround(r.x + r.w * f)));
        if (fromRight) {
            from = std::max(x0, static_cast<int>(std::lround(r.x + r.w * (1.0F - f))));
            to = x0 + w;
        }
        if (w <= 0 || h <= 0 || to <= from) {
            return false;
        }
        const PictureCache::Picture scaled = pictures_.Scaled(name, w, h, mirrored);
        if (scaled.texture != nullptr) {
            plan.texture = scaled.texture;
            plan.src = SDL_Rect{from - x0, 0, to - from, h};
            plan.dst = SDL_FRect{static_cast<float>(from), static_cast<float>(y0),
                                 static_cast<float>(to - from), static_cast<float>(h)};
            plan.ink.ink = PixelBox{from, y0, to, y0 + h};
            if (plan.opaque && Byte(c.a) == 255) {
                plan.ink.opaque = plan.ink.ink;
            }
            return true;
        }
    }
    plan.dst = ToSdl(transform_.ToPixels(plan.shown));
    plan.ink.ink = Around(plan.dst);
    if (plan.texture == nullptr) {
        plan.opaque = true;  // a plain box
    } else {
        int tw = 0;
        int th = 0;
        SDL_QueryTexture(plan.texture, nullptr, nullptr, &tw, &th);
        const int srcW = std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * f)));
        // The part shown is the part at the fill's start, of the picture as drawn.
        const bool rightPart = fromRight != mirrored;
        plan.src = SDL_Rect{rightPart ? tw - srcW : 0, 0, srcW, th};
        plan.flip = mirrored;
    }
    if (plan.opaque && Byte(c.a) == 255) {
        plan.ink.opaque = Inside(plan.dst);
    }
    return true;
}

void Canvas::Picture(const host::Box& box, const std::string& name, const platform::Color& c,
                     float fill, bool fromRight, bool mirrored) {
    PicturePlan plan;
    if (!Plan(box, name, c, fill, fromRight, mirrored, plan)) {
        return;
    }
    SDL_Texture* t = plan.texture;
    if (t == nullptr) {
        Fill(plan.shown, c);
        return;
    }
    // Blending an opaque full-screen picture is most of a software frame.
    SDL_SetTextureBlendMode(t,
                            plan.opaque && c.a >= 1.0F ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
    if (plan.flip) {
        SDL_RenderCopyExF(renderer_, t, &plan.src, &plan.dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    } else {
        SDL_RenderCopyF(renderer_, t, &plan.src, &plan.dst);
    }
    AddInk(plan.ink.ink);
}

void Canvas::Say(const host::Box& box, std::string_view english, float size,
                 const platform::Color& c, platform::TextAlign align, bool wrap,
                 std::initializer_list<std::string_view> args) {
    if (texts_ != nullptr) {
        english_ = standins::Fill(english, args);  // for the record only
        shown_ = standins::Say(english, language_, args);
    }
    // Each value (a path, an address, a number) is set apart from the words
    // around it, whatever its direction and theirs; only in the drawing.
    std::vector<std::string> isolated;
    isolated.reserve(args.size());
    for (const std::string_view a : args) {
        isolated.push_back("\u2068" + std::string(a) + "\u2069");
    }
    const std::vector<std::string_view> values(isolated.begin(), isolated.end());
    Text(box, standins::Say(english, language_, values), size, c, align, wrap);
    english_.clear();
    shown_.clear();
}

bool Canvas::Plan(const host::Box& box, std::string_view text, float size, const platform::Color& c,
                  platform::TextAlign align, bool wrap, TextPlan& plan) {
    if (text.empty() || c.a <= 0.0F) {
        return false;
    }
    const host::PixelRect px = transform_.ToPixels(box);
    const CaptionLayout layout = LayOutCaption(size, wrap, px.w, transform_.scale());
    plan.texture = text_.Render(text, layout.pixelSize, align, layout.wrapWidth);
    if (plan.texture == nullptr) {
        return false;
    }
    const auto w = static_cast<float>(plan.texture->width);
    const auto h = static_cast<float>(plan.texture->height);
    float x = px.x + (px.w - w) / 2;
    if (align == platform::TextAlign::Left) {
        x = px.x;
    } else if (align == platform::TextAlign::Right) {
        x = px.x + px.w - w;
    }
    plan.dst = SDL_FRect{std::round(x), std::round(px.y + (px.h - h) / 2), w, h};
    return true;
}

void Canvas::Text(const host::Box& box, std::string_view text, float size, const platform::Color& c,
                  platform::TextAlign align, bool wrap) {
    if (text.empty() || c.a <= 0.0F) {
        return;
    }
    if (texts_ != nullptr) {
        texts_->push_back(DrawnText{box, shown_.empty() ? std::string(text) : shown_, english_});
    }
    TextPlan plan;
    if (!Plan(box, text, size, c, align, wrap, plan)) {
        return;
    }
    SDL_Texture* t = plan.texture->texture;
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
    SDL_RenderCopyF(renderer_, t, nullptr, &plan.dst);
    AddInk(Around(plan.dst));
}

namespace {

// How a node's parts are drawn, read from the parts in this one place:
// Canvas::Node draws them and Canvas::InkOf says what that drawing covers
// (the window redraws only changed boxes and skips what an opaque one
// hides), so the two cannot read a part differently.
struct PictureOf {
    const std::string& name;
    platform::Color color;
    float fill = 1.0F;
    bool fromRight = false;
    bool mirrored = false;
};

PictureOf Drawn(const platform::ImagePart& i) {
    return PictureOf{i.sprite, i.color, i.fill, i.rightToLeft, i.rightToLeft && i.directional};
}

PictureOf Drawn(const platform::RawImagePart& r) {
    return PictureOf{.name = r.texture, .color = r.color};
}

struct TextOf {
    const std::string& text;
    float size;
    platform::Color color;
    platform::TextAlign align;
    bool wrap;
};

TextOf Drawn(const platform::LabelPart& l) {
    return TextOf{l.text, l.size, l.color, l.align, l.wrap};
}

}  // namespace

Canvas::NodeInk Canvas::InkOf(const platform::Node& node, const host::Box& box) {
    NodeInk out;
    const auto add = [&out](const PicturePlan& plan) {
        out.ink = out.ink.Union(plan.ink.ink);
        if (plan.ink.opaque.area() > out.opaque.area()) {
            out.opaque = plan.ink.opaque;
        }
    };
    const auto plan = [&](const PictureOf& p) {
        if (PicturePlan drawn; Plan(box, p.name, p.color, p.fill, p.fromRight, p.mirrored, drawn)) {
            add(drawn);
        }
    };
    if (node.image) {
        plan(Drawn(*node.image));
    }
    if (node.rawImage) {
        plan(Drawn(*node.rawImage));
    }
    if (node.label) {
        const TextOf t = Drawn(*node.label);
        if (TextPlan drawn; Plan(box, t.text, t.size, t.color, t.align, t.wrap, drawn)) {
            out.ink = out.ink.Union(Around(drawn.dst));
        }
    }
    return out;
}

void Canvas::Node(const platform::Node& node, const host::Box& box) {
    const auto draw = [&](const PictureOf& p) {
        Picture(box, p.name, p.color, p.fill, p.fromRight, p.mirrored);
    };
    if (node.image) {
        draw(Drawn(*node.image));
    }
    if (node.rawImage) {
        draw(Drawn(*node.rawImage));
    }
    if (node.label) {
        const TextOf t = Drawn(*node.label);
        Text(box, t.text, t.size, t.color, t.align, t.wrap);
    }
}

void DrawScene(Canvas& canvas, const std::vector<platform::Node*>& roots) {
    for (const host::Placed& p : host::PlaceNodes(roots)) {
        canvas.Node(*p.node, p.box);
    }
}

}  // namespace desktop
