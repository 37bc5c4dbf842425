#pragma once

#include "platform/script.h"

// A placeholder script some scenes carry; it does nothing.
class ad : public platform::Script {
public:
    void Start() override {}
};
