#include "host/desktop/text_runs.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/languages.h"

namespace desktop {
namespace {

struct Decoded {
    std::vector<FriBidiChar> chars;
    std::vector<std::size_t> offsets;  // byte offset of each char, plus the end
};

// Lenient UTF-8 decoding: a bad byte stands for itself as U+FFFD, so text
// from content never makes the split fail.
Decoded Decode(std::string_view s) {
    Decoded d;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        std::uint32_t cp = 0xFFFD;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            std::size_t need = 0;
            std::uint32_t first = 0;
            if ((b0 & 0xE0U) == 0xC0U) {
                need = 1;
                first = b0 & 0x1FU;
            } else if ((b0 & 0xF0U) == 0xE0U) {
                need = 2;
                first = b0 & 0x0FU;
            } else if ((b0 & 0xF8U) == 0xF0U) {
                need = 3;
                first = b0 & 0x07U;
            }
            bool ok = need > 0;
            std::uint32_t v = first;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= s.size()) {
                    ok = false;
                    break;
                }
                const auto b = static_cast<unsigned char>(s[i + k]);
                if ((b & 0xC0U) != 0x80U) {
                    ok = false;
                    break;
                }
                v = (v << 6U) | (b & 0x3FU);
            }
            if (ok) {
                cp = v;
                len = need + 1;
            }
        }
        d.chars.push_back(cp);
        d.offsets.push_back(i);
        i += len;
    }
    d.offsets.push_back(s.size());
    return d;
}

// The typeface whose own letters hold `c`; none for the first typeface's.
std::optional<FontFace> OwnFace(FriBidiChar c) {
    for (FontFace f = 1; f < platform::kTypefaces.size(); ++f) {
        for (const platform::CodeRange& r : platform::kTypefaces[f].letters) {
            if (c >= r.first && c <= r.last) {
                return f;
            }
        }
    }
    return std::nullopt;
}

FriBidiParType ToFribidi(BaseDirection d) {
    switch (d) {
        case BaseDirection::LeftToRight: return FRIBIDI_PAR_LTR;
        case BaseDirection::RightToLeft: return FRIBIDI_PAR_RTL;
        case BaseDirection::Auto: break;
    }
    return FRIBIDI_PAR_ON;
}

struct LogicalRun {
    std::string text;
    FriBidiLevel level = 0;
    FontFace face = 0;
};

constexpr FriBidiChar kLeftToRightIsolate = 0x2066;
constexpr FriBidiChar kPopDirectionalIsolate = 0x2069;

// The isolates' marks (and the embeddings' and overrides'): they steer the
// algorithm and are never drawn.
bool IsDirectionalMark(FriBidiChar c) {
    return (c >= 0x2066 && c <= 0x2069) || (c >= 0x202A && c <= 0x202E);
}

// A line's characters with the bytes each came from; a mark put in at
// drawing time came from none.
struct Laid {
    std::vector<FriBidiChar> chars;
    std::vector<std::string_view> bytes;

    void Add(FriBidiChar c, std::string_view from) {
        chars.push_back(c);
        bytes.push_back(from);
    }
};

bool EndsASentence(FriBidiChar c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?';
}

// In a right-to-left line, text of the other direction (a path, an address,
// a file name, a number with its unit, the game's name) is set apart as one
// left-to-right unit, as an isolate does: the neutral characters at its edges
// (a path's leading "/") stay with it instead of taking the line's
// direction. A unit is a run of words with a left-to-right letter and no
// right-to-left one, less the punctuation that ends the sentence after it.
// Text already in an isolate is left as it is.
Laid IsolateLeftToRight(const Decoded& d, std::string_view line,
                        const std::vector<FriBidiCharType>& types) {
    const std::size_t n = d.chars.size();
    // Per character: may it stand in a left-to-right unit, and is it a
    // left-to-right letter.
    std::vector<bool> candidate(n, false);
    std::vector<bool> ltr(n, false);
    int depth = 0;
    std::size_t i = 0;
    while (i < n) {
        if (FRIBIDI_IS_SPACE(types[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool rtl = false;
        bool left = false;
        bool inside = depth > 0;
        for (; end < n && !FRIBIDI_IS_SPACE(types[end]); ++end) {
            const FriBidiChar c = d.chars[end];
            if (IsDirectionalMark(c)) {
                inside = true;
                if (c == kPopDirectionalIsolate) {
                    depth = std::max(depth - 1, 0);
                } else if (c >= kLeftToRightIsolate) {
                    ++depth;
                }
            }
            rtl = rtl || (FRIBIDI_IS_LETTER(types[end]) && FRIBIDI_IS_RTL(types[end]));
            left = left || (FRIBIDI_IS_LETTER(types[end]) && !FRIBIDI_IS_RTL(types[end]));
        }
        for (std::size_t k = i; k < end; ++k) {
            candidate[k] = !rtl && !inside;
            ltr[k] = left && candidate[k];
        }
        i = end;
    }

    Laid out;
    const auto add = [&](std::size_t k) {
        out.Add(d.chars[k], line.substr(d.offsets[k], d.offsets[k + 1] - d.offsets[k]));
    };
    i = 0;
    while (i < n) {
        if (!candidate[i]) {
            add(i++);
            continue;
        }
        // Words with spaces between them, as long as each may stand in it.
        std::size_t end = i;
        std::size_t last = i;  // one past its last non-space
        while (end < n && (candidate[end] || FRIBIDI_IS_SPACE(types[end]))) {
            if (!FRIBIDI_IS_SPACE(types[end])) {
                last = end + 1;
            }
            ++end;
        }
        while (last > i && EndsASentence(d.chars[last - 1])) {
            --last;
        }
        if (std::any_of(ltr.begin() + static_cast<std::ptrdiff_t>(i),
                        ltr.begin() + static_cast<std::ptrdiff_t>(last),
                        [](bool b) { return b; })) {
            out.Add(kLeftToRightIsolate, {});
            for (std::size_t k = i; k < last; ++k) {
                add(k);
            }
            out.Add(kPopDirectionalIsolate, {});
            i = last;
        }
        for (; i < end; ++i) {
            add(i);
        }
    }
    return out;
}

// The direction of the first strong letter outside every isolate (rules P2
// and P3, which the library's own guess does not skip isolates for); left to
// right when there is none.
FriBidiParType FirstStrong(const std::vector<FriBidiChar>& chars,
                           const std::vector<FriBidiCharType>& types) {
    int depth = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == kPopDirectionalIsolate) {
            depth = std::max(depth - 1, 0);
        } else if (chars[i] >= kLeftToRightIsolate && chars[i] < kPopDirectionalIsolate) {
            ++depth;
        } else if (depth == 0 && FRIBIDI_IS_LETTER(types[i])) {
            return FRIBIDI_IS_RTL(types[i]) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        }
    }
    return FRIBIDI_PAR_LTR;
}

// An isolate's mark (U+2066 to U+2069) in UTF-8.
std::string IsolateMark(FriBidiChar c) {
    return std::string("\xE2\x81") + static_cast<char>(0xA6 + (c - kLeftToRightIsolate));
}

// An isolate that a line break falls inside is closed at the end of the line
// and opened again at the start of the next, so that each part stays set
// apart on its own line.
void KeepIsolatesAcrossLines(std::vector<std::string>& lines, std::size_t first) {
    std::vector<FriBidiChar> open;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::string prefix;
        for (const FriBidiChar c : open) {
            prefix += IsolateMark(c);
        }
        for (const FriBidiChar c : Decode(lines[i]).chars) {
            if (c >= kLeftToRightIsolate && c < kPopDirectionalIsolate) {
                open.push_back(c);
            } else if (c == kPopDirectionalIsolate && !open.empty()) {
                open.pop_back();
            }
        }
        std::string closed = prefix + lines[i];
        for (std::size_t k = 0; k < open.size(); ++k) {
            closed += IsolateMark(kPopDirectionalIsolate);
        }
        lines[i] = std::move(closed);
    }
}

Laid AsItIs(const Decoded& d, std::string_view line) {
    Laid out;
    for (std::size_t k = 0; k < d.chars.size(); ++k) {
        out.Add(d.chars[k], line.substr(d.offsets[k], d.offsets[k + 1] - d.offsets[k]));
    }
    return out;
}

}  // namespace

BaseDirection ParagraphDirection(std::string_view text) {
    const Decoded d = Decode(text);
    if (d.chars.empty()) {
        return BaseDirection::LeftToRight;
    }
    std::vector<FriBidiCharType> types(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), static_cast<FriBidiStrIndex>(d.chars.size()),
                           types.data());
    return FRIBIDI_IS_RTL(FirstStrong(d.chars, types)) ? BaseDirection::RightToLeft
                                                       : BaseDirection::LeftToRight;
}

std::vector<TextRun> SplitRuns(std::string_view line, BaseDirection base, const Covers& covers) {
    const Decoded decoded = Decode(line);
    if (decoded.chars.empty()) {
        return {};
    }
    FriBidiParType dir = ToFribidi(base);
    Laid d;
    {
        std::vector<FriBidiCharType> types(decoded.chars.size());
        fribidi_get_bidi_types(decoded.chars.data(),
                               static_cast<FriBidiStrIndex>(decoded.chars.size()), types.data());
        if (base == BaseDirection::Auto) {
            dir = FirstStrong(decoded.chars, types);
        }
        d = FRIBIDI_IS_RTL(dir) ? IsolateLeftToRight(decoded, line, types) : AsItIs(decoded, line);
    }
    const std::size_t n = d.chars.size();
    const auto len = static_cast<FriBidiStrIndex>(n);
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(d.chars.data(), len, types.data());
    fribidi_get_bracket_types(d.chars.data(), len, types.data(), brackets.data());
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir,
                                            levels.data()) == 0) {
        // Out of memory inside the library: draw the line as it is.
        return {TextRun{std::string(line), false, 0}};
    }
    const FriBidiLevel baseLevel = FRIBIDI_IS_RTL(dir) ? 1 : 0;
    // Trailing white space takes the paragraph's level (rule L1).
    for (std::size_t i = n;
         i > 0 && (FRIBIDI_IS_SPACE(types[i - 1]) || IsDirectionalMark(d.chars[i - 1])); --i) {
        levels[i - 1] = baseLevel;
    }

    // Letters choose the font; everything else follows its neighbours of the
    // same level, so spaces inside a right-to-left text stay in its run.
    std::vector<std::optional<FontFace>> face(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<FontFace> own = OwnFace(d.chars[i]);
        if (own && !FRIBIDI_IS_NUMBER(types[i])) {
            face[i] = own;
        } else if (FRIBIDI_IS_LETTER(types[i])) {
            face[i] = 0;
        }
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (!face[i] && face[i - 1] && levels[i] == levels[i - 1]) {
            face[i] = face[i - 1];
        }
    }
    for (std::size_t i = n - 1; i > 0; --i) {
        if (!face[i - 1] && face[i] && levels[i] == levels[i - 1]) {
            face[i - 1] = face[i];
        }
    }

    // A character its run's font lacks ("/" in a right-to-left text) is
    // drawn by the first other font that has it.
    if (covers) {
        for (std::size_t i = 0; i < n; ++i) {
            const FontFace f = face[i].value_or(0);
            const auto c = static_cast<char32_t>(d.chars[i]);
            if (covers(f, c)) {
                continue;
            }
            for (FontFace other = 0; other < platform::kTypefaces.size(); ++other) {
                if (other != f && covers(other, c)) {
                    face[i] = other;
                    break;
                }
            }
        }
    }

    // The marks did their work in the levels; no font draws them.
    std::vector<LogicalRun> runs;
    for (std::size_t i = 0; i < n; ++i) {
        if (IsDirectionalMark(d.chars[i])) {
            continue;
        }
        const FontFace f = face[i].value_or(0);
        if (runs.empty() || runs.back().level != levels[i] || runs.back().face != f) {
            runs.push_back(LogicalRun{{}, levels[i], f});
        }
        runs.back().text += d.bytes[i];
    }

    // Rule L2 on whole runs: from the highest level down to the lowest odd
    // one, reverse every stretch of runs at that level or above.
    int highest = 0;
    int lowestOdd = 1000;
    for (const auto& r : runs) {
        highest = std::max<int>(highest, r.level);
        if (r.level % 2 == 1) {
            lowestOdd = std::min<int>(lowestOdd, r.level);
        }
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        std::size_t i = 0;
        while (i < runs.size()) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level) {
                ++j;
            }
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }

    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (auto& r : runs) {
        out.push_back(TextRun{std::move(r.text), r.level % 2 == 1, r.face});
    }
    return out;
}

std::vector<char32_t> MissingGlyphs(std::string_view line, const Covers& covers) {
    std::vector<char32_t> missing;
    for (const TextRun& run : SplitRuns(line, BaseDirection::Auto, covers)) {
        for (const FriBidiChar c : Decode(run.text).chars) {
            if (!covers(run.face, static_cast<char32_t>(c))) {
                missing.push_back(static_cast<char32_t>(c));
            }
        }
    }
    return missing;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        if (nl == std::string_view::npos) {
            break;
        }
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> WrapLines(std::string_view text, float maxWidth,
                                   const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> out;
    for (const std::string& paragraph : SplitLines(text)) {
        std::vector<std::string_view> words;
        std::string_view rest = paragraph;
        while (!rest.empty()) {
            const std::size_t sp = rest.find(' ');
            if (sp != 0) {
                words.push_back(rest.substr(0, sp));
            }
            if (sp == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(sp + 1);
        }
        if (words.empty()) {
            out.emplace_back();
            continue;
        }
        const std::size_t first = out.size();
        std::string line;
        for (std::string_view word : words) {
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (line.empty() || measure(candidate) <= maxWidth) {
                line = std::move(candidate);
            } else {
                out.push_back(std::move(line));
                line = std::string(word);
            }
            // A word wider than the line is broken after the last "/", ".",
            // "-" or "?" that fits (an address), else between letters.
            while (measure(line) > maxWidth) {
                const Decoded d = Decode(line);
                std::size_t fit = 1;
                while (fit + 1 < d.chars.size() &&
                       measure(std::string_view(line).substr(0, d.offsets[fit + 1])) <= maxWidth) {
                    ++fit;
                }
                if (fit >= d.chars.size()) {
                    break;
                }
                for (std::size_t at = fit; at > 1; --at) {
                    const FriBidiChar c = d.chars[at - 1];
                    if (c == '/' || c == '.' || c == '-' || c == '?') {
                        fit = at;
                        break;
                    }
                }
                out.push_back(line.substr(0, d.offsets[fit]));
                line = line.substr(d.offsets[fit]);
            }
        }
        out.push_back(std::move(line));
        KeepIsolatesAcrossLines(out, first);
    }
    return out;
}

}  // namespace desktop
