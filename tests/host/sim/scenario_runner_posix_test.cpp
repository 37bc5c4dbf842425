// The scenario runner's case that needs FIFOs (POSIX only).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "host/sim/scenario.h"
#include "support/app_host.h"
#include "support/temp_folder.h"

namespace {

using testing::HasSubstr;

sim::SimOptions Options() {
    sim::SimOptions o = testsupport::FixtureOptions();
    o.packaged = CATALOGUE_FIXTURES "/files/packaged";
    return o;
}

// A FIFO as the scenario, or as a scene it loads, is refused at once, named
// with its fault; neither waits for a writer that never comes.
TEST(ScenarioRunner, AFifoAsTheScenarioOrItsSceneIsAFaultNotAHang) {
    testsupport::TempFolder dir("scenario-fifo");
    ASSERT_EQ(::mkfifo((dir / "run.scn").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "f.json").c_str(), 0600), 0);
    sim::SimHost host(testsupport::AppRegistry(), Options());
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    testing::internal::CaptureStderr();

    const int fromFile = runner.RunFile(dir / "run.scn");
    const int scene = runner.RunText("scene f.json\n", "case.scn", dir.path());

    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fromFile, 2);
    EXPECT_EQ(scene, 2);
    EXPECT_THAT(errors, HasSubstr("run.scn: is not a regular file\n"));
    EXPECT_THAT(errors, HasSubstr("f.json: is not a regular file"));
}

}  // namespace
