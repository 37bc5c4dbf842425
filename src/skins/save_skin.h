#pragma once

#include <memory>
#include <string_view>

#include "platform/registry.h"

class MainMenu;

// How one save ended: the picture was read and the gallery had permission and
// wrote it, or not. A notice that says the picture is in the gallery waits for
// it:  co_await platform::WaitFor(*outcome); if (outcome->saved()) ...
class SaveOutcome final : public platform::AsyncOperation {
public:
    bool isDone() const override { return state_ != State::Pending; }
    bool saved() const { return state_ == State::Saved; }
    // The first report counts; later ones change nothing.
    void Report(bool saved);

private:
    enum class State { Pending, Saved, Failed };
    State state_ = State::Pending;
};

// Saves skin pictures from the packaged files to the gallery album, with a
// notice. Its four flags mark the skins that wait for a rewarded video;
// SelectMod sets them, the reward handler clears them.
class SaveSkin : public platform::Script {
public:
    SaveSkin();
    ~SaveSkin() override;

    static void Describe(platform::ClassBuilder<SaveSkin>& b);

    // Direct saves, with the interstitial alternation; the notice shows once
    // the picture is in the gallery, and not at all when the save failed.
    void SaveSkinToGallery1();
    void SaveSkinToGallery2();
    void SaveSkinToGallery3();
    void SaveSkinToGallery4();
    void SaveSkinToGallery5();
    void SaveSkinToGallery6();
    // Shows the notice for 2 seconds, whatever happened before.
    void Toast();
    // Copies "furn.mcpack" from the packaged files to storage.
    void Save();

    // The save of skin N; not running until a script starts it. Any script
    // may run them: they use no state of this object. `outcome`, when given,
    // is reported once the save has succeeded or failed.
    platform::Sequence save1(std::shared_ptr<SaveOutcome> outcome = nullptr);
    platform::Sequence save2(std::shared_ptr<SaveOutcome> outcome = nullptr);
    platform::Sequence save3(std::shared_ptr<SaveOutcome> outcome = nullptr);
    platform::Sequence save4(std::shared_ptr<SaveOutcome> outcome = nullptr);
    platform::Sequence save5(std::shared_ptr<SaveOutcome> outcome = nullptr);
    platform::Sequence save6(std::shared_ptr<SaveOutcome> outcome = nullptr);

    platform::Label toast;
    std::unique_ptr<MainMenu> ad;  // only for showInterstitial; no node, no hooks

    static bool isSkin1;
    static bool isSkin2;
    static bool isSkin3;
    static bool isSkin4;

    static constexpr std::string_view kAlbum = "Skins Minecraft";

private:
    using SaveMember = platform::Sequence (SaveSkin::*)(std::shared_ptr<SaveOutcome>);

    void SaveDirectly(SaveMember save);
    platform::Sequence e();
    platform::Sequence ToastWhenSaved(std::shared_ptr<SaveOutcome> outcome);
    platform::Sequence BeginDownloadingContent();
    static platform::Sequence SaveToGallery(platform::EngineApi& context, std::string_view picture,
                                            bool logLines, std::shared_ptr<SaveOutcome> outcome);
};
