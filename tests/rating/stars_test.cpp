#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/app_host.h"

using testsupport::SceneHost;

namespace {

// A star row of `type` whose handlers the test calls directly. Every element
// starts shown; `starsactive` has no start hook, so it keeps them all.
std::string RowScene(const std::string& type) {
    std::string nodes;
    std::string fields;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        const std::string lit = std::to_string(i * 11);
        nodes +=
            R"({"id": "star)" + n + R"(", "onClick": [{"script": "row", "handler": "none"}]},)";
        nodes += R"({"id": "lit)" + n + R"(", "onClick": [{"script": "row", "handler": "none"}]},)";
        fields += R"("button)" + n + R"(": "star)" + n + R"(", "button)" + lit + R"(": "lit)" + n +
                  R"(", )";
    }
    std::string scene = R"({"nodes": [)" + nodes +
                        R"({"id": "close", "onClick": [{"script": "row", "handler": "none"}]},
        {"id": "market", "onClick": [{"script": "row", "handler": "none"}]},
        {"id": "row", "scripts": [{"type": ")" +
                        type + R"(", "name": "row", "fields": {)" + fields +
                        R"("close": "close", "market": "market"}}]}]})";
    return scene;
}

// Bindings must name a real handler; "none" stands for whichever the row has.
std::string Bind(std::string scene, const std::string& handler) {
    for (std::size_t at = scene.find("\"none\""); at != std::string::npos;
         at = scene.find("\"none\"")) {
        scene.replace(at, 6, "\"" + handler + "\"");
    }
    return scene;
}

// '+' shown, '-' hidden, '.' unchanged from the start state.
struct Case {
    const char* type;
    const char* handler;
    const char* lit;    // stars 1..5
    const char* offer;  // close, market
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.type << "." << c.handler;
}

class StarRow : public ::testing::TestWithParam<Case> {};

void ExpectState(SceneHost& h, const std::string& lit, const std::string& offer, bool start) {
    for (int i = 0; i < 5; ++i) {
        const char want = lit[static_cast<std::size_t>(i)];
        const std::string id = "lit" + std::to_string(i + 1);
        EXPECT_EQ(h.Shown(id), want == '.' ? start : want == '+') << id;
    }
    EXPECT_EQ(h.Shown("close"), offer[0] == '+') << "close";
    EXPECT_EQ(h.Shown("market"), offer[1] == '+') << "market";
}

}  // namespace

TEST_P(StarRow, TapSetsTheTableRow) {
    const Case& c = GetParam();
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "from all shown" : "from all hidden");
        SceneHost h;
        h.Load(Bind(RowScene(c.type), c.handler));
        h.host().RunFrame();
        for (const char* id : {"lit1", "lit2", "lit3", "lit4", "lit5", "close", "market"}) {
            h.engine().scene()->Find(id)->SetActive(start);
        }

        h.Call("row", c.handler);

        ExpectState(h, c.lit, c.offer, start);
        EXPECT_TRUE(h.Shown("star1") && h.Shown("star5"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StarRow,
                         ::testing::Values(Case{"Stars", "Close1", "+....", "+-"},
                                           Case{"Stars", "Close2", "++...", "+-"},
                                           Case{"Stars", "Close3", "+++..", "+-"},
                                           Case{"Stars", "Market1", "++++.", "-+"},
                                           Case{"Stars", "Market2", "+++++", "-+"},
                                           Case{"starsactive", "Close11", "+----", "+-"},
                                           Case{"starsactive", "Close22", "++---", "+-"},
                                           Case{"starsactive", "Close33", "+++--", "+-"},
                                           Case{"starsactive", "Market11", "++++-", "-+"},
                                           Case{"starsactive", "Market22", "+++++", "-+"}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.type) + "_" + param.param.handler;
                         });

TEST(StarRowStart, StarsHidesItsLitStarsAndButtonsStarsactiveLeavesThem) {
    SceneHost stars;
    SceneHost active;
    stars.Load(Bind(RowScene("Stars"), "Close1"));
    active.Load(Bind(RowScene("starsactive"), "Close11"));

    stars.host().RunFrame();
    active.host().RunFrame();

    ExpectState(stars, "-----", "--", false);
    ExpectState(active, "+++++", "++", true);
}
