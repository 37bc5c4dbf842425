// Script modules: the entry file the game runs, and the game's scripting
// modules a pack depends on, by name and released version.
#include <algorithm>
#include <regex>
#include <sstream>

#include "contentrules/game_release.h"
#include "contentrules/pack_rules.h"

namespace packcheck {
namespace {

using nlohmann::json;

// Returns a pointer into the table, or null for a name it does not list; callers compare with null
// and own nothing.
const ScriptModule* module_named(std::string_view name) {
    for (const auto& m : kScriptModules) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

// Edit distance: the fewest single-character insertions, deletions and substitutions that turn a
// into b. One row is enough, since each cell needs only its left neighbour and two cells of the
// row before. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the answer is 1.
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which has been overwritten by the time cell j
        // needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Splits the table's space-separated text and keeps its order. check_module_dependency takes the
// first as the oldest and the last as the newest, so the table must list releases in rising order.
// A module with no release gives an empty list.
std::vector<std::string> stable_versions(const ScriptModule& m) {
    std::vector<std::string> out;
    std::istringstream in{std::string(m.stable)};
    for (std::string v; in >> v;) {
        out.push_back(v);
    }
    return out;
}

}  // namespace

// A wrong language does not end the check, so it and a bad entry can both be reported at once. The
// entry itself gets at most one fault, the first that applies. `field` is the module's JSON place,
// put in front of each message.
void check_script_module(Scope& s, const Pack& pack, const json& module, const std::string& field) {
    const Entry& e = *pack.manifest;
    // The language may be left out; only one that is given and differs is a fault.
    if (const auto language = module.find("language");
        language != module.end() && *language != "javascript") {
        s.findings.fault(e, field +
                                "/language must be \"javascript\", the one language the "
                                "game runs");
    }
    const auto entry = module.find("entry");
    if (entry == module.end() || !entry->is_string() ||
        entry->get_ref<const std::string&>().empty()) {
        s.findings.fault(e, field +
                                "/entry is missing: name the script file the game runs "
                                "first, such as \"scripts/main.js\"");
        return;
    }
    const std::string path = entry->get<std::string>();
    // Tested before the lookup, so that "scripts\main.js" is answered with the corrected
    // "scripts/main.js" and not only with a missing file.
    if (path.find('\\') != std::string::npos) {
        std::string fixed = path;
        std::replace(fixed.begin(), fixed.end(), '\\', '/');
        s.findings.fault(e, field + "/entry \"" + path +
                                "\" parts its folders with \\: the game "
                                "takes /, as in \"" +
                                fixed + "\"");
        return;
    }
    // The name is tested first, so an unsafe one is refused without being looked up. The path
    // counts from the pack's root, not from the manifest's text alone.
    if (unsafe_name(path) || s.files.find(pack.root + path) == nullptr) {
        s.findings.fault(e, field + "/entry \"" + path + "\" is no file of " + pack.name +
                                " (looked for " + pack.root + path +
                                "): the game runs none of its scripts");
    }
}

// The caller must have made sure that module_name is there and is a string, as a const JSON object
// may not be indexed by a key it lacks. The name is settled first, since the version can only be
// judged against a known module; each problem found ends the check.
void check_module_dependency(Scope& s, const Pack& pack, const json& d, const std::string& field) {
    const Entry& e = *pack.manifest;
    const std::string name = d["module_name"].get<std::string>();
    const ScriptModule* known = module_named(name);
    if (known == nullptr) {
        for (const auto& [old_name, now] : kRenamedModules) {
            if (name == old_name) {
                s.findings.fault(e, field + "/module_name \"" + name + "\" is the old name of \"" +
                                        std::string(now) +
                                        "\": the game knows it by its new name only");
                return;
            }
        }
        if (std::find(kBundledLibraries.begin(), kBundledLibraries.end(), name) !=
            kBundledLibraries.end()) {
            s.findings.fault(e, field + "/module_name \"" + name +
                                    "\" is a library bundled into a script, not a module the "
                                    "game provides: leave it out of the manifest");
            return;
        }
        std::string nearest;
        // Only a name fewer than 4 edits away is suggested: "@minecraft/sever" is 1 away from
        // "@minecraft/server". Beyond that the message gives a general example. On a tie the
        // module listed first stays.
        std::size_t best = 4;
        for (const auto& m : kScriptModules) {
            if (const auto dist = distance(name, m.name); dist < best) {
                best = dist;
                nearest = std::string(m.name);
            }
        }
        s.findings.fault(e, field + "/module_name \"" + name +
                                "\" is no scripting module of the game" +
                                (nearest.empty() ? std::string(" (such as \"@minecraft/server\")")
                                                 : ": did you mean \"" + nearest + "\"?"));
        return;
    }
    const auto version = d.find("version");
    if (version == d.end()) {
        s.findings.fault(e, field + "/version is missing or not a version");
        return;
    }
    // A version may be a string or an array of numbers; both become text, so that the tests below
    // handle one form.
    std::string text;
    if (version->is_string()) {
        text = version->get<std::string>();
    } else if (const auto v = parse_version_array(*version)) {
        text = version_text(*v);
    }
    const auto parsed = parse_semver(text);
    if (!parsed) {
        s.findings.fault(e, field +
                                "/version is not a version such as \"2.0.0\" or "
                                "\"2.1.0-beta\"");
        return;
    }
    const auto dash = text.find('-');
    if (dash != std::string::npos) {
        // All that follows the first dash must be exactly "beta": "2.1.0-beta" passes, "2.1.0-rc"
        // does not.
        if (text.substr(dash + 1) != "beta") {
            s.findings.fault(e, field + "/version \"" + text + "\" of " + name +
                                    " is no version the game releases: a release such as "
                                    "\"2.0.0\", or a beta such as \"2.1.0-beta\"");
            return;
        }
        // A beta ends here with a warning, before the release list is consulted, so its number is
        // not compared with any release.
        s.findings.warn(e, field + "/version \"" + text + "\" of " + name +
                               " is a beta: players must turn on the Beta APIs experiment in "
                               "the world's settings, or the game runs none of the pack's "
                               "scripts");
        return;
    }
    const auto stable = stable_versions(*known);
    // Matches the text exactly as the table writes it.
    if (std::find(stable.begin(), stable.end(), text) != stable.end()) {
        return;
    }
    // Must come before the calls to back() and front() below, which need at least one release.
    if (stable.empty()) {
        s.findings.fault(e, field + "/version \"" + text + "\": the game releases " + name +
                                " as a beta only (such as \"1.0.0-beta\")");
        return;
    }
    const auto newest = parse_semver(stable.back());
    // Later than the whole list is only a warning, as the list stops at the date it was made. With
    // releases 1.0.0 to 2.0.0, for example, 2.1.0 warns, while an unlisted 1.5.0 goes on to the
    // fault below.
    if (newest && *parsed > *newest) {
        s.findings.warn(e, field + "/version \"" + text + "\" of " + name +
                               " is later than the newest this check knows (" + stable.back() +
                               ", listed " + kScriptModulesPinned +
                               "): players of an older game cannot run the pack's scripts");
        return;
    }
    s.findings.fault(e, field + "/version \"" + text + "\": the game never released " + name + " " +
                            text + " (its releases run " + stable.front() + " to " + stable.back() +
                            ")");
}

// Compares the modules the pack's scripts import with those its manifest declares, and reports the
// ones left undeclared. Packs without a script module are passed over.
void check_script_imports(Scope& s, const Pack& pack) {
    if (!pack.has("script") && !pack.has("javascript")) {
        return;
    }
    std::set<std::string> declared;
    if (const auto deps = pack.doc->find("dependencies");
        deps != pack.doc->end() && deps->is_array()) {
        for (const auto& d : *deps) {
            if (d.is_object() && d.contains("module_name") && d["module_name"].is_string()) {
                declared.insert(d["module_name"].get<std::string>());
            }
        }
    }
    // A module named wrongly in the manifest is reported there; its imports would only follow.
    if (std::any_of(declared.begin(), declared.end(),
                    [](const std::string& n) { return module_named(n) == nullptr; })) {
        return;
    }
    // Takes the static forms, from "..." and import "...", and the call import("..."), with either
    // quote. The name must end at the closing quote, so a longer path such as
    // "@minecraft/server/x" does not match. Static, so the pattern is built once.
    static const std::regex kImport(R"re((?:from|import)\s*\(?\s*["'](@minecraft/[a-z-]+)["'])re");
    std::set<std::string> reported;
    for (const auto& e : s.files.entries()) {
        if (!e.name.starts_with(pack.root) || !ends_with(lower(e.name), ".js")) {
            continue;
        }
        // The iterator and its matches point into this copy, so it must outlive the loop.
        const std::string text(e.bytes.begin(), e.bytes.end());
        for (std::sregex_iterator it(text.begin(), text.end(), kImport), end; it != end; ++it) {
            const std::string name = (*it)[1];
            // Names outside the table are left alone, as a bundled library does not belong in the
            // manifest. The insert comes last, so it records just the names about to be reported:
            // each is reported once per pack, at the first file that imports it.
            if (module_named(name) == nullptr || declared.contains(name) ||
                !reported.insert(name).second) {
                continue;
            }
            s.findings.fault(e, "imports " + name + ", which " + pack.name +
                                    "'s manifest does not depend on: add {\"module_name\": \"" +
                                    name + "\", \"version\": ...} to its /dependencies");
        }
    }
}

}  // namespace packcheck
