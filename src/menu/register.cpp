/*
 * Binds the menu classes and their static fields to string names in the script registry, so code
 * holding only a name can reach them.
 */
#include "menu/ad.h"
#include "menu/back_android1.h"
#include "menu/main_menu.h"
#include "platform/registry.h"

void RegisterMenuScripts(platform::ScriptRegistry& registry) {
    registry.Add<MainMenu>("MainMenu");
    registry.Add<backAndroid1>("backAndroid1");
    registry.Add<ad>("ad");
    registry.Static("MainMenu.ads", &MainMenu::ads);
    registry.Static("MainMenu.interIsShow", &MainMenu::interIsShow);
    registry.Static("MainMenu.isDown", &MainMenu::isDown);
    // The other statics are passed by address, while this one passes whatever LoadAFlag() returns
    // at registration.
    registry.Static("MainMenu.LoadA", MainMenu::LoadAFlag());
}
