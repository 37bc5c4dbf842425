#include "host/desktop/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::SystemLanguage;

struct LocaleCase {
    const char* language;
    const char* country;
    SystemLanguage expected;
};

class LanguageFromLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocale, MapsTheLanguageCode) {
    const LocaleCase& c = GetParam();

    EXPECT_EQ(desktop::LanguageFromLocale(c.language, c.country), c.expected)
        << c.language << "_" << c.country;
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageFromLocale,
                         testing::Values(LocaleCase{"en", "US", SystemLanguage::English},
                                         LocaleCase{"ru", "", SystemLanguage::Russian},
                                         LocaleCase{"es", "MX", SystemLanguage::Spanish},
                                         LocaleCase{"pt", "BR", SystemLanguage::Portuguese},
                                         LocaleCase{"ar", "EG", SystemLanguage::Arabic},
                                         LocaleCase{"AR", "", SystemLanguage::Arabic},
                                         LocaleCase{"zh", "CN", SystemLanguage::ChineseSimplified},
                                         LocaleCase{"zh", "TW", SystemLanguage::ChineseTraditional},
                                         LocaleCase{"nb", "NO", SystemLanguage::Norwegian},
                                         LocaleCase{"sr", "RS", SystemLanguage::SerboCroatian},
                                         LocaleCase{"tlh", "", SystemLanguage::Unknown},
                                         LocaleCase{"", "", SystemLanguage::Unknown}));

TEST(LanguageNote, SaysWhenALanguageIsShownInAnother) {
    EXPECT_EQ(desktop::LanguageNote(SystemLanguage::French, SystemLanguage::English),
              "System language French: the app has no texts in it, English is shown");
    EXPECT_EQ(desktop::LanguageNote(SystemLanguage::Unknown, SystemLanguage::English),
              "System language undetermined: English is shown");
    EXPECT_EQ(desktop::LanguageNote(SystemLanguage::Arabic, SystemLanguage::Arabic), std::nullopt);
    EXPECT_EQ(desktop::LanguageNote(SystemLanguage::English, SystemLanguage::English),
              std::nullopt);
}

TEST(DesktopLanguage, IsUndeterminedUnderTheCLocale) {
    const char* saved = std::getenv("LANG");
    const std::string before = saved != nullptr ? saved : "";
    unsetenv("LANGUAGE");
    setenv("LANG", "C.UTF-8", 1);

    const SystemLanguage c = desktop::DesktopLanguage();
    setenv("LANG", "ru_RU.UTF-8", 1);
    const SystemLanguage ru = desktop::DesktopLanguage();

    EXPECT_EQ(c, SystemLanguage::Unknown);
    EXPECT_EQ(ru, SystemLanguage::Russian);
    if (saved != nullptr) {
        setenv("LANG", before.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

}  // namespace
