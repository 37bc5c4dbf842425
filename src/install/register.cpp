#include "install/down.h"
#include "install/load_file.h"
#include "install/open_file_example.h"
#include "install/select_mod.h"
#include "platform/registry.h"

void RegisterInstallScripts(platform::ScriptRegistry& registry) {
    registry.Add<SelectMod>("SelectMod");
    registry.Static("SelectMod.MOD", &SelectMod::MOD);
    registry.Static("SelectMod.SKIN", &SelectMod::SKIN);
    registry.Add<LoadFile>("LoadFile");
    registry.Add<LoadFileMC_1>("LoadFileMC_1");
    registry.Add<LoadFileMC_2>("LoadFileMC_2");
    registry.Add<LoadFileMC_3>("LoadFileMC_3");
    registry.Static("LoadFile.A", &LoadFile::A);
    registry.Static("LoadFileMC_1.A", &LoadFileMC_1::A);
    registry.Static("LoadFileMC_2.A", &LoadFileMC_2::A);
    registry.Static("LoadFileMC_3.A", &LoadFileMC_3::A);
    registry.Add<down>("down");
    registry.Add<OpenFileExample>("OpenFileExample");
}
