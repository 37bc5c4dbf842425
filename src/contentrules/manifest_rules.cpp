// The manifest of every pack kind: its header, modules, dependencies,
// subpacks and icon, as the game reads format_version 1, 2 and 3.
#include <algorithm>

#include "contentrules/game_release.h"
#include "contentrules/pack_rules.h"

namespace packcheck {
namespace {

using nlohmann::json;

// Matched exactly, so "Data" is refused.
const std::set<std::string, std::less<>> kModuleTypes = {
    "resources", "data",   "client_data", "interface",     "world_template",
    "skin_pack", "script", "javascript",  "persona_piece",
};

std::string version_array(const std::array<int, 3>& v) {
    return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) +
           "]";
}

// Version 3 manifests write versions as text, and only text that parse_semver accepts will do
// there; the older forms are left to is_version.
bool is_version_for(const json& v, bool v3) {
    return v3 ? v.is_string() && parse_semver(v.get<std::string>()).has_value() : is_version(v);
}

// The UUID must already have passed is_uuid, because get_ref throws on anything but a string. It
// is lower-cased first, so two spellings of one UUID clash. The first declaration stays in the
// catalogue and is quoted in the fault; the flag on the top file makes end_top_file hold back
// follow-on faults.
void declare(Scope& s, const json& uuid, const Entry& e, const std::string& where) {
    std::string key = lower(uuid.get_ref<const std::string&>());
    auto [it, fresh] = s.catalogue.declared.emplace(key, s.findings.where(e) + " " + where);
    if (!fresh) {
        s.top.uuid_clash = true;
        s.findings.fault(e, where + ": UUID " + key +
                                " is declared twice (every pack and module needs a UUID of its "
                                "own, a behaviour pack and its resource pack too); it was first "
                                "declared by " +
                                it->second);
    }
}

// min_engine_version: the engine version [1, minor, patch] (in version 3
// "1.minor.patch"), no later than the newest release.
void check_engine(Scope& s, const Entry& e, const json& v, bool v3) {
    const std::string at = "/header/min_engine_version";
    // Both forms end up as three numbers, so the checks below need no second version for
    // format_version 3.
    const auto parsed = v3 ? (v.is_string() ? parse_semver(v.get<std::string>()) : std::nullopt)
                           : parse_version_array(v);
    if (!parsed) {
        s.findings.fault(e, at + " is not " +
                                (v3 ? std::string("a version such as \"1.21.0\" (format_version 3)")
                                    : std::string("a version such as [1, 21, 0]")));
        return;
    }
    const auto& n = *parsed;
    if (n[0] != 1) {
        std::string hint;
        // From 20 on, the first number is taken for the displayed version and moved one place
        // right: [26, 40, 0] gets the hint [1, 26, 40]. A smaller one, such as [2, 0, 0], gets the
        // fault without a hint.
        if (n[0] >= 20) {
            const std::array<int, 3> engine{1, n[0], n[1]};
            hint = ": " + (v3 ? '"' + version_text(n) + '"' : version_array(n)) +
                   " looks like the game's displayed version " + std::to_string(n[0]) + "." +
                   std::to_string(n[1]) + "; the manifest takes the engine version " +
                   (v3 ? '"' + version_text(engine) + '"' : version_array(engine));
        }
        s.findings.fault(e, at + " must begin with 1, the engine's major version" + hint);
        return;
    }
    // The arrays compare number by number from the left, so 1.26.41 and 1.27.0 are too late, while
    // 1.26.9 is not.
    if (n > kNewestEngine) {
        s.findings.fault(e, at + " asks for engine " + version_text(n) +
                                ", later than the newest release's " + version_text(kNewestEngine) +
                                " (pinned " + kNewestEnginePinned + "): the game refuses the pack");
        return;
    }
    // Keeps the highest version asked for by the packs of this top file. The zero array stands in
    // when none is held yet, so the first accepted version is taken.
    s.top.engine = std::max(s.top.engine.value_or(std::array<int, 3>{}), n);
}

// Checks the form of each dependency and records the ones on packs. Whether such a pack exists is
// left to end_top_file, since it may be read after this one. A bad entry is skipped, and the
// entries after it are still checked.
void check_dependencies(Scope& s, const Pack& pack, const Entry& e, const json& deps, bool v3) {
    if (!deps.is_array()) {
        s.findings.fault(e, "/dependencies is not an array");
        return;
    }
    for (std::size_t i = 0; i < deps.size(); ++i) {
        const auto& d = deps[i];
        std::string field = "/dependencies/" + std::to_string(i);
        if (!d.is_object()) {
            s.findings.fault(e, field + " is not an object");
            continue;
        }
        // An entry with both keys counts as a pack dependency, and its module_name is not read.
        if (d.contains("uuid")) {
            if (!is_uuid(d["uuid"])) {
                s.findings.fault(e, field + "/uuid is not a UUID");
                continue;
            }
            const std::string uuid = lower(d["uuid"].get<std::string>());
            if (uuid == pack.uuid) {
                s.findings.fault(e, field + " names the pack itself");
                continue;
            }
            // The version has to take the form of the manifest that asks, whatever form the other
            // pack uses.
            if (!d.contains("version") || !is_version_for(d["version"], v3)) {
                s.findings.fault(e, field + "/version is missing or not a version");
                continue;
            }
            // The place is stored with the dependency, because end_top_file works without the
            // manifest's entry and appends "/uuid" or "/version" to it.
            s.top.dependencies.push_back(
                {uuid, parse_version(d["version"]), s.findings.at(e, field)});
        } else if (d.contains("module_name") && d["module_name"].is_string()) {
            check_module_dependency(s, pack, d, field);
        } else {
            s.findings.fault(e, field + " has neither a uuid nor a module_name");
        }
    }
}

void check_subpacks(Scope& s, const std::string& root, const Entry& e, const json& subs, bool v3) {
    if (!subs.is_array()) {
        s.findings.fault(e, "/subpacks is not an array");
        return;
    }
    // Folder, name and tier are tested independently, so one subpack can bring three faults.
    for (std::size_t i = 0; i < subs.size(); ++i) {
        const auto& sub = subs[i];
        const std::string field = "/subpacks/" + std::to_string(i);
        if (!sub.is_object()) {
            s.findings.fault(e, field + " is not an object");
            continue;
        }
        const auto folder = sub.find("folder_name");
        if (folder == sub.end() || !folder->is_string() ||
            folder->get_ref<const std::string&>().empty()) {
            // The folder name is tested by itself before it is joined into a path and looked up.
            s.findings.fault(e, field + "/folder_name is missing or not a non-empty string");
        } else if (unsafe_name(folder->get<std::string>()) ||
                   !s.files.has_folder(root + "subpacks/" + folder->get<std::string>() + "/")) {
            s.findings.fault(e, field + "/folder_name \"" + folder->get<std::string>() +
                                    "\" names no folder " + root + "subpacks/" +
                                    folder->get<std::string>() + "/");
        }
        if (!sub.contains("name") || !sub["name"].is_string() ||
            sub["name"].get_ref<const std::string&>().empty()) {
            s.findings.fault(e, field + "/name is missing or not a non-empty string");
        }
        const char* tier = v3 ? "memory_performance_tier" : "memory_tier";
        // In version 3 the tier only has to be present, with any value. Before that it must be an
        // integer of 0 or more, so "1", 0.5 and -1 are refused.
        if (v3 ? !sub.contains(tier)
               : !sub.contains(tier) || !sub[tier].is_number_integer() ||
                     sub[tier].get<std::int64_t>() < 0) {
            s.findings.fault(e, field + "/" + tier + " is missing or not " +
                                    (v3 ? "given" : "a whole number of 0 or more"));
        }
    }
}

// Needs a square picture beside the manifest. Except for a missing icon, the fault is put on the
// picture's own entry instead of the manifest's.
void check_icon(Scope& s, const std::string& root, const Entry& manifest) {
    const Entry* icon = s.files.find(root + "pack_icon.png");
    if (icon == nullptr && s.files.unreadable(root + "pack_icon.png")) {
        return;  // its fault is said
    }
    if (icon == nullptr) {
        s.findings.fault(manifest,
                         "no pack_icon.png beside it: the game shows the pack with a blank "
                         "picture");
        return;
    }
    // Without picture dimensions there is nothing to measure. The fault is added only if the entry
    // has no source; otherwise the check ends silently.
    if (!icon->picture) {
        if (icon->source.empty()) {
            s.findings.fault(*icon, "is not a PNG picture");
        }
        return;
    }
    const auto [w, h] = *icon->picture;
    // The test on w catches 0 x 0, which would pass as square.
    if (w != h || w <= 0) {
        s.findings.fault(*icon, "is " + std::to_string(w) + " x " + std::to_string(h) +
                                    ": a pack icon is square (the game squeezes it)");
    }
}

// Runs before the modules are checked, so it has to bear any shape: value() throws on a
// non-object, hence the is_object test, and a missing type becomes null, which equals no text.
bool is_skin_pack(const json& m) {
    const auto mods = m.find("modules");
    return mods != m.end() && mods->is_array() &&
           std::any_of(mods->begin(), mods->end(), [](const json& mod) {
               return mod.is_object() && mod.value("type", json()) == "skin_pack";
           });
}

}  // namespace

// Collects every fault it can find instead of stopping at the first. Only a manifest that cannot
// be read or is no object gives nothing back; otherwise a Pack is returned even after faults, with
// the uuid, version or format_version left at its default where it was bad. The Pack points at the
// entry and the parsed document, so both must outlive it.
std::optional<Pack> check_manifest(Scope& s, const std::string& root, const Entry& e) {
    const json* parsed = s.files.json(e);
    if (parsed == nullptr) {
        return std::nullopt;
    }
    const json& m = *parsed;
    if (!m.is_object()) {
        s.findings.fault(e, "the manifest is not a JSON object");
        return std::nullopt;
    }
    // Compared at the end to tell whether this manifest added a fault of its own.
    const std::size_t before = s.findings.faults();
    auto missing = [&](const std::string& field, const char* what) {
        s.findings.fault(e, field + " is missing or not " + what);
    };
    Pack pack;
    pack.root = root;
    pack.manifest = &e;
    pack.doc = parsed;
    pack.name = root.empty() ? "the pack" : "pack " + root;

    // Stays false when format_version is bad, so the rest is then checked by the rules of the
    // older forms.
    bool v3 = false;
    if (!m.contains("format_version") || !m["format_version"].is_number_integer()) {
        missing("/format_version", "a number");
    } else if (auto fv = m["format_version"].get<std::int64_t>(); fv < 1 || fv > 3) {
        s.findings.fault(e, "/format_version " + std::to_string(fv) +
                                " is not 1 or 2 (or 3, the newer form with versions as text)");
    } else {
        v3 = fv == 3;
        pack.format_version = static_cast<int>(fv);
    }
    const char* version_form =
        v3 ? "a version such as \"1.0.0\" (format_version 3)" : "a version such as [1, 0, 0]";
    // The game's skin pack guide gives a skin pack's header as its name, uuid
    // and version alone.
    const bool skins = is_skin_pack(m);

    const json* header_uuid = nullptr;
    if (!m.contains("header") || !m["header"].is_object()) {
        missing("/header", "an object");
    } else {
        const auto& h = m["header"];
        // The name is settled before the modules and dependencies are read, so that later messages
        // and the tables for end_top_file carry it. Without a usable one the name made from the
        // root stays.
        if (!h.contains("name") || !h["name"].is_string() ||
            h["name"].get_ref<const std::string&>().empty()) {
            missing("/header/name", "a non-empty string");
        } else if (const auto& name = h["name"].get_ref<const std::string&>();
                   name != "pack.name") {
            // "pack.name" is a key of the pack's texts, no name to show
            pack.name = "pack \"" + name + "\"";
        }
        // A skin pack may leave the description out or empty, but one that is given must still be
        // a string.
        if (!h.contains("description")) {
            if (!skins) {
                missing("/header/description", "a string");
            }
        } else if (!h["description"].is_string()) {
            missing("/header/description", "a string");
        } else if (h["description"].get_ref<const std::string&>().empty() && !skins) {
            s.findings.fault(e, "/header/description is empty: the game shows it under the name");
        }
        if (!h.contains("uuid") || !is_uuid(h["uuid"])) {
            missing("/header/uuid", "a UUID");
        } else {
            header_uuid = &h["uuid"];
            pack.uuid = lower(header_uuid->get<std::string>());
        }
        if (!h.contains("version") || !is_version_for(h["version"], v3)) {
            missing("/header/version", version_form);
        } else {
            pack.version = parse_version(h["version"]);
        }
        if (!h.contains("min_engine_version")) {
            if (!skins) {
                missing("/header/min_engine_version", version_form);
            }
        } else {
            check_engine(s, e, h["min_engine_version"], v3);
        }
    }
    if (v3) {
        // The game reads a version 3 manifest only with its authors named.
        const auto meta = m.find("metadata");
        if (meta == m.end() || !meta->is_object() || !meta->contains("authors") ||
            !(*meta)["authors"].is_array() || (*meta)["authors"].empty()) {
            missing("/metadata/authors", "a non-empty array (format_version 3 needs it)");
        }
    }

    // Gathered first and declared at the end, with the header in front: if a module repeats the
    // header's UUID, the fault falls on the module and names /header/uuid as the first place.
    std::vector<std::pair<const json*, std::string>> uuids;
    if (header_uuid != nullptr) {
        uuids.emplace_back(header_uuid, "/header/uuid");
    }
    // Held back until the loop is over, so that check_script_module gets a pack whose modules are
    // all entered.
    std::vector<std::pair<const json*, std::string>> scripts;
    if (!m.contains("modules") || !m["modules"].is_array() || m["modules"].empty()) {
        missing("/modules", "a non-empty array");
    } else {
        for (std::size_t i = 0; i < m["modules"].size(); ++i) {
            const auto& mod = m["modules"][i];
            std::string field = "/modules/" + std::to_string(i);
            if (!mod.is_object()) {
                missing(field, "an object");
                continue;
            }
            if (!mod.contains("type") || !mod["type"].is_string()) {
                missing(field + "/type", "a string");
            } else if (!kModuleTypes.contains(mod["type"].get<std::string>())) {
                s.findings.fault(e, field + "/type \"" + mod["type"].get<std::string>() +
                                        "\" is not a module type");
            } else {
                pack.modules.insert(mod["type"].get<std::string>());
                if (mod["type"] == "script" || mod["type"] == "javascript") {
                    scripts.emplace_back(&mod, field);
                }
            }
            if (!mod.contains("uuid") || !is_uuid(mod["uuid"])) {
                missing(field + "/uuid", "a UUID");
            } else {
                uuids.emplace_back(&mod["uuid"], field + "/uuid");
                // Lets end_top_file recognise a dependency that gives a module's UUID where the
                // pack's belongs. The key is in lower case, as the dependencies' UUIDs are.
                s.top.modules[lower(mod["uuid"].get<std::string>())] = pack.name;
            }
            if (!mod.contains("version") || !is_version_for(mod["version"], v3)) {
                missing(field + "/version", version_form);
            }
        }
    }
    for (const auto& [mod, field] : scripts) {
        check_script_module(s, pack, *mod, field);
    }

    if (m.contains("dependencies")) {
        // Must come after the header, whose uuid is needed to notice a pack that depends on
        // itself.
        check_dependencies(s, pack, e, m["dependencies"], v3);
    }
    if (m.contains("subpacks")) {
        check_subpacks(s, root, e, m["subpacks"], v3);
    }
    if (!skins) {
        check_icon(s, root, e);
    }

    for (const auto& [uuid, where] : uuids) {
        declare(s, *uuid, e, where);
    }
    // Without a valid uuid no dependency could name the pack. The version may be empty here, and
    // end_top_file then makes no comparison.
    if (!pack.uuid.empty()) {
        s.top.packs[pack.uuid] = {pack.version, pack.name};
    }
    // Faults from the script, dependency, subpack, icon and UUID checks count as well, so this has
    // to stay behind them all.
    if (s.findings.faults() == before) {
        ++s.catalogue.packs;
    }
    return pack;
}

// A dependency is met only by a pack the same file brings, at a version it
// meets: the game imports the file's packs together and finds no other.
void end_top_file(TopFile& top, std::vector<Fault>& faults, std::vector<Fault>& warnings) {
    // Joins the stored place and the new text: "/dependencies/0" and "/uuid ..." become one path.
    auto place = [](const Fault& at, const std::string& message) {
        return Fault{at.file, at.message + message};
    };
    for (const auto& d : top.dependencies) {
        const auto held = top.packs.find(d.uuid);
        // After a UUID clash a pack may be absent just because of the wrong UUID, which already
        // has its fault, so no second one is added.
        if (held == top.packs.end() && top.uuid_clash) {
            continue;
        }
        if (held == top.packs.end()) {
            if (auto module = top.modules.find(d.uuid); module != top.modules.end()) {
                faults.push_back(place(d.at, "/uuid " + d.uuid + " is a module's uuid in " +
                                                 module->second +
                                                 ": name the pack by its /header/uuid"));
            } else {
                faults.push_back(place(d.at, "/uuid " + d.uuid +
                                                 " is no pack of this add-on: the game imports "
                                                 "none of it without the pack it depends on"));
            }
        } else if (d.version && held->second.version && *d.version > *held->second.version) {
            // Only a higher demand fails: asking for 1.2.0 of a pack at 1.1.0 is a fault, asking
            // for 1.1.0 or 1.0.0 is not. If either version is unknown, nothing is said.
            faults.push_back(place(
                d.at, "/version asks for " + version_text(*d.version) + " of " + held->second.name +
                          ", which is version " + version_text(*held->second.version) +
                          " here: the game finds no pack to meet it; lower the dependency's "
                          "version, or raise the pack's /header/version"));
        }
    }
    // A short name takes two steps, from item_textures to its paths and from there to the
    // pictures, while any other reference is looked up among the pictures directly. An empty text
    // afterwards means the texture was found.
    for (const auto& r : top.references) {
        std::string missing;
        if (r.short_name) {
            const auto it = top.item_textures.find(r.texture);
            if (it == top.item_textures.end()) {
                missing = "\"" + r.texture +
                          "\", a name no textures/item_texture.json of the add-on's resource "
                          "packs lists";
            } else if (std::none_of(
                           it->second.begin(), it->second.end(),
                           [&](const std::string& p) { return top.textures.contains(p); })) {
                // One existing picture among the paths is enough. An empty list also ends here,
                // since none_of is true for it, and is worded as "no path"; otherwise the first
                // path stands for all.
                missing = "\"" + r.texture + "\", which item_texture.json gives as " +
                          (it->second.empty() ? std::string("no path") : it->second.front()) +
                          ", a picture in none of the add-on's resource packs (as .png or .tga)";
            }
        } else if (!top.textures.contains(r.texture)) {
            missing = r.texture + ", in none of the add-on's resource packs (as .png or .tga)";
        }
        if (missing.empty()) {
            continue;
        }
        // Only a reference marked as the add-on's own is certain to be broken; for the rest a
        // warning has to do.
        if (r.own) {
            faults.push_back(place(
                r.at, r.what + " is " + missing + ": the game draws it as a missing texture"));
        } else {
            warnings.push_back(place(
                r.at, r.what + " is " + missing + "; it may be one of the game's own textures"));
        }
    }
}

}  // namespace packcheck
