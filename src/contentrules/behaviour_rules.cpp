// Behaviour packs: the functions tick.json runs and the loot tables the
// pack's files name, each a file of the pack.
#include "contentrules/pack_rules.h"

namespace packcheck {
namespace {

using nlohmann::json;

// Walks the document depth first and carries the path to the current node, so a warning can point
// at the exact place, such as /minecraft:entity/components/minecraft:loot/table.
void find_loot_tables(Scope& s, const Pack& pack, const Entry& e, const json& node,
                      const std::string& pointer, int depth) {
    // The root has depth 0; nodes below depth 64 are not looked at, which bounds the recursion on
    // deeply nested files.
    if (depth > 64) {
        return;
    }
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            const std::string at = pointer + "/" + key;
            if ((key == "minecraft:loot" || key == "minecraft:equipment") && value.is_object()) {
                const std::string table = text_at(value, "table");
                if (!table.empty() && s.files.find(pack.root + table) == nullptr) {
                    // It may be one of the game's own tables.
                    s.findings.warn(e, at + "/table \"" + table + "\" is no file of " + pack.name +
                                           ": unless it is one of the game's own tables, the "
                                           "game drops nothing");
                }
            }
            // A matched component is searched as well, since the walk goes into every value
            // whatever its key.
            find_loot_tables(s, pack, e, value, at, depth + 1);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            find_loot_tables(s, pack, e, node[i], pointer + "/" + std::to_string(i), depth + 1);
        }
    }
}

}  // namespace

void check_behaviour_pack(Scope& s, const Pack& pack) {
    if (const Entry* tick = s.files.find(pack.root + "functions/tick.json")) {
        const json* doc = s.files.json(*tick);
        // A document that is no object, or has no "values", leaves a null here, which the array
        // test below reports; a null doc gets no fault at this point.
        const json values =
            doc != nullptr && doc->is_object() ? doc->value("values", json()) : json();
        if (doc != nullptr && !values.is_array()) {
            s.findings.fault(*tick, "/values is missing or not a list of function names");
        }
        // The array test must stay in the condition: an object also has a size, and indexing it by
        // number would throw.
        for (std::size_t i = 0; values.is_array() && i < values.size(); ++i) {
            const std::string name = values[i].is_string() ? values[i].get<std::string>() : "";
            // A non-string entry has become an empty name and ends in the same fault. The name is
            // tested before it is joined into a path.
            if (name.empty() || unsafe_name(name) ||
                s.files.find(pack.root + "functions/" + name + ".mcfunction") == nullptr) {
                s.findings.fault(*tick, "/values/" + std::to_string(i) + " \"" + name +
                                            "\" names no functions/" + name + ".mcfunction of " +
                                            pack.name + ": the game runs nothing each tick");
            }
        }
    }
    // The folder is matched with its case, the extension without: entities/Pig.JSON is read,
    // Entities/pig.json is not.
    for (const auto& e : s.files.entries()) {
        if (!e.name.starts_with(pack.root + "entities/") || !ends_with(lower(e.name), ".json")) {
            continue;
        }
        if (const json* doc = s.files.json(e)) {
            find_loot_tables(s, pack, e, *doc, "", 0);
        }
    }
}

}  // namespace packcheck
