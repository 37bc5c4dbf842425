#include "install/progress_fill.h"
#include "menu/main_menu.h"

// The controller's install button: the first press marks the install as
// waiting for a rewarded video; after the fill the next press leads on to s7.
void MainMenu::LoadingFile() {
    if (LoadA) {
        isDown = true;
        Back(s11);
    } else {
        // Each screen set in turn, not Back(s7): an s7 already shown is not
        // hidden and shown again, so its enable hooks do not run again.
        for (const platform::Panel* s : Screens()) {
            s->SetActive(*s == s7);
        }
        LoadA = true;
    }
}

void MainMenu::loadFile() {
    StartSequence(load());
    isDown = false;
}

platform::Sequence MainMenu::load() {
    // The caption is the same in every language here.
    return ProgressFill(loadingImage, platform::Label(), [this] {
        btnText.SetText("INSTALL");
        LoadA = false;
    });
}
