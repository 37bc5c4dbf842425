#include "config/pictures.h"

#include <initializer_list>
#include <string>

#include "install/select_mod.h"
#include "platform/engine.h"

namespace {

// A picture the scene left unset is skipped; the others still switch.
void SetAll(std::initializer_list<const platform::Image*> images, bool active) {
    for (const platform::Image* i : images) {
        if (i->isSet()) {
            i->SetActive(active);
        }
    }
}

}  // namespace

void Select1024::Describe(platform::ClassBuilder<Select1024>& b) {
    b.Field("a1024", &Select1024::a1024)
        .Field("b1024", &Select1024::b1024)
        .Field("c1024", &Select1024::c1024)
        .Field("d1024", &Select1024::d1024);
}

void Select1024::OnEnable() {
    SetAll({&a1024, &b1024, &c1024, &d1024}, false);
    switch (SelectMod::MOD) {
        case 1: SetAll({&a1024}, true); break;
        case 2: SetAll({&b1024}, true); break;
        case 3: SetAll({&c1024}, true); break;
        case 4: SetAll({&d1024}, true); break;
        default: break;
    }
}

void SetScreen::Describe(platform::ClassBuilder<SetScreen>& b) {
    b.Field("one", &SetScreen::one)
        .Field("one1", &SetScreen::one1)
        .Field("one2", &SetScreen::one2)
        .Field("one3", &SetScreen::one3)
        .Field("two", &SetScreen::two)
        .Field("two1", &SetScreen::two1)
        .Field("two2", &SetScreen::two2)
        .Field("two3", &SetScreen::two3)
        .Field("three", &SetScreen::three)
        .Field("three1", &SetScreen::three1)
        .Field("three2", &SetScreen::three2)
        .Field("three3", &SetScreen::three3);
}

void SetScreen::OnEnable() {
    SetAll(
        {&one, &two, &three, &one1, &two1, &three1, &one2, &two2, &three2, &one3, &two3, &three3},
        false);
    switch (SelectMod::MOD) {
        case 1: SetAll({&one, &two, &three}, true); break;
        case 2: SetAll({&one1, &two1, &three1}, true); break;
        case 3: SetAll({&one2, &two2, &three2}, true); break;
        case 4: SetAll({&one3, &two3, &three3}, true); break;
        default: break;
    }
    engine().Log(std::to_string(SelectMod::MOD));
}

void SetSkinImage::Describe(platform::ClassBuilder<SetSkinImage>& b) {
    b.Field("one", &SetSkinImage::one)
        .Field("one1", &SetSkinImage::one1)
        .Field("one2", &SetSkinImage::one2)
        .Field("one3", &SetSkinImage::one3);
}

void SetSkinImage::OnEnable() {
    SetAll({&one, &one1, &one2, &one3}, false);
    switch (SelectMod::SKIN) {
        case 1: SetAll({&one}, true); break;
        case 2: SetAll({&one1}, true); break;
        case 3: SetAll({&one2}, true); break;
        case 4: SetAll({&one3}, true); break;
        default: break;
    }
    // The add-on number, not the skin number, as the other picture script does.
    engine().Log(std::to_string(SelectMod::MOD));
}
