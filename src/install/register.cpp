#include "install/select_mod.h"
#include "platform/registry.h"

void RegisterInstallScripts(platform::ScriptRegistry& registry) {
    registry.Add<SelectMod>("SelectMod");
    registry.Static("SelectMod.MOD", &SelectMod::MOD);
    registry.Static("SelectMod.SKIN", &SelectMod::SKIN);
}
