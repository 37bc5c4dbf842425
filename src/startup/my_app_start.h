#pragma once

#include "platform/registry.h"

// A scene may place it; it does nothing in this build.
class MyAppStart : public platform::Script {
public:
    void Start() override {}
};
