#pragma once

#include "platform/registry.h"

// Records which add-on and which skin the user chose last.
class SelectMod : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SelectMod>& b);
    void Start() override;

    void mod1();
    void mod2();
    void mod3();
    void mod4();
    void skin1();
    void skin2();
    void skin3();
    void skin4();

    static int MOD;   // chosen add-on, 1..4; 0 before any choice
    static int SKIN;  // chosen skin, 1..4; 0 before any choice
};
