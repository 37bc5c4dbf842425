#include "host/standins/local_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "config/build_settings.h"
#include "support/app_host.h"
#include "support/temp_folder.h"

using nlohmann::json;
using platform::RecordStatus;
using standins::LocalAnalytics;

namespace {

class LocalAnalyticsTest : public ::testing::Test {
protected:
    std::unique_ptr<LocalAnalytics> Make() {
        return std::make_unique<LocalAnalytics>(
            dir_, [this] { return now_; }, [] { return std::string("2026-01-02T03:04:05.006Z"); });
    }
    std::vector<json> Lines() const {
        std::vector<json> out;
        std::ifstream in(dir_ / LocalAnalytics::kFileName);
        for (std::string line; std::getline(in, line);) {
            out.push_back(json::parse(line));
        }
        return out;
    }
    std::string Text() const {
        std::ifstream in(dir_ / LocalAnalytics::kFileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::TempFolder folder_{"analytics"};
    // A folder the service makes itself.
    std::filesystem::path dir_ = folder_.dir() / "analytics";
    std::int64_t now_ = 0;
};

}  // namespace

TEST_F(LocalAnalyticsTest, RecordsTheStartUpAsJsonLines) {
    auto service = Make();
    platform::AnalyticsOptions options;
    options.crashReporting = true;
    options.logLevel = platform::AnalyticsLogLevel::Verbose;

    service->configure(options);
    service->start("ABCDEFGHJKLMNPQRSTU2");
    service->setReportLocation(true);
    service->setUserProperty(platform::UserProperty::RegisteredUser, "True");
    const RecordStatus plain = service->recordEvent("AppStarted");
    const RecordStatus timed =
        service->recordEvent("UserRegistered", {{"Author", "x"}, {"Status", "Registered"}}, true);
    now_ += 1'500'000;
    service->endTimedEvent("UserRegistered");
    service->endTimedEvent("UserRegistered");  // already ended: nothing more

    EXPECT_EQ(plain, RecordStatus::Recorded);
    EXPECT_EQ(timed, RecordStatus::Recorded);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6U);
    const std::string session = lines[0]["session"];
    for (const auto& l : lines) {
        EXPECT_EQ(l["session"], session);
        EXPECT_EQ(l["time"], "2026-01-02T03:04:05.006Z");
    }
    EXPECT_EQ(lines[0]["record"], "session");
    EXPECT_EQ(lines[0]["agentVersion"], LocalAnalytics::kAgentVersion);
    EXPECT_EQ(lines[0]["options"], json::parse(R"({"crashReporting": true, "logging": false,
        "logLevel": "verbose", "messaging": false})"));
    EXPECT_EQ(lines[1]["record"], "reportLocation");
    EXPECT_EQ(lines[1]["on"], true);
    EXPECT_EQ(lines[2]["property"], "registered_user");
    EXPECT_EQ(lines[2]["value"], "True");
    EXPECT_EQ(lines[3]["name"], "AppStarted");
    EXPECT_EQ(lines[3]["parameters"], json::object());
    EXPECT_EQ(lines[3]["timed"], false);
    EXPECT_EQ(lines[4]["parameters"], json::parse(R"({"Author": "x", "Status": "Registered"})"));
    EXPECT_EQ(lines[4]["timed"], true);
    EXPECT_EQ(lines[5]["record"], "timedEventEnd");
    EXPECT_EQ(lines[5]["name"], "UserRegistered");
    EXPECT_EQ(lines[5]["durationMs"], 1.5);
    EXPECT_EQ(Text().find("ABCDEFGHJKLMNPQRSTU2"), std::string::npos);
}

TEST_F(LocalAnalyticsTest, EventsBeforeStartAreNotRecordedButSettingsWait) {
    auto service = Make();

    const RecordStatus early = service->recordEvent("Early");
    service->setUserProperty(platform::UserProperty::Subscriber, "no");
    service->start("KEY");

    EXPECT_EQ(early, RecordStatus::Failed);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]["record"], "session");
    EXPECT_EQ(lines[1]["property"], "subscriber");
}

TEST_F(LocalAnalyticsTest, AnUnwritableFolderFailsEveryRecord) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "blocker") << "a file where the folder should be";
    LocalAnalytics service(dir_ / "blocker" / "storage");

    service.start("KEY");

    EXPECT_EQ(service.recordEvent("AppStarted"), RecordStatus::Failed);
    EXPECT_EQ(service.recordEvent("T", {}, true), RecordStatus::Failed);
    service.endTimedEvent("T");
}

TEST_F(LocalAnalyticsTest, SessionsAppendAndTextThatIsNotUtf8IsKept) {
    {
        auto first = Make();
        first->start("KEY");
    }
    auto second = Make();
    second->start("KEY");

    EXPECT_EQ(second->recordEvent("bad \xFF byte"), RecordStatus::Recorded);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_NE(lines[0]["session"], lines[1]["session"]);
    EXPECT_EQ(lines[2]["name"], "bad \xEF\xBF\xBD byte");
}

// The start-up script against the stand-in: the file holds the session, the
// property, both events and the timed end, and never the build's key.
TEST_F(LocalAnalyticsTest, StartUpScriptLeavesItsRecordsButNoKey) {
    testsupport::SceneHost h;
    h.host();
    auto service = Make();
    platform::ServiceScope scope = h.engine().services().Provide(*service);
    h.Load(R"({"nodes": [{"id": "a", "scripts": [{"type": "AnalyticsStart"}]}]})");

    h.host().RunFrame();
    scope.reset();

    std::vector<std::string> records;
    for (const auto& l : Lines()) {
        records.push_back(l["record"].get<std::string>() + " " + l.value("name", "") +
                          l.value("property", ""));
    }
    EXPECT_THAT(records,
                ::testing::ElementsAre("session ", "reportLocation ",
                                       "userProperty registered_user", "event AppStarted",
                                       "event UserRegistered", "timedEventEnd UserRegistered"));
    EXPECT_EQ(Lines()[4]["parameters"]["Author"], platform::kAnalyticsProductName);
    EXPECT_EQ(Lines()[5]["durationMs"], 0.0);
    EXPECT_EQ(Text().find(settings::kAnalyticsApiKey), std::string::npos);
    EXPECT_NE(service->listener(), nullptr);
}
