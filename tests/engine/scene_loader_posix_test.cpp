// The scene loader's cases that need a FIFO and a device (POSIX only).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/scene_loader.h"
#include "platform/registry.h"
#include "support/temp_folder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A FIFO would hang the app (`scene f.json`), a device never end: neither is
// opened.
TEST(SceneLoader, RefusesAFifoAndADeviceUnopened) {
    const testsupport::TempFolder folder("scene-files");
    ASSERT_EQ(::mkfifo((folder / "f.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.dir() / "zero.json");
    platform::ScriptRegistry registry;

    for (const char* name : {"f.json", "zero.json"}) {
        const std::string path = folder / name;

        EXPECT_THAT(engine::CheckSceneFile(path, registry),
                    ElementsAre(HasSubstr(std::string(name) + ": is not a regular file")));
        EXPECT_THROW(engine::LoadSceneFile(path, registry), engine::SceneError);
    }
}

}  // namespace
