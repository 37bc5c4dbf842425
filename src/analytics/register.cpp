#include "platform/registry.h"

void RegisterAnalyticsScripts(platform::ScriptRegistry& /*registry*/) {}
