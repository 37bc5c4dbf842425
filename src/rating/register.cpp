#include "platform/registry.h"
#include "rating/open_policy.h"
#include "rating/prompt.h"
#include "rating/share.h"
#include "rating/stars.h"

void RegisterRatingScripts(platform::ScriptRegistry& registry) {
    registry.Add<Rat>("Rat");
    registry.Add<Stars>("Stars");
    registry.Add<starsactive>("starsactive");
    registry.Add<CloseRat>("CloseRat");
    registry.Add<CloseRatImage>("CloseRatImage");
    registry.Add<Share>("Share");
    registry.Add<OpenPolicy>("OpenPolicy");
}
