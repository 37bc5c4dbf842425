#pragma once

// Splash, Splash1: the splash scenes' redirects.

#include "platform/registry.h"

// Moves the app on from its splash scene to scene 1, five seconds after the
// scene starts, once per process.
class Splash : public platform::Script {
public:
    void Start() override;

    static int SceneNumber;  // 1 once the redirect has happened

private:
    platform::Sequence Splash1();
};

// Likewise to scene 2.
class Splash1 : public platform::Script {
public:
    void Start() override;

    static int SceneNumber1;  // 2 once the redirect has happened

private:
    platform::Sequence Splash2();
};
