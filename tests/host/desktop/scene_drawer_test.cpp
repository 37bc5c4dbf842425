#include "host/desktop/scene_drawer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "platform/path_text.h"
#include "support/temp_folder.h"

namespace {

// Pictures opaque and not, boxes opaque and see-through, captions wider
// than their boxes, nested panels, a hidden panel, a node off the screen.
constexpr const char* kScene = R"({"nodes": [
  {"id": "background", "rect": {"w": 1080, "h": 1920}, "image": {"sprite": "halves.png"}},
  {"id": "page", "rect": {"x": 0, "y": 300, "w": 1000, "h": 1000}, "image": {"color": "#1B1F24"},
   "children": [
     {"id": "title", "rect": {"x": 0, "y": 400, "w": 300, "h": 120},
      "label": {"text": "A title wider than its box", "size": 70, "color": "#FFFFFF"}},
     {"id": "icon", "rect": {"x": -300, "y": 100, "w": 333, "h": 217},
      "image": {"sprite": "dots.png", "color": "#FFFFFFC0"}},
     {"id": "bar", "rect": {"x": 200, "y": -100, "w": 500, "h": 60},
      "image": {"sprite": "halves.png", "fill": 0.37}},
     {"id": "card", "rect": {"x": 100, "y": -300, "w": 600, "h": 300}, "image": {"color": "#3ACB1C80"},
      "children": [
        {"id": "caption", "rect": {"w": 560, "h": 90},
         "label": {"text": "Install", "size": 48, "color": "#14181D", "align": "left"}},
        {"id": "badge", "rect": {"x": 280, "y": 140, "w": 90, "h": 90}, "rawImage": {"texture": "dots.png"}}
      ]}
   ]},
  {"id": "hidden", "active": false, "rect": {"x": 0, "y": -700, "w": 900, "h": 200},
   "image": {"color": "#0000FF"},
   "children": [{"id": "hiddenText", "rect": {"w": 800, "h": 100},
                 "label": {"text": "Shown at times", "size": 60, "color": "#FFFF00"}}]},
  {"id": "far", "rect": {"x": 2000, "y": 0, "w": 100, "h": 100}, "image": {"color": "#FF00FF"}},
  {"id": "cover", "rect": {"x": -200, "y": -650, "w": 500, "h": 400}, "image": {"color": "#E8ECEF"},
   "children": [{"id": "note", "rect": {"w": 480, "h": 80},
                 "label": {"text": "Over it all", "size": 40, "color": "#2C353D", "wrap": true}}]}
]})";

void SavePicture(const std::filesystem::path& file, int w, int h, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto a = static_cast<Uint8>(alpha ? (x * 37 + y * 11) % 256 : 255);
            const Uint32 v =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 255 / w),
                            static_cast<Uint8>(y * 255 / h), static_cast<Uint8>((x ^ y) * 16), a);
            std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, platform::Utf8Path(file).c_str()), 0);
    SDL_FreeSurface(s);
}

// A software renderer on a surface, which keeps what was drawn as the
// window's texture does, with its own text and picture caches.
class Target {
public:
    Target(const std::filesystem::path& pictures, int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        text_ = std::make_unique<desktop::TextRenderer>(renderer_,
                                                        desktop::FindFonts(CATALOGUE_BUILD_DIR));
        pictures_ = std::make_unique<desktop::PictureCache>(pictures, [](const std::string&) {});
        pictures_->Attach(renderer_);
        // Not what any drawing leaves: a pixel left undrawn shows.
        SDL_FillRect(surface_, nullptr, 0xFF123456U);
    }
    ~Target() {
        pictures_.reset();
        text_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    desktop::PixelBox Draw(desktop::SceneDrawer& drawer, desktop::SceneDrawer::Frame frame) {
        desktop::Canvas canvas(renderer_, host::LayoutTransform(surface_->w, surface_->h), *text_,
                               *pictures_);
        canvas.SetPixelExact(true);
        const desktop::PixelBox drawn = drawer.Draw(canvas, frame);
        SDL_RenderPresent(renderer_);
        text_->Trim();
        pictures_->Trim();
        return drawn;
    }
    Uint32 At(int x, int y) const {
        Uint32 v = 0;
        std::memcpy(&v, static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4,
                    4);
        return v;
    }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<desktop::TextRenderer> text_;
    std::unique_ptr<desktop::PictureCache> pictures_;
};

// An overlay that stays as it is: drawn again where a change reaches it.
void Over(desktop::Canvas& canvas) {
    canvas.Fill(host::Box{0, 860, 1080, 160}, platform::Color{0.1F, 0.1F, 0.12F, 0.85F});
    canvas.Text(host::Box{0, 860, 1000, 120}, "Ad · More catalogues", 50,
                platform::Color{1, 1, 1, 1}, platform::TextAlign::Center, false);
}

class SceneDrawerTest : public testing::Test {
protected:
    void SetUp() override {
        SavePicture(folder_.dir() / "halves.png", 54, 96, false);
        SavePicture(folder_.dir() / "dots.png", 13, 7, true);
        scene_ = engine::LoadSceneText(kScene, "drawer.json", registry_);
        ASSERT_NE(scene_, nullptr);
    }

    desktop::SceneDrawer::Frame FrameOf(bool whole) {
        desktop::SceneDrawer::Frame f;
        f.scene = scene_.get();
        f.changed = scene_->TakeChanged();
        f.whole = whole;
        f.over = Over;
        return f;
    }
    platform::Node& N(const char* id) { return *scene_->Find(id); }

    testsupport::TempFolder folder_{"drawer"};
    platform::ScriptRegistry registry_;
    std::unique_ptr<engine::Scene> scene_;
};

// Random changes, each drawn as a change on what was drawn and drawn whole
// anew: every pixel of the two is the same.
TEST_F(SceneDrawerTest, ARedrawOfWhatChangedGivesThePixelsOfAWholeRedraw) {
    Target kept(folder_.dir(), 360, 640);
    Target whole(folder_.dir(), 360, 640);
    desktop::SceneDrawer keptDrawer;
    kept.Draw(keptDrawer, FrameOf(false));

    const char* ids[] = {"background", "page",   "title",      "icon", "bar",   "card", "caption",
                         "badge",      "hidden", "hiddenText", "far",  "cover", "note"};
    std::mt19937 chance(20);
    const auto pick = [&chance](int n) {
        return static_cast<int>(chance() % static_cast<unsigned>(n));
    };
    const auto unit = [&chance] { return static_cast<float>(chance() % 1001) / 1000.0F; };
    int partial = 0;
    for (int round = 0; round < 120; ++round) {
        std::string what;
        for (int k = 1 + pick(3); k > 0; --k) {
            platform::Node& n = N(ids[pick(13)]);
            const int kind = pick(7);
            what += " " + n.id() + ":" + std::to_string(kind);
            if (kind == 0 && n.label) {
                const std::string text =
                    std::string("Text ") + std::string(static_cast<std::size_t>(1 + pick(30)), 'W');
                n.label.Edit([&text](platform::LabelPart& l) { l.text = text; });
            } else if (kind == 1 && n.image) {
                const platform::Color c{unit(), unit(), unit(), pick(2) == 0 ? 1.0F : unit()};
                n.image.Edit([&c](platform::ImagePart& i) { i.color = c; });
            } else if (kind == 2 && n.image) {
                // Filled from either side, pictures mirrored or not, as in Arabic.
                const float f = pick(3) == 0 ? 1.0F : unit();
                const bool rtl = pick(2) == 0;
                const bool directional = pick(2) == 0;
                n.image.Edit([f, rtl, directional](platform::ImagePart& i) {
                    i.fill = f;
                    i.rightToLeft = rtl;
                    i.directional = directional;
                });
            } else if (kind == 3 && n.rect) {
                const platform::Vec3 p{unit() * 1400 - 700, unit() * 2400 - 1200, 0};
                n.rect.Edit([&p](platform::Rect& r) { r.position = p; });
            } else if (kind == 4 && n.rect) {
                const float w = 10 + unit() * 900;
                const float h = 10 + unit() * 900;
                n.rect.Edit([w, h](platform::Rect& r) {
                    r.width = w;
                    r.height = h;
                });
            } else if (kind == 5) {
                n.SetActive(!n.activeSelf());
            } else if (n.label) {
                n.label = std::nullopt;
            } else {
                n.label = platform::LabelPart{"Now a caption", {0.9F, 0.2F, 0.2F, 1.0F}, 44.0F};
            }
        }

        const desktop::PixelBox region = kept.Draw(keptDrawer, FrameOf(false));
        desktop::SceneDrawer fresh;
        whole.Draw(fresh, FrameOf(true));

        partial += !region.empty() && region.area() < 360L * 640L ? 1 : 0;
        for (int y = 0; y < kept.height(); ++y) {
            for (int x = 0; x < kept.width(); ++x) {
                ASSERT_EQ(kept.At(x, y), whole.At(x, y))
                    << "pixel " << x << "," << y << " after round " << round << ":" << what;
            }
        }
    }
    EXPECT_GT(partial, 20);  // most changes redraw a part only
}

TEST_F(SceneDrawerTest, DrawsNoNodeThatIsHiddenOffTheScreenOrCovered) {
    Target target(folder_.dir(), 360, 640);
    desktop::SceneDrawer drawer;
    // The card and its caption and badge under an opaque box of their size.
    N("cover").rect.Edit([](platform::Rect& r) {
        r.position = {100, 0, 0};
        r.width = 700;
        r.height = 400;
    });
    scene_->TakeChanged();

    target.Draw(drawer, FrameOf(true));
    const std::size_t all = drawer.nodesDrawn();
    N("title").label.Edit([](platform::LabelPart& l) { l.text = "Other"; });
    const desktop::PixelBox region = target.Draw(drawer, FrameOf(false));
    const std::size_t titleOnly = drawer.nodesDrawn();
    const desktop::PixelBox nothing = target.Draw(drawer, FrameOf(false));

    // Drawn: background, page, title, icon, bar, cover, note; not: the hidden
    // two, the far box, and the card with its caption and badge.
    EXPECT_EQ(all, 7U);
    // The title and the page under it, which hides the background there.
    EXPECT_EQ(titleOnly, 2U);
    EXPECT_LT(region.area(), 360L * 640L / 4);
    EXPECT_TRUE(nothing.empty());
}

}  // namespace
