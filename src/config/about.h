#pragma once

#include "platform/registry.h"

// Shows the chosen add-on's description in the display language, each time
// its panel is shown.
class SetAbout1 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetAbout1>& b);
    void OnEnable() override;

    platform::Label AboutMode;
};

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

// These three hold their references and do nothing in this build.
class SetAbout2 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetAbout2>& b);
    void Start() override {}

    platform::Label AboutMode;
};

class SetAbout3 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetAbout3>& b);
    void Start() override {}

    platform::Label AboutMode;
};

class SetSplashName : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetSplashName>& b);
    void Start() override {}

    platform::Label GameName1;
    platform::Label GameName2;
};
