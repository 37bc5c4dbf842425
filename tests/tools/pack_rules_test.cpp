// The game's rules per pack kind: skin packs, script modules, dependencies,
// texture references, worlds with or without packs, names that do not fit
// what the file holds; and what the game takes with a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contentrules/nbt.h"
#include "contentrules/packcheck.h"
#include "image.h"
#include "support/archive_maker.h"
#include "support/temp_folder.h"

namespace {

using content_test::Entries;
using content_test::zip_bytes;
using nlohmann::json;

// Every pack and module has a UUID of its own, since one declared twice is a fault in itself and
// would add to the fault a case is after. As constants they are ready before the case tables,
// which are built while the tests register.
constexpr const char* kBp = "11111111-1111-4111-8111-111111111111";
constexpr const char* kBpData = "22222222-2222-4222-8222-222222222222";
constexpr const char* kBpScript = "55555555-5555-4555-8555-555555555555";
constexpr const char* kRp = "33333333-3333-4333-8333-333333333333";
constexpr const char* kRpRes = "44444444-4444-4444-8444-444444444444";
// The skin pack stands alone and shares no UUID with the add-on pair, so the two fixtures can be
// told apart in a message.
constexpr const char* kSkins = "66666666-6666-4666-8666-666666666666";
constexpr const char* kSkinsMod = "77777777-7777-4777-8777-777777777777";

// A picture's PNG bytes: opaque, so a skin of it has no see-through pixel.
std::string png(int w, int h, double alpha = 1.0) {
    // The process id keeps test processes that run at the same time from writing over each other's
    // picture. Within one process the name is used again by every call, which works because each
    // call removes its file before it returns.
    const auto file = std::filesystem::temp_directory_path() /
                      ("pack-rules-" + std::to_string(::getpid()) + ".png");
    // The colour is the same for every pixel and only size and alpha vary, as those are what the
    // skin cases turn on: 64 x 64, 64 x 32, 50 x 50, or an alpha of 0 for a wholly see-through
    // skin.
    picgen::save_png(picgen::Canvas(w, h, {0.4, 0.3, 0.2, alpha}), file);
    std::string bytes;
    {
        // Closed before the removal: Windows removes no file that is open.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(file);
    return bytes;
}

// The type goes into the pack's name, which is why expected messages speak of "Pack data" and
// "Pack resources". Pack and module are both version 1.0.0, the number the dependency cases
// measure against.
json manifest(const char* pack, const char* module, const char* type) {
    return {
        {"format_version", 2},
        {"header",
         {{"name", std::string("Pack ") + type},
          {"description", "Made by a test"},
          {"uuid", pack},
          {"version", {1, 0, 0}},
          {"min_engine_version", {1, 21, 0}}}},
        {"modules", {{{"type", type}, {"uuid", module}, {"version", {1, 0, 0}}}}},
    };
}

// A behaviour pack with a script module, and the resource pack it depends on.
json behaviour() {
    // The order of the arrays matters to the cases, which address them by index: /modules/0 is the
    // data module and /modules/1 the script.
    json m = manifest(kBp, kBpData, "data");
    m["modules"].push_back({{"type", "script"},
                            {"language", "javascript"},
                            {"uuid", kBpScript},
                            {"version", {1, 0, 0}},
                            {"entry", "scripts/main.js"}});
    // /dependencies/0 is the resource pack, by UUID and a version array; /dependencies/1 is the
    // script module, by name and a version string. Cases that add a dependency push it after
    // these, so the indexes hold.
    m["dependencies"] = {{{"uuid", kRp}, {"version", {1, 0, 0}}},
                         {{"module_name", "@minecraft/server"}, {"version", "2.0.0"}}};
    return m;
}

// The texture is a path without its ending, from the root of the resource pack; the check looks
// for it as .png or .tga. It is listed under "default", the key the messages quote.
json client_entity(const std::string& id, const std::string& texture) {
    return {{"format_version", "1.10.0"},
            {"minecraft:client_entity",
             {{"description", {{"identifier", id}, {"textures", {{"default", texture}}}}}}}};
}

// A behaviour and resource pack pair: a scripted bee, its texture, an item.
Entries addon() {
    // The entries lean on one another, and the refused cases cut one link at a time. The item's
    // icon bees_jar is looked up in item_texture.json, which gives textures/items/jar, found as
    // jar.tga. tick.json names buzz, found as buzz.mcfunction. The bee's texture is found as
    // bee.png, and main.js imports the module that the manifest depends on. The .tga holds three
    // letters and still passes, so its presence is enough for the check.
    return {
        {"bp/manifest.json", behaviour().dump()},
        {"bp/pack_icon.png", png(64, 64)},
        {"bp/scripts/main.js", "import { world } from \"@minecraft/server\";\n"},
        {"bp/items/jar.json", json{{"format_version", "1.20.50"},
                                   {"minecraft:item",
                                    {{"description", {{"identifier", "bees:jar"}}},
                                     {"components", {{"minecraft:icon", "bees_jar"}}}}}}
                                  .dump()},
        {"bp/functions/tick.json", R"({"values": ["buzz"]})"},
        {"bp/functions/buzz.mcfunction", "say buzz\n"},
        {"rp/manifest.json", manifest(kRp, kRpRes, "resources").dump()},
        {"rp/pack_icon.png", png(64, 64)},
        {"rp/entity/bee.entity.json", client_entity("bees:bee", "textures/entity/bee").dump()},
        {"rp/textures/entity/bee.png", png(16, 16)},
        {"rp/textures/items/jar.tga", "TGA"},
        {"rp/textures/item_texture.json",
         R"({"resource_pack_name": "bees", "texture_data": {"bees_jar": {"textures": "textures/items/jar"}}})"},
    };
}

// The names here make the keys the language file must have: pack "Bees" gives skinpack.Bees, and
// its skin "Worker" gives skin.Bees.Worker. Renaming either one means changing texts/en_US.lang in
// skin_pack() as well.
json skins_json() {
    return {{"serialize_name", "Bees"},
            {"localization_name", "Bees"},
            {"skins",
             {{{"localization_name", "Worker"},
               {"geometry", "geometry.humanoid.custom"},
               {"texture", "worker.png"},
               {"type", "free"}}}}};
}

// A skin pack as the game's guide gives it: the short header of format 1.
Entries skin_pack() {
    // Written out rather than made by manifest(), whose format 2 header also has a description and
    // a min_engine_version. That the check does without both here is part of what the accepted
    // case shows.
    return {
        {"manifest.json",
         json{{"format_version", 1},
              {"header", {{"name", "pack.name"}, {"uuid", kSkins}, {"version", {1, 0, 0}}}},
              {"modules", {{{"type", "skin_pack"}, {"uuid", kSkinsMod}, {"version", {1, 0, 0}}}}}}
             .dump()},
        {"skins.json", skins_json().dump()},
        {"worker.png", png(64, 64)},
        {"texts/en_US.lang", "skinpack.Bees=Bees\nskin.Bees.Worker=Worker\n"},
    };
}

std::string level_dat() {
    auto bytes = nbt::encode_level_dat(10, {{"LevelName:string", "Test"}});
    // Built from iterators, not from a C string, because the header has zero bytes that would cut
    // the text short.
    return {bytes.begin(), bytes.end()};
}

// The entries with one replaced (or, with an empty text, left out).
Entries changed(Entries entries, const std::string& name, const std::string& text) {
    // A name that is not among the entries is no error: the text is then simply added. A misspelt
    // name in a case therefore leaves the original entry in place.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const auto& e) { return e.first == name; });
    if (it != entries.end()) {
        entries.erase(it);
    }
    // A replaced entry moves to the end of the archive, so cases must not count on the order of
    // entries. As an empty text means removal, an entry cannot be made empty this way.
    if (!text.empty()) {
        entries.emplace_back(name, text);
    }
    return entries;
}

json with(json m, const char* pointer, json value) {
    // The pointer walks objects by key and arrays by index, so "/dependencies/1/version" reaches
    // the version of the second dependency. The JSON was taken by value, and the caller's copy
    // stays as it was.
    m[json::json_pointer(pointer)] = std::move(value);
    return m;
}

// One line for each fault or warning, added to a failed count so that the log shows what was found
// instead of only how many.
std::string all(const std::vector<packcheck::Fault>& faults) {
    std::string out;
    for (const auto& f : faults) {
        out += packcheck::format(f) + "\n";
    }
    return out;
}

// One archive and what the check should say of it. The file name is input as much as the entries
// are, because its ending is held against what the archive contains. The label serves as the
// test's name and so keeps to letters, digits and underscores.
struct Case {
    const char* label;
    const char* file;
    Entries entries;
    const char* expected;  // part of the one fault; empty: none
};

class PackRules : public testing::TestWithParam<Case> {};

// One cause, one fault: nothing that follows from it is listed too.
TEST_P(PackRules, NameTheOneFault) {
    const Case& c = GetParam();
    // A new checker for each case, so the counts below cover this archive alone.
    packcheck::Checker checker;

    // The archive is built and read in memory; the name is passed only as text and no such file
    // exists.
    checker.check_bytes(c.file, zip_bytes(c.entries));

    // An accepted case ends here. Its warnings are not looked at, so a pack that is taken with a
    // warning passes too.
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(checker.faults().empty()) << all(checker.faults());
        return;
    }
    // The count must be exactly one: a second fault that merely follows from the first fails the
    // case. It stops the test when wrong, since the next line reads element 0.
    ASSERT_EQ(checker.faults().size(), 1u) << all(checker.faults());
    EXPECT_THAT(checker.faults()[0].message, testing::HasSubstr(c.expected));
}

// What must not be refused. A 64 x 32 picture passes as the older skin layout, and a resource pack
// at 1.2.0 meets a dependency on 1.0.0. A comment in a manifest and a game entity whose texture is
// not in the pack raise no fault either; the warning table below expects a warning for both.
INSTANTIATE_TEST_SUITE_P(
    Taken, PackRules,
    testing::Values(
        Case{"addon_with_script_and_textures", "bees.mcaddon", addon(), ""},
        Case{"skin_pack_with_the_short_header", "skins.mcpack", skin_pack(), ""},
        Case{"skin_of_the_old_layout", "skins.mcpack",
             changed(skin_pack(), "worker.png", png(64, 32)), ""},
        Case{"world_as_the_game_exports_it",
             "w.mcworld",
             {{"level.dat", level_dat()}, {"levelname.txt", "W"}},
             ""},
        Case{"dependency_met_by_a_later_version", "bees.mcaddon",
             changed(addon(), "rp/manifest.json",
                     with(manifest(kRp, kRpRes, "resources"), "/header/version", {1, 2, 0}).dump()),
             ""},
        Case{"manifest_with_comments", "bees.mcaddon",
             changed(addon(), "rp/manifest.json",
                     "// the bees' looks\n" + manifest(kRp, kRpRes, "resources").dump()),
             ""},
        Case{"a_game_texture_for_a_game_entity", "bees.mcaddon",
             [] {
                 // The pig has the minecraft: prefix, so its missing texture may be one of the
                 // game's own; the same gap for bees:bee is a fault.
                 Entries e = addon();
                 e.emplace_back("rp/entity/pig.entity.json",
                                client_entity("minecraft:pig", "textures/entity/pig/pig").dump());
                 return e;
             }(),
             ""}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.label); });

// The add-on and skin pack cases start from addon() or skin_pack() and change one entry or the
// file's name, so the one fault can be traced to that change. The expected text is a part of the
// message, chosen to show the place, such as /modules/1/entry, or the advice. For example, raising
// /dependencies/0/version to 2.0.0 clashes with the resource pack, which is still 1.0.0.
INSTANTIATE_TEST_SUITE_P(
    Refused, PackRules,
    testing::Values(
        Case{"module_version_never_released", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/dependencies/1/version", "1.99.0").dump()),
             "the game never released @minecraft/server 1.99.0"},
        Case{"module_name_misspelt", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/dependencies/1/module_name", "@minecraft/servr").dump()),
             "did you mean \"@minecraft/server\"?"},
        Case{"module_by_its_old_name", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/dependencies/1/module_name", "mojang-minecraft").dump()),
             "is the old name of \"@minecraft/server\""},
        Case{"bundled_library_as_a_module", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     [] {
                         json m = behaviour();
                         // Added as a third dependency, with the two valid ones kept, so main.js
                         // still has the module it imports and no second fault arises.
                         m["dependencies"].push_back(
                             {{"module_name", "@minecraft/math"}, {"version", "1.0.0"}});
                         return m.dump();
                     }()),
             "is a library bundled into a script"},
        Case{"beta_only_module_as_stable", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     [] {
                         json m = behaviour();
                         // Here the name is a real module and the version is what is wrong: 1.0.0
                         // has no beta suffix.
                         m["dependencies"].push_back(
                             {{"module_name", "@minecraft/server-net"}, {"version", "1.0.0"}});
                         return m.dump();
                     }()),
             "as a beta only"},
        Case{"entry_file_missing", "bees.mcaddon", changed(addon(), "bp/scripts/main.js", ""),
             "/modules/1/entry \"scripts/main.js\" is no file of pack \"Pack data\""},
        Case{"entry_with_a_backslash", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/modules/1/entry", "scripts\\main.js").dump()),
             "/modules/1/entry \"scripts\\main.js\" parts its folders with \\: the game takes /, "
             "as in \"scripts/main.js\""},
        Case{"script_language_wrong", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/modules/1/language", "typescript").dump()),
             "/modules/1/language must be \"javascript\""},
        Case{
            "import_without_a_dependency", "bees.mcaddon",
            changed(addon(), "bp/scripts/main.js",
                    "import { world } from \"@minecraft/server\";\n"
                    "import { ActionFormData } from '@minecraft/server-ui';\n"),
            "imports @minecraft/server-ui, which pack \"Pack data\"'s manifest does not depend on"},
        Case{"dependency_above_the_pack_version", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/dependencies/0/version", {2, 0, 0}).dump()),
             "/dependencies/0/version asks for 2.0.0 of pack \"Pack resources\", which is "
             "version 1.0.0 here"},
        Case{"dependency_on_a_module_uuid", "bees.mcaddon",
             changed(addon(), "bp/manifest.json",
                     with(behaviour(), "/dependencies/0/uuid", kRpRes).dump()),
             "is a module's uuid in pack \"Pack resources\": name the pack by its /header/uuid"},
        // The dependency on the resource pack's old uuid follows from this one.
        Case{"behaviour_and_resource_pack_share_a_uuid", "bees.mcaddon",
             changed(addon(), "rp/manifest.json",
                     with(manifest(kRp, kRpRes, "resources"), "/header/uuid", kBp).dump()),
             "/header/uuid: UUID 11111111-1111-4111-8111-111111111111 is declared twice"},
        Case{"entity_texture_missing", "bees.mcaddon",
             changed(addon(), "rp/textures/entity/bee.png", ""),
             "client entity bees:bee's texture \"default\" is textures/entity/bee, in none of the "
             "add-on's resource packs"},
        Case{"item_icon_not_listed", "bees.mcaddon",
             changed(addon(), "rp/textures/item_texture.json",
                     R"({"texture_data": {"jar": {"textures": "textures/items/jar"}}})"),
             "item bees:jar's icon is \"bees_jar\", a name no textures/item_texture.json"},
        Case{"item_icon_picture_missing", "bees.mcaddon",
             changed(addon(), "rp/textures/items/jar.tga", ""),
             "which item_texture.json gives as textures/items/jar, a picture in none"},
        Case{"tick_function_missing", "bees.mcaddon",
             changed(addon(), "bp/functions/buzz.mcfunction", ""),
             "/values/0 \"buzz\" names no functions/buzz.mcfunction"},
        Case{"skin_pack_without_skins_json", "skins.mcpack", changed(skin_pack(), "skins.json", ""),
             "no skins.json is beside it"},
        Case{"skin_texture_missing", "skins.mcpack", changed(skin_pack(), "worker.png", ""),
             "/skins/0/texture \"worker.png\" is no file of the pack (looked for worker.png)"},
        Case{"skin_texture_no_skin_size", "skins.mcpack",
             changed(skin_pack(), "worker.png", png(50, 50)),
             "worker.png: is 50 x 50: a skin is 64 x 64"},
        Case{"skin_texture_not_png", "skins.mcpack", changed(skin_pack(), "worker.png", "GIF89a"),
             "worker.png: is not a PNG picture"},
        Case{"skin_pack_without_lang", "skins.mcpack", changed(skin_pack(), "texts/en_US.lang", ""),
             "texts/en_US.lang is missing"},
        Case{"skin_name_missing_from_lang", "skins.mcpack",
             changed(skin_pack(), "texts/en_US.lang", "skinpack.Bees=Bees\n"),
             "has no line for skin.Bees.Worker"},
        Case{"skin_geometry_unknown", "skins.mcpack",
             changed(skin_pack(), "skins.json",
                     with(skins_json(), "/skins/0/geometry", "geometry.bee").dump()),
             "/skins/0/geometry \"geometry.bee\" is no skin model of the game"},
        Case{"skin_paid", "skins.mcpack",
             changed(skin_pack(), "skins.json", with(skins_json(), "/skins/0/type", "paid").dump()),
             "/skins/0/type \"paid\""},
        Case{"two_skins_one_name", "skins.mcpack",
             changed(skin_pack(), "skins.json",
                     [] {
                         json s = skins_json();
                         // The copy lands at index 1, and the fault names that later skin, not the
                         // first. Both share one language key, which the file already has, so no
                         // missing line is reported beside it.
                         s["skins"].push_back(s["skins"][0]);
                         return s.dump();
                     }()),
             "/skins/1/localization_name \"Worker\" is another skin's too"},
        Case{"world_named_as_a_pack",
             "w.mcpack",
             {{"level.dat", level_dat()}},
             "holds a world (level.dat is at the archive root): end it in .mcworld, not .mcpack"},
        Case{"pack_named_as_a_world", "p.mcworld", skin_pack(),
             "holds a pack (manifest.json is at the archive root): end it in .mcpack"},
        Case{"addon_named_as_a_pack", "bees.mcpack", addon(),
             "holds an add-on (its packs are in folders or archives of their own): end it in "
             ".mcaddon"}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.label); });

// Like Case, but the expected text may not be left empty to mean "none": each of these archives
// has to give exactly one warning.
struct WarningCase {
    const char* label;
    const char* file;
    Entries entries;
    const char* expected;
};

class PackWarnings : public testing::TestWithParam<WarningCase> {};

// Taken by the game, so no fault; but said, since a player or a tool may trip on it.
TEST_P(PackWarnings, AcceptWithAWarning) {
    const WarningCase& c = GetParam();
    packcheck::Checker checker;

    checker.check_bytes(c.file, zip_bytes(c.entries));

    // Both halves matter: a rule that grew from a warning into a fault fails here, and one that
    // went silent fails at the count below.
    EXPECT_TRUE(checker.faults().empty()) << all(checker.faults());
    ASSERT_EQ(checker.warnings().size(), 1u) << all(checker.warnings());
    EXPECT_THAT(checker.warnings()[0].message, testing::HasSubstr(c.expected));
}

// Two of the cases differ only in the module's version: 2.1.0-beta warns of the experiment players
// must turn on, while 2.9.0 is beyond the versions the check has listed and so cannot be called
// wrong. The last draws the skin with alpha 0 at a valid size, so that transparency is all there
// is to report.
INSTANTIATE_TEST_SUITE_P(
    Rules, PackWarnings,
    testing::Values(
        WarningCase{"beta_module", "bees.mcaddon",
                    changed(addon(), "bp/manifest.json",
                            with(behaviour(), "/dependencies/1/version", "2.1.0-beta").dump()),
                    "is a beta: players must turn on the Beta APIs experiment"},
        WarningCase{"module_newer_than_the_list", "bees.mcaddon",
                    changed(addon(), "bp/manifest.json",
                            with(behaviour(), "/dependencies/1/version", "2.9.0").dump()),
                    "is later than the newest this check knows"},
        WarningCase{"byte_order_mark", "bees.mcaddon",
                    changed(addon(), "rp/manifest.json",
                            "\xEF\xBB\xBF" + manifest(kRp, kRpRes, "resources").dump()),
                    "rp/manifest.json: the manifest starts with a byte-order mark, which some "
                    "tools refuse"},
        WarningCase{"comments", "bees.mcaddon",
                    changed(addon(), "rp/manifest.json",
                            "/* the bees' looks */\n" + manifest(kRp, kRpRes, "resources").dump()),
                    "rp/manifest.json: holds comments (// or /* */), which JSON itself has not"},
        WarningCase{"game_entity_with_a_texture_not_here", "bees.mcaddon",
                    [] {
                        // The same entries as the accepted case a_game_texture_for_a_game_entity,
                        // which shows there is no fault; this one pins the wording of the warning.
                        Entries e = addon();
                        e.emplace_back(
                            "rp/entity/pig.entity.json",
                            client_entity("minecraft:pig", "textures/entity/pig/pig").dump());
                        return e;
                    }(),
                    "client entity minecraft:pig's texture \"default\" is textures/entity/pig/pig, "
                    "in none of the add-on's resource packs (as .png or .tga); it may be one of "
                    "the game's own textures"},
        WarningCase{"skin_with_see_through_base", "skins.mcpack",
                    changed(skin_pack(), "worker.png", png(64, 64, 0.0)),
                    "of the skin's base layer are see-through"}),
    [](const testing::TestParamInfo<WarningCase>& c) { return std::string(c.param.label); });

// A source folder holding the entries, removed with the test.
struct SourceFolder {
    // The temporary folder is a member with its own initialiser, so it already exists when this
    // body runs.
    explicit SourceFolder(const Entries& entries) {
        for (const auto& [name, text] : entries) {
            // Put opens the file and makes no folders, so without this an entry such as
            // bp/items/jar.json would not be written. For a name at the top the parent is the
            // temporary folder itself, and making a folder that exists is no error.
            std::filesystem::create_directories((folder.dir() / name).parent_path());
            folder.Put(name, text);
        }
    }
    const std::filesystem::path& dir() const { return folder.dir(); }
    // Owns the files: they go when the SourceFolder does, so a path taken from dir() is of use
    // only while it lives.
    testsupport::TempFolder folder{"pack-rules"};
};

// The same rules from a source folder as from the archive zipped from it: a
// byte-order mark is a warning in both, and neither refuses it.
TEST(PackRulesFolder, FolderAndArchiveAgree) {
    // Two changes in two packs, to get one warning and one fault from a single set of entries: the
    // byte-order mark in the resource pack, the unreleased module version in the behaviour pack.
    Entries entries = changed(addon(), "rp/manifest.json",
                              "\xEF\xBB\xBF" + manifest(kRp, kRpRes, "resources").dump());
    entries = changed(entries, "bp/manifest.json",
                      with(behaviour(), "/dependencies/1/version", "1.99.0").dump());
    const SourceFolder source(entries);
    const auto& dir = source.dir();
    // Separate checkers, so that each list of faults and warnings belongs to one way of reading.
    packcheck::Checker from_folder;
    packcheck::Checker from_archive;

    // The temporary folder's own name says nothing of the kind of pack, so the archive name it
    // stands for is passed along and its ending is judged as usual.
    from_folder.check_folder(dir, "bees.mcaddon");
    from_archive.check_bytes("bees.mcaddon", zip_bytes(entries));

    ASSERT_EQ(from_folder.faults().size(), 1u) << all(from_folder.faults());
    ASSERT_EQ(from_archive.faults().size(), 1u) << all(from_archive.faults());
    // The two report the place differently. From a folder, file is the path on disk and the
    // message starts with the fault; from an archive, the path inside it leads the message.
    // Putting "bp/manifest.json: " before the folder's message must give the archive's.
    EXPECT_EQ(from_folder.faults()[0].file, (dir / "bp" / "manifest.json").string());
    EXPECT_EQ("bp/manifest.json: " + from_folder.faults()[0].message,
              from_archive.faults()[0].message);
    // Only the number of warnings is compared; the wording for the byte-order mark is held by the
    // warning table.
    ASSERT_EQ(from_folder.warnings().size(), 1u) << all(from_folder.warnings());
    ASSERT_EQ(from_archive.warnings().size(), 1u) << all(from_archive.warnings());
}

// A skin pack's texture that is no PNG, from a folder: reading the folder
// says so once, and the skin rules do not say it again.
TEST(PackRulesFolder, SkinTextureThatIsNoPngIsOneFault) {
    // The name still ends in .png and only the content is wrong, so it is the bytes that are
    // judged and not the ending.
    const SourceFolder source(changed(skin_pack(), "worker.png", "GIF89a"));
    const auto& dir = source.dir();
    packcheck::Checker checker;

    checker.check_folder(dir, "skins.mcpack");

    // The skin rules also read this picture for its size; a second complaint from them would make
    // the count 2.
    ASSERT_EQ(checker.faults().size(), 1u) << all(checker.faults());
    // Compared whole, not by a part of it: the path on disk, a colon and the message with nothing
    // added.
    EXPECT_EQ(packcheck::format(checker.faults()[0]),
              (dir / "worker.png").string() + ": is not a PNG picture");
}

// A source folder whose file name does not fit it: the one fault names the field.
TEST(PackRulesFolder, NameThatDoesNotFitNamesTheField) {
    // level.dat at the top is what marks a world, while the name given below ends in .mcpack.
    const SourceFolder source({{"level.dat", level_dat()}});
    const auto& dir = source.dir();
    packcheck::Checker checker;

    // The third argument is the field the name came from, and the message opens with it, so that a
    // reader knows which setting to change.
    checker.check_folder(dir, "3Kit.mcpack", "FileName3");

    ASSERT_EQ(checker.faults().size(), 1u) << all(checker.faults());
    // The wording follows the source: a folder gives "at the folder root" where the archive case
    // above has "at the archive root".
    EXPECT_EQ(checker.faults()[0].message,
              "FileName3 \"3Kit.mcpack\" names a world (level.dat is at the folder root): end it "
              "in .mcworld, not .mcpack");
}

}  // namespace
