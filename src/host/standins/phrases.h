#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace standins {

// The stand-ins' own texts (and the desktop host's notices) in a
// display language, looked up by their English text. Each "{}" takes the
// next of `args`, in every language. A text with no translation, and every
// language but the four, stays English.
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

// Every text of the phrasebook in `language`, its "{}" left as they are.
std::vector<std::string_view> EveryPhrase(platform::SystemLanguage language);

// Whether every English text has all four translations, with as many "{}".
bool PhrasebookComplete(std::string* firstGap = nullptr);

}  // namespace standins
