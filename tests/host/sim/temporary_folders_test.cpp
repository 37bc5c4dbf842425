#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/sim/sim_host.h"
#include "support/app_host.h"
#include "support/dead_pid.h"
#include "support/temp_folder.h"

namespace {

using testsupport::TempFolder;

using testsupport::DeadPid;

TEST(SweepTemporaryFolders, RemovesOnlyKilledRunsFolders) {
    TempFolder base;
    const std::string dead = std::to_string(DeadPid());
    const std::string live = std::to_string(::getppid());
    for (const std::string& name :
         {"catalogue-storage-" + dead + "-42", "catalogue-gallery-" + dead + "-7"}) {
        std::filesystem::create_directories(base / (name + "/Skins Minecraft"));
        base.Put(name + "/Skins Minecraft/с (1).png", "x");
    }
    const std::vector<std::string> kept = {
        "catalogue-storage-" + live + "-42",
        "catalogue-storage-" + std::to_string(::getpid()) + "-42",
        "catalogue-locked-" + dead + "-1",
        "catalogue-storage-" + dead + "-x",
        "catalogue-storage-" + dead,
        "catalogue-storage-0" + dead + "-1",
        "catalogue-other-" + dead + "-1",
        "files-test-1",
    };
    for (const auto& name : kept) {
        std::filesystem::create_directory(base / name);
    }
    base.Put("catalogue-gallery-" + dead + "-9", "a file, not a run's folder");
    // A live run's folder with a reused id: its lock keeps it.
    std::filesystem::create_directory(base / ("catalogue-gallery-" + dead + "-8"));
    const int lock = ::open((base / ("catalogue-gallery-" + dead + "-8")).c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    EXPECT_EQ(sim::SweepTemporaryFolders(base.path()), 2);
    ::close(lock);

    std::vector<std::string> want = kept;
    want.push_back("catalogue-gallery-" + dead + "-9");
    want.push_back("catalogue-gallery-" + dead + "-8");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(base.Names(), want);
}

TEST(SimHost, LeavesALiveRunsFoldersAndRemovesItsOwn) {
    std::filesystem::path storage;
    std::filesystem::path gallery;
    {
        sim::SimHost first(testsupport::AppRegistry(), testsupport::FixtureOptions());
        storage = first.options().storage;
        gallery = first.options().gallery;

        const sim::SimHost second(testsupport::AppRegistry(), testsupport::FixtureOptions());

        EXPECT_TRUE(std::filesystem::is_directory(storage));
        EXPECT_TRUE(std::filesystem::is_directory(gallery));
        EXPECT_NE(second.options().storage, storage);
        EXPECT_TRUE(storage.filename().string().starts_with("catalogue-storage-" +
                                                            std::to_string(::getpid()) + "-"));
    }

    EXPECT_FALSE(std::filesystem::exists(storage));
    EXPECT_FALSE(std::filesystem::exists(gallery));
}

}  // namespace
