#include "startup/load_scene.h"

void load_scene::Describe(platform::ClassBuilder<load_scene>& b) {
    b.Handler("LoadScene", &load_scene::LoadScene);
}

void load_scene::LoadScene(int /*level*/) {}
