// The atomic write's cases that need POSIX: file modes, a descriptor, a FIFO,
// a quota's EDQUOT.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "host/common/atomic_write.h"
#include "host/common/file_content.h"
#include "support/temp_folder.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::TempFolder;

namespace {

TEST(AtomicWrite, NewFilesTakeTheUsualPermissions) {
    TempFolder dir;
    const mode_t mask = ::umask(022);

    host::WriteFileAtomically(dir / "a", platform::BytesContent("x"));

    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644U);
}

TEST(AtomicWrite, ASourceThatShrankLeavesTheOldCopy) {
    TempFolder dir;
    dir.Put("source", "short");
    dir.Put("dest", "old copy");
    const int fd = ::open((dir / "source").c_str(), O_RDONLY | O_CLOEXEC);
    const host::FileContent claimsMore(fd, 1000);

    try {
        host::WriteFileAtomically(dir / "dest", claimsMore);
        FAIL() << "no error raised";
    } catch (const platform::FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("shorter"));
    }

    EXPECT_THAT(dir.Names(), ElementsAre("dest", "source"));
    EXPECT_EQ(dir.Read("dest"), "old copy");
}

TEST(OpenFileContent, NamesTheFileAndTheReasonOnFailure) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "folder");
    ::mkfifo((dir / "pipe").c_str(), 0600);

    EXPECT_EQ(host::OpenFileContent(dir / "с (5).png").error,
              "Cannot open с (5).png: No such file or directory");
    EXPECT_EQ(host::OpenFileContent(dir / "folder").error, "Cannot open folder: Is a directory");
    EXPECT_EQ(host::OpenFileContent(dir / "pipe").error, "Cannot open pipe: Invalid argument");
}

// A quota that runs out mid-write fails it like a full disk.
TEST(AtomicWrite, AQuotaRunOutMidWriteLeavesTheOldCopy) {
    TempFolder dir;
    dir.Put("furn.mcpack", "old copy");
    const host::WriteFault fault{host::WriteStep::Write, EDQUOT};

    try {
        host::WriteFileAtomically(dir / "furn.mcpack", platform::BytesContent("new copy"), &fault);
        FAIL() << "no error raised";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write furn.mcpack: Disk quota exceeded");
    }

    EXPECT_THAT(dir.Names(), ElementsAre("furn.mcpack"));
    EXPECT_EQ(dir.Read("furn.mcpack"), "old copy");
}

}  // namespace
