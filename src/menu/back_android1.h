#pragma once

#include "platform/registry.h"

// The phone's back key: shows this copy's NumberScene without any ad. It has
// its own screen references and touches none of the controller's flags.
class backAndroid1 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<backAndroid1>& b);
    void Update() override;

    void NotAd(platform::Panel scene);

    platform::Panel NumberScene;
    platform::Panel s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11;
};
