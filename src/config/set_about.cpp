#include "config/set_about.h"

#include <string_view>

#include "config/display_language.h"
#include "config/record_texts.h"
#include "install/select_mod.h"

using platform::Need;

void SetAbout1::Describe(platform::ClassBuilder<SetAbout1>& b) {
    b.Field("AboutMode", &SetAbout1::AboutMode, Need::Required);
}

void SetAbout1::OnEnable() {
    const int mod = SelectMod::MOD;
    if (mod < 1 || mod > 4) {
        return;
    }
    AboutMode.SetText(kAddOnDescriptions[static_cast<std::size_t>(mod - 1)].For(
        DisplayLanguageFor(engine().systemLanguage())));
}

void SetAbout2::Describe(platform::ClassBuilder<SetAbout2>& b) {
    b.Field("AboutMode", &SetAbout2::AboutMode);
}

void SetAbout3::Describe(platform::ClassBuilder<SetAbout3>& b) {
    b.Field("AboutMode", &SetAbout3::AboutMode);
}
