// A creator's folder comes from anywhere: names some target cannot carry,
// picture bombs and damaged pictures are refused by the check of the sources,
// each naming its file (links and special files: untrusted_content_posix_test.cpp).
#include "tools/untrusted_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path_text.h"
#include "support/picture_bytes.h"
#include "support/slashed.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using untrusted::Edit;
using untrusted::ExpectRefused;
using untrusted::Findings;
using untrusted::Put;
using untrusted::Untrusted;

// A whole small PNG, cut `short_by` bytes before its end.
std::string CutPng(std::size_t short_by) {
    // The IDAT data is only the two bytes of a zlib header, with no compressed pixels after it, so
    // even the uncut picture has its chunks in order but cannot be decoded.
    const std::string whole = testsupport::PngHeaderOnly(4, 4) +
                              testsupport::PngChunk("IDAT", std::string("\x78\x01", 2)) +
                              testsupport::PngChunk("IEND", "");
    // short_by must not exceed the picture's length, as the subtraction is unsigned; 0 gives the
    // picture uncut.
    return whole.substr(0, whole.size() - short_by);
}

// The cases run under the suite name Cases/UntrustedContent, while the plain TEST at the end runs
// as UntrustedContent, so a test filter has to name both.
class UntrustedContent : public testing::TestWithParam<Untrusted> {};

TEST_P(UntrustedContent, IsRefusedNamingTheFile) {
    ExpectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedContent,
    testing::Values(
        Untrusted{"semicolon_in_a_pack_file",
                  [](const fs::path& c, const fs::path&) {
                      Put(c / "packs/addon1/texts/a;b.json", "{}");
                  },
                  "packs/addon1/texts/a;b.json: the name holds ';'"},
        Untrusted{"newline_in_a_record_file_name",
                  [](const fs::path& c, const fs::path&) {
                      // The record gets a real newline, but the finding must show it as the four
                      // characters \x0A: a raw one would split the message, which ExpectRefused
                      // reads line by line. ExpectRefused turns slashes only in the path before
                      // the first ": ", so the backslash of the escape survives.
                      Edit(c / "catalogue.json",
                           [](json& j) { j["record"]["FileName1"] = "kit\nchen.mcpack"; });
                  },
                  "catalogue.json: /record/FileName1: FileName1 \"kit\\x0Achen.mcpack\" holds a "
                  "control character"},
        Untrusted{"reserved_record_file_name",
                  [](const fs::path& c, const fs::path&) {
                      // Windows reserves AUX whatever extension follows it, so "aux.png" is
                      // refused as "aux" would be.
                      Edit(c / "catalogue.json", [](json& j) { j["record"]["Skin3"] = "aux.png"; });
                  },
                  "catalogue.json: /record/Skin3: Skin3 \"aux.png\" is a name Windows reserves"},
        Untrusted{"icon_bomb",
                  [](const fs::path& c, const fs::path&) {
                      // The recipe goes first, so that the planted PNG stands in its place. The
                      // file is tiny, but 50000 x 50000 pixels at four bytes each would decode to
                      // 10 GB, so the size has to be judged from the header, before any decoding.
                      fs::remove(c / "pictures/ui/addon1_icon.json");
                      Put(c / "pictures/ui/addon1_icon.png",
                          testsupport::PngHeaderOnly(50000, 50000));
                  },
                  "pictures/ui/addon1_icon.png: declares 50000 x 50000 pixels: an icon is at "
                  "most 2048 x 2048"},
        Untrusted{"background_bomb",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/ui/background.json");
                      Put(c / "pictures/ui/background.png",
                          testsupport::PngHeaderOnly(20000, 20000));
                  },
                  "pictures/ui/background.png: declares 20000 x 20000 pixels: a background is "
                  "at most 4096 x 4096"},
        Untrusted{"cut_short_interface_picture",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/ui/logo.json");
                      // A PNG chunk is 12 bytes plus its data, so cutting 20 takes all 12 of IEND
                      // and the last 8 of the 14 in IDAT, leaving its length and "ID".
                      Put(c / "pictures/ui/logo.png", CutPng(20));
                  },
                  "pictures/ui/logo.png: is cut short"},
        Untrusted{"damaged_interface_picture",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/ui/logo.json");
                      Put(c / "pictures/ui/logo.png", CutPng(0));  // an empty zlib stream
                  },
                  "pictures/ui/logo.png: is not a PNG picture:"},
        Untrusted{"cut_short_skin",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/skins/skin1.json");
                      const std::string head = testsupport::PngHeaderOnly(64, 64);
                      // The name starts with a Cyrillic letter, so it goes through PathFromUtf8
                      // rather than relying on how the system reads narrow strings.
                      Put(c / platform::PathFromUtf8("pictures/skins/\u0441 (1).png"), head);
                  },
                  "pictures/skins/\u0441 (1).png: is not a PNG picture"}),
    [](const testing::TestParamInfo<Untrusted>& tested) {
        return std::string(tested.param.label);
    });

// A file that cannot be read is named once; what depends on it says nothing
// more (the scenes that show the picture, the world that holds level.dat).
TEST(UntrustedContent, AFileThatCannotBeReadIsNamedWithoutFollowOns) {
    testsupport::TempFolder dir("untrusted");
    const fs::path c = dir.dir() / "content";
    fs::copy(CATALOGUE_CONTENT, c, fs::copy_options::recursive);
    // Brackets that never close: besides being invalid, this nesting could exhaust the stack of a
    // parser that recurses at each level.
    const std::string deep(100000, '[');
    Put(c / "pictures/ui/logo.json", deep);
    Put(c / "packs/addon3/level.dat.gen.json", "{\"root\": " + deep);
    fs::remove(c / "pictures/ui/background.json");
    Put(c / "pictures/ui/background.png", testsupport::PngHeaderOnly(20000, 20000));

    const std::string found = testsupport::Slashed(Findings(c));

    // The 100000 brackets are all acceptable so far; the fault is at byte 100001, counted from 1,
    // where the input ends.
    EXPECT_NE(found.find("pictures/ui/logo.json: byte 100001: not valid JSON"), std::string::npos)
        << found;
    EXPECT_NE(found.find("packs/addon3/level.dat.gen.json: is not valid JSON"), std::string::npos)
        << found;
    EXPECT_NE(found.find("pictures/ui/background.png: declares 20000 x 20000"), std::string::npos)
        << found;
    // These phrases must keep step with the check's own wording: a reworded follow-on message
    // would no longer match, and the test would pass without noticing it.
    EXPECT_EQ(found.find("is in the content folder"), std::string::npos) << found;
    EXPECT_EQ(found.find("no level.dat"), std::string::npos) << found;
    EXPECT_EQ(found.find("scenes/"), std::string::npos) << found;
}

}  // namespace
