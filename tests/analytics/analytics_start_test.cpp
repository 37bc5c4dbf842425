#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/build_settings.h"
#include "host/sim/fake_analytics.h"
#include "support/app_host.h"

using ::testing::ElementsAre;
using testsupport::SceneHost;

namespace {

const char* kScene = R"({"nodes": [{"id": "a", "scripts": [{"type": "AnalyticsStart"}]}]})";

// No log line holds `secret` anywhere in it.
void ExpectNowhereInLog(SceneHost& h, const std::string& secret) {
    for (const auto& line : h.engine().log()) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

}  // namespace

TEST(AnalyticsStart, StartsWithTheBuildKeyAndNeverLogsIt) {
    SceneHost h;
    h.Load(kScene);

    h.host().RunFrame();

    auto& fake = h.Service<sim::FakeAnalytics>();
    EXPECT_TRUE(fake.startedWithBuildKey());
    EXPECT_EQ(h.engine().log().size(), 4U);
    ExpectNowhereInLog(h, std::string(settings::kAnalyticsApiKey));
}

TEST(AnalyticsStart, ListenerAnswersFalseAndNeverWritesTheToken) {
    SceneHost h;
    h.Load(kScene);
    h.host().RunFrame();
    auto& fake = h.Service<sim::FakeAnalytics>();
    const std::string token = "c2VjcmV0LXB1c2gtdG9rZW4";

    fake.QueueMessage("received", "a");
    fake.QueueMessage("clicked", "b");
    fake.QueueMessage("token", token);
    h.host().RunFrame();

    EXPECT_THAT(fake.listenerAnswers(), ElementsAre(false, false));
    EXPECT_EQ(h.engine().log().back().text, "Fernwick Analytics: push token refreshed");
    ExpectNowhereInLog(h, token);
    for (const auto& call : fake.record().calls()) {
        EXPECT_EQ(call.find(token), std::string::npos) << call;
    }
}
