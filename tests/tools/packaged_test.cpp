// The packaged files of the built catalogue: archives pass the checker, every
// picture decodes, skins keep the skin layout. The build writes the list of
// what it packaged; CATALOGUE_PACKS_MANIFEST in the environment points the
// test at another content folder's build.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "contentrules/nbt.h"
#include "contentrules/packcheck.h"
#include "contentrules/skin_layout.h"
#include "platform/path_text.h"
#include "support/archive_maker.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decoded to RGBA bytes in memory order, whatever the file's own format.
Surface decode(const void* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    Surface loaded(IMG_Load_RW(rw, 1));
    if (!loaded) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Surface decode_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in ? decode(bytes.data(), bytes.size()) : nullptr;
}

std::uint8_t alpha_at(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3];
}

class Packaged : public testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("CATALOGUE_PACKS_MANIFEST");
        fs::path path =
            env != nullptr && *env != '\0' ? fs::path(env) : fs::path(CATALOGUE_PACKS_MANIFEST);
        std::ifstream in(path);
        ASSERT_TRUE(in) << "no packaged-files list at " << path << " (build the packs target)";
        manifest_ = json::parse(in);
        dir_ = platform::PathFromUtf8(manifest_.at("packaged").get<std::string>());
    }

    // The names are UTF-8 (a skin is "с (1).png"), as the manifest holds them.
    fs::path file(const json& name) const {
        return dir_ / platform::PathFromUtf8(name.get<std::string>());
    }

    json manifest_;
    fs::path dir_;
};

TEST_F(Packaged, ArchivesPassTheCheckerTogether) {
    packcheck::Checker checker;

    for (const auto& name : manifest_.at("archives")) {
        checker.check_file(file(name));
    }

    std::string faults;
    for (const auto& f : checker.faults()) {
        faults += packcheck::format(f) + "\n";
    }
    EXPECT_TRUE(checker.faults().empty()) << faults;
    EXPECT_GE(checker.pack_count(), static_cast<int>(manifest_.at("archives").size()));
}

TEST_F(Packaged, PackIconsAreSquarePictures) {
    for (const auto& name : manifest_.at("archives")) {
        SCOPED_TRACE(name.get<std::string>());
        int icons = 0;
        for (const auto& [entry, bytes] : content_test::read_zip(file(name))) {
            if (fs::path(entry).filename() != "pack_icon.png") {
                continue;
            }
            SCOPED_TRACE(entry);
            Surface s = decode(bytes.data(), bytes.size());
            ASSERT_TRUE(s) << IMG_GetError();
            EXPECT_EQ(s->w, s->h);
            ++icons;
        }
        EXPECT_GE(icons, 1);
    }
}

TEST_F(Packaged, WorldsCarryTheirNameAndIcon) {
    for (const auto& name : manifest_.at("archives")) {
        if (fs::path(name.get<std::string>()).extension() != ".mcworld") {
            continue;
        }
        SCOPED_TRACE(name.get<std::string>());
        std::map<std::string, std::string> entries;
        for (auto& [entry, bytes] : content_test::read_zip(file(name))) {
            entries[entry] = std::move(bytes);
        }

        ASSERT_TRUE(entries.contains("level.dat"));
        const std::string& raw = entries["level.dat"];
        auto level = nbt::decode_level_dat(
            std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
        ASSERT_TRUE(entries.contains("levelname.txt"));
        std::string levelname = entries["levelname.txt"];
        while (!levelname.empty() && (levelname.back() == '\n' || levelname.back() == '\r')) {
            levelname.pop_back();
        }
        EXPECT_EQ(level.root.value("LevelName:string", ""), levelname);
        const char* icon =
            entries.contains("world_icon.jpeg") ? "world_icon.jpeg" : "world_icon.png";
        ASSERT_TRUE(entries.contains(icon));
        EXPECT_TRUE(decode(entries[icon].data(), entries[icon].size())) << IMG_GetError();
    }
}

TEST_F(Packaged, SkinsKeepTheSkinLayout) {
    ASSERT_FALSE(manifest_.at("skins").empty());
    for (const auto& name : manifest_.at("skins")) {
        SCOPED_TRACE(name.get<std::string>());
        Surface s = decode_file(file(name));
        ASSERT_TRUE(s) << IMG_GetError();
        ASSERT_EQ(s->w, 64);
        ASSERT_EQ(s->h, 64);
        int opaque_overlay = 0;
        for (std::size_t part = 0; part < picgen::skin::kBase.size(); ++part) {
            for (const auto& face : picgen::skin::kBase[part].faces()) {
                for (int y = face.y; y < face.y + face.h; ++y) {
                    for (int x = face.x; x < face.x + face.w; ++x) {
                        ASSERT_EQ(alpha_at(s.get(), x, y), 255) << "base pixel " << x << "," << y;
                    }
                }
            }
            for (const auto& face : picgen::skin::kOverlay[part].faces()) {
                for (int y = face.y; y < face.y + face.h; ++y) {
                    for (int x = face.x; x < face.x + face.w; ++x) {
                        std::uint8_t a = alpha_at(s.get(), x, y);
                        ASSERT_TRUE(a == 0 || a == 255) << "overlay pixel " << x << "," << y;
                        opaque_overlay += a == 255 ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_GT(opaque_overlay, 0) << "no second layer at all";
    }
}

TEST_F(Packaged, PicturesDecodeWithTheirShape) {
    for (const auto& picture : manifest_.at("pictures")) {
        const std::string name = picture.at("name").get<std::string>();
        const std::string kind = picture.at("kind").get<std::string>();
        SCOPED_TRACE(name);
        Surface s = decode_file(dir_ / "pictures" / fs::path(name));
        ASSERT_TRUE(s) << IMG_GetError();
        if (kind == "icon" || kind == "logo" || kind == "star" || kind == "glyph") {
            EXPECT_EQ(s->w, s->h);
        } else if (kind == "screenshot" || kind == "button" || kind == "bar") {
            EXPECT_GT(s->w, s->h);
        } else if (kind == "skin_preview" || kind == "background") {
            EXPECT_LT(s->w, s->h);
        }
    }
}

TEST_F(Packaged, NoFileNamedOnlyAnExtension) {
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

}  // namespace
