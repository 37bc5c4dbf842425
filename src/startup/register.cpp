#include "platform/registry.h"

void RegisterStartupScripts(platform::ScriptRegistry& /*registry*/) {}
