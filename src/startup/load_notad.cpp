#include "startup/load_notad.h"

#include "platform/engine.h"

void load_notad::Describe(platform::ClassBuilder<load_notad>& b) {
    b.Handler("LoadScene", &load_notad::LoadScene).Handler("Exit", &load_notad::Exit);
}

void load_notad::LoadScene(int level) {
    engine().LoadScene(level);
}

// The engine ends the current scene (its end hooks run) before the app goes.
void load_notad::Exit() {
    engine().Quit();
}
