#pragma once

#include "platform/registry.h"

// Holds its references and does nothing in this build.
class SetSplashName : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetSplashName>& b);
    void Start() override {}

    platform::Label GameName1;
    platform::Label GameName2;
};
