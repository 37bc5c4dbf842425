/*
 * Checks one archive or source folder at a time and gathers its faults and warnings. check_bytes
 * and check_folder each open a top file with begin_top, read the files and run the rules through
 * run, and close it with end_top, which settles what reaches from one pack to another. Archives
 * nested in an add-on go back through check_archive without a new top file, so their packs are
 * judged together with the rest. The catalogue is kept from one top file to the next, while the
 * state of the top file is reset.
 */
#include "contentrules/packcheck.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <set>
#include <string_view>

#include "contentrules/nbt.h"
#include "contentrules/pack_files.h"
#include "contentrules/pack_rules.h"
#include "contentrules/regular_bytes.h"

namespace packcheck {

struct Checker::Top {
    TopFile file;
};

namespace {

// Folders that must each hold one pack with its manifest.json at their root.
std::set<std::string> pack_roots(const PackFiles& files) {
    // A set, because many entries share a root: bp/manifest.json and bp/items/a.json both give
    // "bp/". It also fixes the order in which packs are checked.
    std::set<std::string> roots;
    for (const auto& e : files.entries()) {
        switch (files.kind()) {
            case Kind::pack: roots.insert(""); break;
            case Kind::addon: {
                auto slash = e.name.find('/');
                // A file at the root of an add-on gives no root; run looks at those for nested
                // archives.
                if (slash != std::string::npos) {
                    roots.insert(e.name.substr(0, slash + 1));
                }
                break;
            }
            case Kind::world:
                for (std::string_view top : {"behavior_packs/", "resource_packs/"}) {
                    if (e.name.starts_with(top)) {
                        // The search starts behind the top folder's own slash, so
                        // behavior_packs/x/manifest.json gives "behavior_packs/x/". A file lying
                        // directly in behavior_packs/ gives nothing.
                        auto slash = e.name.find('/', top.size());
                        if (slash != std::string::npos) {
                            roots.insert(e.name.substr(0, slash + 1));
                        }
                    }
                }
                break;
        }
    }
    return roots;
}

// What shows a file's kind, for the fault of a name that does not fit it.
const char* evidence(Kind shape, bool folder) {
    switch (shape) {
        case Kind::world:
            return folder ? "level.dat is at the folder root" : "level.dat is at the archive root";
        case Kind::pack:
            return folder ? "manifest.json is at the folder root"
                          : "manifest.json is at the archive root";
        case Kind::addon: return "its packs are in folders or archives of their own";
    }
    return "";
}

}  // namespace

std::optional<std::pair<int, int>> png_size(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes are the 8 of the signature, 4 of the chunk length, 4 of "IHDR" and 4 each for width
    // and height. This guard is what makes the reads at 16 to 23 valid.
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        std::string_view(reinterpret_cast<const char*>(b.data() + 12), 4) != "IHDR") {
        return std::nullopt;
    }
    // The high byte comes first: 00 00 01 00 is 256. The top bit is masked off so that the result
    // cannot turn negative as an int.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                 std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]}) &
                                0x7FFFFFFFu);
    };
    return std::pair{be32(16), be32(20)};
}

Checker::Checker() : catalogue_(std::make_unique<Catalogue>()), top_(std::make_unique<Top>()) {}
// Defined here because the unique_ptr members need Top and Catalogue to be complete types when
// they are destroyed.
Checker::~Checker() = default;

int Checker::pack_count() const {
    return catalogue_->packs;
}

// Reads either the folder or, where that is null, the bytes. A top file must have been begun,
// since the rules write into top_->file.
void Checker::run(const std::string& file, const std::string& shown_name,
                  const std::string& named_by, int depth, std::span<const std::uint8_t> bytes,
                  const std::filesystem::path* folder) {
    // Dereferenced without a test: check_folder and check_archive both turn away a name that has
    // no kind before they call this.
    const Kind kind = *kind_of(shown_name);
    Findings findings(file, faults_, warnings_);
    PackFiles files(kind, findings);
    if (!(folder != nullptr ? files.read_folder(*folder, shown_name) : files.read_archive(bytes))) {
        return;
    }
    if (files.entries().empty()) {
        findings.fault(folder != nullptr ? "the folder holds no files"
                                         : "the archive holds no files");
        return;
    }
    // A name that does not fit what the files hold is the one fault: every
    // other would follow from reading them as the wrong kind.
    // In an add-on archive, a stray root manifest is named as that, below;
    // a source folder the record names is zipped under the name given.
    if (const auto shape = files.shape();
        shape && *shape != kind &&
        !(kind == Kind::addon && *shape == Kind::pack && named_by.empty())) {
        // For bees.mcpack with a level.dat at its root this gives "end it in .mcworld, not
        // .mcpack".
        const std::string fix =
            std::string("end it in ") + extension_of(*shape) + ", not " + extension_of(kind);
        findings.fault(named_by.empty()
                           ? std::string("holds ") + noun_of(*shape) + " (" +
                                 evidence(*shape, folder != nullptr) + "): " + fix
                           : named_by + " \"" + shown_name + "\" names " + noun_of(*shape) + " (" +
                                 evidence(*shape, true) + "): " + fix);
        return;
    }
    Scope s{files, findings, top_->file, *catalogue_};
    const std::set<std::string> roots = pack_roots(files);
    std::vector<Pack> packs;
    for (const auto& root : roots) {
        const Entry* manifest = files.find(root + "manifest.json");
        if (manifest == nullptr) {
            findings.fault(root.empty()
                               ? (folder != nullptr
                                      ? std::string("no manifest.json at the folder root")
                                      : std::string("no manifest.json at the archive root"))
                               : "pack folder " + root + " has no manifest.json at its root");
            continue;
        }
        // A pack whose manifest gives no result is left out of packs, so the rules further down do
        // not run on it.
        if (auto pack = check_manifest(s, root, *manifest)) {
            packs.push_back(std::move(*pack));
        }
    }
    for (const auto& e : files.entries()) {
        if (base_of(e.name) == "manifest.json" && !roots.contains(dir_of(e.name))) {
            findings.fault(
                e, std::string("is not at a pack's root (a pack's manifest.json belongs "
                               "directly in ") +
                       (kind == Kind::pack
                            ? (folder != nullptr ? "the pack's source folder" : "the archive root")
                            : "its pack folder") +
                       ")");
        }
        if (ends_with(e.name, ".json") && base_of(e.name) != "manifest.json") {
            // Called for the fault it reports, not for its result. The parse is kept, so rules
            // that ask for the same entry later do not report it twice.
            files.json(e);
        }
        if (ends_with(lower(e.name), ".mcstructure")) {
            try {
                // The decoded value is dropped; what counts is whether decoding throws.
                nbt::decode(e.bytes);
            } catch (const nbt::Error& error) {
                findings.fault(e, std::string("is not a valid structure: ") + error.what());
            }
        }
    }
    // Starts once all manifests and JSON files have been read. The tests are not exclusive: a pack
    // with both data and resources modules gets both sets of rules.
    for (const auto& pack : packs) {
        if (pack.has("data")) {
            check_behaviour_pack(s, pack);
        }
        if (pack.has("resources")) {
            check_resource_pack(s, pack);
        }
        if (pack.has("skin_pack")) {
            check_skin_pack(s, pack);
        }
        note_texture_references(s, pack);
        check_script_imports(s, pack);
    }
    if (kind == Kind::world) {
        check_world(s, packs);
    }
    if (kind == Kind::addon) {
        int nested = 0;
        for (const auto& e : files.entries()) {
            if (e.name.find('/') != std::string::npos || !kind_of(e.name)) {
                continue;
            }
            // Counted before the depth test, so an archive refused for its depth does not also
            // bring the fault of an add-on without packs.
            ++nested;
            // The top file has depth 0 and an archive in it depth 1. An add-on inside an add-on is
            // therefore still read, but the archives it holds are refused.
            if (depth > 0) {
                findings.fault("archive " + e.name + " is nested too deeply");
                continue;
            }
            // Inside an archive the name becomes "x.mcaddon!bees.mcpack", which still ends in the
            // extension that check_archive judges it by.
            check_archive(e.source.empty() ? file + "!" + e.name : e.source, e.bytes, depth + 1);
        }
        if (roots.empty() && nested == 0) {
            findings.fault("the add-on holds no pack folder");
        }
    }
}

void Checker::begin_top(const std::string& name) {
    top_->file = TopFile{};
    top_->file.name = name;
}

void Checker::end_top() {
    // Has to come before the reset below, as it works on the dependencies and references gathered
    // from all packs of the file.
    end_top_file(top_->file, faults_, warnings_);
    if (top_->file.engine) {
        engines_[top_->file.name] = *top_->file.engine;
    } else {
        // Drops the value of an earlier check under the same name, which would otherwise outlive
        // the file it came from.
        engines_.erase(top_->file.name);
    }
    top_->file = TopFile{};
}

void Checker::check_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (const auto why = read_regular_bytes(path, bytes)) {
        faults_.push_back({path.string(), *why});
        return;
    }
    check_bytes(path.string(), bytes);
}

void Checker::check_bytes(const std::string& name, std::span<const std::uint8_t> bytes) {
    begin_top(name);
    check_archive(name, bytes, 0);
    end_top();
}

// Faults name the folder, while the kind and the key in engines_ come from the name it is zipped
// under. A name without a kind returns before begin_top, so there is no top file to end.
void Checker::check_folder(const std::filesystem::path& folder, const std::string& name,
                           const std::string& named_by) {
    if (!kind_of(name)) {
        faults_.push_back(
            {folder.string(),
             "is zipped as \"" + name + "\", which is not named .mcpack, .mcaddon or .mcworld"});
        return;
    }
    begin_top(name);
    run(folder.string(), name, named_by, 0, {}, &folder);
    end_top();
}

// Entered at depth 0 from check_bytes and at depth 1 from run. It begins no top file itself,
// because doing so for a nested archive would wipe what the outer one has gathered.
void Checker::check_archive(const std::string& name, std::span<const std::uint8_t> bytes,
                            int depth) {
    if (!kind_of(name)) {
        faults_.push_back({name, "is not named .mcpack, .mcaddon or .mcworld"});
        return;
    }
    run(name, name, {}, depth, bytes, nullptr);
}

std::string format(const Fault& fault) {
    return fault.file + ": " + fault.message;
}

}  // namespace packcheck
