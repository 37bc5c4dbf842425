// The pictures inside a pack, held to their limits: the pack's and world's
// icons decoded whole where their bytes are at hand, any other picture (the
// pack's textures) by the size its header declares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace contentrules {

// Whether an entry is a picture these rules read ("textures/a.png",
// "world_icon.jpeg"), by its lower-cased name.
bool IsPackPicture(std::string_view lower_name);

// Why the picture entry `lower_name` is refused, or nothing. `whole` says the
// bytes are the whole file rather than its first part. Bytes that are no PNG
// at all under a PNG's name are left to the rules that expect a PNG there.
std::optional<std::string> PackPictureFault(std::string_view lower_name,
                                            std::span<const std::uint8_t> bytes, bool whole);

}  // namespace contentrules
