/*
 * Feeds the picture cache files that are oversized, truncated or no pictures at all, next to one
 * good PNG, and checks that each bad one yields no texture and a single error line. The fixture
 * supplies a software renderer and the good picture; the test writes the bad files, preloads
 * everything and then asks for each picture by name. Errors arrive through a callback into a list
 * that is emptied before each check.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/canvas.h"
#include "support/picture_bytes.h"
#include "support/temp_folder.h"

namespace {

// Pictures from outside the app: a bomb (a tiny file declaring a huge
// picture), a cut-short and a damaged one are refused with a line naming
// each, and the pictures beside them still draw.
class PictureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        // Written through SDL_image, so the "cut.png" case below can be made from the first half
        // of a real file.
        SDL_Surface* good = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(good, nullptr, 0xFF336699U);
        ASSERT_EQ(IMG_SavePNG(good, (folder_ / "good.png").c_str()), 0);
        SDL_FreeSurface(good);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    testsupport::TempFolder folder_{"pictures"};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(PictureCacheTest, RefusesABadPictureNamingItAndDrawsTheRest) {
    const std::string good = folder_.Read("good.png");
    // `why` is a part of the expected message; an empty one matches any reason. 4097 x 1 must be
    // refused although it is only 4097 pixels in all, so a small area does not excuse a long side.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"bomb.png", testsupport::PngHeaderOnly(50000, 50000), "declares 50000 x 50000 pixels"},
        {"wide.png", testsupport::PngHeaderOnly(4097, 1), "declares 4097 x 1 pixels"},
        {"cut.png", good.substr(0, good.size() / 2), ""},
        {"header_only.png", testsupport::PngHeaderOnly(16, 16), "is cut short"},
        {"long_chunk.png",
         testsupport::PngHeaderOnly(16, 16) + testsupport::Big32(1U << 30) + "IDAT" +
             testsupport::PngChunk("IEND", ""),
         "past the end of the file"},
        {"jpeg_bomb.jpg", testsupport::JpegHeaderOnly(60000, 60000), "declares 60000 x 60000"},
        {"text.png", "not a picture", "is not a PNG or JPEG picture"},
        {"empty.png", "", "is empty"},
    };
    std::vector<std::string> errors;
    // The callback refers to `errors`, which is declared first so that it outlives the cache.
    desktop::PictureCache cache(folder_.dir(), [&](const std::string& e) { errors.push_back(e); });
    cache.Attach(renderer_);
    std::vector<std::string> names;
    for (const auto& c : cases) {
        folder_.Put(c.name, c.bytes);
        names.push_back(c.name);
    }
    names.push_back("good.png");

    cache.Preload(names);
    for (const auto& c : cases) {
        // Drops whatever came before, so the one error counted below has to come from this Get and
        // not from Preload.
        errors.clear();

        const auto picture = cache.Get(c.name);

        EXPECT_EQ(picture.texture, nullptr) << c.name;
        ASSERT_EQ(errors.size(), 1U) << c.name;
        EXPECT_EQ(
            errors[0].find("picture " + (folder_.dir() / c.name).string() + " cannot be shown: "),
            0U)
            << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        // A second request fails again but adds no second line.
        EXPECT_EQ(cache.Get(c.name).texture, nullptr) << "said once: " << c.name;
        EXPECT_EQ(errors.size(), 1U) << c.name;
    }
    errors.clear();
    EXPECT_NE(cache.Get("good.png").texture, nullptr);
    EXPECT_TRUE(errors.empty());
    // Detached while the renderer still exists; TearDown destroys it after the test body.
    cache.Attach(nullptr);
}

}  // namespace
