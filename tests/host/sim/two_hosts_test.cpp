#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/sim/fake_java.h"
#include "platform/sequence.h"
#include "support/app_host.h"

using testsupport::SceneHost;

namespace {

// Logs "tick" through its own engine one second after it starts.
class Ticker : public platform::Script {
public:
    void Start() override { StartSequence(Tick()); }

private:
    platform::Sequence Tick() {
        co_await platform::WaitSeconds(1.0);
        engine().Log("tick");
    }
};

const char* kScene = R"({"nodes": [
  {"id": "share", "scripts": [{"type": "Share"}, {"type": "OpenPolicy"}, {"type": "Ticker"}],
   "onClick": [{"script": "Share", "handler": "OnShareClicked"}]},
  {"id": "policy", "onClick": [{"script": "OpenPolicy", "handler": "Click"}]}
]})";

std::size_t Count(SceneHost& h, const std::string& text) {
    const auto& log = h.engine().log();
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [&](const auto& l) { return l.text == text; }));
}

std::unique_ptr<SceneHost> NewHost() {
    auto h = std::make_unique<SceneHost>();
    h->registry.Add<Ticker>("Ticker");
    h->Load(kScene);
    return h;
}

std::size_t JavaCalls(SceneHost& h) {
    return h.Service<sim::FakeJava>().record().calls().size();
}

}  // namespace

// Each host's scripts reach that host's engine, clock and services only, and
// the one left behind runs on whole when the other goes.
TEST(TwoHosts, EachRunsItsOwnScenesAndServicesAndOneOutlivesTheOther) {
    auto a = NewHost();
    auto b = NewHost();

    a->Tap("share");
    b->Tap("policy");
    a->host().Advance(1.0);

    EXPECT_GT(JavaCalls(*a), 0U);
    EXPECT_EQ(JavaCalls(*b), 0U);
    EXPECT_TRUE(a->host().openedUrls.empty());
    EXPECT_EQ(b->host().openedUrls.size(), 1U);
    EXPECT_EQ(Count(*a, "tick"), 1U);
    EXPECT_EQ(Count(*b, "tick"), 0U);

    const std::size_t callsBefore = JavaCalls(*a);
    b.reset();
    a->Tap("share");
    a->Tap("policy");

    EXPECT_EQ(JavaCalls(*a), 2 * callsBefore);
    EXPECT_EQ(a->host().openedUrls.size(), 1U);
    for (const auto& line : a->engine().log()) {
        EXPECT_FALSE(line.error) << line.text;
    }
}

// The first host goes while the second still has a sequence waiting on its clock.
TEST(TwoHosts, TheSecondKeepsItsSequencesWhenTheFirstGoes) {
    auto a = NewHost();
    auto b = NewHost();
    a->host().RunFrame();
    b->host().RunFrame();

    a.reset();
    b->host().Advance(1.0);

    EXPECT_EQ(Count(*b, "tick"), 1U);
}
