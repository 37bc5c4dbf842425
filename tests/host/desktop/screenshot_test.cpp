#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene_loader.h"
#include "host/desktop/offscreen.h"
#include "support/temp_folder.h"

namespace {

// A scene drawn at 540 x 960 pixels: half the layout, so one pixel is two
// layout units. Layout (x, y) lands on pixel (270 + x/2, 480 - y/2).
constexpr const char* kScene = R"({"nodes": [
  {"id": "background", "rect": {"w": 1080, "h": 1920}, "image": {"color": "#202020"}},
  {"id": "panel", "rect": {"x": 0, "y": 500, "w": 800, "h": 400}, "image": {"color": "#3ACB1C"},
   "children": [
     {"id": "title", "rect": {"w": 700, "h": 160},
      "label": {"text": "Dungeon Craft", "size": 96, "color": "#FFFFFF"}}
   ]},
  {"id": "picture", "rect": {"x": -200, "y": -200, "w": 400, "h": 400},
   "image": {"sprite": "halves.png", "color": "#FFFFFF80"}},
  {"id": "bar", "rect": {"x": 300, "y": -200, "w": 200, "h": 100},
   "image": {"color": "#FF0000", "fill": 0.5}},
  {"id": "arabic", "rect": {"x": 0, "y": -650, "w": 1000, "h": 200},
   "label": {"text": "مرحبا Steve", "size": 80, "color": "#FFFFFF"}},
  {"id": "hidden", "active": false, "rect": {"w": 1080, "h": 1920}, "image": {"color": "#0000FF"}}
]})";

struct Rgb {
    int r, g, b;
};

Rgb Bytes(const platform::Color& c) {
    return Rgb{static_cast<int>(c.r * 255 + 0.5F), static_cast<int>(c.g * 255 + 0.5F),
               static_cast<int>(c.b * 255 + 0.5F)};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 2) << where;
    EXPECT_NEAR(got.g, want.g, 2) << where;
    EXPECT_NEAR(got.b, want.b, 2) << where;
}

class Screenshot : public testing::Test {
protected:
    void SetUp() override {
        // A picture whose left half is red and right half blue.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_Rect left{0, 0, 4, 8};
        SDL_Rect right{4, 0, 4, 8};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (folder_.dir() / "halves.png").c_str()), 0);
        SDL_FreeSurface(s);

        platform::ScriptRegistry registry;
        scene_ = engine::LoadSceneText(kScene, "shot.json", registry);
        renderer_ = std::make_unique<desktop::OffscreenRenderer>(
            folder_.dir(), desktop::FindFonts(CATALOGUE_BUILD_DIR),
            [this](const std::string& e) { errors_.push_back(e); });
        ASSERT_TRUE(renderer_->Render(scene_->roots(), 540, 960));
    }
    void TearDown() override { renderer_.reset(); }

    Rgb At(int x, int y) const {
        auto c = renderer_->PixelAt(x, y);
        EXPECT_TRUE(c.has_value()) << x << "," << y;
        return c ? Bytes(*c) : Rgb{-1, -1, -1};
    }
    // Pixels of the box that differ from `background` by more than a little.
    int Marked(int x0, int y0, int x1, int y1, Rgb background) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = At(x, y);
                n += std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                         std::abs(p.b - background.b) >
                     60;
            }
        }
        return n;
    }

    testsupport::TempFolder folder_{"shot"};
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<desktop::OffscreenRenderer> renderer_;
    std::vector<std::string> errors_;
};

TEST_F(Screenshot, APanelShowsItsColourAndItsLabelsText) {
    const Rgb green{0x3A, 0xCB, 0x1C};

    // Panel corners: layout (-380, 680) and (380, 320), inside the panel.
    ExpectNear(At(270 - 190, 480 - 340), green, "panel corner");
    ExpectNear(At(270 + 190, 480 - 160), green, "panel corner");
    // The title's text marks its region: layout 700 x 160 around (0, 500).
    EXPECT_GT(Marked(270 - 175, 230 - 40, 270 + 175, 230 + 40, green), 500);
    // The background outside the panel, with the hidden node not drawn.
    ExpectNear(At(10, 10), Rgb{0x20, 0x20, 0x20}, "background");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Screenshot, APictureIsTintedByItsColourWithAlpha) {
    // The picture spans layout x -400..0, y -400..0: pixels 70..270, rows 480..680.
    // White at half alpha over the dark background: half of each colour.
    const Rgb redHalf{(255 + 0x20) / 2, 0x20 / 2, 0x20 / 2};
    const Rgb blueHalf{0x20 / 2, 0x20 / 2, (255 + 0x20) / 2};

    ExpectNear(At(120, 580), redHalf, "left half");
    ExpectNear(At(220, 580), blueHalf, "right half");
}

TEST_F(Screenshot, AFilledImageShowsItsFractionFromTheLeft) {
    // The bar spans layout x 200..400 at y -200: pixels 370..470, row 580.
    ExpectNear(At(395, 580), Rgb{255, 0, 0}, "filled part");
    ExpectNear(At(445, 580), Rgb{0x20, 0x20, 0x20}, "unfilled part");
}

TEST_F(Screenshot, ArabicAndLatinInOneLabelBothDraw) {
    const Rgb background{0x20, 0x20, 0x20};
    // The label is centred at layout (0, -650): row 805. Its text spans
    // Arabic on the right and the Latin name on the left of the centre.
    const int left = Marked(270 - 200, 785, 270, 825, background);
    const int right = Marked(270, 785, 270 + 200, 825, background);

    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

TEST_F(Screenshot, IsWrittenAsAPng) {
    const auto file = std::filesystem::path(CATALOGUE_BUILD_DIR) / "desktop-shot-test.png";

    ASSERT_EQ(renderer_->SavePng(file), std::nullopt);

    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 540);
    EXPECT_EQ(back->h, 960);
    SDL_FreeSurface(back);
}

TEST(IsPlainShotName, KeepsShotsInsideTheirFolder) {
    EXPECT_TRUE(desktop::IsPlainShotName("menu-s2_ru.v1"));
    EXPECT_FALSE(desktop::IsPlainShotName("../menu"));
    EXPECT_FALSE(desktop::IsPlainShotName("a/b"));
    EXPECT_FALSE(desktop::IsPlainShotName(".hidden"));
    EXPECT_FALSE(desktop::IsPlainShotName(""));
}

}  // namespace
