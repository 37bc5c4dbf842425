// How many files and bytes a catalogue's packs may hold, checked before
// anything is copied: a pack of 100,000 small files would otherwise cost the
// build many minutes before it failed. The same numbers are in
// pack_limits.json, which configure and the draft read (a test holds the two
// together), and in docs/reskinning.md.
#pragma once

#include <cstddef>
#include <cstdint>

namespace contentrules {

struct PackLimits {
    std::size_t files_per_pack = 10000;
    std::uintmax_t bytes_per_pack = std::uintmax_t{512} << 20;
    std::uintmax_t bytes_per_catalogue = std::uintmax_t{1} << 30;
};

inline constexpr PackLimits kPackLimits{};

}  // namespace contentrules
