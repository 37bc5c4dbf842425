/*
 * Checks what the listing of a pack folder holds, its entries in order, their total size and its
 * faults, and how it behaves past the limits on files and bytes. The last test holds the compiled
 * limits to the JSON file that states the same numbers.
 */
#include "contentrules/pack_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "pack_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class PackFolderTest : public PackFolderFixture {};

TEST_F(PackFolderTest, ListsTheEntriesTheBuildZips) {
    const auto listing = contentrules::ListPackFolder(pack_);

    EXPECT_EQ(Faults(listing), "");
    ASSERT_EQ(listing.files.size(), 3U);
    EXPECT_EQ(listing.files[0].entry, "manifest.json");
    EXPECT_EQ(listing.files[1].entry, "pack_icon.png");  // made from its recipe
    EXPECT_EQ(listing.files[2].entry, "texts/en_US.lang");
    // The manifest, the language file and the recipe. The recipe counts with its own 2 bytes, not
    // with the size of the picture made from it.
    EXPECT_EQ(listing.bytes, 2U + 11U + 2U);
}

TEST_F(PackFolderTest, StopsOnceThereAreMoreFilesThanAllowed) {
    for (int i = 0; i < 20; ++i) {
        Put("many/f" + std::to_string(i) + ".json", "{}");
    }

    // The folder holds 23 files. The listing ends at the sixth, the first one over the limit,
    // rather than walking the rest.
    const auto listing = contentrules::ListPackFolder(pack_, {5, 1 << 20, 1 << 20});

    EXPECT_EQ(Faults(listing), "pack: holds more than 5 files: a pack holds at most 5\n");
    EXPECT_EQ(listing.files.size(), 6U);
}

TEST_F(PackFolderTest, RefusesMoreBytesThanAllowed) {
    Put("big.bin", std::string(100, 'x'));

    // The 15 bytes of the fixture and 100 more make 115. The file limit is set high so that only
    // the bytes can fail.
    const auto listing = contentrules::ListPackFolder(pack_, {100, 99, 1 << 20});

    EXPECT_EQ(Faults(listing), "pack: holds 115 bytes: a pack holds at most 99\n");
}

// Configure and the draft read the JSON form of the same limits.
TEST(PackLimits, AreTheNumbersOfTheirJsonForm) {
    // If the file cannot be opened, parse throws on the empty stream and the test fails instead of
    // passing unchecked.
    std::ifstream in(std::string(CATALOGUE_CONTENT) + "/../src/contentrules/pack_limits.json");
    const auto j = nlohmann::json::parse(in);

    EXPECT_EQ(j.at("filesPerPack").get<std::size_t>(), contentrules::kPackLimits.files_per_pack);
    EXPECT_EQ(j.at("bytesPerPack").get<std::uintmax_t>(), contentrules::kPackLimits.bytes_per_pack);
    EXPECT_EQ(j.at("bytesPerCatalogue").get<std::uintmax_t>(),
              contentrules::kPackLimits.bytes_per_catalogue);
}

}  // namespace
