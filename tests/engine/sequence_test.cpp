/*
 * Runs coroutine sequences under a harness that steps the engine frame by frame, and checks in
 * which frame each resumes, in what order, and that its locals are released once whatever ends it.
 * Scripts start sequences from handlers; a test queues a call, and the handler runs within the
 * next frame. At 60 frames a second, a wait of one second ends 60 frames after the one that
 * started it. Results go partly to globals and statics, which outlive the scenes and have to be
 * reset before a test relies on them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

using ::testing::ElementsAre;
using testsupport::Harness;

namespace {

// Kept outside the scripts because the tests read them after a scene, and its scripts with it, is
// gone. A resumedAt of -1 means that no sequence has noted its resumption, since frame counters
// start at 0.
struct Counters {
    int released = 0;
    int resumedAt = -1;
    int conditionTests = 0;
};
Counters g;

// Releases once, however its sequence ends.
struct Guard {
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++g.released; }
};

bool g_flag = false;

class Waiter : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Waiter>& b) {
        b.Handler("Seconds", &Waiter::Seconds)
            .Handler("Until", &Waiter::Until)
            .Handler("Failing", &Waiter::Failing)
            .Handler("Fill", &Waiter::Fill)
            .Handler("Forever", &Waiter::Forever);
    }
    void Seconds(int s) { StartSequence(WaitThenMark(s)); }
    void Until() { StartSequence(WaitFlag()); }
    void Failing() { StartSequence(ThrowAfterWait()); }
    void Fill() { StartSequence(HundredSteps()); }
    void Forever() { StartSequence(NeverEnds()); }

    // Measures waits in frames. The expected difference of 300 relies on Update() running before
    // the sequences in a frame; the other way round, a sequence resumed 300 frames on would read
    // only 299 more.
    int frameCounter = 0;
    void Update() override { ++frameCounter; }

private:
    platform::Sequence WaitThenMark(int s) {
        // Lives in the coroutine frame, so its destructor runs when the body ends, when an
        // exception leaves it, or when the sequence is destroyed while waiting.
        Guard guard;
        co_await platform::WaitSeconds(s);
        g.resumedAt = frameCounter;
    }
    platform::Sequence WaitFlag() {
        Guard guard;
        auto ready = [] {
            ++g.conditionTests;
            return g_flag;
        };
        co_await platform::WaitUntil(ready);
    }
    platform::Sequence ThrowAfterWait() {
        Guard guard;
        // Makes the exception come from a resumed sequence and not from the handler that started
        // it.
        co_await platform::WaitSeconds(0.05);
        throw std::runtime_error("sequence failed");
    }
    platform::Sequence HundredSteps() {
        Guard guard;
        // In float, a hundred times 0.01F adds up to slightly less than 1, so the loop waits 100
        // times, not the 99 that exact decimals would give. Each wait of 0.05 s is 3 frames, 300
        // in all. Another type or way of summing can change that count.
        float fraction = 0.01F;
        do {
            co_await platform::WaitSeconds(0.05);
            fraction += 0.01F;
        } while (fraction < 1.0F);
        g.resumedAt = frameCounter;
    }
    platform::Sequence NeverEnds() {
        Guard guard;
        auto never = [] { return false; };
        co_await platform::WaitUntil(never);
    }
};

const char* kScene = R"({"nodes": [{"id": "w", "scripts": [{"type": "Waiter"}]}]})";
const char* kEmpty = R"({"nodes": []})";

class SequenceTest : public ::testing::Test {
protected:
    // The globals may hold an earlier test's counts, including releases made when its harness was
    // destroyed, so they are reset here. Waiter has to be registered before Boot(0) builds scene
    // 0, which names it; kEmpty is scene 1.
    SequenceTest() : h({kScene, kEmpty}) {
        g = Counters{};
        g_flag = false;
        h.registry.Add<Waiter>("Waiter");
        h.Boot(0);
        h.Frame();  // start hooks, first update (frame 0, time 0)
    }
    // Valid only while scene 0 is loaded. The cast is unchecked, so the script found under this
    // name must be a Waiter.
    Waiter& waiter() { return static_cast<Waiter&>(*h.scene().FindScript("Waiter")->script); }
    void Call(const std::string& handler, std::optional<std::string> arg = std::nullopt) {
        h.engine().Queue(engine::input::Call{"Waiter", handler, std::move(arg)});
    }
    Harness h;
};

}  // namespace

TEST_F(SequenceTest, FiveSecondWaitEndsOnThe300thFrameAt60Hz) {
    Call("Seconds", "5");
    h.Frame();  // started inside this frame
    const int startFrame = waiter().frameCounter;

    // One frame short of 5 x 60, to show that the wait does not end early.
    h.Frames(299);
    EXPECT_EQ(g.resumedAt, -1);
    h.Frame();

    EXPECT_EQ(g.resumedAt - startFrame, 300);
    EXPECT_EQ(g.released, 1);
}

TEST_F(SequenceTest, HundredWaitsOfFiftyMillisecondsTake300Frames) {
    Call("Fill");
    h.Frame();
    const int startFrame = waiter().frameCounter;

    h.Frames(300);

    EXPECT_EQ(g.resumedAt - startFrame, 300);
}

TEST_F(SequenceTest, WaitUntilIsTestedOncePerFrameStartingNextFrame) {
    Call("Until");
    h.Frame();
    EXPECT_EQ(g.conditionTests, 0);

    h.Frames(3);
    EXPECT_EQ(g.conditionTests, 3);
    g_flag = true;
    h.Frame();

    EXPECT_EQ(g.conditionTests, 4);
    EXPECT_EQ(waiter().runningSequences(), 0U);
    EXPECT_EQ(g.released, 1);
}

TEST_F(SequenceTest, ErrorEndsOnlyThatSequenceAndReleasesOnce) {
    Call("Failing");
    Call("Seconds", "1");
    // Enough for the 0.05 s wait to end and throw, 3 frames after its start, but far too few for
    // the other sequence, which needs 60.
    h.Frames(10);

    EXPECT_EQ(g.released, 1);
    EXPECT_EQ(waiter().runningSequences(), 1U);
    ASSERT_FALSE(h.engine().log().empty());
    EXPECT_TRUE(h.engine().log().back().error);
    EXPECT_EQ(h.engine().log().back().text, "Exception in Waiter.ThrowAfterWait: sequence failed");

    h.Frames(60);
    EXPECT_EQ(g.released, 2);
}

TEST_F(SequenceTest, SequencesEndWithTheirSceneReleasingOnce) {
    Call("Forever");
    Call("Seconds", "5");
    h.Frame();
    EXPECT_EQ(waiter().runningSequences(), 2U);

    h.engine().LoadScene(1);
    h.Frame();

    EXPECT_EQ(g.released, 2);
    // Still -1: the waiting sequence was destroyed, not run to its end. The 400 frames that follow
    // go past the 300 it would have needed.
    EXPECT_EQ(g.resumedAt, -1);
    h.Frames(400);
    EXPECT_EQ(g.released, 2);
}

TEST_F(SequenceTest, HiddenNodeKeepsItsSequencesRunning) {
    Call("Seconds", "1");
    h.Frame();

    h.scene().Find("w")->SetActive(false);
    h.Frames(61);

    EXPECT_EQ(g.released, 1);
}

namespace {
int g_staticCounter = 0;
class Counter : public platform::Script {
public:
    void Start() override { ++g_staticCounter; }
};
}  // namespace

TEST(Statics, SurviveSceneLoads) {
    Harness h({R"({"nodes": [{"id": "n", "scripts": [{"type": "Counter"}]}]})"});
    h.registry.Add<Counter>("Counter");
    g_staticCounter = 0;
    h.Boot(0);
    h.Frame();

    h.engine().LoadScene(0);
    h.Frames(2);

    // One Start() for each of the two loads; a counter reset along with the scene would stand at
    // 1.
    EXPECT_EQ(g_staticCounter, 2);
}

namespace {

// Keeps the handles of what it starts, and one sequence that stops itself.
class Keeper : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Keeper>& b) {
        b.Handler("Keep", &Keeper::Keep).Handler("Quitter", &Keeper::Quitter);
    }
    void Keep() { kept = StartSequence(Forever()); }
    void Quitter() { self = StartSequence(StopsItself()); }
    void Update() override { order.push_back(node()->id() + ".Update"); }

    platform::SequenceHandle kept;
    platform::SequenceHandle self;
    bool ranPastStop = false;
    bool resumedAfterStop = false;
    static std::vector<std::string> order;

private:
    platform::Sequence Forever() {
        Guard guard;
        auto never = [] { return false; };
        co_await platform::WaitUntil(never);
    }
    // The handle self is assigned when StartSequence() returns, after this body has reached its
    // first wait, so the stop has to come after that wait. Stopping does not cut off a body that
    // is running: it goes on to the next co_await and ends there.
    platform::Sequence StopsItself() {
        Guard guard;
        co_await platform::WaitSeconds(0.1);
        self.Stop();
        ranPastStop = true;
        co_await platform::WaitSeconds(0.1);
        resumedAfterStop = true;
    }
};
std::vector<std::string> Keeper::order;

// Notes, by its node, when its one-second sequence resumes.
class Orderly : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Orderly>& b) { b.Handler("Go", &Orderly::Go); }
    void Go() { StartSequence(OneSecond()); }

private:
    platform::Sequence OneSecond() {
        co_await platform::WaitSeconds(1.0);
        Keeper::order.push_back(node()->id());
    }
};

const char* kKeeper = R"({"nodes": [{"id": "k", "scripts": [{"type": "Keeper"}]}]})";

class Handles : public ::testing::Test {
protected:
    Handles() : h({kKeeper, kEmpty}) {
        g = Counters{};
        h.registry.Add<Keeper>("Keeper");
        h.Boot(0);
        h.Frame();
    }
    Keeper& keeper() { return static_cast<Keeper&>(*h.scene().FindScript("Keeper")->script); }
    // Unlike the Call of SequenceTest, this also runs the frame, so the handler has run on return.
    void Call(const std::string& handler) {
        h.engine().Queue(engine::input::Call{"Keeper", handler, std::nullopt});
        h.Frame();
    }
    Harness h;
};

}  // namespace

TEST_F(Handles, StopDestroysTheSequenceAtOnce) {
    Call("Keep");
    ASSERT_TRUE(keeper().kept.running());

    keeper().kept.Stop();

    EXPECT_EQ(g.released, 1);
    EXPECT_FALSE(keeper().kept.running());
    EXPECT_EQ(keeper().runningSequences(), 0U);
    keeper().kept.Stop();  // a second stop does nothing
    h.Frames(3);
    EXPECT_EQ(g.released, 1);
}

TEST_F(Handles, ASequenceThatStopsItselfEndsAtItsNextWait) {
    Call("Quitter");

    h.Frames(30);

    EXPECT_TRUE(keeper().ranPastStop);
    EXPECT_FALSE(keeper().resumedAfterStop);
    EXPECT_EQ(g.released, 1);
    EXPECT_FALSE(keeper().self.running());
}

TEST_F(Handles, AHandleOutlivesItsSceneAndStopsNothing) {
    Call("Keep");
    // Copied because the script that holds the original is destroyed with its scene.
    const platform::SequenceHandle kept = keeper().kept;

    h.engine().LoadScene(1);
    h.Frame();

    EXPECT_EQ(g.released, 1);
    EXPECT_FALSE(kept.running());
    platform::SequenceHandle(kept).Stop();
}

TEST_F(Handles, TheEngineListsWhatEachSequenceWaitsFor) {
    Call("Keep");
    Call("Quitter");

    // Frame 0 is at time 0, Keep runs in frame 1 and Quitter in frame 2, at 2/60 = 0.033 s, so its
    // wait of 0.1 s ends at 0.133 s.
    EXPECT_THAT(h.engine().sequences().Listing(), ElementsAre("Keeper.Forever: tested every frame",
                                                              "Keeper.StopsItself: until 0.133 s"));
}

// Resumed in the scene's script order, then in start order, whatever order
// they were started in.
TEST(SequenceOrder, FollowsTheScenesScriptsThenTheStartOrder) {
    Harness h({R"({"nodes": [{"id": "a", "scripts": [{"type": "Orderly"}]},
                             {"id": "b", "scripts": [{"type": "Orderly", "name": "b"}]}]})"});
    h.registry.Add<Orderly>("Orderly");
    h.Boot(0);
    h.Frame();
    // The list is static and may still hold entries from tests that ran before.
    Keeper::order.clear();
    h.engine().Queue(engine::input::Call{"b", "Go", std::nullopt});
    h.engine().Queue(engine::input::Call{"Orderly", "Go", std::nullopt});
    h.engine().Queue(engine::input::Call{"b", "Go", std::nullopt});

    // One frame starts all three and 60 more end their waits. They fall due in the same frame, so
    // the order comes from the engine's pass and not from their times.
    h.Frames(61);

    EXPECT_THAT(Keeper::order, ElementsAre("a", "b", "b"));
}

// With no engine nobody would resume a sequence: it runs up to its first
// wait and is stopped there, its locals released.
TEST(SequenceWithoutEngine, RunsToItsFirstWaitAndStops) {
    g = Counters{};
    Waiter detached;

    detached.Seconds(1);

    EXPECT_EQ(g.released, 1);
    EXPECT_EQ(detached.runningSequences(), 0U);
}

namespace {

// A sequence that starts another while the sequences are being stepped.
class Chain : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Chain>& b) { b.Handler("Go", &Chain::Go); }
    void Go() { StartSequence(First()); }

    std::vector<std::string> seen;

private:
    platform::Sequence First() {
        co_await platform::WaitSeconds(0.05);
        seen.push_back("first resumed in frame " + std::to_string(engine().frameIndex()));
        StartSequence(Second());
        seen.push_back("first goes on");
        co_await platform::WaitSeconds(0.05);
        seen.push_back("first ends in frame " + std::to_string(engine().frameIndex()));
    }
    platform::Sequence Second() {
        seen.push_back("second runs at once");
        for (int i = 0; i < 2; ++i) {
            co_await platform::WaitSeconds(0.05);
            seen.push_back("second resumed in frame " + std::to_string(engine().frameIndex()));
        }
    }
};

}  // namespace

// Started during the sequences' pass, a sequence runs to its first wait at
// once, is not resumed again in that pass, and goes on in the frames after.
TEST(SequenceStartedInAPass, RunsAtOnceThenFromTheNextFrameOn) {
    Harness h({R"({"nodes": [{"id": "c", "scripts": [{"type": "Chain"}]}]})"});
    h.registry.Add<Chain>("Chain");
    h.Boot(0);
    h.Frame();
    Chain& chain = static_cast<Chain&>(*h.scene().FindScript("Chain")->script);
    h.engine().Queue(engine::input::Call{"Chain", "Go", std::nullopt});
    const std::int64_t go = h.engine().frameIndex() + 1;

    // Runs frames go to go + 3. First resumes in the last of them and starts Second, so both are
    // now waiting 3 frames. Both resume in go + 6, First ahead as the one started earlier, and
    // Second ends in go + 9, within the 8 frames below.
    h.Frames(4);
    EXPECT_EQ(chain.runningSequences(), 2U);
    h.Frames(8);

    const auto at = [go](std::int64_t after) { return std::to_string(go + after); };
    EXPECT_THAT(chain.seen, ElementsAre("first resumed in frame " + at(3), "second runs at once",
                                        "first goes on", "first ends in frame " + at(6),
                                        "second resumed in frame " + at(6),
                                        "second resumed in frame " + at(9)));
    EXPECT_EQ(chain.runningSequences(), 0U);
}
