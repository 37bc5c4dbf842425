#include "host/sim/sim_host.h"

namespace sim {

void InstallFakes(SimHost& /*host*/) {
    // One line per service fake, e.g. host.Add(std::make_unique<FakeAds>());
}

}  // namespace sim
