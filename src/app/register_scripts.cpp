#include "app/register_scripts.h"

// Each subsystem registers its own scripts in its register.cpp.
void RegisterConfigScripts(platform::ScriptRegistry& registry);
void RegisterMenuScripts(platform::ScriptRegistry& registry);
void RegisterInstallScripts(platform::ScriptRegistry& registry);
void RegisterSkinsScripts(platform::ScriptRegistry& registry);
void RegisterStartupScripts(platform::ScriptRegistry& registry);
void RegisterRatingScripts(platform::ScriptRegistry& registry);
void RegisterAnalyticsScripts(platform::ScriptRegistry& registry);

void RegisterScripts(platform::ScriptRegistry& registry) {
    RegisterConfigScripts(registry);
    RegisterMenuScripts(registry);
    RegisterInstallScripts(registry);
    RegisterSkinsScripts(registry);
    RegisterStartupScripts(registry);
    RegisterRatingScripts(registry);
    RegisterAnalyticsScripts(registry);
}
