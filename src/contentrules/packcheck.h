// Checks the game archives a catalogue ships: .mcpack, .mcaddon and .mcworld,
// either as archives or from their source folders, by the same rules.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

struct Catalogue;

// One checker for a whole catalogue: a pack or module UUID may be declared
// once across every archive it is given.
class Checker {
public:
    Checker();
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    void check_file(const std::filesystem::path& path);
    void check_bytes(const std::string& name, std::span<const std::uint8_t> bytes);
    // A pack source folder, as the archive `name` the build zips from it:
    // files as they are, NAME.gen.json as the NAME it makes. Faults name the
    // source files; `named_by` (such as "FileName3") is what gives the name,
    // for the fault of a name that does not fit what the folder holds.
    void check_folder(const std::filesystem::path& folder, const std::string& name,
                      const std::string& named_by = {});

    const std::vector<Fault>& faults() const { return faults_; }
    // What the game takes but a player or another tool may trip on.
    const std::vector<Fault>& warnings() const { return warnings_; }
    // Packs whose manifests passed, across every archive checked so far.
    int pack_count() const;
    // The highest min_engine_version of the packs of each top-level archive
    // or folder checked, by the name it was given (the last one checked
    // under a name).
    const std::map<std::string, std::array<int, 3>>& engine_versions() const { return engines_; }

private:
    void check_archive(const std::string& name, std::span<const std::uint8_t> bytes, int depth);
    void run(const std::string& file, const std::string& shown_name, const std::string& named_by,
             int depth, std::span<const std::uint8_t> bytes, const std::filesystem::path* folder);
    void begin_top(const std::string& name);
    void end_top();

    std::vector<Fault> faults_;
    std::vector<Fault> warnings_;
    std::map<std::string, std::array<int, 3>> engines_;
    std::unique_ptr<Catalogue> catalogue_;
    struct Top;
    std::unique_ptr<Top> top_;
};

std::string format(const Fault& fault);

}  // namespace packcheck
