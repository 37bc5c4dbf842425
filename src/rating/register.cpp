#include "platform/registry.h"

void RegisterRatingScripts(platform::ScriptRegistry& /*registry*/) {}
