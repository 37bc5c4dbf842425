#include "host/standins/stand_in.h"

namespace standins {

bool Chance::Roll(double p) {
    if (p <= 0.0) {
        return false;
    }
    if (p >= 1.0) {
        return true;
    }
    // 53 random bits as a fraction in [0, 1), the same on every standard library.
    const double u = static_cast<double>(engine_() >> 11U) * (1.0 / 9007199254740992.0);
    return u < p;
}

}  // namespace standins
