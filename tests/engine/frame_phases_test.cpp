#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recorder.h"

using ::testing::ElementsAre;
using testsupport::Harness;
using testsupport::Journal;

namespace {

// Notes what the engine tells of the keys and the pointer, and the drags it gets.
class Watcher : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Watcher>& b) {
        b.Field("target", &Watcher::target).Handler("Wait", &Watcher::Wait);
    }
    void Update() override {
        Journal().push_back(std::string("back ") + (engine().backKeyDown() ? "down" : "up") +
                            ", pointer " + (engine().pointerPressed() ? "down" : "up"));
        if (target && hide) {
            target.SetActive(false);
            hide = false;
        }
    }
    void OnDrag(const platform::PointerEvent& /*e*/) override {
        Journal().push_back(node()->id() + ".OnDrag");
    }
    void Wait(int seconds) { StartSequence(WaitThenNote(seconds)); }

    platform::Panel target;
    bool hide = false;

private:
    platform::Sequence WaitThenNote(int seconds) {
        const std::int64_t from = engine().frameIndex();
        co_await platform::WaitSeconds(seconds);
        Journal().push_back("waited " + std::to_string(engine().frameIndex() - from) + " frames");
    }
};

Watcher& WatcherOn(Harness& h, const std::string& name) {
    return static_cast<Watcher&>(*h.scene().FindScript(name)->script);
}

}  // namespace

// The back key and a press are told to the frame they came in, and to no later one.
TEST(FramePhases, TheBackKeyAndAPressLastOneFrame) {
    Harness h({R"({"nodes": [{"id": "w", "scripts": [{"type": "Watcher"}]}]})"});
    h.registry.Add<Watcher>("Watcher");
    h.Boot(0);
    h.Frame();
    Journal().clear();

    h.engine().SetBackKeyDown(true);
    h.engine().SetPointerPressed(true);
    h.Frames(2);

    EXPECT_THAT(Journal(), ElementsAre("back down, pointer down", "back up, pointer up"));
}

// A script hidden by another's per-frame hook earlier in the same phase gets
// no per-frame call of its own in that frame.
TEST(FramePhases, AScriptHiddenDuringThePhaseIsNotCalledInIt) {
    Harness h({R"({"nodes": [
        {"id": "w", "scripts": [{"type": "Watcher", "fields": {"target": "b"}}]},
        {"id": "b", "scripts": [{"type": "Recorder"}]}]})"});
    h.registry.Add<Watcher>("Watcher");
    h.Boot(0);
    h.Frame();
    Journal().clear();

    WatcherOn(h, "Watcher").hide = true;
    h.Frame();

    EXPECT_THAT(Journal(), ElementsAre("back up, pointer up"));
}

// A panel shown by a tap gets no drag in that frame, before its scripts have
// started; from the next frame on it does.
TEST(FramePhases, DragsGoOnlyToScriptsThatHaveStarted) {
    Harness h({R"({"nodes": [
        {"id": "show", "scripts": [{"type": "Recorder"}],
         "onClick": [{"script": "Recorder", "handler": "Show", "arg": "list"}]},
        {"id": "list", "active": false, "scripts": [{"type": "Watcher"}]}]})"});
    h.registry.Add<Watcher>("Watcher");
    h.Boot(0);
    h.Frame();

    h.engine().Queue(engine::input::Tap{"show"});
    h.engine().Queue(engine::input::Drag{"list", 0.0F, 10.0F, true});
    h.Frame();
    const std::vector<std::string> first = Journal();
    Journal().clear();
    h.engine().Queue(engine::input::Drag{"list", 0.0F, 10.0F, false});
    h.Frame();

    EXPECT_THAT(first, ::testing::Not(::testing::Contains("list.OnDrag")));
    EXPECT_THAT(Journal(), ::testing::Contains("list.OnDrag"));
}

// Frames a clock rounds down to whole nanoseconds (16 666 666 ns) still end
// a five-second wait on the 300th frame: waits allow for the rounding.
TEST(FramePhases, AWaitAllowsForFramesRoundedDown) {
    Harness h({R"({"nodes": [{"id": "w", "scripts": [{"type": "Watcher"}]}]})"});
    h.registry.Add<Watcher>("Watcher");
    h.Boot(0);
    h.Frame();
    WatcherOn(h, "Watcher").Wait(5);
    Journal().clear();

    for (int i = 0; i < 301; ++i) {
        h.engine().Frame(16'666'666);
    }

    EXPECT_THAT(Journal(), ::testing::Contains("waited 300 frames"));
}

// The scene lists up to 4096 changes for the window to redraw; past that it
// says that everything may have changed, and lists nothing.
TEST(FramePhases, TheSceneListsItsChangesUpToItsLimit) {
    Harness h({R"({"nodes": [{"id": "a"}]})"});
    h.Boot(0);
    static_cast<void>(h.scene().TakeChanged());
    const auto toggle = [&h](std::size_t times) {
        for (std::size_t i = 0; i < times; ++i) {
            h.node("a").SetActive(i % 2 == 1);
        }
    };

    toggle(engine::Scene::kListedChanges);
    const engine::Scene::Changed listed = h.scene().TakeChanged();
    toggle(engine::Scene::kListedChanges + 1);
    const engine::Scene::Changed beyond = h.scene().TakeChanged();

    EXPECT_FALSE(listed.all);
    EXPECT_EQ(listed.nodes.size(), engine::Scene::kListedChanges);
    EXPECT_TRUE(beyond.all);
    EXPECT_TRUE(beyond.nodes.empty());
}
