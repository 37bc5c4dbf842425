/*
 * Decides whether file names and paths can be carried, and words the reason when they cannot.
 * PathFault cuts a path at each '/' and hands the parts to NameFault, which tests the encoding
 * first, then single characters, the ending and the reserved names, and returns the first fault it
 * meets. ShownName makes a faulty part printable for the message. CaseCollisions works on whole
 * paths and is independent of the other checks. Nothing is kept between calls.
 */
#include "contentrules/file_names.h"

#include <array>
#include <map>

namespace contentrules {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 where it is not one
// (overlong forms and surrogates included).
std::size_t Utf8Length(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(at);
    std::size_t n = 0;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong; E2 82 AC gives 0x20AC, above 0x800, and counts as 3 bytes.
    unsigned min = 0;
    unsigned value = 0;
    if (c < 0x80) {
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
        value = c & 0x1FU;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
        value = c & 0x0FU;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
        value = c & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text must be refused before its later bytes are read.
    if (at + n > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (b(at + i) & 0x3FU);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return n;
}

bool Control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Only ASCII letters change, so the result does not depend on the locale and other UTF-8 bytes
// stay as they are.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool Reserved(std::string_view name) {
    // The part before the first dot counts: "con.json" is reserved too.
    const std::string stem = Upper(name.substr(0, name.find('.')));
    static const std::array<std::string_view, 4> kWords = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view w : kWords) {
        if (stem == w) {
            return true;
        }
    }
    // COM1 to COM9 and LPT1 to LPT9 match; COM0 and COM10 do not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string ShownName(std::string_view name) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t n = Utf8Length(name, i);
        // Only one byte is consumed here, so the byte after a bad one gets its own chance: FF 61
        // becomes \xFFa. A backslash is doubled to keep it distinct from an escape.
        if (n == 0 || Control(c) || c == '\\') {
            out += c == '\\' ? std::string("\\\\")
                             : std::string{'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
            ++i;
            continue;
        }
        out.append(name.substr(i, n));
        i += n;
    }
    return out;
}

std::optional<std::string> NameFault(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = Utf8Length(name, i);
        if (n == 0) {
            return std::string("is not UTF-8");
        }
        i += n;
    }
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (Control(c)) {
            return std::string("holds a control character (a newline, a tab, ...)");
        }
        if (std::string_view(":*?\"<>|\\").find(ch) != std::string_view::npos) {
            return std::string("holds '") + ch +
                   "', which Windows and Android cannot store in a "
                   "file name";
        }
        if (ch == ';') {
            return std::string("holds ';', which the build's lists cannot carry");
        }
    }
    // The parts "." and ".." are let through, and so is an empty part, as in "a//b".
    if (!name.empty() && (name.back() == '.' || name.back() == ' ') && name != "." &&
        name != "..") {
        return std::string("ends in a ") + (name.back() == '.' ? "dot" : "space") +
               ", which Windows drops";
    }
    if (Reserved(name)) {
        return std::string("is a name Windows reserves for a device");
    }
    return std::nullopt;
}

std::optional<std::string> PathFault(std::string_view path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A path of one part gets the bare reason, as the caller already knows the name; for
        // "a/con" the message begins with "con" in quotes.
        if (auto fault = NameFault(part)) {
            return end == std::string_view::npos && start == 0
                       ? *fault
                       : "\"" + ShownName(part) + "\" " + *fault;
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

std::vector<std::pair<std::string, std::string>> CaseCollisions(
    const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> out;
    std::map<std::string, std::string> seen;  // upper-cased -> first path
    for (const std::string& p : paths) {
        // The first spelling stays in the map and is paired with each later one that differs:
        // A.txt, a.txt, a.TXT give two pairs, both led by A.txt. An exact repeat is no collision.
        const auto [it, fresh] = seen.emplace(Upper(p), p);
        if (!fresh && it->second != p) {
            out.emplace_back(it->second, p);
        }
    }
    return out;
}

}  // namespace contentrules
