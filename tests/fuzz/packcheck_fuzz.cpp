// Any bytes as an untrusted archive, and as the manifest of an archive built
// around them (a damaged archive seldom gets past its CRCs to the manifest's
// parser): the pack checker reports faults and never crashes, whatever the
// archive kind the name says.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "contentrules/packcheck.h"
#include "support/archive_maker.h"

namespace {

void Check(const char* name, std::span<const std::uint8_t> bytes) {
    packcheck::Checker checker;
    checker.check_bytes(name, bytes);
    for (const auto& fault : checker.faults()) {
        (void)packcheck::format(fault);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const char* name : {"fuzz.mcpack", "fuzz.mcaddon", "fuzz.mcworld"}) {
        Check(name, bytes);
    }
    const std::string manifest(reinterpret_cast<const char*>(data), size);
    Check("fuzz.mcpack", content_test::zip_bytes({{"manifest.json", manifest}}));
    Check("fuzz.mcaddon", content_test::zip_bytes({{"bp/manifest.json", manifest},
                                                   {"rp/manifest.json", manifest},
                                                   {"bp/items/a.json", manifest}}));
    return 0;
}
