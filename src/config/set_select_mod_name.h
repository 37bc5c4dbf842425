#pragma once

#include "platform/registry.h"

// Puts the English names on the four name labels whose switch is "1".
class SetSelectModName : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetSelectModName>& b);
    void Start() override;

    platform::Label Name1;
    platform::Label Name2;
    platform::Label Name3;
    platform::Label Name4;
};
