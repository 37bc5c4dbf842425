#pragma once

#include "platform/registry.h"

// A bar that sweeps while its panel is shown, for waits of unknown length
// such as the menu's start-up (consent, then the ad preload).
class WaitIndicator : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<WaitIndicator>& b);
    void OnEnable() override;

    platform::Image bar;

private:
    platform::Sequence Sweep();
    bool sweeping_ = false;
};
