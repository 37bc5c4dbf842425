#include "install/load_file.h"

#include "config/display_language.h"
#include "install/progress_fill.h"
#include "platform/engine.h"

using platform::Need;

bool LoadFile::A = false;
bool LoadFileMC_1::A = false;
bool LoadFileMC_2::A = false;
bool LoadFileMC_3::A = false;

namespace {

std::string_view LocalisedCaption(platform::SystemLanguage system) {
    return kInstallCaption.For(DisplayLanguageFor(system));
}

}  // namespace

void LoadFile::Describe(platform::ClassBuilder<LoadFile>& b) {
    b.Field("loadingImage", &LoadFile::loadingImage, Need::Required)
        .Field("loadingText", &LoadFile::loadingText, Need::Required)
        .Field("btnText", &LoadFile::btnText, Need::Required)
        .Field("Rat", &LoadFile::Rat, Need::Required)
        .Field("grey", &LoadFile::grey, Need::Required)
        .Handler("LoadingFile", &LoadFile::LoadingFile);
}

// No check for a fill already running: each press while A is clear starts
// one more, and each runs its end actions.
void LoadFile::LoadingFile() {
    if (A) {
        engine().LoadScene(11);
        return;
    }
    StartSequence(load());
}

platform::Sequence LoadFile::load() {
    return ProgressFill(loadingImage, loadingText, [this] {
        Rat.SetActive(true);
        grey.SetActive(true);
        btnText.SetText(LocalisedCaption(engine().systemLanguage()));
        A = true;
    });
}

void LoadFileMC_1::Describe(platform::ClassBuilder<LoadFileMC_1>& b) {
    b.Field("loadingImage", &LoadFileMC_1::loadingImage, Need::Required)
        .Field("btnText", &LoadFileMC_1::btnText, Need::Required)
        .Handler("LoadingFile", &LoadFileMC_1::LoadingFile);
}

void LoadFileMC_1::LoadingFile() {
    if (A) {
        return;
    }
    StartSequence(load());
}

platform::Sequence LoadFileMC_1::load() {
    return ProgressFill(loadingImage, platform::Label(), [this] {
        btnText.SetText("INSTALL");
        A = true;
    });
}

void LoadFileMC_2::Describe(platform::ClassBuilder<LoadFileMC_2>& b) {
    b.Field("loadingImage", &LoadFileMC_2::loadingImage, Need::Required)
        .Field("loadingText", &LoadFileMC_2::loadingText, Need::Required)
        .Field("btnText", &LoadFileMC_2::btnText, Need::Required)
        .Handler("LoadingFile", &LoadFileMC_2::LoadingFile);
}

void LoadFileMC_2::LoadingFile() {
    if (A) {
        engine().LoadScene(16);
        return;
    }
    StartSequence(load());
}

platform::Sequence LoadFileMC_2::load() {
    return ProgressFill(loadingImage, loadingText, [this] {
        btnText.SetText(LocalisedCaption(engine().systemLanguage()));
        A = true;
    });
}

void LoadFileMC_3::Describe(platform::ClassBuilder<LoadFileMC_3>& b) {
    b.Field("loadingImage", &LoadFileMC_3::loadingImage, Need::Required)
        .Field("loadingText", &LoadFileMC_3::loadingText, Need::Required)
        .Field("btnText", &LoadFileMC_3::btnText, Need::Required)
        .Handler("LoadingFile", &LoadFileMC_3::LoadingFile);
}

void LoadFileMC_3::LoadingFile() {
    if (A) {
        engine().LoadScene(21);
        return;
    }
    StartSequence(load());
}

platform::Sequence LoadFileMC_3::load() {
    return ProgressFill(loadingImage, loadingText, [this] {
        btnText.SetText(LocalisedCaption(engine().systemLanguage()));
        A = true;
    });
}
