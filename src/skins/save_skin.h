#pragma once

#include <memory>

#include "platform/registry.h"

class MainMenu;

// Saves skin pictures from the packaged files to the gallery album, with a
// notice. Its four flags mark the skins that wait for a rewarded video;
// SelectMod sets them, the reward handler clears them.
class SaveSkin : public platform::Script {
public:
    SaveSkin();
    ~SaveSkin() override;

    static void Describe(platform::ClassBuilder<SaveSkin>& b);

    // Direct saves, with the interstitial alternation and the notice.
    void SaveSkinToGallery1();
    void SaveSkinToGallery2();
    void SaveSkinToGallery3();
    void SaveSkinToGallery4();
    void SaveSkinToGallery5();
    void SaveSkinToGallery6();
    void Toast();
    void Save();

    // The save of skin N; not running until a script starts it. Any script
    // may run them: they use no state of this object.
    platform::Sequence save1();
    platform::Sequence save2();
    platform::Sequence save3();
    platform::Sequence save4();
    platform::Sequence save5();
    platform::Sequence save6();

    platform::Label toast;
    std::unique_ptr<MainMenu> ad;  // only for showInterstitial; no node, no hooks

    static bool isSkin1;
    static bool isSkin2;
    static bool isSkin3;
    static bool isSkin4;

private:
    platform::Sequence e();
    platform::Sequence BeginDownloadingContent();
};
