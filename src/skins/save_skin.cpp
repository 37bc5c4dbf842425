#include "skins/save_skin.h"

#include <utility>

#include "config/display_language.h"
#include "config/doduvezer.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/gallery.h"

bool SaveSkin::isSkin1 = false;
bool SaveSkin::isSkin2 = false;
bool SaveSkin::isSkin3 = false;
bool SaveSkin::isSkin4 = false;

namespace {

// Reports a failed save when its sequence ends before the gallery took the
// picture over: a failed read, an error, or the scene going.
class FailUnlessHandedOn {
public:
    explicit FailUnlessHandedOn(std::shared_ptr<SaveOutcome> outcome)
        : outcome_(std::move(outcome)) {}
    FailUnlessHandedOn(const FailUnlessHandedOn&) = delete;
    FailUnlessHandedOn& operator=(const FailUnlessHandedOn&) = delete;
    ~FailUnlessHandedOn() {
        if (outcome_) {
            outcome_->Report(false);
        }
    }
    void HandedOn() { outcome_.reset(); }

private:
    std::shared_ptr<SaveOutcome> outcome_;
};

}  // namespace

void SaveOutcome::Report(bool saved) {
    if (state_ == State::Pending) {
        state_ = saved ? State::Saved : State::Failed;
    }
}

SaveSkin::SaveSkin() : ad(MakeHelper<MainMenu>()) {}

SaveSkin::~SaveSkin() = default;

void SaveSkin::Describe(platform::ClassBuilder<SaveSkin>& b) {
    b.Field("toast", &SaveSkin::toast)
        .Handler("SaveSkinToGallery1", &SaveSkin::SaveSkinToGallery1)
        .Handler("SaveSkinToGallery2", &SaveSkin::SaveSkinToGallery2)
        .Handler("SaveSkinToGallery3", &SaveSkin::SaveSkinToGallery3)
        .Handler("SaveSkinToGallery4", &SaveSkin::SaveSkinToGallery4)
        .Handler("SaveSkinToGallery5", &SaveSkin::SaveSkinToGallery5)
        .Handler("SaveSkinToGallery6", &SaveSkin::SaveSkinToGallery6)
        .Handler("Toast", &SaveSkin::Toast)
        .Handler("Save", &SaveSkin::Save);
}

void SaveSkin::SaveSkinToGallery1() {
    SaveDirectly(&SaveSkin::save1);
}
void SaveSkin::SaveSkinToGallery2() {
    SaveDirectly(&SaveSkin::save2);
}
void SaveSkin::SaveSkinToGallery3() {
    SaveDirectly(&SaveSkin::save3);
}
void SaveSkin::SaveSkinToGallery4() {
    SaveDirectly(&SaveSkin::save4);
}
void SaveSkin::SaveSkinToGallery5() {
    SaveDirectly(&SaveSkin::save5);
}
void SaveSkin::SaveSkinToGallery6() {
    SaveDirectly(&SaveSkin::save6);
}

// The flag is the one screen changes use, so every second action of either
// kind asks for an interstitial. The save does not wait for it to close.
void SaveSkin::SaveDirectly(SaveMember save) {
    if (MainMenu::ads) {
        ad->showInterstitial();
        MainMenu::interIsShow = false;
        MainMenu::ads = false;
    } else {
        MainMenu::ads = true;
    }
    auto outcome = std::make_shared<SaveOutcome>();
    StartSequence((this->*save)(outcome));
    StartSequence(ToastWhenSaved(std::move(outcome)));
}

void SaveSkin::Toast() {
    StartSequence(e());
}

void SaveSkin::Save() {
    StartSequence(BeginDownloadingContent());
}

platform::Sequence SaveSkin::save1(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin1, false, std::move(outcome));
}
platform::Sequence SaveSkin::save2(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin2, true, std::move(outcome));
}
platform::Sequence SaveSkin::save3(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin3, false, std::move(outcome));
}
platform::Sequence SaveSkin::save4(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin4, false, std::move(outcome));
}
platform::Sequence SaveSkin::save5(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin5, false, std::move(outcome));
}
platform::Sequence SaveSkin::save6(std::shared_ptr<SaveOutcome> outcome) {
    return SaveToGallery(engine(), doduvezer::Skin6, false, std::move(outcome));
}

// The picture's configured name is both its packaged path and its name in
// the album. Only skin 2's save writes the two extra lines.
platform::Sequence SaveSkin::SaveToGallery(platform::EngineApi& context, std::string_view picture,
                                           bool logLines, std::shared_ptr<SaveOutcome> outcome) {
    FailUnlessHandedOn guard(outcome);
    platform::Files& files = context.services().files();
    const platform::FileRequest request =
        files.Get(platform::Join(files.packagedFolder(), picture));
    co_await platform::WaitFor(request);
    if (request.failed()) {
        context.Log(request.error());
        if (logLines) {
            context.Log("SKIN NOT DOWNLOAD");
        }
        co_return;
    }
    platform::Gallery::Completion done;
    if (outcome) {
        done = [outcome](bool saved) { outcome->Report(saved); };
    }
    const platform::GalleryAccess access = context.services().gallery().SavePicture(
        request.content(), kAlbum, picture, std::move(done));
    if (logLines) {
        context.Log("SKIN DOWNLOAD");
    }
    if (access == platform::GalleryAccess::Granted) {
        guard.HandedOn();
    }
}

platform::Sequence SaveSkin::ToastWhenSaved(std::shared_ptr<SaveOutcome> outcome) {
    co_await platform::WaitFor(*outcome);
    if (outcome->saved()) {
        Toast();
    }
}

platform::Sequence SaveSkin::e() {
    toast.SetText(kSavedToGallery.For(DisplayLanguageFor(engine().systemLanguage())));
    toast.SetActive(true);
    co_await platform::WaitSeconds(2);
    toast.SetActive(false);
}

platform::Sequence SaveSkin::BeginDownloadingContent() {
    platform::Files& files = services().files();
    const platform::FileRequest request =
        files.Get(platform::Join(files.packagedFolder(), "furn.mcpack"));
    co_await platform::WaitFor(request);
    if (request.failed()) {
        engine().Log(request.error());
        co_return;
    }
    files.WriteAllBytes(platform::Join(files.storageFolder(), "furn.mcpack"), request.content());
}
