// The largest picture each use may take, and the size a picture declares in
// its header, read before anything decodes it: a small file can declare a
// picture that would take gigabytes to hold. The build's check, the build and
// the host all refuse a picture by these limits (docs/reskinning.md lists them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace contentrules {

enum class PictureUse {
    Skin,        // a skin the player saves to the gallery
    Icon,        // a pack's or world's icon, an add-on's icon on the menu
    Shot,        // an add-on's screenshot on its page
    Background,  // the menu's background
    Interface,   // any other picture the app draws (buttons, glyphs, the logo)
    Texture,     // a picture inside a pack, read by the game
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The largest width and height of a picture of `use`.
PictureSize LimitOf(PictureUse use);
// What a picture of `use` is called in a message ("a skin").
std::string_view NameOf(PictureUse use);
// The host does not know a picture's use: it holds each to the largest.
inline constexpr PictureUse kDrawnByHost = PictureUse::Interface;

// The bytes a header read looks at, at most: a JPEG's size may follow its
// metadata segments.
inline constexpr std::size_t kHeaderBytes = std::size_t{256} * 1024;

struct Header {
    std::string format;  // "PNG" or "JPEG"
    PictureSize size;
};

// The format and size a PNG's or a JPEG's header declares, or the reason
// they cannot be read ("is not a PNG or JPEG picture", "is cut short ...").
struct HeaderRead {
    std::optional<Header> header;
    std::string fault;
};
HeaderRead ReadHeader(std::span<const std::uint8_t> bytes);

// Why a picture of `use` with these first bytes is refused, or nothing: its
// header unreadable, or the size it declares over the limit or empty.
std::optional<std::string> CheckHeader(std::span<const std::uint8_t> bytes, PictureUse use);
// The same for a file, reading at most kHeaderBytes of it.
std::optional<std::string> CheckHeaderOfFile(const std::filesystem::path& file, PictureUse use);

// The largest picture file read whole.
inline constexpr std::uintmax_t kLargestPictureFile = 64U << 20;

// Why a whole PNG or JPEG file of `use` is refused, or nothing: its header
// as above, and for a PNG its chunks, each inside the file up to the closing
// one (a decoder that trusts a chunk's length reads on past the end).
std::optional<std::string> CheckWhole(std::span<const std::uint8_t> bytes, PictureUse use);

// Reads a picture file for decoding into `bytes`, or says why not: not a
// regular file, larger than kLargestPictureFile, or refused by CheckWhole.
std::optional<std::string> ReadPictureFile(const std::filesystem::path& file, PictureUse use,
                                           std::vector<std::uint8_t>& bytes);

}  // namespace contentrules
