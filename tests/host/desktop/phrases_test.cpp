#include "host/desktop/phrases.h"

#include <gtest/gtest.h>

using platform::SystemLanguage;

TEST(Phrases, EveryTextHasFourTranslationsWithItsBlanks) {
    std::string gap;

    const bool complete = desktop::PhrasebookComplete(&gap);

    EXPECT_TRUE(complete) << gap;
}

TEST(Phrases, SaidInTheDisplayLanguageElseEnglish) {
    EXPECT_EQ(desktop::Say("Accept", SystemLanguage::Russian), "Принять");
    EXPECT_EQ(desktop::Say("Accept", SystemLanguage::Arabic), "قبول");
    EXPECT_EQ(desktop::Say("Accept", SystemLanguage::English), "Accept");
    // Only the four languages have texts: German, like the app, gets English.
    EXPECT_EQ(desktop::Say("Accept", SystemLanguage::German), "Accept");
    EXPECT_EQ(desktop::Say("No such text", SystemLanguage::Russian), "No such text");
    EXPECT_EQ(desktop::Say("Close in {}", SystemLanguage::Spanish, {"3"}), "Cerrar en 3");
    EXPECT_EQ(desktop::Fill("{} of {}", {"1"}), "1 of {}");
}
