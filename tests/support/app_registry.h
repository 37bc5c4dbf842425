#pragma once

// Free of gtest, so the fuzz targets share it with the test binaries.

#include "app/register_scripts.h"
#include "platform/registry.h"

namespace testsupport {

// Every app script, registered once for the whole binary.
inline const platform::ScriptRegistry& AppRegistry() {
    static const platform::ScriptRegistry registry = [] {
        platform::ScriptRegistry r;
        RegisterScripts(r);
        return r;
    }();
    return registry;
}

}  // namespace testsupport
