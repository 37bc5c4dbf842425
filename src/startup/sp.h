#pragma once

#include "platform/registry.h"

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
