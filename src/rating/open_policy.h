#pragma once

#include "platform/registry.h"

// Opens the privacy-policy page with the system's handler for web addresses.
class OpenPolicy : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<OpenPolicy>& b);

    void Click();
};
