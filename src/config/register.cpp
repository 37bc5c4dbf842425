#include "config/pictures.h"
#include "config/set_about.h"
#include "config/set_game_name.h"
#include "config/set_select_mod_name.h"
#include "config/set_splash_name.h"
#include "config/wait_indicator.h"
#include "platform/registry.h"

void RegisterConfigScripts(platform::ScriptRegistry& registry) {
    registry.Add<SetAbout1>("SetAbout1");
    registry.Add<SetAbout2>("SetAbout2");
    registry.Add<SetAbout3>("SetAbout3");
    registry.Add<SetSelectModName>("SetSelectModName");
    registry.Add<SetSplashName>("SetSplashName");
    registry.Add<SetGameName>("SetGameName");
    registry.Add<Select1024>("Select1024");
    registry.Add<SetScreen>("SetScreen");
    registry.Add<SetSkinImage>("SetSkinImage");
    registry.Add<WaitIndicator>("WaitIndicator");
}
