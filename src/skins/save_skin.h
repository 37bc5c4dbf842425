#pragma once

#include "platform/registry.h"

// Saves skin pictures to the gallery. Its four flags mark the skins that wait
// for a rewarded video; SelectMod sets them, the reward handler clears them.
class SaveSkin : public platform::Script {
public:
    static bool isSkin1;
    static bool isSkin2;
    static bool isSkin3;
    static bool isSkin4;
};
