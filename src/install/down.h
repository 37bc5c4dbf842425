#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

// Install buttons: each press copies an add-on file from the packaged files
// into the app storage folder, under the same name, and hands the stored copy
// to the content opener. Presses are independent; a second press copies and
// hands off again.
class down : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<down>& b);

    // The add-on numbered by SelectMod.MOD (1 to 4); any other value does nothing.
    void OpenFile1();
    // Always add-on 2, and add-on 3.
    void OpenFile2();
    void OpenFile3();

private:
    platform::Sequence BeginDownloadingContent1();
    platform::Sequence BeginDownloadingContent2();
    platform::Sequence BeginDownloadingContent3();
    platform::Sequence BeginDownloadingContent4();
    platform::Sequence BeginDownloadingContent(std::string_view fileName);
    void LoadContent(const std::string& path);
};
