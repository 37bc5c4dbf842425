// Checks the game archives a catalogue ships: .mcpack, .mcaddon and .mcworld.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace packcheck {

struct Fault {
    std::string file;     // the archive, "outer!inner" for an archive inside another
    std::string message;  // what is wrong, naming the entry inside the archive
};

// One checker for a whole catalogue: a pack or module UUID may be declared
// once across every archive it is given.
class Checker {
public:
    void check_file(const std::filesystem::path& path);
    void check_bytes(const std::string& name, std::span<const std::uint8_t> bytes);

    const std::vector<Fault>& faults() const { return faults_; }
    // Packs whose manifests passed, across every archive checked so far.
    int pack_count() const { return packs_; }

private:
    void check_archive(const std::string& name, std::span<const std::uint8_t> bytes, int depth);
    void fault(const std::string& file, std::string message);

    std::map<std::string, std::string> declared_;  // uuid -> where it was declared
    std::vector<Fault> faults_;
    int packs_ = 0;

    friend class ArchiveCheck;
};

std::string format(const Fault& fault);

}  // namespace packcheck
