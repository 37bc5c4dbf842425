#include "startup/sp.h"

#include "platform/engine.h"

bool sp::StartApp = false;

int sp::SceneNumber = 0;

void sp::Start() {
    StartApp = true;
}

// Kept for a later build; not started anywhere.
platform::Sequence sp::Redirect() {
    co_await platform::WaitSeconds(15);
    SceneNumber = 1;
    engine().LoadScene(1);
}
