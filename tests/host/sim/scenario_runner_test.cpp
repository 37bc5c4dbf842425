#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/sim/scenario.h"
#include "host/sim/sim_files.h"
#include "platform/files.h"
#include "support/app_host.h"
#include "support/temp_folder.h"

namespace {

using testing::HasSubstr;

const platform::ScriptRegistry& Registry() {
    return testsupport::AppRegistry();
}

sim::SimOptions Options() {
    sim::SimOptions o = testsupport::FixtureOptions();
    o.packaged = CATALOGUE_FIXTURES "/files/packaged";
    return o;
}

struct Outcome {
    int status = 0;
    std::string out;
    std::string errors;
};

// Runs scenario text on the sim's fakes; scene files are relative to fixtures/sim.
Outcome RunScenario(const std::string& text, sim::SimOptions options = Options()) {
    sim::SimHost host(Registry(), std::move(options));
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    testing::internal::CaptureStderr();
    Outcome o;
    o.status = runner.RunText(text, "case.scn", CATALOGUE_FIXTURES "/sim");
    o.errors = testing::internal::GetCapturedStderr();
    o.out = out.str();
    return o;
}

struct Case {
    const char* name;
    const char* text;
    int status;
    const char* error;  // part of the message, with the line; empty when none is wanted
};

class ScenarioLine : public testing::TestWithParam<Case> {};

TEST_P(ScenarioLine, EndsAsItShould) {
    const Case& c = GetParam();

    const Outcome o = RunScenario(c.text);

    EXPECT_EQ(o.status, c.status) << o.errors;
    if (*c.error != '\0') {
        EXPECT_THAT(o.errors, HasSubstr(c.error));
    } else {
        EXPECT_EQ(o.errors, "");
    }
}

constexpr const char* kStepRange =
    "a frame step is from 0.001 to 1 second, or N/M from 1/1000 to 1/1 with N and M up to 1000000";

// Time and screen arguments the runner cannot carry out are line errors with
// the accepted range, never a division by zero, an overflow or an endless run.
INSTANTIATE_TEST_SUITE_P(
    TimeAndScreen, ScenarioLine,
    testing::Values(
        Case{"StepOverZero", "step 1/0\n", 2, "case.scn:1: "},
        Case{"StepZeroOverZero", "step 0/0\n", 2, "case.scn:1: "},
        Case{"StepZero", "step 0\nadvance 1\n", 2, "case.scn:1: "},
        Case{"StepZeroFraction", "step 0/60\nadvance 1\n", 2, "case.scn:1: "},
        Case{"StepNegative", "step -0.5\n", 2, "case.scn:1: "},
        Case{"StepNegativeFraction", "step -1/60\n", 2, "case.scn:1: "},
        Case{"StepNaN", "step nan\n", 2, "case.scn:1: "},
        Case{"StepHuge", "step 1e300\n", 2, "case.scn:1: "},
        Case{"StepOverASecond", "step 2\n", 2, "case.scn:1: "},
        Case{"StepBelowAMillisecond", "step 1/2000\n", 2, "case.scn:1: "},
        Case{"StepTermsTooLarge", "step 9999999999/99999999999\n", 2, "case.scn:1: "},
        Case{"StepOverflowingInt", "step 1/99999999999999999999\n", 2, "case.scn:1: "},
        Case{"AdvanceHuge", "scene taps.json\nadvance 1e300\n", 2,
             "case.scn:2: seconds are from 0 to 3600, not \"1e300\""},
        Case{"AdvanceInfinite", "advance inf\n", 2, "case.scn:1: seconds are from 0 to 3600"},
        Case{"AdvanceNaN", "advance nan\n", 2, "case.scn:1: seconds are from 0 to 3600"},
        Case{"AdvanceNegative", "advance -1\n", 2, "case.scn:1: seconds are from 0 to 3600"},
        Case{"AdvanceOverAnHour", "advance 3600.5\n", 2, "case.scn:1: seconds are from 0 to"},
        Case{"ScreenTooLarge", "set screen 100000 100000\n", 2,
             "case.scn:1: a screen side is from 1 to 4096 pixels, not \"100000\""},
        Case{"ScreenEmpty", "set screen 1080 0\n", 2, "case.scn:1: a screen side is from 1"},
        Case{"ScreenNegative", "set screen -5 10\n", 2, "case.scn:1: a screen side is from 1"},
        Case{"DragHuge", "scene taps.json\ndrag exit 1e300 0\n", 2,
             "case.scn:2: a drag is from -1000000 to 1000000 layout units"},
        Case{"DragNaN", "scene taps.json\ndrag exit 0 nan\n", 2, "case.scn:2: a drag is from"},
        Case{"FramesNegative", "frames -1\n", 2,
             "case.scn:1: a count of frames is a whole number from 0 to 216000, not \"-1\""},
        Case{"FramesForMinutes", "frames 2147483647\n", 2,
             "case.scn:1: a count of frames is a whole number from 0 to 216000"},
        Case{"HoldBackNegative", "scene taps.json\nhold back -5\n", 2,
             "case.scn:2: a count of frames is a whole number from 1 to 216000, not \"-5\""},
        Case{"HoldBackForMinutes", "scene taps.json\nhold back 1000000000\n", 2,
             "case.scn:2: a count of frames is a whole number from 1"},
        Case{"DragCountNegative", "scene taps.json\ndrag exit 1 1 -5\n", 2,
             "case.scn:2: a count of drags is a whole number from 1 to 216000, not \"-5\""},
        Case{"DragCountForMinutes", "scene taps.json\ndrag exit 1 1 2000000000\n", 2,
             "case.scn:2: a count of drags is a whole number from 1"},
        // The edges are taken.
        Case{"FastestStep", "step 1/1000\nadvance 0.01\nexpect frame 10\nexpect time 0.01\n", 0,
             ""},
        Case{"SlowestStep", "step 1\nadvance 3600\nexpect time 3600\n", 0, ""},
        Case{"DecimalStep", "step 0.25\nadvance 1\nexpect frame 4\nexpect time 1\n", 0, ""},
        Case{"LargestScreen", "set screen 4096 4096\n", 0, ""},
        Case{"LongestFrames", "frames 216000\n", 0, ""},
        // 9999 steps of 999999 us: the clock's product would pass 2^63 ns if
        // it were not split.
        Case{"LongRunAtAnOddStep", "step 0.999999\nframes 10000\nexpect time 9998.990001\n", 0,
             ""}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(ScenarioLine, StepErrorsGiveTheRange) {
    for (const char* line : {"step 1/0", "step 0", "step nan", "step 1/2000", "step 3/2"}) {
        const Outcome o = RunScenario(std::string(line) + "\n");

        EXPECT_THAT(o.errors, HasSubstr(kStepRange)) << line;
    }
}

// A check that cannot hold or a command that can do nothing is an error,
// never a silent pass.
INSTANTIATE_TEST_SUITE_P(
    Checks, ScenarioLine,
    testing::Values(
        Case{"TapOnAHiddenButton", "scene taps.json\nframes 1\ntap off\n", 2,
             "case.scn:3: cannot tap \"off\": it is hidden"},
        Case{"TapInsideAHiddenPanel", "scene taps.json\nframes 1\ntap inside\n", 2,
             "case.scn:3: cannot tap \"inside\": it is hidden (\"closed\" is hidden)"},
        Case{"TapOnANodeWithoutBindings", "scene taps.json\nframes 1\ntap plain\n", 2,
             "case.scn:3: cannot tap \"plain\": it is not a button (no bindings)"},
        Case{"TapOnAMissingNode", "scene taps.json\ntap nothere\n", 2,
             "case.scn:2: no node \"nothere\" in the scene"},
        Case{"TapOnAShownButton", "scene taps.json\nframes 1\ntap exit\nexpect quit true\n", 0, ""},
        Case{"TapOnAButtonShownFromOutside",
             "scene taps.json\nframes 1\nshow closed\ntap inside\nexpect quit true\n", 0, ""},
        Case{"PrintSceneAfterQuit", "scene taps.json\nframes 1\ntap exit\nprint scene\n", 2,
             "case.scn:4: the app has quit: there is no scene"},
        Case{"PrintSceneBeforeAny", "print scene\n", 2, "case.scn:1: no scene loaded yet"},
        Case{"ExpectSceneFileRelativeToTheScenario", "scene taps.json\nexpect scene taps.json\n", 0,
             ""},
        Case{"ExpectSceneFileByAnotherSpelling",
             "scene taps.json\nexpect scene ../sim/./taps.json\n", 0, ""},
        Case{"ExpectSceneOtherFile", "scene taps.json\nexpect scene ../scenes/0-marker.json\n", 1,
             "case.scn:2: expectation failed: scene: expected \"../scenes/0-marker.json\", got "
             "\"taps.json\""},
        Case{"ExpectSceneNumberOfAFileScene", "scene taps.json\nexpect scene 0\n", 1,
             "scene: expected \"0\", got \"taps.json\""},
        Case{"ExpectSceneNumber", "scene 0\nexpect scene 0\n", 0, ""}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(ScenarioRunner, PrintsASceneFileAsTheScenarioNamesIt) {
    const Outcome o = RunScenario("scene taps.json\nprint scene\n");

    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.out, "taps.json\n");
}

TEST(ScenarioRunner, PackagedFolderWithATrailingSlashIsStillShortened) {
    sim::SimHost host(Registry(), Options());
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);

    ASSERT_EQ(runner.RunText("files packaged ../files/packaged/\nfiles storage st//\n", "case.scn",
                             CATALOGUE_FIXTURES "/sim"),
              0);

    auto& files = host.engine().services().files();
    EXPECT_EQ(sim::ShortPath(files, platform::Join(files.packagedFolder(), "furn.mcpack")),
              "$packaged/furn.mcpack");
    EXPECT_EQ(sim::ShortPath(files, platform::Join(files.storageFolder(), "a b.mcworld")),
              "$storage/a b.mcworld");
}

// The host itself refuses an advance below zero or past its limit, whoever asks.
TEST(SimHost, RefusesAnAdvanceOutsideItsRange) {
    sim::SimHost host(Registry(), Options());

    EXPECT_THROW(host.Advance(-0.5), std::out_of_range);
    EXPECT_THROW(host.Advance(sim::SimHost::kMaxAdvanceSeconds + 1), std::out_of_range);
    EXPECT_NO_THROW(host.Advance(0.5));
}

TEST(SimHost, ReportsThePackageIdentifierItIsGiven) {
    sim::SimOptions options = Options();
    options.build.packageId = "org.example.second";

    sim::SimHost host(Registry(), options);

    EXPECT_EQ(host.engine().packageIdentifier(), "org.example.second");
}

}  // namespace

// A word stands for its value wherever it sits in an argument; an unknown
// word or one left open is a bad line, never passed on as text.
TEST(ScenarioWords, StandForTheirValues) {
    sim::SimHost host(Registry(), Options());
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    runner.Define("record.Step", "1/60");
    runner.Define("two", "2");
    runner.Define("one", "1");
    testing::internal::CaptureStderr();

    const int fine = runner.RunText(
        "step ${record.Step}\nframes ${two}\nexpect frame ${one}\n"
        "set screen ${two}0${two} ${one}00\n",
        "case.scn", CATALOGUE_FIXTURES "/sim");
    const int unknown = runner.RunText("frames ${three}\n", "case.scn", CATALOGUE_FIXTURES "/sim");
    const int open = runner.RunText("frames ${two\n", "case.scn", CATALOGUE_FIXTURES "/sim");
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(fine, 0) << errors;
    EXPECT_EQ(unknown, 2);
    EXPECT_EQ(open, 2);
    EXPECT_THAT(errors, HasSubstr("case.scn:1: unknown word ${three}"));
    EXPECT_THAT(errors, HasSubstr("case.scn:1: \"${\" without its \"}\" in ${two"));
}

namespace {

// A second command of a name is a mistake unless it says it replaces the
// first, which is then the one that runs.
TEST(ScenarioRunner, RefusesASecondCommandOfANameUnlessItReplacesTheFirst) {
    sim::SimHost host(Registry(), Options());
    std::ostringstream out;
    sim::ScenarioRunner runner(host, out);
    const auto nothing = [](const sim::ScenarioRunner::Args&) {};
    const auto ran = std::make_shared<bool>(false);

    EXPECT_THROW(runner.AddCommand("frames", nothing, "frames N", sim::Bound::Instant()),
                 std::logic_error);
    EXPECT_THROW(runner.AddPrint(
                     "text", [](const sim::ScenarioRunner::Args&) { return ""; }, 1),
                 std::logic_error);
    EXPECT_THROW(runner.AddExpect("scene", nothing), std::logic_error);
    runner.AddCommand(
        "frames", [ran](const sim::ScenarioRunner::Args&) { *ran = true; }, "frames N",
        sim::Bound::Instant(), sim::Replaces::Existing);
    testing::internal::CaptureStderr();
    const int status = runner.RunText("frames 1\n", "case.scn", CATALOGUE_FIXTURES "/sim");
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(*ran);
}

struct BoundCase {
    const char* line;
    bool isShort;
};

class CommandBound : public testing::TestWithParam<BoundCase> {};

// The bounds the commands state where they are added, which the scenario
// fuzz target runs lines by.
TEST_P(CommandBound, SaysWhetherALineIsShort) {
    sim::SimHost host(Registry(), Options());
    std::ostringstream out;
    const sim::ScenarioRunner runner(host, out);
    const sim::ScenarioRunner::Args args = sim::ScenarioRunner::Tokenize(GetParam().line);

    const sim::Bound* bound = runner.BoundOf(args);

    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Short(args), GetParam().isShort);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandBound,
    testing::Values(BoundCase{"advance 3", true}, BoundCase{"advance 3.5", false},
                    BoundCase{"advance many", true}, BoundCase{"frames 200", true},
                    BoundCase{"frames 201", false}, BoundCase{"hold back 500", false},
                    BoundCase{"drag list 0 5 50", true}, BoundCase{"drag list 0 5 51", false},
                    BoundCase{"drag list 0 5", true}, BoundCase{"step 1/120", true},
                    BoundCase{"step 0.001", false}, BoundCase{"tap button", true},
                    BoundCase{"files hold", true}));

}  // namespace

// What a line holds is echoed in its error, but never a whole huge line, and
// never cut at a NUL; a byte-order mark before the first command is skipped.
TEST(ScenarioRunner, ErrorsStayShortAndWhole) {
    using namespace std::string_literals;

    const Outcome huge = RunScenario("frobnicate" + std::string(1 << 20, 'x') + "\n");
    const Outcome nul = RunScenario("frames 1\0 junk\n"s);
    const Outcome bom = RunScenario(
        "\xEF\xBB\xBF"
        "frames 1\n");

    EXPECT_EQ(huge.status, 2);
    EXPECT_LT(huge.errors.size(), 1000U);
    EXPECT_THAT(huge.errors, HasSubstr("case.scn:1: unknown command \"frobnicatexxx"));
    EXPECT_THAT(huge.errors, HasSubstr(" more bytes)\n"));
    EXPECT_EQ(nul.status, 2);
    EXPECT_EQ(nul.errors, "case.scn:1: a NUL byte at column 9: a scenario is text\n");
    EXPECT_EQ(bom.status, 0) << bom.errors;
}
