#include "install/select_mod.h"

#include "skins/save_skin.h"

int SelectMod::MOD = 0;
int SelectMod::SKIN = 0;

void SelectMod::Describe(platform::ClassBuilder<SelectMod>& b) {
    b.Handler("mod1", &SelectMod::mod1)
        .Handler("mod2", &SelectMod::mod2)
        .Handler("mod3", &SelectMod::mod3)
        .Handler("mod4", &SelectMod::mod4)
        .Handler("skin1", &SelectMod::skin1)
        .Handler("skin2", &SelectMod::skin2)
        .Handler("skin3", &SelectMod::skin3)
        .Handler("skin4", &SelectMod::skin4);
}

void SelectMod::Start() {
    MOD = 1;
}

void SelectMod::mod1() {
    MOD = 1;
}
void SelectMod::mod2() {
    MOD = 2;
}
void SelectMod::mod3() {
    MOD = 3;
}
void SelectMod::mod4() {
    MOD = 4;
}

// A skin choice marks the skin as waiting for a rewarded video; only the
// reward handler and MainMenu.isSkinFalse clear the marks.
void SelectMod::skin1() {
    SKIN = 1;
    SaveSkin::isSkin1 = true;
}
void SelectMod::skin2() {
    SKIN = 2;
    SaveSkin::isSkin2 = true;
}
void SelectMod::skin3() {
    SKIN = 3;
    SaveSkin::isSkin3 = true;
}
void SelectMod::skin4() {
    SKIN = 4;
    SaveSkin::isSkin4 = true;
}
