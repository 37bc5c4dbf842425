#pragma once

#include "platform/registry.h"

// Every script class of the app, by the name scenes use, with the static
// fields that scenarios may read.
void RegisterScripts(platform::ScriptRegistry& registry);
