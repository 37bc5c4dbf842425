#include "host/standins/phrases.h"

#include <gtest/gtest.h>

using platform::SystemLanguage;

TEST(Phrases, EveryTextHasFourTranslationsWithItsBlanks) {
    std::string gap;

    const bool complete = standins::PhrasebookComplete(&gap);

    EXPECT_TRUE(complete) << gap;
}

TEST(Phrases, SaidInTheDisplayLanguageElseEnglish) {
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::Russian), "Принять");
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::Arabic), "قبول");
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::English), "Accept");
    // Only the four languages have texts: German, like the app, gets English.
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::German), "Accept");
    EXPECT_EQ(standins::Say("No such text", SystemLanguage::Russian), "No such text");
    EXPECT_EQ(standins::Say("Close in {}", SystemLanguage::Spanish, {"3"}), "Cerrar en 3");
    EXPECT_EQ(standins::Fill("{} of {}", {"1"}), "1 of {}");
}
