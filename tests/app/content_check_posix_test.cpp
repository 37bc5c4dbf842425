// The content check's cases that need FIFOs (POSIX only).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "app/content_check.h"
#include "support/app_host.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

// A FIFO where a scene file or the record belongs would hang the check: each
// is a fault named with its file, unopened.
TEST(ContentCheck, AFifoIsAFaultNotAHang) {
    testsupport::TempFolder dir("content-check-fifos");
    std::filesystem::create_directories(dir / "scenes");
    dir.Put("scenes/0-start.json", R"({"nodes": []})");
    ASSERT_EQ(::mkfifo((dir / "scenes/4-fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "catalogue.json").c_str(), 0600), 0);
    std::ostringstream out;

    const int errors = CheckContent(dir.path(), testsupport::AppRegistry(), out);

    const std::string text = out.str();
    EXPECT_EQ(errors, 3) << text;
    EXPECT_THAT(text, HasSubstr("catalogue.json: is not a regular file\n"));
    EXPECT_THAT(text, HasSubstr("phrases.json: missing\n"));
    EXPECT_THAT(text, HasSubstr("scenes/4-fifo.json: is not a regular file\n"));
}

}  // namespace
