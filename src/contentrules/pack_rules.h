// The game's rules, one unit per pack kind: the manifest, behaviour packs,
// resource packs, skin packs, script modules and worlds. The checker reads
// the files (pack_files.h) and runs these alike on archives and on the
// source folders the build zips, so the two never disagree.
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contentrules/pack_files.h"

namespace packcheck {

// One pack whose manifest could be read.
struct Pack {
    std::string root;  // "" or "bp/", "behavior_packs/x/"
    const Entry* manifest = nullptr;
    const nlohmann::json* doc = nullptr;
    int format_version = 0;
    std::string name;  // "pack \"Bees\"" for messages
    std::string uuid;  // lower case, or empty
    std::optional<std::array<int, 3>> version;
    std::set<std::string> modules;  // the module types
    bool has(const char* type) const { return modules.contains(type); }
};

// What one top-level file (an archive or source folder given to the checker)
// holds across its packs and nested archives, for the rules that look from
// one pack into another: the game imports a file's packs together.
struct TopFile {
    std::string name;
    struct Held {
        std::optional<std::array<int, 3>> version;
        std::string name;
    };
    std::map<std::string, Held> packs;           // header uuid -> pack
    std::map<std::string, std::string> modules;  // module uuid -> its pack's name
    struct Dependency {
        std::string uuid;
        std::optional<std::array<int, 3>> version;
        Fault at;  // the place, with no message yet
    };
    std::vector<Dependency> dependencies;
    // Texture paths of every resource pack ("textures/entity/bee"), without
    // their extension; item_texture.json's short names and the paths they name.
    std::set<std::string> textures;
    std::map<std::string, std::vector<std::string>> item_textures;
    struct TextureReference {
        std::string texture;  // a path, or with `short_name` an item_texture.json name
        bool short_name = false;
        bool own = true;   // of the add-on's own namespace, not minecraft:
        std::string what;  // "client entity bee:bee's texture default"
        Fault at;
    };
    std::vector<TextureReference> references;
    std::optional<std::array<int, 3>> engine;  // the highest min_engine_version
    // A UUID of this file declared twice: which pack a dependency meant is
    // then unknown, and its fault would only follow from that one.
    bool uuid_clash = false;
};

// What a whole checker knows across its files.
struct Catalogue {
    std::map<std::string, std::string> declared;  // uuid -> where it was declared
    int packs = 0;
};

struct Scope {
    PackFiles& files;
    Findings& findings;
    TopFile& top;
    Catalogue& catalogue;
};

// manifest_rules.cpp: the manifest's own fields, icon and subpacks; the
// uuids it declares; the dependencies it names (met in end_top_file).
std::optional<Pack> check_manifest(Scope& s, const std::string& root, const Entry& manifest);
// The dependencies by uuid and the texture references of a whole file.
void end_top_file(TopFile& top, std::vector<Fault>& faults, std::vector<Fault>& warnings);

// behaviour_rules.cpp
void check_behaviour_pack(Scope& s, const Pack& pack);
// resource_rules.cpp: gathers the textures and notes the references.
void check_resource_pack(Scope& s, const Pack& pack);
// The texture references of any pack's entity, attachable and item files.
void note_texture_references(Scope& s, const Pack& pack);
// skin_rules.cpp
void check_skin_pack(Scope& s, const Pack& pack);
// script_rules.cpp: a script module of the manifest, and a dependency by module_name.
void check_script_module(Scope& s, const Pack& pack, const nlohmann::json& module,
                         const std::string& field);
void check_module_dependency(Scope& s, const Pack& pack, const nlohmann::json& dependency,
                             const std::string& field);
// The game modules a pack's scripts import need a dependency each.
void check_script_imports(Scope& s, const Pack& pack);
// world_rules.cpp: level.dat and the world's pack lists.
void check_world(Scope& s, const std::vector<Pack>& packs);

}  // namespace packcheck
