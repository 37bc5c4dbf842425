#include "rating/open_policy.h"

#include "config/doduvezer.h"
#include "platform/engine.h"

void OpenPolicy::Describe(platform::ClassBuilder<OpenPolicy>& b) {
    b.Handler("Click", &OpenPolicy::Click);
}

// Passed on as configured, even empty; what the system makes of it is its own.
void OpenPolicy::Click() {
    engine().OpenURL(doduvezer::privacyPolicyURL);
}
