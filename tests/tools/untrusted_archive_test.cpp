// Archives from outside (an add-on's nested packs, the packs the build made):
// names some target cannot carry, links, more entries than a pack holds and
// picture bombs are refused, each naming its entry.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "contentrules/packcheck.h"
#include "image.h"
#include "support/archive_maker.h"
#include "support/picture_bytes.h"
#include "support/temp_folder.h"

namespace {

using content_test::Entries;
using nlohmann::json;

// A manifest with nothing to fault, so that a test's own entry is what draws the complaint. In
// these braces, a list made up of pairs that start with a string becomes an object and other lists
// become arrays; the extra pair around the module makes modules an array of one object.
std::string Manifest() {
    return json{{"format_version", 2},
                {"header",
                 {{"name", "Outside"},
                  {"description", "A pack from anywhere"},
                  {"uuid", "11111111-1111-4111-8111-111111111111"},
                  {"version", {1, 0, 0}},
                  {"min_engine_version", {1, 20, 0}}}},
                {"modules",
                 {{{"type", "resources"},
                   {"uuid", "22222222-2222-4222-8222-222222222222"},
                   {"version", {1, 0, 0}}}}}}
        .dump();
}

// Builds the archive in memory and returns one line per fault, or an empty string when there are
// none. A new Checker for each call keeps faults from one archive out of the next. modes gives
// Unix file modes by entry name and can be left out.
std::string Faults(const std::string& name, const Entries& entries,
                   const std::map<std::string, std::uint32_t>& modes = {}) {
    packcheck::Checker checker;
    checker.check_bytes(name, content_test::zip_bytes(entries, modes));
    std::string out;
    for (const auto& f : checker.faults()) {
        out += packcheck::format(f) + "\n";
    }
    return out;
}

// Puts the given entries after a good manifest and icon. Do not pass another pack_icon.png through
// here: the archive would then hold two, which is why the icon cases below list their entries
// themselves.
Entries Pack(Entries more) {
    Entries e{{"manifest.json", Manifest()}, {"pack_icon.png", testsupport::PngWhole(16, 16)}};
    e.insert(e.end(), more.begin(), more.end());
    return e;
}

// The ground for the refusals below: with a good extra entry the helper's pack gives no fault at
// all, so what they report comes from the entry they add.
TEST(UntrustedArchive, ASoundPackPasses) {
    EXPECT_EQ(Faults("a.mcpack", Pack({{"textures/a.png", testsupport::PngWhole(4, 4)}})), "");
}

TEST(UntrustedArchive, RefusesEachBadEntryNamingIt) {
    // A PNG's signature and IHDR chunk take its first 33 bytes, so the 60 kept below still declare
    // the size and the cut falls after it.
    const std::string cut = testsupport::PngWhole(16, 16);
    const struct {
        const char* what;
        Entries entries;
        // Unix modes with the file type in the top bits: 0120777 is a symbolic link and 0020644 a
        // character device. Without a row here an entry gets no special mode.
        std::map<std::string, std::uint32_t> modes;
        // Part of one fault line, enough to name the entry and the reason. For the TGA, the width
        // bytes 30 75 are read low byte first, 0x7530, which is 30000.
        const char* fault;
    } cases[] = {
        {"a ';'",
         Pack({{"texts/a;b.json", "{}"}}),
         {},
         "a.mcpack: entry texts/a;b.json: \"a;b.json\" holds ';'"},
        {"a newline",
         Pack({{"texts/a\nb.lang", ""}}),
         {},
         "entry texts/a\\x0Ab.lang: \"a\\x0Ab.lang\" holds a control"},
        {"a reserved name",
         Pack({{"texts/aux.lang", ""}}),
         {},
         "entry texts/aux.lang: \"aux.lang\" is a name Windows reserves"},
        {"a trailing space", Pack({{"texts /x.lang", ""}}), {}, "\"texts \" ends in a space"},
        {"case twins",
         Pack({{"texts/en_US.lang", ""}, {"texts/EN_us.lang", ""}}),
         {},
         "entries texts/en_US.lang and texts/EN_us.lang differ only in case"},
        {"a link",
         Pack({{"texts/en_US.lang", "/etc/passwd"}}),
         {{"texts/en_US.lang", 0120777U}},
         "entry texts/en_US.lang: is a symbolic link"},
        {"a device",
         Pack({{"texts/dev", ""}}),
         {{"texts/dev", 0020644U}},
         "entry texts/dev: is a special file"},
        {"an icon bomb",
         {{"manifest.json", Manifest()},
          {"pack_icon.png", testsupport::PngHeaderOnly(50000, 50000)}},
         {},
         "pack_icon.png: declares 50000 x 50000 pixels: an icon is at most 2048 x 2048"},
        {"a cut-short icon",
         {{"manifest.json", Manifest()}, {"pack_icon.png", cut.substr(0, 60)}},
         {},
         "pack_icon.png: is cut short"},
        {"a TGA texture bomb",
         Pack({{"textures/big.tga",
                std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x30\x75\x30\x75\x20\x08", 18)}}),
         {},
         "textures/big.tga: declares 30000 x 30000 pixels: a pack's picture is at most"},
        {"a texture bomb",
         Pack({{"textures/big.png", testsupport::PngHeaderOnly(9000, 9000)}}),
         {},
         "textures/big.png: declares 9000 x 9000 pixels: a pack's picture is at most 4096 x 4096"},
    };
    for (const auto& c : cases) {
        const std::string faults = Faults("a.mcpack", c.entries, c.modes);

        // A search and not an exact match, since a bad entry may break more than one rule.
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ":\n" << faults;
        // The entry refused is still there for the rules that look for it.
        EXPECT_EQ(faults.find("no pack_icon.png beside it"), std::string::npos) << faults;
    }
}

TEST(UntrustedArchive, RefusesAWorldIconBomb) {
    // No pixel data has to be unpacked to refuse this one: the fault quotes the size that the JPEG
    // declares.
    const std::string faults = Faults(
        "w.mcworld",
        {{"level.dat", "x"}, {"world_icon.jpeg", testsupport::JpegHeaderOnly(30000, 30000)}});

    EXPECT_NE(faults.find("w.mcworld: world_icon.jpeg: declares 30000 x 30000 pixels: an icon"),
              std::string::npos)
        << faults;
}

// A world's icon is decoded whole: one cut short is named, a whole one passes.
TEST(UntrustedArchive, DecodesAWorldIconWhole) {
    testsupport::TempFolder dir("world-icon");
    // Written to disk and read back to get real JPEG bytes, which can then be cut at chosen
    // places.
    picgen::save_jpeg(picgen::Canvas(64, 36, {0.2, 0.5, 0.8, 1}), dir.dir() / "icon.jpeg");
    const std::string jpeg = dir.Read("icon.jpeg");

    const std::string whole = Faults("w.mcworld", {{"level.dat", "x"}, {"world_icon.jpeg", jpeg}});
    EXPECT_EQ(whole.find("world_icon.jpeg"), std::string::npos) << whole;
    // The second length loses just the last 10 bytes, the end marker and a little before it. The
    // declared size is still readable there, so the damage shows only when the picture is decoded
    // to its end.
    for (const std::size_t keep : {jpeg.size() / 2, jpeg.size() - 10}) {
        const std::string cut =
            Faults("w.mcworld", {{"level.dat", "x"}, {"world_icon.jpeg", jpeg.substr(0, keep)}});

        EXPECT_NE(cut.find("w.mcworld: world_icon.jpeg: is a damaged"), std::string::npos)
            << keep << ":\n"
            << cut;
    }
}

TEST(UntrustedArchive, RefusesMoreEntriesThanAPackHoldsBeforeReadingThem) {
    Entries many = Pack({});
    // With the manifest and the icon this makes 10002 entries, two over the limit of 10000.
    for (int i = 0; i < 10000; ++i) {
        many.emplace_back("f/" + std::to_string(i), "");
    }

    const std::string faults = Faults("a.mcpack", many);

    // The whole output is compared: the count is the single fault, with no findings on separate
    // entries after it.
    EXPECT_EQ(faults, "a.mcpack: holds 10002 entries: a pack holds at most 10000 files\n");
}

}  // namespace
