// A creator's folder comes from anywhere: links out of a pack, special
// files, names some target cannot carry and picture bombs are refused by the
// check of the sources, each naming its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "contentrules/source_check.h"
#include "support/picture_bytes.h"
#include "support/source_findings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void Edit(const fs::path& file, const std::function<void(json&)>& change) {
    testsupport::EditJson(file, change);
}

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string Findings(const fs::path& content) {
    return testsupport::SourceFindings(content);
}

// A whole small PNG, cut `short_by` bytes before its end.
std::string CutPng(std::size_t short_by) {
    const std::string whole = testsupport::PngHeaderOnly(4, 4) +
                              testsupport::PngChunk("IDAT", std::string("\x78\x01", 2)) +
                              testsupport::PngChunk("IEND", "");
    return whole.substr(0, whole.size() - short_by);
}

struct Untrusted {
    const char* label;
    std::function<void(const fs::path& content, const fs::path& outside)> make;
    std::string finding;  // after the content folder's path; "{outside}" stands for that folder
};

class UntrustedContent : public testing::TestWithParam<Untrusted> {};

TEST_P(UntrustedContent, IsRefusedNamingTheFile) {
    testsupport::TempFolder dir("untrusted");
    const fs::path content = dir.dir() / "content";
    const fs::path outside = dir.dir() / "outside";
    fs::copy(CATALOGUE_CONTENT, content, fs::copy_options::recursive);
    fs::create_directories(outside);
    Put(outside / "secret.txt", "from the creator's machine");

    GetParam().make(content, outside);

    std::string want = GetParam().finding;
    if (const auto at = want.find("{outside}"); at != std::string::npos) {
        want.replace(at, 9, outside.string());
    }
    const std::string found = Findings(content);
    EXPECT_NE(found.find(content.string() + "/" + want), std::string::npos) << found;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedContent,
    testing::Values(
        Untrusted{"link_out_of_a_pack",
                  [](const fs::path& c, const fs::path& o) {
                      fs::create_symlink(o / "secret.txt", c / "packs/addon1/notes.txt");
                  },
                  "packs/addon1/notes.txt: is a link to {outside}/secret.txt, outside the pack "
                  "folder"},
        Untrusted{"link_to_an_outside_folder",
                  [](const fs::path& c, const fs::path& o) {
                      fs::create_symlink(o, c / "packs/addon2/revive_bp/functions/more");
                  },
                  "packs/addon2/revive_bp/functions/more: is a link to {outside}, outside"},
        Untrusted{"pack_folder_is_a_link",
                  [](const fs::path& c, const fs::path& o) {
                      fs::rename(c / "packs/furn", o / "furn");
                      fs::create_symlink(o / "furn", c / "packs/furn");
                  },
                  "packs/furn: is a link: put the pack folder itself here"},
        Untrusted{"recipe_is_a_link",
                  [](const fs::path& c, const fs::path& o) {
                      fs::rename(c / "pictures/ui/bar.json", o / "bar.json");
                      fs::create_symlink(o / "bar.json", c / "pictures/ui/bar.json");
                  },
                  "pictures/ui/bar.json: is a link: put the picture itself here"},
        Untrusted{"fifo_in_a_pack",
                  [](const fs::path& c, const fs::path&) {
                      ASSERT_EQ(mkfifo((c / "packs/addon1/texts/pipe.lang").c_str(), 0600), 0);
                  },
                  "packs/addon1/texts/pipe.lang: is neither a file nor a folder"},
        Untrusted{"semicolon_in_a_pack_file",
                  [](const fs::path& c, const fs::path&) {
                      Put(c / "packs/addon1/texts/a;b.json", "{}");
                  },
                  "packs/addon1/texts/a;b.json: the name holds ';'"},
        Untrusted{"case_twins_in_a_pack",
                  [](const fs::path& c, const fs::path&) {
                      Put(c / "packs/addon1/texts/EN_us.lang", "");
                  },
                  "packs/addon1: holds texts/EN_us.lang and texts/en_US.lang, which differ only "
                  "in case"},
        Untrusted{"newline_in_a_record_file_name",
                  [](const fs::path& c, const fs::path&) {
                      Edit(c / "catalogue.json",
                           [](json& j) { j["record"]["FileName1"] = "kit\nchen.mcpack"; });
                  },
                  "catalogue.json: /record/FileName1: FileName1 \"kit\\x0Achen.mcpack\" holds a "
                  "control character"},
        Untrusted{"reserved_record_file_name",
                  [](const fs::path& c, const fs::path&) {
                      Edit(c / "catalogue.json", [](json& j) { j["record"]["Skin3"] = "aux.png"; });
                  },
                  "catalogue.json: /record/Skin3: Skin3 \"aux.png\" is a name Windows reserves"},
        Untrusted{"icon_bomb",
                  [](const fs::path& c, const fs::path&) {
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
                      Put(c / "pictures/ui/logo.png", CutPng(20));
                  },
                  "pictures/ui/logo.png: is cut short"},
        Untrusted{"damaged_interface_picture",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/ui/logo.json");
                      Put(c / "pictures/ui/logo.png", CutPng(0));  // an empty zlib stream
                  },
                  "pictures/ui/logo.png: is not a PNG picture:"},
        Untrusted{"interface_picture_is_a_link",
                  [](const fs::path& c, const fs::path& o) {
                      fs::remove(c / "pictures/ui/logo.json");
                      fs::create_symlink(o / "secret.txt", c / "pictures/ui/logo.png");
                  },
                  "pictures/ui/logo.png: is a link: put the picture itself here"},
        Untrusted{"cut_short_skin",
                  [](const fs::path& c, const fs::path&) {
                      fs::remove(c / "pictures/skins/skin1.json");
                      const std::string head = testsupport::PngHeaderOnly(64, 64);
                      Put(c / "pictures/skins/\u0441 (1).png", head);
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
    const std::string deep(100000, '[');
    Put(c / "pictures/ui/logo.json", deep);
    Put(c / "packs/addon3/level.dat.gen.json", "{\"root\": " + deep);
    fs::remove(c / "pictures/ui/background.json");
    Put(c / "pictures/ui/background.png", testsupport::PngHeaderOnly(20000, 20000));

    const std::string found = Findings(c);

    EXPECT_NE(found.find("pictures/ui/logo.json: byte 100001: not valid JSON"), std::string::npos)
        << found;
    EXPECT_NE(found.find("packs/addon3/level.dat.gen.json: is not valid JSON"), std::string::npos)
        << found;
    EXPECT_NE(found.find("pictures/ui/background.png: declares 20000 x 20000"), std::string::npos)
        << found;
    EXPECT_EQ(found.find("is in the content folder"), std::string::npos) << found;
    EXPECT_EQ(found.find("no level.dat"), std::string::npos) << found;
    EXPECT_EQ(found.find("scenes/"), std::string::npos) << found;
}

}  // namespace
