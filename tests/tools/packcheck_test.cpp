#include "contentrules/packcheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contentrules/nbt.h"
#include "support/archive_maker.h"
#include "support/picture_bytes.h"
#include "support/slashed.h"

namespace {

using content_test::Entries;
using content_test::zip_bytes;
using nlohmann::json;

constexpr const char* kPackA = "11111111-1111-4111-8111-111111111111";
constexpr const char* kModA = "22222222-2222-4222-8222-222222222222";
constexpr const char* kPackB = "33333333-3333-4333-8333-333333333333";
constexpr const char* kModB = "44444444-4444-4444-8444-444444444444";

json manifest(const char* pack, const char* module, const char* type = "resources") {
    return {
        {"format_version", 2},
        {"header",
         {{"name", "Test pack"},
          {"description", "A pack made by a test"},
          {"uuid", pack},
          {"version", {1, 0, 0}},
          {"min_engine_version", {1, 20, 0}}}},
        {"modules", {{{"type", type}, {"uuid", module}, {"version", {1, 0, 0}}}}},
    };
}

// A whole small PNG of that size: icons are decoded whole.
std::string icon(int w = 64, int h = 64) {
    return testsupport::PngWhole(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
}

json version3() {
    json m = manifest(kPackA, kModA);
    m["format_version"] = 3;
    m["header"]["version"] = "1.0.0";
    m["header"]["min_engine_version"] = "1.21.0";
    m["modules"][0]["version"] = "1.0.0";
    m["metadata"] = {{"authors", {"Someone"}}};
    return m;
}

std::string level_dat() {
    auto bytes = nbt::encode_level_dat(10, {{"LevelName:string", "Test"}});
    return {bytes.begin(), bytes.end()};
}

std::vector<packcheck::Fault> check(const std::string& name, const Entries& entries) {
    packcheck::Checker checker;
    checker.check_bytes(name, zip_bytes(entries));
    return checker.faults();
}

std::string all(const std::vector<packcheck::Fault>& faults) {
    std::string out;
    for (const auto& f : faults) {
        out += packcheck::format(f) + "\n";
    }
    return out;
}

bool mentions(const std::vector<packcheck::Fault>& faults, const std::string& text) {
    return std::any_of(faults.begin(), faults.end(), [&](const packcheck::Fault& f) {
        return f.message.find(text) != std::string::npos;
    });
}

struct GoodCase {
    const char* label;
    const char* file;
    Entries entries;
};

class PackCheckAccepts : public testing::TestWithParam<GoodCase> {};

TEST_P(PackCheckAccepts, WellFormedArchive) {
    const GoodCase& c = GetParam();

    auto faults = check(c.file, c.entries);

    EXPECT_TRUE(faults.empty()) << all(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PackCheckAccepts,
    testing::Values(
        GoodCase{"pack",
                 "a.mcpack",
                 {{"manifest.json", manifest(kPackA, kModA).dump()},
                  {"pack_icon.png", icon()},
                  {"texts/en_US.lang", "pack.name=A\n"},
                  {"animations/a.animation.json", R"({"format_version": "1.10.0"})"}}},
        // a behaviour pack depending on the resource pack beside it
        GoodCase{"addon_folders",
                 "b.mcaddon",
                 {{"bp/manifest.json",
                   [] {
                       json m = manifest(kPackA, kModA, "data");
                       m["dependencies"] = {{{"uuid", kPackB}, {"version", {1, 0, 0}}}};
                       return m.dump();
                   }()},
                  {"bp/pack_icon.png", icon()},
                  {"rp/manifest.json", manifest(kPackB, kModB).dump()},
                  {"rp/pack_icon.png", icon(128, 128)}}},
        GoodCase{"addon_of_packs",
                 "c.mcaddon",
                 {{"one.mcpack",
                   [] {
                       auto inner = zip_bytes({{"manifest.json", manifest(kPackA, kModA).dump()},
                                               {"pack_icon.png", icon()}});
                       return std::string(inner.begin(), inner.end());
                   }()}}},
        GoodCase{"world",
                 "d.mcworld",
                 {{"level.dat", level_dat()},
                  {"levelname.txt", "Test"},
                  {"behavior_packs/bp/manifest.json", manifest(kPackA, kModA, "data").dump()},
                  {"behavior_packs/bp/pack_icon.png", icon()},
                  {"world_behavior_packs.json",
                   json::array({{{"pack_id", kPackA}, {"version", {1, 0, 0}}}}).dump()}}},
        GoodCase{"format_version_3",
                 "e.mcpack",
                 {{"manifest.json", version3().dump()}, {"pack_icon.png", icon()}}},
        GoodCase{
            "subpacks",
            "f.mcpack",
            {{"manifest.json",
              [] {
                  json m = manifest(kPackA, kModA);
                  m["subpacks"] = {{{"folder_name", "low"}, {"name", "Low"}, {"memory_tier", 0}}};
                  return m.dump();
              }()},
             {"pack_icon.png", icon()},
             {"subpacks/low/textures/a.png", "x"}}}),
    [](const testing::TestParamInfo<GoodCase>& c) { return std::string(c.param.label); });

struct FaultCase {
    const char* label;
    const char* file;
    Entries entries;
    const char* fault;  // part of the message expected
};

class PackCheckRejects : public testing::TestWithParam<FaultCase> {};

TEST_P(PackCheckRejects, NamesTheFault) {
    const FaultCase& c = GetParam();

    auto faults = check(c.file, c.entries);

    ASSERT_FALSE(faults.empty());
    EXPECT_TRUE(mentions(faults, c.fault)) << "expected \"" << c.fault << "\" in:\n" << all(faults);
    for (const auto& f : faults) {
        EXPECT_EQ(f.file, c.file);
    }
}

json without(const char* pointer) {
    json m = manifest(kPackA, kModA);
    json::json_pointer p(pointer);
    m[p.parent_pointer()].erase(p.back());
    return m;
}

json with(const char* pointer, json value) {
    json m = manifest(kPackA, kModA);
    m[json::json_pointer(pointer)] = std::move(value);
    return m;
}

Entries pack_with(const json& m) {
    return {{"manifest.json", m.dump()}, {"pack_icon.png", icon()}};
}

INSTANTIATE_TEST_SUITE_P(
    Layout, PackCheckRejects,
    testing::Values(
        FaultCase{"missing_manifest",
                  "a.mcpack",
                  {{"pack_icon.png", "x"}},
                  "no manifest.json at the archive root"},
        FaultCase{"nested_in_pack",
                  "a.mcpack",
                  {{"Pack/manifest.json", manifest(kPackA, kModA).dump()}},
                  "Pack/manifest.json: is not at a pack's root"},
        FaultCase{"nested_in_addon_folder",
                  "a.mcaddon",
                  {{"bp/inner/manifest.json", manifest(kPackA, kModA).dump()}},
                  "bp/inner/manifest.json: is not at a pack's root"},
        FaultCase{"addon_folder_without_manifest",
                  "a.mcaddon",
                  {{"bp/inner/manifest.json", manifest(kPackA, kModA).dump()}},
                  "pack folder bp/ has no manifest.json at its root"},
        FaultCase{"manifest_at_addon_root",
                  "a.mcaddon",
                  {{"manifest.json", manifest(kPackA, kModA).dump()}},
                  "is not at a pack's root"},
        FaultCase{"nested_in_world_pack",
                  "a.mcworld",
                  {{"level.dat", level_dat()},
                   {"behavior_packs/bp/x/manifest.json", manifest(kPackA, kModA).dump()}},
                  "behavior_packs/bp/x/manifest.json: is not at a pack's root"},
        FaultCase{"world_without_level",
                  "a.mcworld",
                  {{"behavior_packs/bp/manifest.json", manifest(kPackA, kModA).dump()}},
                  "no level.dat at the archive root"},
        FaultCase{"world_level_length",
                  "a.mcworld",
                  {{"level.dat", level_dat() + "extra"}},
                  "level.dat: is damaged"},
        FaultCase{"world_names_absent_pack",
                  "a.mcworld",
                  {{"level.dat", level_dat()},
                   {"world_resource_packs.json",
                    json::array({{{"pack_id", kPackB}, {"version", {1, 0, 0}}}}).dump()}},
                  "is not in the world's resource_packs/"},
        FaultCase{"unsafe_name",
                  "a.mcpack",
                  {{"manifest.json", manifest(kPackA, kModA).dump()}, {"../escape.txt", "x"}},
                  "has an unsafe name"},
        FaultCase{"wrong_type",
                  "a.zip",
                  {{"manifest.json", manifest(kPackA, kModA).dump()}},
                  "is not named .mcpack, .mcaddon or .mcworld"},
        FaultCase{
            "empty_addon", "a.mcaddon", {{"readme.txt", "x"}}, "the add-on holds no pack folder"},
        FaultCase{
            "bad_other_json",
            "a.mcpack",
            {{"manifest.json", manifest(kPackA, kModA).dump()}, {"animations/a.json", "{\"x\": }"}},
            "animations/a.json: is not valid JSON"},
        FaultCase{
            "other_json_number_beyond_double",
            "a.mcpack",
            {{"manifest.json", manifest(kPackA, kModA).dump()}, {"animations/a.json", "[1e400]"}},
            "animations/a.json: is not valid JSON"}),
    [](const testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Manifest, PackCheckRejects,
    testing::Values(
        FaultCase{"bad_json",
                  "a.mcpack",
                  {{"manifest.json", "{\"format_version\": 2,"}},
                  "manifest.json: is not valid JSON"},
        FaultCase{"number_beyond_double",
                  "a.mcpack",
                  {{"manifest.json", "{\"format_version\": 1e400}"}},
                  "manifest.json: is not valid JSON"},
        FaultCase{"bytes_after_a_nul",
                  "a.mcpack",
                  {{"manifest.json", manifest(kPackA, kModA).dump() + std::string(1, '\0') + "x"}},
                  "manifest.json: is not valid JSON: byte"},
        FaultCase{"not_object", "a.mcpack", {{"manifest.json", "[]"}}, "not a JSON object"},
        FaultCase{"format_version", "a.mcpack", pack_with(without("/format_version")),
                  "/format_version is missing"},
        FaultCase{"format_version_value", "a.mcpack", pack_with(with("/format_version", 7)),
                  "/format_version 7 is not 1 or 2"},
        FaultCase{"header", "a.mcpack", pack_with(without("/header")), "/header is missing"},
        FaultCase{"header_name", "a.mcpack", pack_with(without("/header/name")),
                  "/header/name is missing"},
        FaultCase{"header_name_empty", "a.mcpack", pack_with(with("/header/name", "")),
                  "/header/name is missing or not a non-empty string"},
        FaultCase{"header_description", "a.mcpack", pack_with(without("/header/description")),
                  "/header/description is missing"},
        FaultCase{"header_uuid", "a.mcpack", pack_with(without("/header/uuid")),
                  "/header/uuid is missing"},
        FaultCase{"header_uuid_form", "a.mcpack",
                  pack_with(with("/header/uuid", "11111111-1111-4111-8111-11111111111")),
                  "/header/uuid is missing or not a UUID"},
        FaultCase{"header_version", "a.mcpack", pack_with(without("/header/version")),
                  "/header/version is missing"},
        FaultCase{"header_version_form", "a.mcpack",
                  pack_with(with("/header/version", json::array({1, 0}))),
                  "/header/version is missing or not a version such as [1, 0, 0]"},
        FaultCase{"min_engine_version", "a.mcpack",
                  pack_with(without("/header/min_engine_version")),
                  "/header/min_engine_version is missing"},
        FaultCase{"modules", "a.mcpack", pack_with(without("/modules")), "/modules is missing"},
        FaultCase{"modules_empty", "a.mcpack", pack_with(with("/modules", json::array())),
                  "/modules is missing or not a non-empty array"},
        FaultCase{"module_uuid", "a.mcpack", pack_with(without("/modules/0/uuid")),
                  "/modules/0/uuid is missing"},
        FaultCase{"module_type", "a.mcpack", pack_with(without("/modules/0/type")),
                  "/modules/0/type is missing"},
        FaultCase{"module_type_value", "a.mcpack", pack_with(with("/modules/0/type", "magic")),
                  "/modules/0/type \"magic\" is not a module type"},
        FaultCase{"module_version", "a.mcpack", pack_with(without("/modules/0/version")),
                  "/modules/0/version is missing"},
        FaultCase{"module_reuses_pack_uuid", "a.mcpack", pack_with(with("/modules/0/uuid", kPackA)),
                  "is declared twice"},
        FaultCase{"depends_on_itself", "a.mcpack",
                  pack_with(with("/dependencies",
                                 json::array({{{"uuid", kPackA}, {"version", {1, 0, 0}}}}))),
                  "/dependencies/0 names the pack itself"},
        FaultCase{"dependency_without_version", "a.mcpack",
                  pack_with(with("/dependencies", json::array({{{"uuid", kPackB}}}))),
                  "/dependencies/0/version is missing"}),
    [](const testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.label); });

// The game's own rules: what it refuses to import, or imports wrongly.
INSTANTIATE_TEST_SUITE_P(
    GameRules, PackCheckRejects,
    testing::Values(
        FaultCase{"no_icon",
                  "a.mcpack",
                  {{"manifest.json", manifest(kPackA, kModA).dump()}},
                  "manifest.json: no pack_icon.png beside it"},
        FaultCase{"icon_not_square",
                  "a.mcpack",
                  {{"manifest.json", manifest(kPackA, kModA).dump()},
                   {"pack_icon.png", icon(256, 128)}},
                  "pack_icon.png: is 256 x 128: a pack icon is square"},
        FaultCase{"icon_not_png",
                  "a.mcpack",
                  {{"manifest.json", manifest(kPackA, kModA).dump()}, {"pack_icon.png", "GIF89a"}},
                  "pack_icon.png: is not a PNG picture"},
        FaultCase{"description_empty", "a.mcpack", pack_with(with("/header/description", "")),
                  "/header/description is empty"},
        FaultCase{"engine_displayed_form", "a.mcpack",
                  pack_with(with("/header/min_engine_version", {26, 40, 0})),
                  "[26, 40, 0] looks like the game's displayed version 26.40; the manifest takes "
                  "the engine version [1, 26, 40]"},
        FaultCase{"engine_major_zero", "a.mcpack",
                  pack_with(with("/header/min_engine_version", {0, 20, 0})),
                  "/header/min_engine_version must begin with 1"},
        FaultCase{"engine_above_release", "a.mcpack",
                  pack_with(with("/header/min_engine_version", {1, 99, 0})),
                  "asks for engine 1.99.0, later than the newest release's 1.26.40"},
        FaultCase{"engine_as_text_in_format_2", "a.mcpack",
                  pack_with(with("/header/min_engine_version", "1.20.0")),
                  "/header/min_engine_version is not a version such as [1, 21, 0]"},
        FaultCase{"format_3_with_arrays", "a.mcpack", pack_with(with("/format_version", 3)),
                  "/header/version is missing or not a version such as \"1.0.0\" "
                  "(format_version 3)"},
        FaultCase{"format_3_without_authors", "a.mcpack",
                  pack_with([] {
                      json m = version3();
                      m.erase("metadata");
                      return m;
                  }()),
                  "/metadata/authors is missing"},
        FaultCase{"subpack_without_folder", "a.mcpack",
                  pack_with(with("/subpacks", json::array({{{"name", "Low"}, {"memory_tier", 0}}}))),
                  "/subpacks/0/folder_name is missing"},
        FaultCase{"subpack_folder_absent", "a.mcpack",
                  pack_with(with("/subpacks", json::array({{{"folder_name", "low"},
                                                            {"name", "Low"},
                                                            {"memory_tier", 0}}}))),
                  "/subpacks/0/folder_name \"low\" names no folder subpacks/low/"},
        FaultCase{"subpack_without_tier", "a.mcpack",
                  [] {
                      Entries e = pack_with(with(
                          "/subpacks", json::array({{{"folder_name", "low"}, {"name", "Low"}}})));
                      e.emplace_back("subpacks/low/a.txt", "x");
                      return e;
                  }(),
                  "/subpacks/0/memory_tier is missing"},
        FaultCase{"dependency_outside_the_file", "a.mcpack",
                  pack_with(with("/dependencies",
                                 json::array({{{"uuid", kPackB}, {"version", {1, 0, 0}}}}))),
                  "/dependencies/0/uuid 33333333-3333-4333-8333-333333333333 is no pack of this "
                  "add-on"}),
    [](const testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.label); });

// A script module is no pack: a dependency on one is met by the game.
TEST(PackCheck, DependencyOnAScriptModuleNeedsNoPack) {
    auto faults =
        check("a.mcpack",
              pack_with(with("/dependencies", json::array({{{"module_name", "@minecraft/server"},
                                                            {"version", "1.11.0-beta"}}}))));

    EXPECT_TRUE(faults.empty()) << all(faults);
}

// A source folder is checked as the archive the build zips from it, and each
// fault names the source file: a recipe by its own name.
TEST(PackCheck, SourceFolderFaultsNameTheSourceFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("packcheck-folder-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto put = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    };
    put("bp/manifest.json", with("/header/min_engine_version", {26, 40, 0}).dump());
    put("bp/pack_icon.png.gen.json", R"({"kind": "icon", "width": 300, "height": 200})");
    put("rp/sub/manifest.json", manifest(kPackB, kModB).dump());
    put("rp/pack_icon.png", icon());
    put("rp/model.gen.json", "{}");
    packcheck::Checker checker;

    checker.check_folder(dir, "My Addon.mcaddon");

    const std::string d = testsupport::Slashed(dir.string()) + "/";
    EXPECT_THAT(
        testsupport::Slashed(all(checker.faults())),
        testing::AllOf(testing::HasSubstr(d + "bp/manifest.json: /header/min_engine_version must "
                                              "begin with 1"),
                       testing::HasSubstr(d + "bp/pack_icon.png.gen.json: is 300 x 200"),
                       testing::HasSubstr(d + "rp/sub/manifest.json: is not at a pack's root"),
                       testing::HasSubstr(testsupport::Slashed(dir.string()) +
                                          ": pack folder rp/ has no manifest.json"),
                       testing::HasSubstr(d + "rp/model.gen.json: no generator makes \"model\"")));
    std::filesystem::remove_all(dir);
}

TEST(PackCheck, SourceFolderGivesTheHighestEngineOfItsPacks) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("packcheck-engine-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto put = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    };
    json bp = manifest(kPackA, kModA, "data");
    bp["header"]["min_engine_version"] = {1, 21, 50};
    put("bp/manifest.json", bp.dump());
    put("bp/pack_icon.png", icon());
    put("rp/manifest.json", manifest(kPackB, kModB).dump());
    put("rp/pack_icon.png", icon());
    packcheck::Checker checker;

    checker.check_folder(dir, "x.mcaddon");

    EXPECT_TRUE(checker.faults().empty()) << all(checker.faults());
    EXPECT_EQ(checker.engine_versions().at("x.mcaddon"), (std::array<int, 3>{1, 21, 50}));
    std::filesystem::remove_all(dir);
}

TEST(PackCheck, UuidDeclaredByTwoArchivesIsRejectedNamingBoth) {
    packcheck::Checker checker;
    checker.check_bytes(
        "first.mcpack",
        zip_bytes({{"manifest.json", manifest(kPackA, kModA).dump()}, {"pack_icon.png", icon()}}));
    ASSERT_TRUE(checker.faults().empty());

    checker.check_bytes(
        "second.mcpack",
        zip_bytes({{"manifest.json", manifest(kPackB, kModA).dump()}, {"pack_icon.png", icon()}}));

    ASSERT_EQ(checker.faults().size(), 1u) << all(checker.faults());
    const auto& f = checker.faults()[0];
    EXPECT_EQ(f.file, "second.mcpack");
    EXPECT_NE(f.message.find(std::string("UUID ") + kModA), std::string::npos) << f.message;
    EXPECT_NE(f.message.find("first.mcpack"), std::string::npos) << f.message;
}

TEST(PackCheck, UuidsCompareWithoutCase) {
    std::string upper = kPackB;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    packcheck::Checker checker;

    checker.check_bytes("a.mcaddon",
                        zip_bytes({{"x/manifest.json", manifest(kPackA, kModA).dump()},
                                   {"y/manifest.json", manifest(kPackA, kModB).dump()}}));

    EXPECT_TRUE(mentions(checker.faults(), "is declared twice")) << all(checker.faults());
}

TEST(PackCheck, ArchiveInsideAnAddonIsNamedInItsFaults) {
    auto inner = zip_bytes({{"Pack/manifest.json", manifest(kPackA, kModA).dump()}});

    auto faults =
        check("outer.mcaddon", {{"inner.mcpack", std::string(inner.begin(), inner.end())}});

    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].file, "outer.mcaddon!inner.mcpack");
}

TEST(PackCheck, DamagedEntryIsRejected) {
    const std::string text = "pack.name=Damaged entry text\n";
    auto bytes =
        zip_bytes({{"manifest.json", manifest(kPackA, kModA).dump()}, {"texts/en_US.lang", text}});
    auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(at, bytes.end());
    *(at + 3) ^= 0x20;  // stored data no longer matches its CRC
    packcheck::Checker checker;

    checker.check_bytes("a.mcpack", bytes);

    EXPECT_TRUE(mentions(checker.faults(), "entry texts/en_US.lang is damaged"))
        << all(checker.faults());
}

TEST(PackCheck, NotAZipIsRejected) {
    const std::string junk = "this is not a zip archive at all";
    packcheck::Checker checker;

    checker.check_bytes("a.mcpack",
                        std::span(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()));

    EXPECT_TRUE(mentions(checker.faults(), "not a valid zip archive")) << all(checker.faults());
}

// A folder named like an archive is no archive (FIFOs and devices:
// packcheck_posix_test.cpp).
TEST(PackCheck, AFolderIsRejected) {
    const std::string dir = testing::TempDir() + "packcheck-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.mcpack");
    packcheck::Checker checker;

    checker.check_file(dir + "/folder.mcpack");

    ASSERT_EQ(checker.faults().size(), 1u);
    EXPECT_EQ(packcheck::format(checker.faults()[0]),
              dir + "/folder.mcpack: is not a regular file");
    std::filesystem::remove_all(dir);
}

TEST(PackCheck, MissingFileIsRejected) {
    packcheck::Checker checker;

    checker.check_file("/nonexistent/for/sure.mcpack");

    ASSERT_EQ(checker.faults().size(), 1u);
    EXPECT_EQ(packcheck::format(checker.faults()[0]),
              "/nonexistent/for/sure.mcpack: cannot be read");
}

}  // namespace
