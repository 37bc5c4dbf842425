#include "app/desktop/stand_ins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/desktop/shot_command.h"
#include "host/sim/scenario.h"
#include "support/app_host.h"

namespace {

sim::SimOptions Options() {
    sim::SimOptions o = testsupport::FixtureOptions();
    o.packaged = CATALOGUE_FIXTURES "/files/packaged";
    return o;
}

sim::SimHost::Installer StandIns() {
    return [](sim::SimHost& h) { app::InstallStandIns(h, standins::ServiceSettings{}); };
}

struct Outcome {
    int status = 0;
    std::string errors;
};

// Runs scenario text (scene files relative to fixtures/standins) with the
// desktop's stand-ins, or with the sim's fakes.
Outcome RunScenario(const std::string& text, bool standIns) {
    sim::SimHost host(testsupport::AppRegistry(), Options(),
                      standIns ? StandIns() : sim::SimHost::Installer{});
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    app::AddShotCommands(runner, {}, CATALOGUE_BUILD_DIR);
    testing::internal::CaptureStderr();
    Outcome o;
    o.status = runner.RunText(text, "case.scn", CATALOGUE_FIXTURES "/standins");
    o.errors = testing::internal::GetCapturedStderr();
    return o;
}

struct Case {
    const char* name;
    const char* text;
    bool standIns;
    int status;
    const char* error;  // part of the message; empty when none is wanted
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class StandInCommands : public testing::TestWithParam<Case> {};

TEST_P(StandInCommands, EndWithTheirStatusAndMessage) {
    const Case& c = GetParam();

    const Outcome o = RunScenario(c.text, c.standIns);

    EXPECT_EQ(o.status, c.status) << o.errors;
    EXPECT_NE(o.errors.find(c.error), std::string::npos) << o.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInCommands,
    testing::Values(
        Case{"SettingsBeforeTheFirstScene", "services seed 9 consentZone ccpa\nscene menu.json\n",
             true, 0, ""},
        Case{"NoSettingsOnceASceneIsLoaded", "scene menu.json\nservices seed 2\n", true, 2,
             "case.scn:2: services are set before the first scene is loaded"},
        Case{"SettingsComeInPairs", "services seed\n", true, 2,
             "usage: services KEY VALUE [KEY VALUE ...]"},
        Case{"UnknownSetting", "services colour 1\n", true, 2, "unknown setting \"colour\""},
        Case{"BadSettingValue", "services adFill 2\n", true, 2, "adFill must be between 0 and 1"},
        Case{"TheFakesHaveNoStandInSettings", "services seed 2\n", false, 2,
             "run it with --services desktop"},
        Case{"PressOnNothing", "scene menu.json\nframes 1\npress 500 -900\n", true, 2,
             "case.scn:3: nothing takes a press at 500 -900"},
        Case{"PressAtNan", "scene menu.json\nframes 1\npress nan inf\n", true, 2,
             "case.scn:3: not a layout position: \"nan\""},
        Case{"PressAtInfWhereAnOverlayIsShown",
             "services consentZone gdpr\nscene menu.json\nadvance 3\nexpect overlay Accept\npress "
             "inf 0\n",
             true, 2, "case.scn:5: not a layout position: \"inf\""},
        Case{"PressBeyondAFloat", "scene menu.json\nframes 1\npress 0 1e308\n", true, 2,
             "case.scn:3: not a layout position: \"1e308\""},
        Case{"PressOnACaptionNotDrawn", "scene menu.json\nframes 1\npress \"Next screen\"\n", true,
             2, "no \"Next screen\" is drawn; the texts drawn are:\n  \"Starting\""},
        Case{"PressByCaptionWithTheFakes",
             "scene menu.json\nset static MainMenu.ads false\nshow s2\nhide s1\npress \"Next "
             "screen\"\nexpect shown s3\n",
             false, 0, ""},
        Case{"OverlayChecksWithoutOverlays", "scene menu.json\nexpect overlay Accept\n", true, 1,
             "no overlay draws \"Accept\"; the overlays draw: (none)"},
        Case{"AFlatShotHasOneColour", "scene blank.json\nshot a\nexpect colours 1\n", true, 0, ""},
        Case{"AFlatShotFailsAColourCheck", "scene blank.json\nshot a\nexpect colours 2\n", true, 1,
             "the last shot has 1 colours, fewer than 2"},
        Case{"ColoursBeforeAnyShot", "scene menu.json\nexpect colours 1\n", true, 1,
             "the last shot has 0 colours"},
        Case{"NegativeColourCount", "scene blank.json\nshot a\nexpect colours -1\n", true, 2,
             "case.scn:3: not a colour count (0 or more): \"-1\""},
        Case{"ColourCountNotANumber", "scene blank.json\nshot a\nexpect colours 3x\n", true, 2,
             "case.scn:3: not a colour count"}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(StandIns, LeaveNoFolderBehindAndStartNoOpener) {
    std::filesystem::path storage;
    std::filesystem::path gallery;
    std::string calls;
    {
        sim::SimHost host(testsupport::AppRegistry(), Options(), StandIns());
        storage = host.options().storage;
        gallery = host.options().gallery;
        std::ostringstream out;
        sim::ScenarioRunner runner(host, out);
        app::AddShotCommands(runner, {}, CATALOGUE_BUILD_DIR);

        const int status = runner.RunText(
            "scene menu.json\nadvance 15.2\npress Install\nframes 2\nprint desktopcalls\n"
            "print storage\n",
            "install.scn", CATALOGUE_FIXTURES "/standins");

        ASSERT_EQ(status, 0);
        calls = out.str();
        EXPECT_TRUE(std::filesystem::exists(storage / "1DetailedPlayerAnimations.mcpack"));
    }

    EXPECT_EQ(calls,
              "Open($storage/1DetailedPlayerAnimations.mcpack)\n"
              "1DetailedPlayerAnimations.mcpack\n");
    EXPECT_FALSE(std::filesystem::exists(storage));
    EXPECT_FALSE(std::filesystem::exists(gallery));
}

}  // namespace

namespace {

// The analytics file a run of the stand-ins writes, read before its storage goes.
std::string AnalyticsLines(std::uint64_t seed) {
    standins::ServiceSettings settings;
    settings.seed = seed;
    sim::SimHost host(testsupport::AppRegistry(), Options(),
                      [settings](sim::SimHost& h) { app::InstallStandIns(h, settings); });
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    const int status = runner.RunText(
        "scene ../analytics/analytics.json\nadvance 2.5\nprint stored analytics.jsonl\n",
        "analytics.scn", CATALOGUE_FIXTURES "/standins");
    EXPECT_EQ(status, 0);
    return out.str();
}

TEST(StandIns, AnalyticsFollowTheSeedAndTheEngineClock) {
    const std::string first = AnalyticsLines(7);
    const std::string again = AnalyticsLines(7);
    const std::string other = AnalyticsLines(8);

    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_THAT(first, testing::HasSubstr("\"time\":\"1970-01-01T00:00:0"));
}

}  // namespace
