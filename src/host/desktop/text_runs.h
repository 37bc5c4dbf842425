#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Which of the packaged fonts draws a run.
enum class FontFace { Latin, Arabic };

enum class BaseDirection { Auto, LeftToRight, RightToLeft };

// A piece of one line that one font draws in one direction. `text` is in
// logical order; the shaper lays an RTL run out right to left itself.
struct TextRun {
    std::string text;
    bool rtl = false;
    FontFace face = FontFace::Latin;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The direction of a paragraph, from its first strong letter; left to right
// when it has none.
BaseDirection ParagraphDirection(std::string_view text);

// Splits one line (no line breaks) into runs in visual order, left to right,
// by the Unicode bidirectional algorithm; runs also break where the font
// changes. Spaces and punctuation stay with the letters around them, so that
// Arabic words keep their joining context.
std::vector<TextRun> SplitRuns(std::string_view line, BaseDirection base = BaseDirection::Auto);

// Breaks text into lines no wider than `maxWidth` (as `measure` says) at
// spaces, and at hard line breaks; a word wider than a line is broken between
// letters. Lines are in logical order, without the spaces they broke at.
std::vector<std::string> WrapLines(std::string_view text, float maxWidth,
                                   const std::function<float(std::string_view)>& measure);

// Hard line breaks only.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace desktop
