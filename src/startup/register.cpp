#include "platform/registry.h"
#include "startup/load_notad.h"
#include "startup/load_scene.h"
#include "startup/my_app_start.h"
#include "startup/sp.h"
#include "startup/splash.h"

void RegisterStartupScripts(platform::ScriptRegistry& registry) {
    registry.Add<Splash>("Splash");
    registry.Add<Splash1>("Splash1");
    registry.Add<load_notad>("load_notad");
    registry.Add<load_scene>("load_scene");
    registry.Add<MyAppStart>("MyAppStart");
    registry.Add<sp>("sp");
    registry.Static("Splash.SceneNumber", &Splash::SceneNumber);
    registry.Static("Splash1.SceneNumber1", &Splash1::SceneNumber1);
    registry.Static("sp.StartApp", &sp::StartApp);
    registry.Static("sp.SceneNumber", &sp::SceneNumber);
}
