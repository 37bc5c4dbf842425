#include "host/standins/phrases.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/regular_file.h"

namespace standins {
namespace {

using nlohmann::json;

// A few dozen short texts; far more is not a phrases file.
constexpr std::uint64_t kMaxPhrasesFile = platform::kMiB;

Phrasebook& Book() {
    static Phrasebook book;
    return book;
}

std::string_view English(const Phrase& p) {
    return p.texts[static_cast<std::size_t>(platform::DisplayLanguage::English)];
}

std::string_view In(const Phrase& p, platform::SystemLanguage language) {
    return p.texts[static_cast<std::size_t>(platform::RowOf(language).display)];
}

std::size_t Holes(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) {
        ++n;
    }
    return n;
}

// How an error names a phrase: its place, and its English text once known.
std::string Named(std::size_t index, std::string_view english) {
    std::string name = "phrase " + std::to_string(index + 1);
    if (!english.empty()) {
        name += " (\"" + std::string(english) + "\")";
    }
    return name;
}

std::string LanguageName(const platform::LanguageRow& row) {
    return "\"" + std::string(row.code) + "\" (" + std::string(row.englishName) + ")";
}

}  // namespace

std::optional<std::string> ReadPhrasesText(std::string_view text, Phrasebook& into) {
    // The library's reader takes a NUL for the end of the text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return "not valid JSON: byte " + std::to_string(nul) + " is a NUL";
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!doc.is_object() || !doc.contains("phrases") || !doc["phrases"].is_array()) {
        return std::string("needs an object whose \"phrases\" is a list");
    }
    Phrasebook book;
    const json& list = doc["phrases"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        if (!entry.is_object()) {
            return Named(i, {}) + " is not an object of texts by language code";
        }
        Phrase phrase;
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const std::string code(row.code);
            const std::string_view english = English(phrase);
            const auto it = entry.find(code);
            if (it == entry.end()) {
                return Named(i, english) + " has no text in " + LanguageName(row);
            }
            if (!it->is_string()) {
                return Named(i, english) + " has a text that is not a string in " +
                       LanguageName(row);
            }
            if (it->get_ref<const std::string&>().empty()) {
                return Named(i, english) + " has an empty text in " + LanguageName(row);
            }
            phrase.texts[static_cast<std::size_t>(row.display)] = it->get<std::string>();
        }
        for (const auto& [key, value] : entry.items()) {
            if (!key.starts_with('_') && platform::RowWithCode(key) == nullptr) {
                return Named(i, English(phrase)) + " has \"" + key +
                       "\", which is no display language's code";
            }
        }
        const std::size_t holes = Holes(English(phrase));
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            if (Holes(phrase.texts[static_cast<std::size_t>(row.display)]) != holes) {
                return Named(i, English(phrase)) + " has not " + std::to_string(holes) +
                       " \"{}\" in " + LanguageName(row) + ", as in English";
            }
        }
        if (std::any_of(book.begin(), book.end(),
                        [&](const Phrase& p) { return English(p) == English(phrase); })) {
            return Named(i, English(phrase)) + " comes twice";
        }
        book.push_back(std::move(phrase));
    }
    into = std::move(book);
    return std::nullopt;
}

std::optional<std::string> ReadPhrasesFile(const std::filesystem::path& path, Phrasebook& into) {
    std::string text;
    if (auto err = platform::ReadRegularFile(path, kMaxPhrasesFile, text)) {
        return path.string() + ": " + *err;
    }
    if (auto err = ReadPhrasesText(text, into)) {
        return path.string() + ": " + *err;
    }
    return std::nullopt;
}

void UsePhrasebook(Phrasebook book) {
    Book() = std::move(book);
}

std::string Fill(std::string_view text, std::span<const std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos && arg != args.end();
         at = text.find("{}", from)) {
        out += text.substr(from, at - from);
        out += *arg++;
        from = at + 2;
    }
    out += text.substr(from);
    return out;
}

std::string Say(std::string_view english, platform::SystemLanguage language,
                std::span<const std::string_view> args) {
    const Phrasebook& book = Book();
    const auto it = std::find_if(book.begin(), book.end(),
                                 [&](const Phrase& p) { return English(p) == english; });
    return Fill(it == book.end() ? english : In(*it, language), args);
}

std::vector<std::string_view> EveryPhrase(platform::SystemLanguage language) {
    std::vector<std::string_view> all;
    all.reserve(Book().size());
    for (const Phrase& p : Book()) {
        all.push_back(In(p, language));
    }
    return all;
}

}  // namespace standins
