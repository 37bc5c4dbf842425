/*
 * Boots small JSON scenes in a harness, steps frames by hand and compares the exact order of the
 * calls that Recorder scripts leave in a shared journal. A typical test boots scene 0, runs one
 * frame to get the start hooks out of the way, clears the journal, acts and runs another frame.
 * Together the expectations fix the order inside a frame: pending Start calls, queued input,
 * Update, then a requested scene load or quit. Scripts that throw on purpose check the engine's
 * log, where an exception becomes a line naming the script type and the hook.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/recorder.h"

using ::testing::ElementsAre;
using testsupport::Harness;
using testsupport::Journal;

namespace {

// root (active) > a (active, Recorder) ; b (hidden, Recorder) > c (active, Recorder)
const char* kTwoPanels = R"({"nodes": [
  {"id": "root", "children": [
    {"id": "a", "scripts": [{"type": "Recorder", "name": "ra", "fields": {"target": "b"}}],
     "onClick": [{"script": "ra", "handler": "Show", "arg": "b"},
                 {"script": "ra", "handler": "Note", "arg": 7}]},
    {"id": "b", "active": false, "scripts": [{"type": "Recorder", "name": "rb"}],
     "children": [{"id": "c", "scripts": [{"type": "Recorder", "name": "rc"}]}]}
  ]}
]})";

const char* kOther = R"({"nodes": [{"id": "z", "scripts": [{"type": "Recorder"}]}]})";

}  // namespace

TEST(Lifecycle, EnableAtBuildThenStartBeforeFirstUpdate) {
    Harness h({kTwoPanels});

    h.Boot(0);
    h.Frame();

    // c is active itself but sits under the hidden b, so neither of them may appear here.
    EXPECT_THAT(Journal(), ElementsAre("a.OnEnable", "a.Start", "a.Update"));
}

// Showing b also wakes c, because c was hidden only through its parent.
TEST(Lifecycle, ShowingRunsEnableInsideTheCallAndStartNextFrame) {
    Harness h({kTwoPanels});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.node("b").SetActive(true);
    // This is a copy, not a reference: the next frame appends to the same journal, and the first
    // expectation must see just what SetActive did.
    const auto afterShow = Journal();
    h.Frame();

    EXPECT_THAT(afterShow, ElementsAre("b.OnEnable", "c.OnEnable"));
    // Both Start calls come before a.Update although a stands first in the scene, so pending
    // starts are finished for the whole scene before updating begins.
    EXPECT_THAT(Journal(), ElementsAre("b.OnEnable", "c.OnEnable", "b.Start", "c.Start", "a.Update",
                                       "b.Update", "c.Update"));
}

TEST(Lifecycle, HiddenAndShownAgainInOneCallEnablesAgainButStartsOnce) {
    Harness h({kTwoPanels});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.node("a").SetActive(false);
    h.node("a").SetActive(true);
    h.Frame();

    // The second OnEnable shows that hiding and showing took effect at once instead of cancelling
    // out. No a.Start follows, since a had already started in the first frame.
    EXPECT_THAT(Journal(), ElementsAre("a.OnEnable", "a.Update"));
}

TEST(Lifecycle, ButtonCallsItsBindingsInOrder) {
    Harness h({kTwoPanels});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    // The tap runs the two onClick bindings of a: Show with "b", then Note with 7.
    h.engine().Queue(engine::input::Tap{"a"});
    h.Frame();

    // The enable hooks come before a.Note7 because Show does its work inside the call. b and c
    // have no Start or Update yet: input is handled after this frame's starts, so theirs are due
    // in the next frame.
    EXPECT_THAT(Journal(), ElementsAre("b.OnEnable", "c.OnEnable", "a.Note7", "a.Update"));
}

TEST(Lifecycle, SceneLoadHappensAtEndOfFrameAndFirstRequestWins) {
    // Scenes 1 and 2 have the same text and would leave the same journal, so the scene number is
    // what tells which request won.
    Harness h({kTwoPanels, kOther, kOther});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().LoadScene(1);
    h.engine().LoadScene(2);
    // The request alone changes nothing; the old scene stays in place until the frame ends.
    EXPECT_EQ(h.scene().number, 0);
    h.Frame();

    EXPECT_EQ(h.scene().number, 1);
    // Nothing of the old scene runs once the load is asked for; its scripts end.
    EXPECT_THAT(Journal(), ElementsAre("a.OnDestroy", "z.OnEnable"));
}

// The journal is not cleared here, so the check covers boot, two frames and the unloading. A
// script that was never enabled must not get OnDestroy either.
TEST(Lifecycle, HiddenScriptsGetNoHooksAtAll) {
    Harness h({kTwoPanels, kOther});
    h.Boot(0);
    h.Frames(2);

    h.engine().LoadScene(1);
    h.Frame();

    for (const auto& line : Journal()) {
        EXPECT_FALSE(line.starts_with("b.") || line.starts_with("c.")) << line;
    }
}

TEST(Lifecycle, UnknownSceneNumberLogsAndStays) {
    Harness h({kTwoPanels});
    h.Boot(0);

    h.engine().LoadScene(9);
    h.Frame();

    EXPECT_EQ(h.scene().number, 0);
    // Calling back() on an empty log would be undefined, so the test has to stop here if nothing
    // was logged.
    ASSERT_FALSE(h.engine().log().empty());
    EXPECT_TRUE(h.engine().log().back().error);
    EXPECT_EQ(h.engine().log().back().text, "Scene 9 is not in this build");
}

namespace {

// One press: a scene the build lacks, a note, a scene it has, another note.
const char* kLoadButton = R"({"nodes": [
  {"id": "a", "scripts": [{"type": "Recorder", "name": "ra"}],
   "onClick": [{"script": "ra", "handler": "Load", "arg": 9},
               {"script": "ra", "handler": "Note", "arg": 1},
               {"script": "ra", "handler": "Load", "arg": 1},
               {"script": "ra", "handler": "Note", "arg": 2}]}
]})";

}  // namespace

// The four bindings run in turn: Load 9 is refused and logged, Note 1 runs, Load 1 is accepted,
// and Note 2 and a.Update are then skipped.
TEST(Lifecycle, UnknownSceneNumberIsRefusedWhenAskedAndTheFrameGoesOn) {
    Harness h({kLoadButton, kOther});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().Queue(engine::input::Tap{"a"});
    h.Frame();

    EXPECT_EQ(h.scene().number, 1);
    // The press went on past the refused number; the valid load stopped it.
    EXPECT_THAT(Journal(), ElementsAre("a.Note1", "a.OnDestroy", "z.OnEnable"));
    ASSERT_FALSE(h.engine().log().empty());
    EXPECT_TRUE(h.engine().log().front().error);
    EXPECT_EQ(h.engine().log().front().text, "Scene 9 is not in this build");
}

TEST(Lifecycle, UnknownSceneNumberLeavesNoPendingLoad) {
    Harness h({kTwoPanels});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().LoadScene(9);
    // Read before the frame runs, because a load that was pending would be used up at its end.
    const bool pending = h.engine().loadPending();
    h.Frame();

    EXPECT_FALSE(pending);
    // a.Update is the proof that the frame ran normally: an accepted request would have suppressed
    // it.
    EXPECT_THAT(Journal(), ElementsAre("a.Update"));
}

// Scene 1 exists, so the request is accepted and becomes pending; its text is found to be bad only
// when the load is carried out. The old scene then stays, and the missing a.OnDestroy shows that
// it was not torn down first.
TEST(Lifecycle, SceneThatFailsToLoadIsRefusedAtEndOfFrameWithItsErrors) {
    Harness h({kLoadButton, R"({"nodes": [{"id": "x", "colour": 1, "label": {"size": "big"}}]})"});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().LoadScene(1);
    const bool pending = h.engine().loadPending();
    h.Frame();

    EXPECT_TRUE(pending);
    EXPECT_EQ(h.scene().number, 0);
    EXPECT_THAT(Journal(), ::testing::IsEmpty());  // nothing ran after the request
    // The two faults of the one file arrive as two log entries, in the order the loader lists
    // them.
    ASSERT_EQ(h.engine().log().size(), 2U);
    EXPECT_THAT(h.engine().log()[0].text,
                ::testing::EndsWith(": /nodes/0/colour: unknown key \"colour\""));
    EXPECT_THAT(h.engine().log()[1].text,
                ::testing::EndsWith(": /nodes/0/label/size: must be a number"));
}

namespace {

// Fails in Start but has an Update as well, so it stays a normal member of the frame loop beside
// the Recorder on its node.
class Thrower : public platform::Script {
public:
    void Start() override { throw std::runtime_error("boom"); }
    void Update() override { ++updates; }
    int updates = 0;
};

}  // namespace

TEST(Lifecycle, ErrorInHookIsLoggedAndEndsThatCallAlone) {
    Harness h(
        {R"({"nodes": [{"id": "t", "scripts": [{"type": "Thrower"}, {"type": "Recorder"}]}]})"});
    // The type must be registered before Boot, which builds the scene and looks its script types
    // up.
    h.registry.Add<Thrower>("Thrower");
    h.Boot(0);

    h.Frames(2);

    // The Recorder comes after the Thrower on the same node and still gets its hooks in both
    // frames, so the exception did not cut the round short.
    EXPECT_THAT(Journal(), ElementsAre("t.OnEnable", "t.Start", "t.Update", "t.Update"));
    ASSERT_FALSE(h.engine().log().empty());
    EXPECT_TRUE(h.engine().log()[0].error);
    EXPECT_EQ(h.engine().log()[0].text, "Exception in Thrower.Start: boom");
}

namespace {

// Throws from the one hook or handler named in gFailIn.
std::string gFailIn;

// Each hook passes its own name to Fail, so one class serves the whole table of cases. With
// gFailIn empty no name matches and the script runs quietly.
class Failing : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Failing>& b) {
        b.Handler("Press", &Failing::Press);
    }
    void Start() override { Fail("Start"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Update() override { Fail("Update"); }
    void OnDestroy() override { Fail("OnDestroy"); }
    void OnBeginDrag(const platform::PointerEvent& /*event*/) override { Fail("OnBeginDrag"); }
    void OnDrag(const platform::PointerEvent& /*event*/) override { Fail("OnDrag"); }
    void Press() { Fail("Press"); }

private:
    // The message repeats the hook's name, for example "Start failed", so the test can build the
    // expected text from the name alone.
    static void Fail(const std::string& hook) {
        if (gFailIn == hook) {
            throw std::runtime_error(hook + " failed");
        }
    }
};

struct ErrorCase {
    const char* hook;
    // Left empty for hooks that boot, the first frame or the shutdown reach anyway.
    std::function<void(Harness&)> trigger;  // after boot and one frame
};

class ErrorContext : public ::testing::TestWithParam<ErrorCase> {};

}  // namespace

// The hook's name is put together only when it failed; the line must read
// the same as ever.
TEST_P(ErrorContext, NamesTheScriptTypeAndTheHook) {
    // Has to be set before Boot, since OnEnable already runs while the scene is built.
    gFailIn = GetParam().hook;
    Harness h({R"({"nodes": [{"id": "f", "rect": {"x": 0, "y": 0, "w": 10, "h": 10},
        "scripts": [{"type": "Failing", "name": "fail"}],
        "onClick": [{"script": "fail", "handler": "Press"}]}]})"});
    h.registry.Add<Failing>("Failing");
    h.Boot(0);
    h.Frame();

    GetParam().trigger(h);
    // Ends the scene so that OnDestroy gets its turn before the log is read.
    h.engine().Shutdown();
    // The name is global, so it is cleared to keep later tests from failing in the same hook.
    gFailIn.clear();

    std::vector<std::string> errors;
    for (const auto& line : h.engine().log()) {
        if (line.error) {
            errors.push_back(line.text);
        }
    }
    // Exactly one error is allowed. For Start it reads "Exception in Failing.Start: Start failed".
    EXPECT_THAT(errors, ElementsAre(std::string("Exception in Failing.") + GetParam().hook + ": " +
                                    GetParam().hook + " failed"));
}

// The last argument names each case after its hook, so a failing run shows which hook broke.
INSTANTIATE_TEST_SUITE_P(
    Hooks, ErrorContext,
    ::testing::Values(ErrorCase{"OnEnable", [](Harness&) {}}, ErrorCase{"Start", [](Harness&) {}},
                      ErrorCase{"Update", [](Harness&) {}}, ErrorCase{"OnDestroy", [](Harness&) {}},
                      ErrorCase{"Press",
                                [](Harness& h) {
                                    h.engine().Queue(engine::input::Tap{"f"});
                                    h.Frame();
                                }},
                      ErrorCase{"OnBeginDrag",
                                [](Harness& h) {
                                    // The final true marks the beginning of a drag and leads to
                                    // OnBeginDrag; the next case passes false and reaches OnDrag.
                                    h.engine().Queue(engine::input::Drag{"f", 1, 1, true});
                                    h.Frame();
                                }},
                      ErrorCase{"OnDrag",
                                [](Harness& h) {
                                    h.engine().Queue(engine::input::Drag{"f", 1, 1, false});
                                    h.Frame();
                                }}),
    [](const ::testing::TestParamInfo<ErrorCase>& c) { return std::string(c.param.hook); });

// The handler is called by script name, without a button in between, and the log line has the same
// form as for a hook.
TEST(ErrorContext, NamesTheHandlerOfACall) {
    gFailIn = "Press";
    Harness h({R"({"nodes": [{"id": "f", "scripts": [{"type": "Failing", "name": "fail"}]}]})"});
    h.registry.Add<Failing>("Failing");
    h.Boot(0);

    h.engine().Queue(engine::input::Call{"fail", "Press", std::nullopt});
    h.Frame();
    // Cleared before the assertions, because a failed ASSERT leaves the test at once and would
    // skip it.
    gFailIn.clear();

    ASSERT_EQ(h.engine().log().size(), 1U);
    EXPECT_EQ(h.engine().log()[0].text, "Exception in Failing.Press: Press failed");
}

TEST(Lifecycle, QuitEndsTheSceneAtEndOfFrameAndStopsFrames) {
    Harness h({kTwoPanels});
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().Quit();
    // Scene 0 exists, so a request on its own would be valid; after Quit it must have no effect.
    h.engine().LoadScene(0);
    h.Frame();
    h.Frames(3);

    // No a.OnEnable follows, so scene 0 was not built again, and the three extra frames added
    // nothing.
    EXPECT_THAT(Journal(), ElementsAre("a.OnDestroy"));
    EXPECT_TRUE(h.engine().stopped());
    EXPECT_EQ(h.engine().scene(), nullptr);
}
