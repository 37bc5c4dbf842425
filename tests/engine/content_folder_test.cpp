#include "engine/content_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

struct SceneCase {
    int number;
    const char* found;  // file name under scenes/, empty when none
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.number;
}

class FindScene : public testing::TestWithParam<SceneCase> {};

TEST_P(FindScene, ByNumberAloneOrNumberAndName) {
    testsupport::TempFolder content("content");
    std::filesystem::create_directories(content.dir() / "scenes");
    for (const char* name : {"0-splash.json", "1.json", "12-menu.json", "3-notes.txt", "4-"}) {
        content.Put(std::string("scenes/") + name, "{}");
    }

    const auto path = engine::FindScene(content.dir(), GetParam().number);

    if (*GetParam().found == '\0') {
        EXPECT_FALSE(path.has_value()) << *path;
    } else {
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(std::filesystem::path(*path), content.dir() / "scenes" / GetParam().found);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, FindScene,
                         testing::Values(SceneCase{0, "0-splash.json"}, SceneCase{1, "1.json"},
                                         SceneCase{12, "12-menu.json"},
                                         // "12-" is not scene 1's prefix, nor "1.json" scene 12
                                         SceneCase{2, ""},
                                         // only JSON files are scenes
                                         SceneCase{3, ""}, SceneCase{4, ""}, SceneCase{-1, ""}));

TEST(FindSceneFolder, NoScenesFolderFindsNothing) {
    testsupport::TempFolder content("content");

    EXPECT_FALSE(engine::FindScene(content.dir(), 0).has_value());
}

}  // namespace
