/*
 * Checks that a UTF-8 file name comes back unchanged both from the conversion to a path and from a
 * real folder. Each case creates one file under the name and lists the folder to read it back.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_folder.h"

namespace {

class PathText : public testing::TestWithParam<std::string> {};

TEST_P(PathText, NameSurvivesTheRoundTripAndTheDisk) {
    const std::string name = GetParam();
    // A folder of its own: the cases run side by side as processes of their own.
    const testsupport::TempFolder temp("path-text");
    const std::filesystem::path& folder = temp.dir();

    const std::filesystem::path file = folder / platform::PathFromUtf8(name);
    {
        // The handle closes at the end of this block, before the folder is listed and removed;
        // unique_ptr does not call fclose on a null handle.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(platform::OpenStdioFile(file, "wb"),
                                                          &std::fclose);
        ASSERT_NE(f, nullptr) << name;
        std::fputs("x", f.get());
    }
    std::string listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        listed = platform::Utf8Path(entry.path().filename());
    }

    EXPECT_EQ(platform::Utf8Path(platform::PathFromUtf8(name)), name);
    EXPECT_EQ(listed, name);
}

// Names outside ASCII are spelled as UTF-8 bytes, so the compiler's source encoding cannot alter
// them.
INSTANTIATE_TEST_SUITE_P(Names, PathText,
                         testing::Values("plain.mcpack", "\xd0\xa1\xd0\xba\xd0\xb8\xd0\xbd.png",
                                         "\xd8\xb3\xd9\x83\xd9\x86 1.mcaddon",
                                         "mixed \xd0\xbc\xd0\xb8\xd1\x80 \xd9\x85.mcworld"));

}  // namespace
