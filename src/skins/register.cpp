#include "platform/registry.h"
#include "skins/save_skin.h"
#include "skins/scroll_image.h"

void RegisterSkinsScripts(platform::ScriptRegistry& registry) {
    registry.Add<SaveSkin>("SaveSkin");
    registry.Add<ScrollImage>("ScrollImage");
    registry.Static("SaveSkin.isSkin1", &SaveSkin::isSkin1);
    registry.Static("SaveSkin.isSkin2", &SaveSkin::isSkin2);
    registry.Static("SaveSkin.isSkin3", &SaveSkin::isSkin3);
    registry.Static("SaveSkin.isSkin4", &SaveSkin::isSkin4);
}
