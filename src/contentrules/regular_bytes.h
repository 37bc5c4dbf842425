#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace packcheck {

// Reads the whole of a regular file into `bytes`. A FIFO or a device named as
// an archive would hang the reader or never end, so anything else is refused
// unread. Returns the fault ("cannot be read", "is not a regular file"), or
// nothing.
std::optional<std::string> read_regular_bytes(const std::filesystem::path& path,
                                              std::vector<std::uint8_t>& bytes);

}  // namespace packcheck
