#include "config/set_select_mod_name.h"

#include "config/doduvezer.h"

using platform::Need;

void SetSelectModName::Describe(platform::ClassBuilder<SetSelectModName>& b) {
    b.Field("Name1", &SetSelectModName::Name1, Need::Required)
        .Field("Name2", &SetSelectModName::Name2, Need::Required)
        .Field("Name3", &SetSelectModName::Name3, Need::Required)
        .Field("Name4", &SetSelectModName::Name4, Need::Required);
}

void SetSelectModName::Start() {
    // Exact comparison: "1 " or "01" leave the name off.
    if (doduvezer::ModName1 == "1") {
        Name1.SetText(doduvezer::ModName1EN);
    }
    if (doduvezer::ModName2 == "1") {
        Name2.SetText(doduvezer::ModName2EN);
    }
    if (doduvezer::ModName3 == "1") {
        Name3.SetText(doduvezer::ModName3EN);
    }
    if (doduvezer::ModName4 == "1") {
        Name4.SetText(doduvezer::ModName4EN);
    }
}
