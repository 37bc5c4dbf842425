// Checks the game archives a catalogue ships: .mcpack, .mcaddon and .mcworld,
// either as archives or from their source folders, by the same rules.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace packcheck {

// A PNG's width and height from its first 24 bytes (signature and IHDR), or
// nothing when they are not a PNG's.
std::optional<std::pair<int, int>> png_size(std::span<const std::uint8_t> bytes);

struct Fault {
    // The archive ("outer!inner" for an archive inside another), or for a
    // source folder the source file itself.
    std::string file;
    std::string message;  // what is wrong, with the entry and JSON place where it has one
};

// One checker for a whole catalogue: a pack or module UUID may be declared
// once across every archive it is given.
class Checker {
public:
    void check_file(const std::filesystem::path& path);
    void check_bytes(const std::string& name, std::span<const std::uint8_t> bytes);
    // A pack source folder, as the archive `name` the build zips from it:
    // files as they are, NAME.gen.json as the NAME it makes. Faults name the
    // source files.
    void check_folder(const std::filesystem::path& folder, const std::string& name);

    const std::vector<Fault>& faults() const { return faults_; }
    // Packs whose manifests passed, across every archive checked so far.
    int pack_count() const { return packs_; }
    // The highest min_engine_version of the packs of each top-level archive
    // or folder checked, by the name it was given.
    const std::map<std::string, std::array<int, 3>>& engine_versions() const { return engines_; }

private:
    void check_archive(const std::string& name, std::span<const std::uint8_t> bytes, int depth);
    void fault(const std::string& file, std::string message);
    void begin_top(const std::string& name);
    void end_top();

    std::map<std::string, std::string> declared_;  // uuid -> where it was declared
    std::vector<Fault> faults_;
    int packs_ = 0;
    std::map<std::string, std::array<int, 3>> engines_;

    // Of the top-level archive being checked: the packs it holds and the
    // packs its manifests depend on (uuid -> where), which must be among them.
    std::string top_;
    std::set<std::string> top_packs_;
    std::vector<std::pair<std::string, Fault>> top_dependencies_;

    friend class ArchiveCheck;
};

std::string format(const Fault& fault);

}  // namespace packcheck
