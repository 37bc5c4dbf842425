#include "config/set_splash_name.h"

void SetSplashName::Describe(platform::ClassBuilder<SetSplashName>& b) {
    b.Field("GameName1", &SetSplashName::GameName1).Field("GameName2", &SetSplashName::GameName2);
}
