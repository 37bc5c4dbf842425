#include "config/about.h"

#include <array>
#include <string_view>

#include "config/display_language.h"
#include "config/doduvezer.h"
#include "install/select_mod.h"

using platform::Need;

void SetAbout1::Describe(platform::ClassBuilder<SetAbout1>& b) {
    b.Field("AboutMode", &SetAbout1::AboutMode, Need::Required);
}

void SetAbout1::OnEnable() {
    static const std::array<LocalisedText, 4> kDescriptions{{
        {doduvezer::AboutModeRU1, doduvezer::AboutModeSpanish1, doduvezer::AboutModePortuguese1,
         doduvezer::AboutModeArabic1, doduvezer::AboutModeEN1},
        {doduvezer::AboutModeRU2, doduvezer::AboutModeSpanish2, doduvezer::AboutModePortuguese2,
         doduvezer::AboutModeArabic2, doduvezer::AboutModeEN2},
        {doduvezer::AboutModeRU3, doduvezer::AboutModeSpanish3, doduvezer::AboutModePortuguese3,
         doduvezer::AboutModeArabic3, doduvezer::AboutModeEN3},
        {doduvezer::AboutModeRU4, doduvezer::AboutModeSpanish4, doduvezer::AboutModePortuguese4,
         doduvezer::AboutModeArabic4, doduvezer::AboutModeEN4},
    }};
    const int mod = SelectMod::MOD;
    if (mod < 1 || mod > 4) {
        return;
    }
    AboutMode.SetText(kDescriptions[static_cast<std::size_t>(mod - 1)].For(
        DisplayLanguageFor(engine().systemLanguage())));
}

void SetSelectModName::Describe(platform::ClassBuilder<SetSelectModName>& b) {
    b.Field("Name1", &SetSelectModName::Name1, Need::Required)
        .Field("Name2", &SetSelectModName::Name2, Need::Required)
        .Field("Name3", &SetSelectModName::Name3, Need::Required)
        .Field("Name4", &SetSelectModName::Name4, Need::Required);
}

void SetSelectModName::Start() {
    // Exact comparison: "1 " or "01" leave the name off.
    if (doduvezer::ModName1 == "1") {
        Name1.SetText(doduvezer::ModName1EN);
    }
    if (doduvezer::ModName2 == "1") {
        Name2.SetText(doduvezer::ModName2EN);
    }
    if (doduvezer::ModName3 == "1") {
        Name3.SetText(doduvezer::ModName3EN);
    }
    if (doduvezer::ModName4 == "1") {
        Name4.SetText(doduvezer::ModName4EN);
    }
}

void SetAbout2::Describe(platform::ClassBuilder<SetAbout2>& b) {
    b.Field("AboutMode", &SetAbout2::AboutMode);
}

void SetAbout3::Describe(platform::ClassBuilder<SetAbout3>& b) {
    b.Field("AboutMode", &SetAbout3::AboutMode);
}

void SetSplashName::Describe(platform::ClassBuilder<SetSplashName>& b) {
    b.Field("GameName1", &SetSplashName::GameName1).Field("GameName2", &SetSplashName::GameName2);
}
