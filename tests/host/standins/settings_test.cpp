#include "host/standins/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

using standins::ServiceSettings;
using testing::HasSubstr;

TEST(ServiceSettings, RoundTripsThroughItsFile) {
    ServiceSettings s;
    s.consentZone = platform::ConsentZone::CCPA;
    s.consentFailure = 0.25;
    s.adFill = 0.5;
    s.adShowFailure = 0.125;
    s.loadSeconds = 2.5;
    s.interstitialCloseAfter = 4;
    s.videoSeconds = 12;
    s.seed = 18446744073709551615ULL;

    ServiceSettings back;
    const auto err = standins::ReadSettingsText(standins::WriteSettingsText(s), back);

    EXPECT_EQ(err, std::nullopt);
    EXPECT_EQ(back, s);
}

TEST(ServiceSettings, KeysNotGivenKeepTheirValues) {
    ServiceSettings s;
    s.videoSeconds = 30;

    EXPECT_EQ(standins::ReadSettingsText(R"({"adFill": 0.2, "consentZone": "gdpr"})", s),
              std::nullopt);

    EXPECT_DOUBLE_EQ(s.adFill, 0.2);
    EXPECT_EQ(s.consentZone, platform::ConsentZone::GDPR);
    EXPECT_DOUBLE_EQ(s.videoSeconds, 30);
}

struct BadCase {
    const char* text;
    const char* error;
};

class BadSettings : public testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, AreRefusedWholeWithAReason) {
    ServiceSettings s;
    const ServiceSettings before = s;

    const auto err = standins::ReadSettingsText(GetParam().text, s);

    ASSERT_TRUE(err.has_value());
    EXPECT_THAT(*err, HasSubstr(GetParam().error));
    EXPECT_EQ(s, before);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadSettings,
    testing::Values(BadCase{"{", "not valid JSON"}, BadCase{"[1]", "JSON object"},
                    BadCase{R"({"adFill": 0.5, "adfill": 1})", "unknown setting \"adfill\""},
                    BadCase{R"({"adFill": 1.5})", "between 0 and 1"},
                    BadCase{R"({"adFill": "all"})", "adFill must be a number"},
                    BadCase{R"({"consentZone": "eu"})", "none, gdpr or ccpa"},
                    BadCase{R"({"seed": -3})", "whole number"},
                    BadCase{R"({"videoSeconds": -1})", "seconds"},
                    // Beyond a double: the library throws another kind of error for it.
                    BadCase{R"({"adFill": 1e400})", "not valid JSON"},
                    BadCase{R"({"seed": 1e400})", "not valid JSON"}));

TEST(ServiceSettings, NothingMayFollowTheDocumentNotEvenAfterANul) {
    using namespace std::string_view_literals;
    ServiceSettings s;
    const ServiceSettings before = s;

    const auto err = standins::ReadSettingsText("{\"adFill\": 0.5}\0 junk"sv, s);

    ASSERT_TRUE(err.has_value());
    EXPECT_THAT(*err, HasSubstr("byte 15 is a NUL"));
    EXPECT_EQ(s, before);
}

// What is not a small regular file is refused at once, with the file named
// (FIFOs and devices: settings_posix_test.cpp).
TEST(ServiceSettings, OnlyASmallRegularFileIsRead) {
    const testsupport::TempFolder folder("settings-files");
    const std::filesystem::path& dir = folder.dir();
    std::filesystem::create_directories(dir / "folder.json");
    std::ofstream(dir / "large.json") << std::string(2 << 20, ' ') << "{}";
    struct FileCase {
        const char* name;
        const char* error;
    };
    for (const FileCase& c : {FileCase{"folder.json", "folder.json: is a folder"},
                              FileCase{"large.json", "large.json: is larger than 1 MiB"},
                              FileCase{"absent.json", "absent.json: cannot be read"}}) {
        ServiceSettings s;

        const auto err = standins::ReadSettingsFile(dir / c.name, s);

        ASSERT_TRUE(err.has_value()) << c.name;
        EXPECT_THAT(*err, HasSubstr(c.error));
        EXPECT_EQ(s, ServiceSettings());
    }
}

TEST(SetSetting, TakesFlagValuesAsText) {
    ServiceSettings s;

    EXPECT_EQ(standins::SetSetting("seed", "42", s), std::nullopt);
    EXPECT_EQ(standins::SetSetting("adShowFailure", "0.3", s), std::nullopt);
    EXPECT_TRUE(standins::SetSetting("seed", "4x", s).has_value());
    EXPECT_TRUE(standins::SetSetting("adFill", "", s).has_value());

    EXPECT_EQ(s.seed, 42U);
    EXPECT_DOUBLE_EQ(s.adShowFailure, 0.3);
}

}  // namespace
