// packcheck FILE...: checks game archives together (a UUID may be declared once
// across all of them). Prints each fault as "FILE: fault" and exits 1 if any.
#include <iostream>

#include "contentrules/packcheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: packcheck FILE...\n";
        return 2;
    }
    packcheck::Checker checker;
    for (int i = 1; i < argc; ++i) {
        checker.check_file(argv[i]);
    }
    for (const auto& fault : checker.faults()) {
        std::cerr << "packcheck: " << packcheck::format(fault) << "\n";
    }
    for (const auto& warning : checker.warnings()) {
        std::cerr << "packcheck: warning: " << packcheck::format(warning) << "\n";
    }
    return checker.faults().empty() ? 0 : 1;
}
