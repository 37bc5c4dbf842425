#include "startup/splash.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/app_host.h"

using testsupport::SceneHost;

namespace {

// Notes each redirect flag when its scene ends.
std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

class FlagProbe : public platform::Script {
public:
    void OnDestroy() override {
        Seen().push_back(std::to_string(Splash::SceneNumber) + "/" +
                         std::to_string(Splash1::SceneNumber1));
    }
};

std::string SplashScene(const std::string& type) {
    return R"({"nodes": [
  {"id": "splash", "scripts": [{"type": ")" +
           type + R"("}, {"type": "FlagProbe"}, {"type": "load_notad"}]},
  {"id": "exit", "onClick": [{"script": "load_notad", "handler": "Exit"}]}
]})";
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Splash::SceneNumber = 0;
        Splash1::SceneNumber1 = 1;
        Seen().clear();
        h.registry.Add<FlagProbe>("FlagProbe");
    }
    void TearDown() override {
        Splash::SceneNumber = 0;
        Splash1::SceneNumber1 = 1;
    }

    SceneHost h;
};

}  // namespace

struct Redirect {
    const char* type;
    const char* flagsAtEnd;  // Splash.SceneNumber/Splash1.SceneNumber1 as the old scene ends
    int scene;
};

void PrintTo(const Redirect& r, std::ostream* os) {
    *os << r.type;
}

class SplashRedirect : public SplashTest, public ::testing::WithParamInterface<Redirect> {};

// The flag is still down on the last frame of the wait, and already up when
// the old scene ends for the load.
TEST_P(SplashRedirect, FlagRisesInTheFrameOfTheLoadBeforeTheSceneEnds) {
    const Redirect& r = GetParam();
    h.Load(SplashScene(r.type));

    h.host().Frames(300);
    const std::string before =
        std::to_string(Splash::SceneNumber) + "/" + std::to_string(Splash1::SceneNumber1);
    h.host().RunFrame();

    EXPECT_EQ(before, "0/1");
    ASSERT_EQ(Seen().size(), 1U);
    EXPECT_EQ(Seen()[0], r.flagsAtEnd);
    EXPECT_EQ(h.engine().scene()->number, r.scene);
}

INSTANTIATE_TEST_SUITE_P(Both, SplashRedirect,
                         ::testing::Values(Redirect{"Splash", "1/1", 1},
                                           Redirect{"Splash1", "0/2", 2}),
                         [](const ::testing::TestParamInfo<Redirect>& param) {
                             return std::string(param.param.type);
                         });

TEST_F(SplashTest, ExitEndsTheAppAtTheEndOfItsFrame) {
    h.Load(SplashScene("Splash"));
    h.host().RunFrame();

    h.Tap("exit");

    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_EQ(Seen().size(), 1U);
    // Nothing runs after the quit: the pending redirect never fires.
    h.host().Advance(6);
    EXPECT_TRUE(h.engine().stopped());
    EXPECT_EQ(Splash::SceneNumber, 0);
}
