// A creator's folder comes from anywhere: links out of a pack, special files
// and case twins are refused by the check of the sources, each naming its
// file (POSIX only: Windows lets only an administrator or developer mode make
// links, and its file systems hold no FIFO or case twins).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tools/untrusted_content.h"

namespace {

namespace fs = std::filesystem;
using untrusted::ExpectRefused;
using untrusted::Put;
using untrusted::Untrusted;

// Each case plants one thing in a fresh copy of the shipped content, and ExpectRefused then looks
// for the case's finding in what the check of the sources reports. A case also gets a second
// folder beside the copy, holding secret.txt, as a target for links that leave the content. The
// finding is matched as a part of the output, so a case may give only the start of a message.
class UntrustedContentPosix : public testing::TestWithParam<Untrusted> {};

TEST_P(UntrustedContentPosix, IsRefusedNamingTheFile) {
    ExpectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedContentPosix,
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
                      // The real folder moves out first, since create_symlink throws when the
                      // link's name is taken. The pack can still be read through the link, so the
                      // link itself is what must be refused.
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
                      // Opening a FIFO to read waits for a writer, and none comes here, so the
                      // check must tell the file's kind before opening it. A failed ASSERT_EQ
                      // leaves only this lambda; ExpectRefused still goes on.
                      ASSERT_EQ(mkfifo((c / "packs/addon1/texts/pipe.lang").c_str(), 0600), 0);
                  },
                  "packs/addon1/texts/pipe.lang: is neither a file nor a folder"},
        Untrusted{"case_twins_in_a_pack",
                  [](const fs::path& c, const fs::path&) {
                      // Needs a file system that tells case apart: on another, this would empty
                      // en_US.lang instead of adding a twin.
                      Put(c / "packs/addon1/texts/EN_us.lang", "");
                  },
                  "packs/addon1: holds texts/EN_us.lang and texts/en_US.lang, which differ only "
                  "in case"},
        Untrusted{"interface_picture_is_a_link",
                  [](const fs::path& c, const fs::path& o) {
                      fs::remove(c / "pictures/ui/logo.json");
                      fs::create_symlink(o / "secret.txt", c / "pictures/ui/logo.png");
                  },
                  "pictures/ui/logo.png: is a link: put the picture itself here"}),
    [](const testing::TestParamInfo<Untrusted>& tested) {
        return std::string(tested.param.label);
    });

}  // namespace
