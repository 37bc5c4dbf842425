// check_record FILE...: the content check's reading of record files, as
// catalogue --check-content reads catalogue.json, for holding it to the
// fixtures that the build's configure refuses or takes. Prints every fault;
// exits 1 when a file has any.
#include <iostream>
#include <string>

#include "contentrules/source_check.h"
#include "platform/regular_file.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (auto err = platform::ReadRegularFile(argv[i], platform::kMiB, text)) {
            std::cout << argv[i] << ": " << *err << '\n';
            status = 1;
            continue;
        }
        for (const auto& f : contentcheck::CheckRecordText(text, argv[i])) {
            std::cout << contentcheck::Format(f) << '\n';
            status = 1;
        }
    }
    return status;
}
