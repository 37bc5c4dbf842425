#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "host/desktop/offscreen.h"
#include "host/desktop/png_file.h"
#include "platform/path_text.h"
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
        ASSERT_EQ(IMG_SavePNG(s, platform::Utf8Path(folder_.dir() / "halves.png").c_str()), 0);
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

// In Arabic the page is drawn mirrored: positions change side and fills
// start at the right, but a picture is drawn as it is unless it shows a
// direction.
TEST_F(Screenshot, ARightToLeftPageIsDrawnMirrored) {
    constexpr const char* kPage = R"({"nodes": [
      {"id": "background", "rect": {"w": 1080, "h": 1920}, "image": {"color": "#202020"}},
      {"id": "thing", "rect": {"x": -200, "y": -200, "w": 400, "h": 400},
       "image": {"sprite": "halves.png"}},
      {"id": "arrow", "rect": {"x": -200, "y": 300, "w": 400, "h": 400},
       "image": {"sprite": "halves.png", "directional": true}},
      {"id": "bar", "rect": {"x": 300, "y": -600, "w": 200, "h": 100},
       "image": {"color": "#FF0000", "fill": 0.5}}]})";
    platform::ScriptRegistry registry;
    const auto page =
        engine::LoadSceneText(kPage, "rtl.json", registry, platform::SystemLanguage::Arabic);
    ASSERT_TRUE(renderer_->Render(page->roots(), 540, 960));
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};

    // The thing moved to layout x 0..400 (pixels 270..470), red half still left.
    ExpectNear(At(320, 580), red, "the thing's left half");
    ExpectNear(At(420, 580), blue, "the thing's right half");
    // The arrow moved too, and points the other way.
    ExpectNear(At(320, 330), blue, "the arrow's left half");
    ExpectNear(At(420, 330), red, "the arrow's right half");
    // The bar moved to layout x -400..-200 (pixels 70..170), filled from the right.
    ExpectNear(At(145, 780), red, "filled part");
    ExpectNear(At(95, 780), Rgb{0x20, 0x20, 0x20}, "unfilled part");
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

    SDL_Surface* back = IMG_Load(platform::Utf8Path(file).c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 540);
    EXPECT_EQ(back->h, 960);
    SDL_FreeSurface(back);
}

TEST_F(Screenshot, ColourCountStopsAtTheNumberAskedFor) {
    const std::size_t all = renderer_->DistinctColours();

    EXPECT_GT(all, 10U);
    EXPECT_EQ(renderer_->DistinctColours(10), 10U);
    EXPECT_EQ(renderer_->DistinctColours(all), all);
    EXPECT_EQ(renderer_->DistinctColours(all + 1), all);
}

namespace {

// What a PNG file decodes to, as 32-bit ARGB words.
std::vector<Uint32> Decoded(const std::filesystem::path& file, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(platform::Utf8Path(file).c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded == nullptr) {
        return {};
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    width = s->w;
    height = s->h;
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            std::memcpy(&v, row + x * 4, 4);
            out.push_back(v);
        }
    }
    SDL_FreeSurface(s);
    return out;
}

// Whether the file is sound as a strict reader sees it: every chunk's CRC,
// and the image data one zlib stream with the right length and checksum.
bool SoundPng(const std::filesystem::path& file, std::size_t rawBytes) {
    std::ifstream in(file, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&d](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
    };
    std::string idat;
    for (std::size_t at = 8; at + 12 <= d.size();) {
        const std::size_t n = word(at);
        const auto* body = reinterpret_cast<const Bytef*>(d.data() + at + 4);
        if (crc32(0, body, static_cast<uInt>(n + 4)) != word(at + 8 + n)) {
            return false;
        }
        if (d.compare(at + 4, 4, "IDAT") == 0) {
            idat += d.substr(at + 8, n);
        }
        at += 12 + n;
    }
    std::vector<Bytef> raw(rawBytes + 1);
    uLongf size = static_cast<uLongf>(raw.size());
    return uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()),
                      static_cast<uLong>(idat.size())) == Z_OK &&
           size == rawBytes;
}

}  // namespace

// Every pixel and its alpha come back as they were: flat runs, repeated
// rows, noise, rows with padding after them, and more output than one
// buffer holds.
TEST(PngFile, DecodesToThePixelsWritten) {
    testsupport::TempFolder dir("png");
    // Width, height, padding after each row, and whether every pixel is
    // opaque (the file then holds no alpha).
    for (const auto& [width, height, pad, opaque] :
         {std::array{1, 1, 0, 1}, std::array{7, 5, 3, 0}, std::array{300, 40, 0, 0},
          std::array{300, 40, 0, 1}, std::array{2, 300, 1, 0}, std::array{512, 400, 0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                     (opaque != 0 ? " opaque" : ""));
        const int pitch = (width + pad) * 4;
        std::vector<Uint8> bytes(static_cast<std::size_t>(pitch * height), 0xEE);
        std::vector<Uint32> want;
        std::uint32_t noise = 12345;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                noise = noise * 1103515245U + 12345U;
                Uint32 v = 0xFF3ACB1CU;  // flat colour
                if (y % 3 == 1) {
                    v = opaque != 0 ? noise | 0xFF000000U : noise;  // noise
                } else if (y % 3 == 2) {
                    v = want[want.size() - static_cast<std::size_t>(width)];  // the row above
                } else if (x % 5 == 0) {
                    v = (opaque != 0 ? 0xFFFF0000U : 0x80FF0000U) | static_cast<Uint32>(x);
                }
                std::memcpy(bytes.data() + y * pitch + x * 4, &v, 4);
                want.push_back(v);
            }
        }
        const auto file = dir.dir() / "p.png";

        ASSERT_EQ(desktop::WritePng(file, desktop::ArgbPixels{bytes.data(), width, height, pitch}),
                  std::nullopt);

        const std::size_t channels = opaque != 0 ? 3 : 4;
        EXPECT_TRUE(SoundPng(file, static_cast<std::size_t>(height) *
                                       (static_cast<std::size_t>(width) * channels + 1)));
        int w = 0;
        int h = 0;
        EXPECT_EQ(Decoded(file, w, h), want);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
}

TEST(PngFile, NamesTheFileItCannotWrite) {
    const Uint32 pixel = 0xFF000000U;
    const auto file = std::filesystem::path("/nonexistent-folder/p.png");

    EXPECT_EQ(desktop::WritePng(file, desktop::ArgbPixels{&pixel, 1, 1, 4}),
              "/nonexistent-folder/p.png: No such file or directory");
}

TEST(IsPlainShotName, KeepsShotsInsideTheirFolder) {
    EXPECT_TRUE(desktop::IsPlainShotName("menu-s2_ru.v1"));
    EXPECT_FALSE(desktop::IsPlainShotName("../menu"));
    EXPECT_FALSE(desktop::IsPlainShotName("a/b"));
    EXPECT_FALSE(desktop::IsPlainShotName(".hidden"));
    EXPECT_FALSE(desktop::IsPlainShotName(""));
}

}  // namespace
