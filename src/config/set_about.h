#pragma once

// SetAbout1, SetAbout2, SetAbout3: the add-on description panels.

#include "platform/registry.h"

// Shows the chosen add-on's description in the display language, each time
// its panel is shown.
class SetAbout1 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetAbout1>& b);
    void OnEnable() override;

    platform::Label AboutMode;
};

// These two hold their reference and do nothing in this build.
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
