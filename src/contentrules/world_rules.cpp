// Worlds: level.dat, and the packs the world's lists turn on, each held in
// the world at the version the list names. A world with no pack inside is a
// world as the game exports it.
#include <algorithm>

#include "contentrules/nbt.h"
#include "contentrules/pack_rules.h"

namespace packcheck {

void check_world(Scope& s, const std::vector<Pack>& packs) {
    const Entry* level = s.files.find("level.dat");
    if (level == nullptr && s.files.unreadable("level.dat")) {
        // its fault is said
    } else if (level == nullptr) {
        s.findings.fault(s.files.from_folder()
                             ? "no level.dat (or level.dat.gen.json) at the folder root"
                             : "no level.dat at the archive root");
    } else {
        try {
            nbt::decode_level_dat(level->bytes);
        } catch (const nbt::Error& e) {
            s.findings.fault(*level, std::string("is damaged: ") + e.what());
        }
    }
    struct List {
        const char* file;
        const char* folder;
    };
    for (const List& list : {List{"world_behavior_packs.json", "behavior_packs/"},
                             List{"world_resource_packs.json", "resource_packs/"}}) {
        const Entry* e = s.files.find(list.file);
        if (e == nullptr) {
            continue;
        }
        const nlohmann::json* parsed = s.files.json(*e);
        if (parsed == nullptr) {
            continue;
        }
        if (!parsed->is_array()) {
            s.findings.fault(*e, "is not an array");
            continue;
        }
        for (std::size_t i = 0; i < parsed->size(); ++i) {
            const auto& ref = (*parsed)[i];
            std::string at = "/" + std::to_string(i);
            if (!ref.is_object() || !ref.contains("pack_id") || !is_uuid(ref["pack_id"])) {
                s.findings.fault(*e, at + "/pack_id is missing or not a UUID");
                continue;
            }
            const std::string id = lower(ref["pack_id"].get<std::string>());
            const auto held = std::find_if(packs.begin(), packs.end(), [&](const Pack& p) {
                return p.root.starts_with(list.folder) && p.uuid == id;
            });
            if (held == packs.end()) {
                s.findings.fault(
                    *e, at + "/pack_id: pack " + id + " is not in the world's " + list.folder);
                continue;
            }
            if (!ref.contains("version") || !is_version(ref["version"])) {
                s.findings.fault(*e, at + "/version is missing or not a version");
                continue;
            }
            const auto version = parse_version(ref["version"]);
            if (version && held->version && *version != *held->version) {
                s.findings.warn(*e, at + "/version " + version_text(*version) + ": " + held->name +
                                        " in " + held->root + " is version " +
                                        version_text(*held->version) +
                                        "; give the pack's own version");
            }
        }
    }
}

}  // namespace packcheck
