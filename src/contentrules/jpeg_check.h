// A JPEG decoded whole, to find one cut short or damaged: libjpeg fills what
// is missing with grey and only warns, so a warning counts as a fault here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace contentrules {

// Why the JPEG does not decode cleanly, or nothing. Callers hold its header
// to a size limit first.
std::optional<std::string> JpegFault(std::span<const std::uint8_t> bytes);

}  // namespace contentrules
