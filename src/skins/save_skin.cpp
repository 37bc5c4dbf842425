#include "skins/save_skin.h"

#include "menu/main_menu.h"

bool SaveSkin::isSkin1 = false;
bool SaveSkin::isSkin2 = false;
bool SaveSkin::isSkin3 = false;
bool SaveSkin::isSkin4 = false;
