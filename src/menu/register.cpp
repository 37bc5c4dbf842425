#include "platform/registry.h"

void RegisterMenuScripts(platform::ScriptRegistry& /*registry*/) {}
