// Any bytes as an untrusted archive: the pack checker reports faults and
// never crashes, whatever the archive kind the name says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "packcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const char* name : {"fuzz.mcpack", "fuzz.mcaddon", "fuzz.mcworld"}) {
        packcheck::Checker checker;
        checker.check_bytes(name, bytes);
        for (const auto& fault : checker.faults()) {
            (void)packcheck::format(fault);
        }
    }
    return 0;
}
