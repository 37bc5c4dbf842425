#include "contentrules/packcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

#include "contentrules/game_release.h"
#include "contentrules/nbt.h"

namespace packcheck {
namespace {

// No real pack comes near this; it keeps a hostile archive from exhausting memory.
constexpr zip_uint64_t kMaxEntrySize = 256u << 20;

enum class Kind { pack, addon, world };

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::optional<Kind> kind_of(const std::string& name) {
    std::string l = lower(name);
    if (ends_with(l, ".mcpack")) {
        return Kind::pack;
    }
    if (ends_with(l, ".mcaddon")) {
        return Kind::addon;
    }
    if (ends_with(l, ".mcworld")) {
        return Kind::world;
    }
    return std::nullopt;
}

std::string dir_of(const std::string& entry) {
    auto slash = entry.rfind('/');
    return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

std::string base_of(const std::string& entry) {
    auto slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

bool unsafe_name(const std::string& entry) {
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string::npos ||
        entry.find('\0') != std::string::npos) {
        return true;
    }
    std::size_t start = 0;
    while (start <= entry.size()) {
        auto end = entry.find('/', start);
        if (end == std::string::npos) {
            end = entry.size();
        }
        if (entry.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool is_uuid(const nlohmann::json& v) {
    if (!v.is_string()) {
        return false;
    }
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

bool is_version(const nlohmann::json& v) {
    if (v.is_array()) {
        return v.size() == 3 && std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) {
                   return e.is_number_unsigned() ||
                          (e.is_number_integer() && e.get<std::int64_t>() >= 0);
               });
    }
    if (v.is_string()) {
        // "1.2.3", optionally with a pre-release or build suffix
        const auto& s = v.get_ref<const std::string&>();
        int dots = 0;
        bool digit = false;
        for (char c : s) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digit = true;
            } else if (c == '.' && digit && dots < 2) {
                ++dots;
                digit = false;
            } else if ((c == '-' || c == '+') && digit && dots == 2) {
                return true;
            } else {
                return false;
            }
        }
        return dots == 2 && digit;
    }
    return false;
}

const std::set<std::string, std::less<>> kModuleTypes = {
    "resources", "data",   "client_data", "interface",     "world_template",
    "skin_pack", "script", "javascript",  "persona_piece",
};

struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;             // kept only for the entries the checks read
    std::string source;                          // the source file, when checked from a folder
    std::optional<std::pair<int, int>> picture;  // width and height, where known
};

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The size a picture recipe draws, as picgen reads it.
std::optional<std::pair<int, int>> recipe_size(const nlohmann::json& r) {
    if (!r.is_object()) {
        return std::nullopt;
    }
    if (r.value("kind", "") == "skin") {
        return std::pair{64, 64};
    }
    if (auto s = r.find("size"); s != r.end() && s->is_number_integer()) {
        return std::pair{s->get<int>(), s->get<int>()};
    }
    auto w = r.find("width");
    auto h = r.find("height");
    if (w != r.end() && h != r.end() && w->is_number_integer() && h->is_number_integer()) {
        return std::pair{w->get<int>(), h->get<int>()};
    }
    return std::nullopt;
}

std::string version_text(const std::array<int, 3>& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

std::string version_array(const std::array<int, 3>& v) {
    return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) +
           "]";
}

// "1.2.3" with an optional "-suffix" or "+suffix" into its three numbers.
std::optional<std::array<int, 3>> parse_semver(const std::string& s) {
    std::array<int, 3> out{};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t start = at;
        long long n = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) != 0 &&
               at - start < 9) {
            n = n * 10 + (s[at] - '0');
            ++at;
        }
        if (at == start) {
            return std::nullopt;
        }
        out[static_cast<std::size_t>(i)] = static_cast<int>(n);
        if (i < 2) {
            if (at >= s.size() || s[at] != '.') {
                return std::nullopt;
            }
            ++at;
        }
    }
    if (at != s.size() && s[at] != '-' && s[at] != '+') {
        return std::nullopt;
    }
    return out;
}

std::optional<std::array<int, 3>> parse_version_array(const nlohmann::json& v) {
    if (!v.is_array() || v.size() != 3) {
        return std::nullopt;
    }
    std::array<int, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 0 ||
            v[i].get<std::int64_t>() > 999999) {
            return std::nullopt;
        }
        out[i] = v[i].get<int>();
    }
    return out;
}

}  // namespace

std::optional<std::pair<int, int>> png_size(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        std::string_view(reinterpret_cast<const char*>(b.data() + 12), 4) != "IHDR") {
        return std::nullopt;
    }
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                 std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]}) &
                                0x7FFFFFFFu);
    };
    return std::pair{be32(16), be32(20)};
}

// The checks of one archive or source folder; faults and UUIDs go to the
// owning Checker.
class ArchiveCheck {
public:
    ArchiveCheck(Checker& checker, std::string file, Kind kind, int depth)
        : checker_(checker), file_(std::move(file)), kind_(kind), depth_(depth) {}

    void run(std::span<const std::uint8_t> bytes) {
        if (read_entries(bytes)) {
            check();
        }
    }

    void run_folder(const std::filesystem::path& folder) {
        if (read_folder(folder)) {
            check();
        }
    }

private:
    void check() {
        if (entries_.empty()) {
            fault(folder_ ? "the folder holds no files" : "the archive holds no files");
            return;
        }
        std::set<std::string> roots = pack_roots();
        for (const auto& root : roots) {
            const Entry* manifest = find(root + "manifest.json");
            if (manifest == nullptr) {
                fault(root.empty() ? (folder_ ? std::string("no manifest.json at the folder root")
                                              : std::string("no manifest.json at the archive root"))
                                   : "pack folder " + root + " has no manifest.json at its root");
                continue;
            }
            check_manifest(root, *manifest);
        }
        for (const auto& e : entries_) {
            if (base_of(e.name) == "manifest.json" && !roots.contains(dir_of(e.name))) {
                fault_in(e, std::string("is not at a pack's root (a pack's manifest.json belongs "
                                        "directly in ") +
                                (kind_ == Kind::pack
                                     ? (folder_ ? "the pack's source folder" : "the archive root")
                                     : "its pack folder") +
                                ")");
            }
            if (ends_with(e.name, ".json") && base_of(e.name) != "manifest.json") {
                parse_json(e);
            }
            if (ends_with(lower(e.name), ".mcstructure")) {
                try {
                    nbt::decode(e.bytes);
                } catch (const nbt::Error& error) {
                    fault_in(e, std::string("is not a valid structure: ") + error.what());
                }
            }
        }
        if (kind_ == Kind::world) {
            check_world();
        }
        if (kind_ == Kind::addon) {
            check_nested_archives();
            if (roots.empty() && nested_ == 0) {
                fault("the add-on holds no pack folder");
            }
        }
    }

    void fault(std::string message) { checker_.fault(file_, std::move(message)); }

    // A fault of one entry: in a folder, the source file's; in an archive,
    // the archive's, naming the entry.
    void fault_in(const Entry& e, const std::string& message) {
        if (!e.source.empty()) {
            checker_.fault(e.source, message);
        } else {
            checker_.fault(file_, e.name + ": " + message);
        }
    }

    bool keep(const std::string& name) const {
        std::string l = lower(name);
        return ends_with(l, ".json") || l == "level.dat" || ends_with(l, ".mcstructure") ||
               base_of(l) == "pack_icon.png" ||
               (kind_ == Kind::addon && (ends_with(l, ".mcpack") || ends_with(l, ".mcworld")));
    }

    bool read_entries(std::span<const std::uint8_t> bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source == nullptr) {
            fault(std::string("cannot open: ") + zip_error_strerror(&error));
            zip_error_fini(&error);
            return false;
        }
        // No ZIP_CHECKCONS: it refuses the data-descriptor local headers that
        // common zip writers (CMake's included) produce and that every reader
        // accepts. Reading each entry to its end still checks every CRC.
        std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!archive) {
            zip_source_free(source);
            fault(std::string("not a valid zip archive: ") + zip_error_strerror(&error));
            zip_error_fini(&error);
            return false;
        }
        zip_error_fini(&error);

        std::set<std::string> seen;
        zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            auto index = static_cast<zip_uint64_t>(i);
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive.get(), index, 0, &st) != 0 ||
                (st.valid & ZIP_STAT_NAME) == 0) {
                fault("entry " + std::to_string(i) +
                      " cannot be read: " + zip_strerror(archive.get()));
                continue;
            }
            std::string name = st.name;
            if (unsafe_name(name)) {
                fault("entry \"" + name + "\" has an unsafe name");
                continue;
            }
            if (!seen.insert(name).second) {
                fault("entry " + name + " appears twice");
                continue;
            }
            if (ends_with(name, "/")) {
                continue;
            }
            if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > kMaxEntrySize) {
                fault("entry " + name + " is too large (" + std::to_string(st.size) + " bytes)");
                continue;
            }
            Entry entry{name, {}, {}, {}};
            if (!read_entry(archive.get(), index, entry, keep(name))) {
                continue;
            }
            if (base_of(lower(name)) == "pack_icon.png") {
                entry.picture = png_size(entry.bytes);
            }
            entries_.push_back(std::move(entry));
        }
        return true;
    }

    // Reads an entry to its end, so that a CRC or inflate error shows.
    bool read_entry(zip_t* archive, zip_uint64_t index, Entry& entry, bool keep_bytes) {
        std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(archive, index, 0));
        if (!f) {
            fault("entry " + entry.name + " cannot be opened: " + zip_strerror(archive));
            return false;
        }
        std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
        zip_uint64_t total = 0;
        for (;;) {
            zip_int64_t n = zip_fread(f.get(), buffer.data(), buffer.size());
            if (n < 0) {
                fault("entry " + entry.name + " is damaged: " + zip_file_strerror(f.get()));
                return false;
            }
            if (n == 0) {
                break;
            }
            total += static_cast<zip_uint64_t>(n);
            if (total > kMaxEntrySize) {
                fault("entry " + entry.name + " is too large");
                return false;
            }
            if (keep_bytes) {
                entry.bytes.insert(entry.bytes.end(), buffer.begin(), buffer.begin() + n);
            }
        }
        return true;
    }

    // The entries the build would zip from a source folder, each naming its
    // source file: NAME.gen.json stands for the NAME it makes.
    bool read_folder(const std::filesystem::path& folder) {
        folder_ = true;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            fault("is missing: the build zips this folder into " + base_of(archive_name_));
            return false;
        }
        std::vector<std::filesystem::path> files;
        for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file(ec)) {
                files.push_back(it->path());
            }
        }
        if (ec) {
            fault("cannot be read: " + ec.message());
            return false;
        }
        std::sort(files.begin(), files.end());
        std::set<std::string> seen;
        for (const auto& path : files) {
            const std::string rel = path.lexically_relative(folder).generic_string();
            const std::string source = path.string();
            Entry entry{rel, {}, source, {}};
            if (ends_with(rel, ".gen.json")) {
                entry.name = rel.substr(0, rel.size() - std::string_view(".gen.json").size());
                if (!generate(path, entry)) {
                    continue;
                }
            } else if (!read_file(path, entry)) {
                continue;
            }
            if (!seen.insert(entry.name).second) {
                checker_.fault(source, "makes " + entry.name + ", which another file makes too");
                continue;
            }
            entries_.push_back(std::move(entry));
        }
        return true;
    }

    bool read_file(const std::filesystem::path& path, Entry& entry) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size > kMaxEntrySize) {
            checker_.fault(entry.source, ec ? "cannot be read: " + ec.message() : "is too large");
            return false;
        }
        if (!keep(entry.name)) {
            return true;
        }
        std::ifstream in(path, std::ios::binary);
        entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            checker_.fault(entry.source, "cannot be read");
            return false;
        }
        if (base_of(lower(entry.name)) == "pack_icon.png") {
            entry.picture = png_size(entry.bytes);
            if (!entry.picture) {
                checker_.fault(entry.source, "is not a PNG picture");
            }
        }
        return true;
    }

    // Makes in memory what the build's generators would write for a recipe.
    bool generate(const std::filesystem::path& path, Entry& entry) {
        nlohmann::json recipe;
        try {
            std::ifstream in(path, std::ios::binary);
            recipe = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            checker_.fault(entry.source, std::string("is not valid JSON: ") + e.what());
            return false;
        }
        const std::string l = lower(entry.name);
        if (ends_with(l, ".dat") || ends_with(l, ".mcstructure")) {
            try {
                if (!recipe.is_object() || !recipe.contains("root")) {
                    throw nbt::Error("needs a \"root\" compound");
                }
                entry.bytes =
                    recipe.contains("storage_version")
                        ? nbt::encode_level_dat(recipe.at("storage_version").get<std::int32_t>(),
                                                recipe.at("root"))
                        : nbt::encode(recipe.at("root"));
            } catch (const std::exception& e) {
                checker_.fault(entry.source, std::string("cannot be written: ") + e.what());
                return false;
            }
            return true;
        }
        if (ends_with(l, ".png") || ends_with(l, ".jpeg") || ends_with(l, ".jpg")) {
            entry.picture = recipe_size(recipe);
            if (!entry.picture) {
                checker_.fault(entry.source,
                               "names no picture size (\"size\", or \"width\" and \"height\")");
            }
            return true;
        }
        checker_.fault(entry.source, "no generator makes \"" + base_of(entry.name) + "\"");
        return false;
    }

    const Entry* find(const std::string& name) const {
        for (const auto& e : entries_) {
            if (e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }

    bool has_folder(const std::string& prefix) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.name.starts_with(prefix); });
    }

    // Folders that must each hold one pack with its manifest.json at their root.
    std::set<std::string> pack_roots() {
        std::set<std::string> roots;
        for (const auto& e : entries_) {
            switch (kind_) {
                case Kind::pack: roots.insert(""); break;
                case Kind::addon: {
                    auto slash = e.name.find('/');
                    if (slash != std::string::npos) {
                        roots.insert(e.name.substr(0, slash + 1));
                    }
                    break;
                }
                case Kind::world:
                    for (std::string_view top : {"behavior_packs/", "resource_packs/"}) {
                        if (e.name.starts_with(top)) {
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

    std::optional<nlohmann::json> parse_json(const Entry& e) {
        // The library takes a NUL for the end of the text; nothing may follow the document.
        if (const auto nul = std::find(e.bytes.begin(), e.bytes.end(), 0); nul != e.bytes.end()) {
            fault_in(e, "is not valid JSON: byte " + std::to_string(nul - e.bytes.begin()) +
                            " is a NUL");
            return std::nullopt;
        }
        try {
            return nlohmann::json::parse(e.bytes.begin(), e.bytes.end(), nullptr, true, true);
        } catch (const nlohmann::json::exception& error) {
            // Not only parse_error: a number beyond a double ("1e400") is an out_of_range.
            fault_in(e, std::string("is not valid JSON: ") + error.what());
            return std::nullopt;
        }
    }

    void declare(const nlohmann::json& uuid, const Entry& e, const std::string& where) {
        std::string key = lower(uuid.get_ref<const std::string&>());
        const std::string place =
            (e.source.empty() ? file_ + ": " + e.name : e.source) + " " + where;
        auto [it, fresh] = checker_.declared_.emplace(key, place);
        if (!fresh) {
            fault_in(e, where + ": UUID " + key +
                            " is declared twice (every pack and module needs a UUID of its own, a "
                            "behaviour pack and its resource pack too); it was first declared by " +
                            it->second);
        }
    }

    // min_engine_version: the engine version [1, minor, patch] (in version 3
    // "1.minor.patch"), no later than the newest release.
    void check_engine(const Entry& e, const nlohmann::json& v, bool v3) {
        const std::string at = "/header/min_engine_version";
        const auto parsed = v3 ? (v.is_string() ? parse_semver(v.get<std::string>()) : std::nullopt)
                               : parse_version_array(v);
        if (!parsed) {
            fault_in(e, at + " is not " +
                            (v3 ? std::string("a version such as \"1.21.0\" (format_version 3)")
                                : std::string("a version such as [1, 21, 0]")));
            return;
        }
        const auto& n = *parsed;
        if (n[0] != 1) {
            std::string hint;
            if (n[0] >= 20) {
                const std::array<int, 3> engine{1, n[0], n[1]};
                hint = ": " + (v3 ? '"' + version_text(n) + '"' : version_array(n)) +
                       " looks like the game's displayed version " + std::to_string(n[0]) + "." +
                       std::to_string(n[1]) + "; the manifest takes the engine version " +
                       (v3 ? '"' + version_text(engine) + '"' : version_array(engine));
            }
            fault_in(e, at + " must begin with 1, the engine's major version" + hint);
            return;
        }
        if (n > kNewestEngine) {
            fault_in(e, at + " asks for engine " + version_text(n) +
                            ", later than the newest release's " + version_text(kNewestEngine) +
                            " (pinned " + kNewestEnginePinned + "): the game refuses the pack");
            return;
        }
        auto& top = checker_.engines_[checker_.top_];
        top = std::max(top, n);
    }

    bool is_version_for(const nlohmann::json& v, bool v3) const {
        return v3 ? v.is_string() && parse_semver(v.get<std::string>()).has_value() : is_version(v);
    }

    void check_manifest(const std::string& root, const Entry& e) {
        auto parsed = parse_json(e);
        if (!parsed) {
            return;
        }
        const nlohmann::json& m = *parsed;
        if (!m.is_object()) {
            fault_in(e, "the manifest is not a JSON object");
            return;
        }
        std::size_t before = checker_.faults_.size();
        auto missing = [&](const std::string& field, const char* what) {
            fault_in(e, field + " is missing or not " + what);
        };

        bool v3 = false;
        if (!m.contains("format_version") || !m["format_version"].is_number_integer()) {
            missing("/format_version", "a number");
        } else if (auto fv = m["format_version"].get<std::int64_t>(); fv < 1 || fv > 3) {
            fault_in(e, "/format_version " + std::to_string(fv) +
                            " is not 1 or 2 (or 3, the newer form with versions as text)");
        } else {
            v3 = fv == 3;
        }
        const char* version_form =
            v3 ? "a version such as \"1.0.0\" (format_version 3)" : "a version such as [1, 0, 0]";

        std::string pack_name = root.empty() ? "the pack" : "pack " + root;
        const nlohmann::json* header_uuid = nullptr;
        if (!m.contains("header") || !m["header"].is_object()) {
            missing("/header", "an object");
        } else {
            const auto& h = m["header"];
            if (!h.contains("name") || !h["name"].is_string() ||
                h["name"].get_ref<const std::string&>().empty()) {
                missing("/header/name", "a non-empty string");
            } else {
                pack_name = "pack \"" + h["name"].get<std::string>() + "\"";
            }
            if (!h.contains("description") || !h["description"].is_string()) {
                missing("/header/description", "a string");
            } else if (h["description"].get_ref<const std::string&>().empty()) {
                fault_in(e, "/header/description is empty: the game shows it under the name");
            }
            if (!h.contains("uuid") || !is_uuid(h["uuid"])) {
                missing("/header/uuid", "a UUID");
            } else {
                header_uuid = &h["uuid"];
            }
            if (!h.contains("version") || !is_version_for(h["version"], v3)) {
                missing("/header/version", version_form);
            }
            if (!h.contains("min_engine_version")) {
                missing("/header/min_engine_version", version_form);
            } else {
                check_engine(e, h["min_engine_version"], v3);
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

        std::vector<std::pair<const nlohmann::json*, std::string>> uuids;
        if (header_uuid != nullptr) {
            uuids.emplace_back(header_uuid, "/header/uuid");
        }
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
                    fault_in(e, field + "/type \"" + mod["type"].get<std::string>() +
                                    "\" is not a module type");
                }
                if (!mod.contains("uuid") || !is_uuid(mod["uuid"])) {
                    missing(field + "/uuid", "a UUID");
                } else {
                    uuids.emplace_back(&mod["uuid"], field + "/uuid");
                }
                if (!mod.contains("version") || !is_version_for(mod["version"], v3)) {
                    missing(field + "/version", version_form);
                }
            }
        }

        if (m.contains("dependencies")) {
            check_dependencies(e, m["dependencies"], header_uuid, v3);
        }
        if (m.contains("subpacks")) {
            check_subpacks(root, e, m["subpacks"], v3);
        }
        check_icon(root, e);

        for (const auto& [uuid, where] : uuids) {
            declare(*uuid, e, where);
        }
        if (header_uuid != nullptr) {
            packs_in_world_[root] = lower(header_uuid->get<std::string>());
            checker_.top_packs_.insert(lower(header_uuid->get<std::string>()));
        }
        if (checker_.faults_.size() == before) {
            ++checker_.packs_;
        }
    }

    void check_dependencies(const Entry& e, const nlohmann::json& deps,
                            const nlohmann::json* header_uuid, bool v3) {
        if (!deps.is_array()) {
            fault_in(e, "/dependencies is not an array");
            return;
        }
        for (std::size_t i = 0; i < deps.size(); ++i) {
            const auto& d = deps[i];
            std::string field = "/dependencies/" + std::to_string(i);
            if (!d.is_object()) {
                fault_in(e, field + " is not an object");
                continue;
            }
            bool by_module = false;
            if (d.contains("uuid")) {
                if (!is_uuid(d["uuid"])) {
                    fault_in(e, field + "/uuid is not a UUID");
                } else if (header_uuid != nullptr && lower(d["uuid"].get<std::string>()) ==
                                                         lower(header_uuid->get<std::string>())) {
                    fault_in(e, field + " names the pack itself");
                } else {
                    Fault missing_pack{
                        e.source.empty() ? file_ : e.source,
                        (e.source.empty() ? e.name + ": " : std::string()) + field + "/uuid " +
                            lower(d["uuid"].get<std::string>()) +
                            " is no pack of this add-on: the game imports none of it without "
                            "the pack it depends on"};
                    checker_.top_dependencies_.emplace_back(lower(d["uuid"].get<std::string>()),
                                                            std::move(missing_pack));
                }
            } else if (!d.contains("module_name") || !d["module_name"].is_string()) {
                fault_in(e, field + " has neither a uuid nor a module_name");
            } else {
                by_module = true;
            }
            // A script module's version may be a name such as "beta".
            const bool ok = d.contains("version") &&
                            (by_module ? (d["version"].is_string() &&
                                          !d["version"].get_ref<const std::string&>().empty()) ||
                                             is_version(d["version"])
                                       : is_version_for(d["version"], v3));
            if (!ok) {
                fault_in(e, field + "/version is missing or not a version");
            }
        }
    }

    void check_subpacks(const std::string& root, const Entry& e, const nlohmann::json& subs,
                        bool v3) {
        if (!subs.is_array()) {
            fault_in(e, "/subpacks is not an array");
            return;
        }
        for (std::size_t i = 0; i < subs.size(); ++i) {
            const auto& s = subs[i];
            const std::string field = "/subpacks/" + std::to_string(i);
            if (!s.is_object()) {
                fault_in(e, field + " is not an object");
                continue;
            }
            const auto folder = s.find("folder_name");
            if (folder == s.end() || !folder->is_string() ||
                folder->get_ref<const std::string&>().empty()) {
                fault_in(e, field + "/folder_name is missing or not a non-empty string");
            } else if (unsafe_name(folder->get<std::string>()) ||
                       !has_folder(root + "subpacks/" + folder->get<std::string>() + "/")) {
                fault_in(e, field + "/folder_name \"" + folder->get<std::string>() +
                                "\" names no folder " + root + "subpacks/" +
                                folder->get<std::string>() + "/");
            }
            if (!s.contains("name") || !s["name"].is_string() ||
                s["name"].get_ref<const std::string&>().empty()) {
                fault_in(e, field + "/name is missing or not a non-empty string");
            }
            const char* tier = v3 ? "memory_performance_tier" : "memory_tier";
            if (v3 ? !s.contains(tier)
                   : !s.contains(tier) || !s[tier].is_number_integer() ||
                         s[tier].get<std::int64_t>() < 0) {
                fault_in(e, field + "/" + tier + " is missing or not " +
                                (v3 ? "given" : "a whole number of 0 or more"));
            }
        }
    }

    void check_icon(const std::string& root, const Entry& manifest) {
        const Entry* icon = find(root + "pack_icon.png");
        if (icon == nullptr) {
            fault_in(manifest,
                     "no pack_icon.png beside it: the game shows the pack with a blank "
                     "picture");
            return;
        }
        if (!icon->picture) {
            if (icon->source.empty()) {
                fault_in(*icon, "is not a PNG picture");
            }
            return;
        }
        const auto [w, h] = *icon->picture;
        if (w != h || w <= 0) {
            fault_in(*icon, "is " + std::to_string(w) + " x " + std::to_string(h) +
                                ": a pack icon is square (the game squeezes it)");
        }
    }

    void check_world() {
        const Entry* level = find("level.dat");
        if (level == nullptr) {
            fault(folder_ ? "no level.dat (or level.dat.gen.json) at the folder root"
                          : "no level.dat at the archive root");
        } else {
            try {
                nbt::decode_level_dat(level->bytes);
            } catch (const nbt::Error& e) {
                fault_in(*level, std::string("is damaged: ") + e.what());
            }
        }
        struct List {
            const char* file;
            const char* folder;
        };
        for (const List& list : {List{"world_behavior_packs.json", "behavior_packs/"},
                                 List{"world_resource_packs.json", "resource_packs/"}}) {
            const Entry* e = find(list.file);
            if (e == nullptr) {
                continue;
            }
            auto parsed = parse_json(*e);
            if (!parsed) {
                continue;
            }
            if (!parsed->is_array()) {
                fault_in(*e, "is not an array");
                continue;
            }
            for (std::size_t i = 0; i < parsed->size(); ++i) {
                const auto& ref = (*parsed)[i];
                std::string at = "/" + std::to_string(i);
                if (!ref.is_object() || !ref.contains("pack_id") || !is_uuid(ref["pack_id"])) {
                    fault_in(*e, at + "/pack_id is missing or not a UUID");
                    continue;
                }
                if (!ref.contains("version") || !is_version(ref["version"])) {
                    fault_in(*e, at + "/version is missing or not a version");
                }
                std::string id = lower(ref["pack_id"].get<std::string>());
                bool held = std::any_of(
                    packs_in_world_.begin(), packs_in_world_.end(), [&](const auto& pack) {
                        return pack.first.starts_with(list.folder) && pack.second == id;
                    });
                if (!held) {
                    fault_in(*e,
                             at + "/pack_id: pack " + id + " is not in the world's " + list.folder);
                }
            }
        }
    }

    void check_nested_archives() {
        for (const auto& e : entries_) {
            if (e.name.find('/') != std::string::npos || !kind_of(e.name)) {
                continue;
            }
            ++nested_;
            if (depth_ > 0) {
                fault("archive " + e.name + " is nested too deeply");
                continue;
            }
            checker_.check_archive(e.source.empty() ? file_ + "!" + e.name : e.source, e.bytes,
                                   depth_ + 1);
        }
    }

public:
    void set_archive_name(std::string name) { archive_name_ = std::move(name); }

private:
    Checker& checker_;
    std::string file_;
    Kind kind_;
    int depth_;
    bool folder_ = false;
    std::string archive_name_;
    std::vector<Entry> entries_;
    std::map<std::string, std::string> packs_in_world_;  // pack root -> header uuid
    int nested_ = 0;
};

void Checker::fault(const std::string& file, std::string message) {
    faults_.push_back({file, std::move(message)});
}

void Checker::begin_top(const std::string& name) {
    top_ = name;
    top_packs_.clear();
    top_dependencies_.clear();
}

// A dependency is met only by a pack the same file brings: the game imports
// the file's packs together and finds no other.
void Checker::end_top() {
    for (auto& [uuid, f] : top_dependencies_) {
        if (!top_packs_.contains(uuid)) {
            faults_.push_back(std::move(f));
        }
    }
    top_dependencies_.clear();
    top_packs_.clear();
}

void Checker::check_file(const std::filesystem::path& path) {
    // O_NONBLOCK and a regular file only: a FIFO or a device named as an
    // archive would hang the checker or never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        fault(path.string(), "cannot be read");
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fault(path.string(), "is not a regular file");
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != bytes.size()) {
        fault(path.string(), "cannot be read");
        return;
    }
    check_bytes(path.string(), bytes);
}

void Checker::check_bytes(const std::string& name, std::span<const std::uint8_t> bytes) {
    begin_top(name);
    check_archive(name, bytes, 0);
    end_top();
}

void Checker::check_folder(const std::filesystem::path& folder, const std::string& name) {
    auto kind = kind_of(name);
    if (!kind) {
        fault(folder.string(),
              "is zipped as \"" + name + "\", which is not named .mcpack, .mcaddon or .mcworld");
        return;
    }
    begin_top(name);
    ArchiveCheck check(*this, folder.string(), *kind, 0);
    check.set_archive_name(name);
    check.run_folder(folder);
    end_top();
}

void Checker::check_archive(const std::string& name, std::span<const std::uint8_t> bytes,
                            int depth) {
    auto kind = kind_of(name);
    if (!kind) {
        fault(name, "is not named .mcpack, .mcaddon or .mcworld");
        return;
    }
    ArchiveCheck(*this, name, *kind, depth).run(bytes);
}

std::string format(const Fault& fault) {
    return fault.file + ": " + fault.message;
}

}  // namespace packcheck
