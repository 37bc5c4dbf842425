#pragma once

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/languages.h"

namespace standins {

// One of the stand-ins' own texts (or the desktop host's notices) in every
// display language, in the order of the language table.
struct Phrase {
    std::array<std::string, platform::kDisplayLanguageCount> texts;
};
using Phrasebook = std::vector<Phrase>;

// The book's file in a content folder.
inline constexpr std::string_view kPhrasesFile = "phrases.json";

// Reads a phrases file: a JSON object whose "phrases" is a list of objects,
// each with a text for every language code of the table. Every text must be
// non-empty with as many "{}" as the English one, and no English text may
// come twice. Returns an error naming the phrase and the language, or nothing
// with `into` holding the book.
std::optional<std::string> ReadPhrasesText(std::string_view text, Phrasebook& into);
std::optional<std::string> ReadPhrasesFile(const std::filesystem::path& path, Phrasebook& into);

// Hands the stand-ins the book Say reads, once at start before anything is
// drawn. Until then every text stays English.
void UsePhrasebook(Phrasebook book);

// A text of the book in a display language, looked up by its English text.
// Each "{}" takes the next of `args`, in every language. A text the book lacks
// stays English.
std::string Say(std::string_view english, platform::SystemLanguage language,
                std::span<const std::string_view> args);
inline std::string Say(std::string_view english, platform::SystemLanguage language,
                       std::initializer_list<std::string_view> args = {}) {
    return Say(english, language, std::span(args.begin(), args.size()));
}

// Fills the "{}" of a text with `args` in order.
std::string Fill(std::string_view text, std::span<const std::string_view> args);
inline std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    return Fill(text, std::span(args.begin(), args.size()));
}

// Every text of the book in use in `language`, its "{}" left as they are;
// valid until the book is replaced.
std::vector<std::string_view> EveryPhrase(platform::SystemLanguage language);

}  // namespace standins
