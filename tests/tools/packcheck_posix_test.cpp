// The checker's cases that need a FIFO and a device (POSIX only).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "contentrules/packcheck.h"

namespace {

// A FIFO would hang the checker, a device never end: neither is opened.
TEST(PackCheck, AFifoOrADeviceIsRejected) {
    const std::string dir = testing::TempDir() + "packcheck-posix-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir + "/fifo.mcpack").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir + "/zero.mcpack");

    for (const char* name : {"fifo.mcpack", "zero.mcpack"}) {
        packcheck::Checker checker;
        checker.check_file(dir + "/" + name);

        ASSERT_EQ(checker.faults().size(), 1u) << name;
        EXPECT_EQ(packcheck::format(checker.faults()[0]),
                  dir + "/" + name + ": is not a regular file");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
