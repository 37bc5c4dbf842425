// The check of a content folder from its sources: a copy of the shipped
// content with one creator's mistake made in it, found and named by file.
#include "contentrules/source_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/flat_json.h"
#include "engine/scene_loader.h"
#include "image.h"
#include "platform/path_text.h"
#include "support/slashed.h"
#include "support/source_findings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void Edit(const fs::path& file, const std::function<void(json&)>& change) {
    testsupport::EditJson(file, change);
}

std::vector<platform::NodeOutline> ReadScene(const fs::path& scene) {
    return testsupport::OutlineScene(scene);
}

using testsupport::Slashed;

std::string Findings(const fs::path& content) {
    return Slashed(testsupport::SourceFindings(content));
}

struct Mistake {
    const char* label;
    std::function<void(const fs::path&)> make;
    const char* finding;  // after the content folder's path; ending in a newline, all there is
};

class SourceCheck : public testing::TestWithParam<Mistake> {};

TEST_P(SourceCheck, NamesTheMistakeByItsFile) {
    testsupport::TempFolder dir("source-check");
    fs::copy(CATALOGUE_CONTENT, dir.dir(), fs::copy_options::recursive);
    ASSERT_EQ(Findings(dir.dir()), "");

    GetParam().make(dir.dir());

    const std::string finding = GetParam().finding;
    if (finding.ends_with("\n")) {
        // the whole line: this mistake is the only finding, with no follow-on
        EXPECT_EQ(Findings(dir.dir()), Slashed(dir.path()) + "/" + finding);
    } else {
        EXPECT_NE(Findings(dir.dir()).find(Slashed(dir.path()) + "/" + finding), std::string::npos)
            << Findings(dir.dir());
    }
}

const fs::path kRecord = "catalogue.json";

INSTANTIATE_TEST_SUITE_P(
    Creators, SourceCheck,
    testing::Values(
        Mistake{"field_left_out",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) { j["record"].erase("ModName3RU"); });
                },
                "catalogue.json: /record: field \"ModName3RU\" is missing"},
        Mistake{"empty_description",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) { j["record"]["AboutModeRU2"] = ""; });
                },
                "catalogue.json: /record/AboutModeRU2: AboutModeRU2 is empty"},
        Mistake{"blank_description_of_the_last_language",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) { j["record"]["AboutModeArabic4"] = "  "; });
                },
                "catalogue.json: /record/AboutModeArabic4: AboutModeArabic4 is empty"},
        Mistake{"pack_without_icon",
                [](const fs::path& c) { fs::remove(c / "packs/addon4/pack_icon.png.gen.json"); },
                "packs/addon4/manifest.json: no pack_icon.png beside it"},
        Mistake{"displayed_engine_version",
                [](const fs::path& c) {
                    Edit(c / "packs/addon2/revive_rp/manifest.json", [](json& j) {
                        j["header"]["min_engine_version"] = {26, 40, 0};
                    });
                },
                "packs/addon2/revive_rp/manifest.json: /header/min_engine_version must begin "
                "with 1"},
        Mistake{"shared_uuid_between_packs",
                [](const fs::path& c) {
                    // Removed first: mingw's copy_file refuses to overwrite.
                    fs::remove(c / "packs/addon4/manifest.json");
                    fs::copy_file(c / "packs/addon1/manifest.json",
                                  c / "packs/addon4/manifest.json");
                },
                "packs/addon4/manifest.json: /header/uuid: UUID"},
        // The one fault names the field to change, not what reading the
        // world as a pack would find.
        Mistake{"world_named_as_a_pack",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) { j["record"]["FileName3"] = "3Kit.mcpack"; });
                },
                "packs/addon3: FileName3 \"3Kit.mcpack\" names a world (level.dat is at the "
                "folder root): end it in .mcworld, not .mcpack\n"},
        Mistake{"pack_named_as_an_add_on",
                [](const fs::path& c) {
                    Edit(c / kRecord,
                         [](json& j) { j["record"]["FileName4"] = "4Dungeon.mcaddon"; });
                },
                "packs/addon4: FileName4 \"4Dungeon.mcaddon\" names a pack (manifest.json is at "
                "the folder root): end it in .mcpack, not .mcaddon\n"},
        Mistake{"two_archives_one_file_name",
                [](const fs::path& c) {
                    Edit(c / kRecord,
                         [](json& j) { j["record"]["FileName4"] = j["record"]["FileName1"]; });
                },
                "catalogue.json: /record/FileName4: FileName4 \"1DetailedPlayerAnimations.mcpack\" "
                "is the file name of FileName1 too: give every archive a file name of its own\n"},
        Mistake{"title_left_out",
                [](const fs::path& c) { Edit(c / kRecord, [](json& j) { j.erase("title"); }); },
                "catalogue.json: /title: is missing: give the catalogue's title"},
        Mistake{"title_without_a_language",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) {
                        j["title"]["line2"].erase("pt");
                        j["title"]["line2"]["ar"] = " ";
                    });
                },
                "catalogue.json: /title/line2: needs a text in pt, ar\n"},
        Mistake{"manifest_in_a_subfolder",
                [](const fs::path& c) {
                    fs::create_directories(c / "packs/addon1/inner");
                    fs::rename(c / "packs/addon1/manifest.json",
                               c / "packs/addon1/inner/manifest.json");
                },
                "packs/addon1/inner/manifest.json: is not at a pack's root"},
        Mistake{"icon_of_the_wrong_shape",
                [](const fs::path& c) {
                    Edit(c / "pictures/ui/addon2_icon.json", [](json& j) {
                        j.erase("size");
                        j["width"] = 1024;
                        j["height"] = 600;
                    });
                },
                "pictures/ui/addon2_icon.json: pictures/addon2_icon.png is 1024 x 600"},
        Mistake{"shot_of_another_shape",
                [](const fs::path& c) {
                    Edit(c / "pictures/ui/addon3_shot2.json", [](json& j) { j["height"] = 700; });
                },
                "pictures/ui/addon3_shot2.json: pictures/addon3_shot2.png is 960 x 700, not of "
                "the shape of"},
        Mistake{"picture_a_scene_names_is_not_made",
                [](const fs::path& c) { fs::remove(c / "pictures/ui/glyph_lock.json"); },
                "scenes/2-menu.json: /nodes/"},
        Mistake{"skin_without_its_picture",
                [](const fs::path& c) { fs::remove(c / "pictures/skins/skin3.json"); },
                "catalogue.json: /record/Skin3: Skin3 \"\u0441 (3).png\" names a skin, but "
                "neither pictures/skins/\u0441 (3).png"},
        Mistake{"skin_2_ships_nothing",
                [](const fs::path& c) {
                    Edit(c / kRecord, [](json& j) { j["record"]["Skin2"] = ".png"; });
                },
                "catalogue.json: /record/Skin2: Skin2 \".png\" ships no file, but every rewarded "
                "install also saves skin 2"},
        Mistake{"skin_picture_of_the_wrong_size",
                [](const fs::path& c) {
                    fs::remove(c / "pictures/skins/skin1.json");
                    picgen::save_png(picgen::Canvas(64, 48, {1, 1, 1, 1}),
                                     c / platform::PathFromUtf8("pictures/skins/\u0441 (1).png"));
                },
                "pictures/skins/\u0441 (1).png: is 64 x 48: a skin is 64 x 64, 64 x 32"},
        Mistake{"version_caption_out_of_date",
                [](const fs::path& c) {
                    Edit(c / "packs/addon4/manifest.json", [](json& j) {
                        j["header"]["min_engine_version"] = {1, 21, 50};
                    });
                },
                "scenes/2-menu.json: /nodes/0/children/3/children/3/children/1/label/text: "
                "\"Needs Minecraft 1.20 or newer\" does not say what the packs of add-on 4 ask "
                "for: \"Needs Minecraft 1.21.50 or newer\""},
        Mistake{"skin_picture_with_holes",
                [](const fs::path& c) {
                    fs::remove(c / "pictures/skins/skin1.json");
                    picgen::save_png(picgen::Canvas(64, 64, {1, 1, 1, 0.5}),
                                     c / platform::PathFromUtf8("pictures/skins/\u0441 (1).png"));
                },
                "pictures/skins/\u0441 (1).png: 1632 pixel(s) of the skin's base layer are "
                "see-through"}),
    [](const testing::TestParamInfo<Mistake>& m) { return std::string(m.param.label); });

// A ready skin of each size the game takes is accepted as it is.
TEST(SourceCheck, ReadySkinsOfTheThreeSizesAreTaken) {
    testsupport::TempFolder dir("source-skins");
    fs::copy(CATALOGUE_CONTENT, dir.dir(), fs::copy_options::recursive);
    const int sizes[][2] = {{64, 64}, {64, 32}, {128, 128}};
    for (int n = 1; n <= 3; ++n) {
        fs::remove(dir.dir() / ("pictures/skins/skin" + std::to_string(n) + ".json"));
        picgen::save_png(picgen::Canvas(sizes[n - 1][0], sizes[n - 1][1], {0.2, 0.4, 0.6, 1}),
                         dir.dir() / platform::PathFromUtf8("pictures/skins/\u0441 (" +
                                                            std::to_string(n) + ").png"));
    }

    EXPECT_EQ(Findings(dir.dir()), "");
}

// The caller reads each scene file once, for its own checks and these: the
// check asks for every scene once and reads none itself.
TEST(SourceCheck, AsksForEachSceneOnce) {
    std::map<fs::path, int> asked;
    const auto report = contentcheck::CheckSources(CATALOGUE_CONTENT, [&](const fs::path& scene) {
        ++asked[scene];
        return ReadScene(scene);
    });
    EXPECT_TRUE(report.findings.empty());
    std::map<fs::path, int> each;
    for (const auto& e : fs::directory_iterator(fs::path(CATALOGUE_CONTENT) / "scenes")) {
        if (e.path().extension() == ".json") {
            each[e.path()] = 1;
        }
    }
    EXPECT_FALSE(each.empty());
    EXPECT_EQ(asked, each);
}

// A record that is not JSON is said as the scene loader says a scene that is
// not: the byte of the fault (1 the first), a number no double holds and
// what follows a NUL included.
TEST(SourceCheck, TheRecordsJsonFaultsComeWithTheirByteAsTheLoadersDo) {
    using namespace std::string_literals;
    for (const std::string& text :
         {R"({"record": {"TESTADS": 1e400}})"s, R"({"record": {)"s, "{\"record\": {}}\0junk"s,
          "{\"record\": {\"Skin1\": \"a\0\"}}"s, ""s, "[1, 2"s}) {
        engine::FlatJson loader;
        const auto expected = loader.Parse(text);
        ASSERT_TRUE(expected) << text;

        const auto found = contentcheck::CheckRecordText(text, "catalogue.json");

        ASSERT_EQ(found.size(), 1U) << text;
        EXPECT_EQ(contentcheck::Format(found.front()), "catalogue.json: byte " +
                                                           std::to_string(expected->byte) +
                                                           ": not valid JSON: " + expected->what)
            << text;
    }
}

// Given the caller's reading of catalogue.json, the check goes by that text
// alone and hands back its text fields.
TEST(SourceCheck, ChecksTheRecordAsTheCallerReadIt) {
    std::ifstream in(fs::path(CATALOGUE_CONTENT) / kRecord, std::ios::binary);
    json record = json::parse(in);
    record["record"].erase("ModName3RU");
    record["record"]["ButtonColor"] = "#102030";

    const auto report = contentcheck::CheckSources(CATALOGUE_CONTENT, record.dump(), ReadScene);

    ASSERT_EQ(report.findings.size(), 1U);
    EXPECT_EQ(report.findings.front().what, "field \"ModName3RU\" is missing");
    ASSERT_TRUE(report.recordTexts);
    EXPECT_EQ(report.recordTexts->at("ButtonColor"), "#102030");
    EXPECT_FALSE(report.recordTexts->contains("TESTADS"));
    EXPECT_FALSE(contentcheck::CheckSources(CATALOGUE_CONTENT, "{", ReadScene).recordTexts);
}

}  // namespace
