#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Which of the packaged fonts draws a run: its index in platform::kTypefaces,
// 0 for the one that sets every letter no other takes.
using FontFace = std::size_t;

enum class BaseDirection { Auto, LeftToRight, RightToLeft };

// A piece of one line that one font draws in one direction. `text` is in
// logical order; the shaper lays an RTL run out right to left itself.
struct TextRun {
    std::string text;
    bool rtl = false;
    FontFace face = 0;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The direction of a paragraph, from its first strong letter; left to right
// when it has none.
BaseDirection ParagraphDirection(std::string_view text);

// Whether a font has a glyph for a character.
using Covers = std::function<bool(FontFace face, char32_t c)>;

// Splits one line (no line breaks) into runs in visual order, left to right,
// by the Unicode bidirectional algorithm; runs also break where the font
// changes. In a right-to-left line, words of the other direction (a path, an
// address, a file name, a number with its unit, the game's name) are one
// left-to-right isolate, whole and in their own order. The isolates' marks,
// given or put in, steer the algorithm and are in no run. Spaces and punctuation stay with the
// letters around them, so that joined words keep their joining context, unless that font lacks them
// (`covers`): a character goes to a font that has it, whatever run it is in.
std::vector<TextRun> SplitRuns(std::string_view line, BaseDirection base = BaseDirection::Auto,
                               const Covers& covers = {});

// The characters of `line` that the font of their run lacks.
std::vector<char32_t> MissingGlyphs(std::string_view line, const Covers& covers);

// Breaks text into lines no wider than `maxWidth` (as `measure` says) at
// spaces, and at hard line breaks; a word wider than a line (an address) is
// broken after its last "/", ".", "-" or "?" that fits, else between letters.
// Lines are in logical order, without the spaces they broke at; an isolate
// a break falls inside is closed before it and opened again after it.
std::vector<std::string> WrapLines(std::string_view text, float maxWidth,
                                   const std::function<float(std::string_view)>& measure);

// Hard line breaks only.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace desktop
