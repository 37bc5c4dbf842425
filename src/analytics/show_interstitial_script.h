#pragma once

#include "platform/registry.h"

// Does nothing in this build.
class ShowInterstitialScript : public platform::Script {
public:
    void Start() override {}
};
