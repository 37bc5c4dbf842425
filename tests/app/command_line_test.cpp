#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

std::variant<app::Options, app::CommandLineError> Parse(std::vector<std::string_view> args) {
    return app::ParseCommandLine(args);
}

struct Refused {
    std::vector<std::string_view> args;
    std::string says;  // part of the error
};

class CommandLineRefuses : public ::testing::TestWithParam<Refused> {};

}  // namespace

TEST_P(CommandLineRefuses, WithAMessageThatNamesTheOptionAndWhatItTakes) {
    const auto parsed = Parse(GetParam().args);

    ASSERT_TRUE(std::holds_alternative<app::CommandLineError>(parsed));
    EXPECT_THAT(std::get<app::CommandLineError>(parsed).message, HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    ::testing::Values(
        // A missing value, also where the next option would be taken for it.
        Refused{{"--storage", "--exit-after-first-frame"},
                "--storage needs a value: --storage DIR"},
        Refused{{"--lang"}, "--lang needs a value: --lang NAME"},
        Refused{{"--log", ""}, "--log needs a value"},
        // Values out of range or of the wrong form, each with what is accepted.
        Refused{{"--window", "0x0"}, "each side from 64 to 16384 pixels"},
        Refused{{"--window", "450"}, "is not WIDTHxHEIGHT"},
        Refused{{"--window", "450x800x2"}, "is not WIDTHxHEIGHT"},
        Refused{{"--window", "20000x800"}, "each side from 64 to 16384"},
        Refused{{"--seed", "abc"}, "--seed abc: must be a whole number"},
        Refused{{"--seed", "-1"}, "--seed -1: must be a whole number"},
        Refused{{"--consent-zone", "eu"}, "--consent-zone eu: must be none, gdpr or ccpa"},
        Refused{{"--ad-fill", "2"}, "--ad-fill 2: must be between 0 and 1"},
        Refused{{"--consent-failure", "x"}, "--consent-failure x: must be a number"},
        Refused{{"--video-seconds", "4000"}, "from 0 to 3600"},
        Refused{{"--services", "phone"}, "neither sim nor desktop"},
        Refused{{"--platform", "amiga"}, "Android, IPhonePlayer"},
        // An unknown language lists the languages with texts, and says that
        // any other one the system can report is taken.
        Refused{{"--lang", "Klingon"},
                "--lang: unknown language \"Klingon\"; the app has texts in English (en), "
                "Russian (ru), Spanish (es), Portuguese (pt) and Arabic (ar), each by its name, "
                "code or locale"},
        Refused{{"--lang", "xx_YY"},
                "any other language the system can report (French, fr, "
                "fr_FR) is taken too and shows English"},
        Refused{{"--lang", "ar_"}, "unknown language \"ar_\""},
        Refused{{"--frobnicate"}, "unknown option --frobnicate"}));

TEST(CommandLine, TakesLanguagesByNameCodeOrLocaleInAnyCase) {
    const std::vector<std::pair<std::string_view, platform::SystemLanguage>> cases = {
        {"russian", platform::SystemLanguage::Russian},
        {"ru", platform::SystemLanguage::Russian},
        {"RU", platform::SystemLanguage::Russian},
        {"Arabic", platform::SystemLanguage::Arabic},
        {"ar", platform::SystemLanguage::Arabic},
        {"es", platform::SystemLanguage::Spanish},
        {"pt", platform::SystemLanguage::Portuguese},
        {"EN", platform::SystemLanguage::English},
        {"german", platform::SystemLanguage::German},
        {"unknown", platform::SystemLanguage::Unknown},
        // Locales, as LANG has them, and the own names.
        {"ar_EG", platform::SystemLanguage::Arabic},
        {"pt-BR", platform::SystemLanguage::Portuguese},
        {"es_ES.UTF-8", platform::SystemLanguage::Spanish},
        {"RU_ru", platform::SystemLanguage::Russian},
        {"fr", platform::SystemLanguage::French},
        {"French", platform::SystemLanguage::French},
        {"zh_TW", platform::SystemLanguage::ChineseTraditional},
        {"Русский", platform::SystemLanguage::Russian},
        {"العربية", platform::SystemLanguage::Arabic},
    };
    for (const auto& [name, language] : cases) {
        const auto parsed = Parse({"--lang", name});

        ASSERT_TRUE(std::holds_alternative<app::Options>(parsed)) << name;
        EXPECT_EQ(std::get<app::Options>(parsed).language, language) << name;
    }
}

TEST(CommandLine, TakesAWholeWindowLine) {
    const auto parsed = Parse({"--window", "480x800", "--seed", "7", "--ad-fill", "0.5",
                               "--consent-zone", "gdpr", "--storage", "/tmp/x", "--stats",
                               "--exit-after-first-frame", "--platform", "linux"});

    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
    const auto& o = std::get<app::Options>(parsed);
    EXPECT_EQ(o.windowWidth, 480);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_EQ(o.storage, "/tmp/x");
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.exitAfterFirstFrame);
    EXPECT_EQ(o.platform, platform::RuntimePlatform::Linux);
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"seed", "7"}, {"adFill", "0.5"}, {"consentZone", "gdpr"}};
    EXPECT_EQ(o.serviceSettings, settings);
}

TEST(CommandLine, HelpGivesOneLinePerOptionWithWhatItDoes) {
    std::ostringstream out;

    app::PrintUsage(out);

    const std::string text = out.str();
    for (const char* line :
         {"  --storage DIR ", "  --window WxH ", "  --ad-fill P ", "  --exit-after-first-frame ",
          "  --consent-zone none|gdpr|ccpa ", "  --help, -h "}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  --")) {
            EXPECT_GT(line.find_last_not_of(' '), 34U) << "no text: " << line;
        }
    }
}
