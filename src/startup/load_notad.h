#pragma once

#include "platform/registry.h"

// Scene buttons that load a scene by number, never behind an ad, or quit.
class load_notad : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<load_notad>& b);

    void LoadScene(int level);
    void Exit();
};
