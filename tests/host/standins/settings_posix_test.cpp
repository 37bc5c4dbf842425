// The settings file's cases that need a FIFO and a device (POSIX only).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/standins/settings.h"
#include "support/temp_folder.h"

namespace {

using standins::ServiceSettings;
using testing::HasSubstr;

// A FIFO would hang the window's start, /dev/zero would never end: neither is
// read, and the file is named.
TEST(ServiceSettings, AFifoOrADeviceIsNotRead) {
    const testsupport::TempFolder folder("settings-files");
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.dir() / "zero.json");

    for (const char* name : {"fifo.json", "zero.json"}) {
        ServiceSettings s;

        const auto err = standins::ReadSettingsFile(folder / name, s);

        ASSERT_TRUE(err.has_value()) << name;
        EXPECT_THAT(*err, HasSubstr(std::string(name) + ": is not a regular file"));
        EXPECT_EQ(s, ServiceSettings());
    }
}

}  // namespace
