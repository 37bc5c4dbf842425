#pragma once

#include "platform/registry.h"

// A scene may place it; it does nothing in this build.
class load_scene : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<load_scene>& b);
    void Start() override {}

    void LoadScene(int level);
};
