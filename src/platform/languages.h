#pragma once

// The display languages: the one list that every other list of them in the
// app is built from. A new display language is a row here (and a typeface
// when its letters need their own font) plus its texts.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/engine.h"

namespace platform {

// The languages the app's texts come in, in the order of kDisplayLanguages.
enum class DisplayLanguage { English, Russian, Spanish, Portuguese, Arabic };

enum class TextDirection { LeftToRight, RightToLeft };

// Code points from `first` to `last`, both included.
struct CodeRange {
    char32_t first = 0;
    char32_t last = 0;
};

// A font the renderer sets some letters in: its file (beside the app, else
// among the system's fonts), the shaper's script tag (empty: told from the
// text), and the letters that take it. The first typeface sets every letter
// that no other one takes, and stands in for one whose file is missing.
struct Typeface {
    std::string_view file;
    std::string_view script;
    std::span<const CodeRange> letters;
};

inline constexpr std::array<CodeRange, 5> kArabicLetters{{
    {0x0600, 0x06FF},
    {0x0750, 0x077F},
    {0x08A0, 0x08FF},
    {0xFB50, 0xFDFF},
    {0xFE70, 0xFEFF},
}};

inline constexpr std::array<Typeface, 2> kTypefaces{{
    {"NotoSans-Regular.ttf", "", {}},
    {"NotoSansArabic-Regular.ttf", "Arab", kArabicLetters},
}};

struct LanguageRow {
    DisplayLanguage display;
    // The system language it is shown for.
    SystemLanguage system;
    // Its code in a scene file's label texts and on the command line.
    std::string_view code;
    std::string_view englishName;
    std::string_view ownName;
    TextDirection direction;
    // The typeface (index in kTypefaces) its own letters are set in.
    std::size_t typeface;
};

// English first: it is the fallback, and a scene's label holds it as "text".
inline constexpr std::array<LanguageRow, 5> kDisplayLanguages{{
    {DisplayLanguage::English, SystemLanguage::English, "en", "English", "English",
     TextDirection::LeftToRight, 0},
    {DisplayLanguage::Russian, SystemLanguage::Russian, "ru", "Russian", "Русский",
     TextDirection::LeftToRight, 0},
    {DisplayLanguage::Spanish, SystemLanguage::Spanish, "es", "Spanish", "Español",
     TextDirection::LeftToRight, 0},
    {DisplayLanguage::Portuguese, SystemLanguage::Portuguese, "pt", "Portuguese", "Português",
     TextDirection::LeftToRight, 0},
    {DisplayLanguage::Arabic, SystemLanguage::Arabic, "ar", "Arabic", "العربية",
     TextDirection::RightToLeft, 1},
}};

inline constexpr std::size_t kDisplayLanguageCount = kDisplayLanguages.size();

constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kDisplayLanguageCount; ++i) {
        if (static_cast<std::size_t>(kDisplayLanguages[i].display) != i ||
            kDisplayLanguages[i].typeface >= kTypefaces.size()) {
            return false;
        }
    }
    return kDisplayLanguages[0].display == DisplayLanguage::English;
}
static_assert(RowsInOrder(), "one row per display language, in the enum's order");

constexpr const LanguageRow& RowOf(DisplayLanguage language) {
    return kDisplayLanguages[static_cast<std::size_t>(language)];
}

// The row of a display language given as its system language; English's for
// any system language that is not one (the display-language rule has already
// picked, so only these reach here).
constexpr const LanguageRow& RowOf(SystemLanguage displayed) {
    for (const LanguageRow& row : kDisplayLanguages) {
        if (row.system == displayed) {
            return row;
        }
    }
    return kDisplayLanguages[0];
}

// The direction a page is laid out in, from the language it is shown in.
constexpr TextDirection DirectionOf(SystemLanguage displayed) {
    return RowOf(displayed).direction;
}
constexpr bool RightToLeft(SystemLanguage displayed) {
    return DirectionOf(displayed) == TextDirection::RightToLeft;
}

// The row with this code; null when none has it.
constexpr const LanguageRow* RowWithCode(std::string_view code) {
    for (const LanguageRow& row : kDisplayLanguages) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// One text per display language, in the order of kDisplayLanguages.
struct LocalisedText {
    std::array<std::string_view, kDisplayLanguageCount> texts{};

    constexpr std::string_view For(DisplayLanguage language) const {
        return texts[static_cast<std::size_t>(language)];
    }
};

}  // namespace platform
