// The picture limits' cases that need a FIFO (POSIX only).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "contentrules/picture_limits.h"
#include "support/temp_folder.h"

namespace {

// A FIFO named like a picture would block a read: it is refused unopened.
TEST(CheckHeaderOfFile, RefusesAFifoWithoutReadingIt) {
    testsupport::TempFolder folder("limits");
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(
        contentrules::CheckHeaderOfFile(folder.dir() / "pipe.png", contentrules::PictureUse::Icon),
        "is not a regular file");
}

}  // namespace
