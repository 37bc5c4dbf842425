#include "config/set_about.h"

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
        {{doduvezer::AboutModeEN1, doduvezer::AboutModeRU1, doduvezer::AboutModeSpanish1,
          doduvezer::AboutModePortuguese1, doduvezer::AboutModeArabic1}},
        {{doduvezer::AboutModeEN2, doduvezer::AboutModeRU2, doduvezer::AboutModeSpanish2,
          doduvezer::AboutModePortuguese2, doduvezer::AboutModeArabic2}},
        {{doduvezer::AboutModeEN3, doduvezer::AboutModeRU3, doduvezer::AboutModeSpanish3,
          doduvezer::AboutModePortuguese3, doduvezer::AboutModeArabic3}},
        {{doduvezer::AboutModeEN4, doduvezer::AboutModeRU4, doduvezer::AboutModeSpanish4,
          doduvezer::AboutModePortuguese4, doduvezer::AboutModeArabic4}},
    }};
    const int mod = SelectMod::MOD;
    if (mod < 1 || mod > 4) {
        return;
    }
    AboutMode.SetText(kDescriptions[static_cast<std::size_t>(mod - 1)].For(
        DisplayLanguageFor(engine().systemLanguage())));
}

void SetAbout2::Describe(platform::ClassBuilder<SetAbout2>& b) {
    b.Field("AboutMode", &SetAbout2::AboutMode);
}

void SetAbout3::Describe(platform::ClassBuilder<SetAbout3>& b) {
    b.Field("AboutMode", &SetAbout3::AboutMode);
}
