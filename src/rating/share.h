#pragma once

#include "platform/registry.h"

// Offers the store link to other apps through the system's share sheet.
class Share : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Share>& b);

    void OnShareClicked();
};
