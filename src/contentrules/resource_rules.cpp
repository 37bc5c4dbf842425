// Resource packs: the textures they hold, and the textures the add-on's
// client entity, attachable and item files name.
#include "contentrules/pack_rules.h"

namespace packcheck {
namespace {

using nlohmann::json;

// Compares in lower case but cuts the original, so the case of the name stays:
// "textures/items/Ruby.PNG" becomes "textures/items/Ruby". Files and references both pass through
// here, which lets them be compared whether or not a reference spells out its extension. Both
// extensions are four characters long, hence the fixed cut.
std::string without_extension(const std::string& path) {
    const std::string l = lower(path);
    for (const char* ext : {".png", ".tga"}) {
        if (ends_with(l, ext)) {
            return path.substr(0, path.size() - 4);
        }
    }
    return path;
}

// Records a reference in the state of the top-level file and judges nothing yet. A short name is a
// key of item_texture.json's texture_data and is kept as written; a path loses its extension, as
// the collected textures do. Identifiers under "minecraft:" are marked as not the add-on's own.
void note(Scope& s, const Entry& e, const std::string& identifier, std::string what,
          std::string texture, bool short_name) {
    TopFile::TextureReference r;
    r.texture = short_name ? std::move(texture) : without_extension(texture);
    r.short_name = short_name;
    r.own = !identifier.starts_with("minecraft:");
    r.what = std::move(what);
    r.at = s.findings.at(e, "");
    s.top.references.push_back(std::move(r));
}

// An item's icon: "name", {"texture": "name"} or {"textures": {"default": "name"}}.
void note_icon(Scope& s, const Entry& e, const std::string& identifier, const json& icon) {
    const std::string what = "item " + identifier + "'s icon";
    if (icon.is_string()) {
        note(s, e, identifier, what, icon.get<std::string>(), true);
    } else if (icon.is_object()) {
        // The two object forms are not exclusive: an icon with both "texture" and "textures" has
        // the names of both noted.
        if (const auto t = icon.find("texture"); t != icon.end() && t->is_string()) {
            note(s, e, identifier, what, t->get<std::string>(), true);
        }
        if (const auto ts = icon.find("textures"); ts != icon.end() && ts->is_object()) {
            for (const auto& [slot, name] : ts->items()) {
                if (name.is_string()) {
                    note(s, e, identifier, what, name.get<std::string>(), true);
                }
            }
        }
    }
}

}  // namespace

// Collects what the pack offers: the picture files it holds, and the item texture names with the
// paths behind them. Both go into s.top, next to the references that note_texture_references
// gathers there.
void check_resource_pack(Scope& s, const Pack& pack) {
    for (const auto& e : s.files.entries()) {
        if (!e.name.starts_with(pack.root)) {
            continue;
        }
        // Textures are kept relative to the pack, as its JSON names them: under the root "RP/",
        // "RP/textures/items/ruby.png" is stored as "textures/items/ruby".
        const std::string rel = e.name.substr(pack.root.size());
        const std::string l = lower(rel);
        if (ends_with(l, ".png") || ends_with(l, ".tga")) {
            s.top.textures.insert(without_extension(rel));
        }
    }
    // The list is optional: a pack without one has still had its picture files collected.
    const Entry* items = s.files.find(pack.root + "textures/item_texture.json");
    if (items == nullptr) {
        return;
    }
    const json* doc = s.files.json(*items);
    if (doc == nullptr || !doc->is_object()) {
        return;
    }
    const auto data = doc->find("texture_data");
    if (data == doc->end() || !data->is_object()) {
        s.findings.fault(*items,
                         "/texture_data is missing or not an object: the game finds no "
                         "item texture in it");
        return;
    }
    for (const auto& [name, value] : data->items()) {
        // Indexing creates the name even when no path follows, so a declared name without a usable
        // texture is still known. A name met again adds its paths to those already there.
        auto& paths = s.top.item_textures[name];
        // A value that is not an object becomes a JSON null, which falls through to add() and is
        // ignored there.
        const json textures = value.is_object() ? value.value("textures", json()) : json();
        // Takes a bare path or an object with a "path". For example, ["textures/items/a.png",
        // {"path": "textures/items/b"}] yields "textures/items/a" and "textures/items/b".
        auto add = [&](const json& t) {
            if (t.is_string()) {
                paths.push_back(without_extension(t.get<std::string>()));
            } else if (t.is_object() && t.contains("path") && t["path"].is_string()) {
                paths.push_back(without_extension(t["path"].get<std::string>()));
            }
        };
        if (textures.is_array()) {
            for (const auto& t : textures) {
                add(t);
            }
        } else {
            add(textures);
        }
    }
}

// Goes by the top-level key of each JSON document, not by its folder, so an entity file is
// recognised wherever it lies below the root. One document can add references under several keys.
void note_texture_references(Scope& s, const Pack& pack) {
    for (const auto& e : s.files.entries()) {
        if (!e.name.starts_with(pack.root) || !ends_with(lower(e.name), ".json") ||
            e.name.find('/', pack.root.size()) == std::string::npos) {
            continue;  // the pack's own root files are its manifest and lists
        }
        const json* doc = s.files.json(e);
        if (doc == nullptr || !doc->is_object()) {
            continue;
        }
        for (const char* kind : {"minecraft:client_entity", "minecraft:attachable"}) {
            const auto it = doc->find(kind);
            if (it == doc->end() || !it->is_object()) {
                continue;
            }
            const json description = it->value("description", json::object());
            const std::string id = text_at(description, "identifier");
            // A description that is not an object would make value() throw, so it is replaced by
            // null and skipped by the next test.
            const json textures =
                description.is_object() ? description.value("textures", json()) : json();
            if (!textures.is_object()) {
                continue;
            }
            const std::string noun =
                std::string(kind) == "minecraft:client_entity" ? "client entity " : "attachable ";
            // The slot goes only into the message, as in: client entity my:cat's texture
            // "default". These are paths, so they are noted as no short name.
            for (const auto& [slot, path] : textures.items()) {
                if (path.is_string()) {
                    note(s, e, id, noun + id + "'s texture \"" + slot + "\"",
                         path.get<std::string>(), false);
                }
            }
        }
        // Items name their icon by short name, which note_icon passes on; the components are
        // tested to be an object before they are indexed.
        const auto item = doc->find("minecraft:item");
        if (item != doc->end() && item->is_object()) {
            const json description = item->value("description", json::object());
            const std::string id = text_at(description, "identifier");
            const json components = item->value("components", json::object());
            if (components.is_object() && components.contains("minecraft:icon")) {
                note_icon(s, e, id, components["minecraft:icon"]);
            }
        }
    }
}

}  // namespace packcheck
