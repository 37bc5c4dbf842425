#include "app/content_check.h"

#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "app/ui_audit.h"
#include "config/build_settings.h"
#include "config/doduvezer.h"
#include "contentrules/source_check.h"
#include "engine/content_folder.h"
#include "engine/scene_loader.h"
#include "host/standins/phrases.h"
#include "platform/color.h"
#include "platform/regular_file.h"

namespace {

class Report {
public:
    explicit Report(std::ostream& out) : out_(out) {}
    void Error(const std::string& where, const std::string& what) {
        out_ << where << ": " << what << '\n';
        ++errors;
    }
    void Note(const std::string& what) { out_ << "note: " << what << '\n'; }
    // What the game takes, but a player or another tool may trip on.
    void Warning(const std::string& where, const std::string& what) {
        out_ << "warning: " << where << ": " << what << '\n';
    }
    int errors = 0;

private:
    std::ostream& out_;
};

// Some sixty short texts; far more is not a record.
constexpr std::uint64_t kMaxRecordFile = platform::kMiB;

// A file of ours as text, or nothing with the fault reported.
std::optional<std::string> ReadOurFile(const std::filesystem::path& file, std::uint64_t limit,
                                       Report& r) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        r.Error(file.string(), "missing");
        return std::nullopt;
    }
    std::string text;
    if (auto err = platform::ReadRegularFile(file, limit, text)) {
        r.Error(file.string(), *err);
        return std::nullopt;
    }
    return text;
}

// The folder's theme colours, as its record holds them; none where a field is
// missing or not text.
struct FolderColours {
    std::optional<std::string> button;
    std::optional<std::string> title;
};

FolderColours ColoursOf(const std::map<std::string, std::string, std::less<>>& texts) {
    FolderColours colours;
    if (const auto it = texts.find("ButtonColor"); it != texts.end()) {
        colours.button = it->second;
    }
    if (const auto it = texts.find("TitleColor"); it != texts.end()) {
        colours.title = it->second;
    }
    return colours;
}

// A label with a text needs it in every display language: English in "text",
// the others in "texts".
void CheckLanguages(const std::vector<engine::LabelTexts>& labels, const std::string& where,
                    Report& r) {
    for (const engine::LabelTexts& label : labels) {
        if (label.english.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < engine::kLabelLanguages.size(); ++i) {
            const platform::LanguageRow& row = engine::kLabelLanguages[i];
            if (!label.others[i] || label.others[i]->empty()) {
                r.Error(where, label.pointer + "/label/texts: \"" + label.english + "\" has no " +
                                   std::string(platform::Name(row.system)) + " text (\"" +
                                   std::string(row.code) + "\")");
            }
        }
    }
}

// Each scene file's nodes as the loader read them, for the source check.
using SceneNodesRead = std::map<std::string, std::vector<platform::NodeOutline>>;

// Returns whether every scene loads, so that the scenes can be built. Each
// file is read once: its nodes go to `read`, its checked scene to `files`.
bool CheckScenes(const std::filesystem::path& content, const platform::ScriptRegistry& registry,
                 SceneNodesRead& read, SceneFiles& files, Report& r) {
    bool loads = true;
    const auto dir = content / "scenes";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        r.Error(dir.string(), "missing scenes folder");
        return false;
    }
    std::map<int, std::string> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const std::string where = entry.path().string();
        std::size_t digits = 0;
        while (digits < name.size() &&
               std::isdigit(static_cast<unsigned char>(name[digits])) != 0) {
            ++digits;
        }
        if (digits == 0 || (name[digits] != '-' && name[digits] != '.')) {
            r.Error(where, "scene files are named N-name.json, N the scene number");
            continue;
        }
        const auto n = engine::SceneNumberOf(name);
        if (!n) {
            r.Error(where, "scene number " + name.substr(0, digits) + " is beyond " +
                               std::to_string(std::numeric_limits<int>::max()));
            continue;
        }
        if (auto [it, fresh] = numbers.emplace(*n, name); !fresh) {
            r.Error(where, "scene " + std::to_string(*n) + " is also " + it->second);
        }
        const auto text = ReadOurFile(entry.path(), engine::kMaxSceneFile, r);
        if (!text) {
            loads = false;
            continue;
        }
        engine::SceneReading scene = engine::ReadSceneText(*text, where, registry);
        read[where] = std::move(scene.nodes);
        files.push_back(SceneFile{*n, where, std::move(scene.scene)});
        loads = loads && scene.errors.empty();
        for (const auto& e : scene.errors) {
            r.Error("scene", e);
        }
        CheckLanguages(scene.labels, where, r);
    }
    if (!numbers.contains(0)) {
        r.Error(dir.string(), "no scene 0, the scene the app starts with");
    }
    OrderSceneFiles(files);
    return loads;
}

// Sizes, spacing and caption contrast, measured on the scenes as built, after
// the theme has coloured them with this build's record.
void CheckReadable(const std::filesystem::path& content, const SceneFiles& scenes,
                   const platform::ScriptRegistry& registry, const FolderColours& colours,
                   Report& r) {
    for (const auto& finding : AuditContent(content, scenes, registry)) {
        r.Error("readable", finding);
    }
    if (colours.button.value_or("") != doduvezer::ButtonColor ||
        colours.title.value_or("") != doduvezer::TitleColor) {
        r.Note("contrast measured with this build's ButtonColor " +
               std::string(doduvezer::ButtonColor) + " and TitleColor " +
               std::string(doduvezer::TitleColor) +
               ", not the folder's: build from the folder to measure its own");
    }
}

}  // namespace

int CheckRecordText(std::string_view text, const std::string& where, std::ostream& out) {
    Report r(out);
    for (const auto& f : contentcheck::CheckRecordText(text, where)) {
        r.Error(f.where, f.what);
    }
    return r.errors;
}

namespace {

// The stand-ins' phrases, read as the app reads them at start: every phrase
// in every display language of the table.
void CheckPhrases(const std::filesystem::path& content, Report& r) {
    const auto file = content / standins::kPhrasesFile;
    const auto text = ReadOurFile(file, platform::kMiB, r);
    standins::Phrasebook book;
    if (text) {
        if (auto err = standins::ReadPhrasesText(*text, book)) {
            r.Error(file.string(), *err);
        }
    }
}

}  // namespace

int CheckContent(const std::filesystem::path& content, const platform::ScriptRegistry& registry,
                 std::ostream& out, const CaptionMeasure& captions) {
    Report r(out);
    const auto record = content / "catalogue.json";
    const auto text = ReadOurFile(record, kMaxRecordFile, r);
    // Each scene is read once, here; its faults follow the sources'.
    std::ostringstream sceneFaults;
    Report sceneReport(sceneFaults);
    SceneNodesRead read;
    SceneFiles scenes;
    // A caption without a language still leaves its scene buildable; the
    // audit measures with this build's record, whatever the folder's holds.
    const bool loads = CheckScenes(content, registry, read, scenes, sceneReport);
    // The record is read once too, by the source check, which says what is
    // wrong with it; the rest needs a record that is JSON.
    std::optional<FolderColours> colours;
    if (text) {
        // A file the scene check passed over for its name is read here, once.
        const auto nodes = [&read](const std::filesystem::path& scene) {
            const auto it = read.find(scene.string());
            return it != read.end() ? it->second : engine::OutlineSceneFile(scene.string());
        };
        const auto sources = contentcheck::CheckSources(content, *text, nodes, true);
        for (const auto& f : sources.findings) {
            r.Error(f.where, f.what);
        }
        for (const auto& w : sources.warnings) {
            r.Warning(w.where, w.what);
        }
        if (sources.recordTexts) {
            colours = ColoursOf(*sources.recordTexts);
        }
    }
    const bool reads = colours.has_value();
    out << sceneFaults.str();
    r.errors += sceneReport.errors;
    CheckPhrases(content, r);
    if (loads && reads) {
        CheckReadable(content, scenes, registry, *colours, r);
    }
    if (!loads) {
        return r.errors;
    }
    if (!captions) {
        r.Note(
            "captions not measured: this build has no desktop text renderer (build with "
            "SDL2 and SDL2_ttf to measure every caption in every language)");
        return r.errors;
    }
    const CaptionFit fit = captions(scenes);
    if (!fit.ready) {
        r.Note("captions not measured: the fonts could not be loaded");
        return r.errors;
    }
    for (const auto& o : fit.overflowing) {
        const auto colon = o.find(": ");
        r.Error(o.substr(0, colon), o.substr(colon + 2) + ": too long for its box");
    }
    return r.errors;
}
