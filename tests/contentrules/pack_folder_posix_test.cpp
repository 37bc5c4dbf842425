// The pack folder's cases that need symbolic links, a FIFO, or names and
// case twins that Windows' file systems cannot hold (Windows lets only an
// administrator or developer mode make links).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "contentrules/pack_folder.h"
#include "pack_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class PackFolderLinks : public PackFolderFixture {};

TEST_F(PackFolderLinks, TakesALinkToAFileOfTheSameFolderAsThatFile) {
    // A relative target is resolved from the link's own folder, texts, so it reaches the manifest
    // at the top of the pack.
    fs::create_symlink("../manifest.json", pack_ / "texts" / "copy.json");

    const auto listing = contentrules::ListPackFolder(pack_);

    EXPECT_EQ(Faults(listing), "");
    ASSERT_EQ(listing.files.size(), 4U);
    // Sorted by path, the copy follows manifest.json and pack_icon.png and comes before
    // texts/en_US.lang. It is listed under the link's name, not its target's.
    EXPECT_EQ(listing.files[2].entry, "texts/copy.json");
}

TEST_F(PackFolderLinks, RefusesEveryLinkOutAndEverySpecialFileNamingEach) {
    std::ofstream(base_.dir() / "secret.txt") << "from the creator's machine";
    fs::create_symlink(base_.dir() / "secret.txt", pack_ / "notes.txt");
    fs::create_symlink("/etc", pack_ / "etc");
    // Stays inside the pack, yet is refused because it leads to a folder.
    fs::create_symlink("texts", pack_ / "inner");
    fs::create_symlink("gone.json", pack_ / "dangling.json");
    // Points at itself, so resolving it never ends at a file.
    fs::create_symlink("loop", pack_ / "loop");
    // Opening a FIFO for reading waits for a writer, so a listing that tried to read this one
    // would hang the test.
    ASSERT_EQ(mkfifo((pack_ / "pipe.json").c_str(), 0600), 0);

    const auto listing = contentrules::ListPackFolder(pack_);

    const std::string faults = Faults(listing);
    EXPECT_NE(faults.find("pack/notes.txt: is a link to " + (base_.dir() / "secret.txt").string() +
                          ", outside the pack folder"),
              std::string::npos)
        << faults;
    EXPECT_NE(faults.find("pack/etc: is a link to /etc, outside"), std::string::npos) << faults;
    EXPECT_NE(faults.find("pack/inner: is a link to a folder"), std::string::npos) << faults;
    EXPECT_NE(faults.find("pack/dangling.json: is a link to nothing"), std::string::npos) << faults;
    EXPECT_NE(faults.find("pack/loop: is a link to nothing (or a loop"), std::string::npos)
        << faults;
    EXPECT_NE(faults.find("pack/pipe.json: is neither a file nor a folder"), std::string::npos)
        << faults;
    // Six entries, one fault each; a second report for the same entry would fail here.
    EXPECT_EQ(listing.faults.size(), 6U) << faults;
    // Reporting the link is not enough: its file must also stay out of the entries to be zipped.
    for (const auto& f : listing.files) {
        EXPECT_NE(f.entry, "notes.txt");
    }
}

// A creator on Linux can make such names; the build refuses them.
TEST_F(PackFolderLinks, RefusesNamesNoTargetCanCarryAndCaseTwins) {
    Put("a;b.json", "{}");
    // The fault lies in the folder's name, x.json being fine, so the message names the folder, its
    // newline written as \x0A.
    Put("bad\nfolder/x.json", "{}");
    Put("texts/EN_us.lang", "");

    const auto listing = contentrules::ListPackFolder(pack_);

    const std::string faults = Faults(listing);
    EXPECT_NE(faults.find("pack/a;b.json: the name holds ';'"), std::string::npos) << faults;
    EXPECT_NE(faults.find("pack/bad\\x0Afolder: the name holds a control character"),
              std::string::npos)
        << faults;
    // The fault is put on the pack, not on either twin. EN_us comes first, as 'E' (0x45) sorts
    // before 'e' (0x65).
    EXPECT_NE(faults.find("pack: holds texts/EN_us.lang and texts/en_US.lang, which differ only "
                          "in case"),
              std::string::npos)
        << faults;
}

}  // namespace
