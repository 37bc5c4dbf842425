#include "startup/splash.h"

#include "platform/engine.h"

int Splash::SceneNumber = 0;
int Splash1::SceneNumber1 = 1;

void Splash::Start() {
    if (SceneNumber == 0) {
        StartSequence(Splash1());
    }
}

// The flag goes up only once the wait is over: leaving the scene earlier
// leaves the redirect pending for the next start.
platform::Sequence Splash::Splash1() {
    co_await platform::WaitSeconds(5);
    SceneNumber = 1;
    engine().LoadScene(1);
}

void Splash1::Start() {
    if (SceneNumber1 == 1) {
        StartSequence(Splash2());
    }
}

platform::Sequence Splash1::Splash2() {
    co_await platform::WaitSeconds(5);
    SceneNumber1 = 2;
    engine().LoadScene(2);
}
