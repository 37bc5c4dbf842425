#pragma once

// Select1024, SetScreen, SetSkinImage: the chosen item's pictures.

#include "platform/registry.h"

// Each time their panel is shown, these hide every picture of every item and
// show those of the item chosen last.

class Select1024 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Select1024>& b);
    void OnEnable() override;

    platform::Image a1024, b1024, c1024, d1024;
};

class SetScreen : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetScreen>& b);
    void OnEnable() override;

    platform::Image one, one1, one2, one3;
    platform::Image two, two1, two2, two3;
    platform::Image three, three1, three2, three3;
};

class SetSkinImage : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetSkinImage>& b);
    void OnEnable() override;

    platform::Image one, one1, one2, one3;
};
