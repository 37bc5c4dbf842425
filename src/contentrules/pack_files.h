// Reading a pack as the game reads it: the files of an archive or of the
// source folder the build zips, and each JSON file by the game's reading
// (comments allowed; a byte-order mark taken, with a warning).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contentrules/packcheck.h"

namespace packcheck {

enum class Kind { pack, addon, world };

std::optional<Kind> kind_of(const std::string& name);
const char* extension_of(Kind kind);  // ".mcpack"
const char* noun_of(Kind kind);       // "a pack"

std::string lower(std::string_view s);
bool ends_with(std::string_view s, std::string_view suffix);
std::string dir_of(const std::string& entry);   // "a/b/" of "a/b/c.json"
std::string base_of(const std::string& entry);  // "c.json"
bool unsafe_name(const std::string& entry);

bool is_uuid(const nlohmann::json& v);
// [1, 2, 3], or "1.2.3" with an optional "-suffix" or "+suffix".
bool is_version(const nlohmann::json& v);
std::optional<std::array<int, 3>> parse_semver(const std::string& s);
std::optional<std::array<int, 3>> parse_version_array(const nlohmann::json& v);
// Either form, as a dependency may give it.
std::optional<std::array<int, 3>> parse_version(const nlohmann::json& v);
std::string version_text(const std::array<int, 3>& v);
// o[key] where it is text, or "".
std::string text_at(const nlohmann::json& o, const char* key);

struct Entry {
    std::string name;                            // as the archive holds it
    std::vector<std::uint8_t> bytes;             // kept only for the entries the rules read
    std::string source;                          // the source file, when checked from a folder
    std::optional<std::pair<int, int>> picture;  // a PNG's width and height, where known
    bool recipe = false;                         // made by the build from NAME.gen.json
};

// Where the faults and warnings of one archive or source folder go: a fault
// of an entry names the source file in a folder, the archive and the entry
// in an archive.
class Findings {
public:
    Findings(std::string file, std::vector<Fault>& faults, std::vector<Fault>& warnings)
        : file_(std::move(file)), faults_(faults), warnings_(warnings) {}

    void fault(std::string message) { faults_.push_back({file_, std::move(message)}); }
    void fault(const Entry& e, const std::string& message) { faults_.push_back(at(e, message)); }
    void warn(const Entry& e, const std::string& message) { warnings_.push_back(at(e, message)); }
    void warn(std::string message) { warnings_.push_back({file_, std::move(message)}); }
    Fault at(const Entry& e, const std::string& message) const;
    // Where an entry is, for a message that names another ("x.mcpack: a/b.json").
    std::string where(const Entry& e) const;

    const std::string& file() const { return file_; }
    std::size_t faults() const { return faults_.size(); }

private:
    std::string file_;
    std::vector<Fault>& faults_;
    std::vector<Fault>& warnings_;
};

// The files of one archive or source folder.
class PackFiles {
public:
    PackFiles(Kind kind, Findings& findings) : kind_(kind), findings_(findings) {}

    bool read_archive(std::span<const std::uint8_t> bytes);
    // The entries the build would zip from a source folder, each naming its
    // source file: NAME.gen.json stands for the NAME it makes.
    bool read_folder(const std::filesystem::path& folder, const std::string& archive_name);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const std::string& name) const;
    // Whether the file `name` is there but could not be read (its fault is
    // said): rules that miss it say nothing more.
    bool unreadable(const std::string& name) const { return unreadable_.contains(name); }
    bool has_folder(const std::string& prefix) const;
    bool from_folder() const { return folder_; }
    Kind kind() const { return kind_; }
    // The kind the files themselves show (level.dat at the root: a world;
    // manifest.json at the root: a pack; pack folders or archives: an
    // add-on), where they show one.
    std::optional<Kind> shape() const;

    // A JSON file as the game reads it, parsed once: its fault is reported
    // the first time and nothing the second.
    const nlohmann::json* json(const Entry& e);

private:
    bool keep(const std::string& name) const;
    bool read_entry(void* archive, std::uint64_t index, Entry& entry, bool keep_bytes);
    bool read_file(const std::filesystem::path& path, Entry& entry);
    // The limits, names and pictures of outside packs (pack_files.cpp).
    bool within_limits(void* archive);
    std::optional<std::string> entry_fault(void* archive, std::uint64_t index,
                                           const std::string& name);
    bool picture_sound(const Entry& entry, bool whole);
    bool generate(const std::filesystem::path& path, Entry& entry);

    Kind kind_;
    Findings& findings_;
    bool folder_ = false;
    std::vector<Entry> entries_;
    std::set<std::string> unreadable_;
    std::map<const Entry*, std::optional<nlohmann::json>> parsed_;
};

}  // namespace packcheck
