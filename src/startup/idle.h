#pragma once

#include "platform/registry.h"

// Scripts that scenes may place but that do nothing in this build.

class load_scene : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<load_scene>& b);
    void Start() override {}

    void LoadScene(int level);
};

class MyAppStart : public platform::Script {
public:
    void Start() override {}
};

// Marks the app as started; nothing reads the mark, and nothing starts its
// redirect sequence.
class sp : public platform::Script {
public:
    void Start() override;

    static bool StartApp;
    static int SceneNumber;

private:
    platform::Sequence Redirect();
};
