/*
 * Polls the back key every frame and, in the frame it goes down, hides eleven screens and shows
 * the one held in NumberScene. The same switch is registered as the handler NotAd, so an event can
 * also run it with a screen of its own.
 */
#include "menu/back_android1.h"

#include "platform/engine.h"

using platform::Need;

void backAndroid1::Describe(platform::ClassBuilder<backAndroid1>& b) {
    b.Field("NumberScene", &backAndroid1::NumberScene, Need::Required)
        .Field("s1", &backAndroid1::s1, Need::Required)
        .Field("s2", &backAndroid1::s2, Need::Required)
        .Field("s3", &backAndroid1::s3, Need::Required)
        .Field("s4", &backAndroid1::s4, Need::Required)
        .Field("s5", &backAndroid1::s5, Need::Required)
        .Field("s6", &backAndroid1::s6, Need::Required)
        .Field("s7", &backAndroid1::s7, Need::Required)
        .Field("s8", &backAndroid1::s8, Need::Required)
        .Field("s9", &backAndroid1::s9, Need::Required)
        .Field("s10", &backAndroid1::s10, Need::Required)
        .Field("s11", &backAndroid1::s11, Need::Required)
        .Handler("NotAd", &backAndroid1::NotAd);
}

void backAndroid1::Update() {
    // On Android the engine reports the back key as Escape; only the frame in
    // which it went down counts.
    const platform::RuntimePlatform p = engine().platform();
    // On every platform but these two the key is ignored, even when it is down.
    if ((p == platform::RuntimePlatform::Android ||
         p == platform::RuntimePlatform::WindowsEditor) &&
        engine().backKeyDown()) {
        NotAd(NumberScene);
    }
}

void backAndroid1::NotAd(platform::Panel scene) {
    if (!scene) {
        throw platform::UnsetReference();  // before anything is hidden
    }
    // The target may itself be one of the eleven, so it has to be shown after this loop; shown
    // earlier, it would be hidden again.
    for (const platform::Panel* s : {&s1, &s2, &s3, &s4, &s5, &s6, &s7, &s8, &s9, &s10, &s11}) {
        s->SetActive(false);
    }
    scene.SetActive(true);
}
