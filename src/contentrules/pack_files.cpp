/*
 * Loads a pack, add-on or world, from a zip archive or from the folder the build zips, into one
 * list of entries and reports what is wrong with it. read_archive and read_folder fill entries_,
 * note names that could not be read in unreadable_ and send faults to findings_; an entry that
 * fails is left out while the others are still read. Afterwards find, has_folder, shape and json
 * answer questions about the loaded entries. json caches by entry address, so entries must stay in
 * place once it has been called.
 */
#include "contentrules/pack_files.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "contentrules/file_names.h"
#include "contentrules/nbt.h"
#include "contentrules/pack_limits.h"
#include "contentrules/pack_pictures.h"
#include "contentrules/picture_limits.h"

namespace packcheck {
namespace {

// No real pack comes near this; it keeps a hostile archive from exhausting memory.
constexpr zip_uint64_t kMaxEntrySize = 256u << 20;
// A picture's bytes are kept whole up to this (a skin is a few kilobytes);
// of a larger one, only the header that gives its size.
constexpr std::size_t kMaxKeptPicture = 1u << 20;
// A large picture's first bytes are kept for its header (a JPEG's comes
// after its metadata).
constexpr std::size_t kPictureHeader = contentrules::kHeaderBytes;

// zip_discard closes without writing anything back and also frees the source that the archive took
// over.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool is_picture(const std::string& l) {
    return ends_with(l, ".png");
}

// The size a picture recipe draws, as picgen reads it.
std::optional<std::pair<int, int>> recipe_size(const nlohmann::json& r) {
    if (!r.is_object()) {
        return std::nullopt;
    }
    // A skin is 64 by 64 whatever else the recipe says. Otherwise an integer "size" means a square
    // and wins over "width" and "height": {"size": 16, "width": 32, "height": 32} gives 16 by 16.
    if (text_at(r, "kind") == "skin") {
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

}  // namespace

// Goes by the ending alone and ignores case, so "Castle.MCWORLD" is a world. shape() is the one
// that judges by content.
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

const char* extension_of(Kind kind) {
    switch (kind) {
        case Kind::pack: return ".mcpack";
        case Kind::addon: return ".mcaddon";
        case Kind::world: return ".mcworld";
    }
    return "";
}

const char* noun_of(Kind kind) {
    switch (kind) {
        case Kind::pack: return "a pack";
        case Kind::addon: return "an add-on";
        case Kind::world: return "a world";
    }
    return "";
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The size test comes first because the subtraction would wrap for a suffix longer than s. Case
// counts, so callers lower the name where it should not.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Keeps the slash, so dir_of and base_of together give the entry back: "texts/en_US.lang" splits
// into "texts/" and "en_US.lang".
std::string dir_of(const std::string& entry) {
    auto slash = entry.rfind('/');
    return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

std::string base_of(const std::string& entry) {
    auto slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// True for a name that could lead outside the folder it is unpacked into or read differently on
// another system: an absolute path, a backslash, a NUL or a ".." segment. An empty name counts
// too.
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
        // Whole segments are compared, so "maps/../x" is refused while "a..b" passes.
        if (entry.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Checks the 8-4-4-4-12 form with hex digits in either case; the digits that encode version and
// variant are not looked at.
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

// Checks the form but no upper range, so it accepts more than the parsers do: "1234567890.0.0"
// passes here, yet parse_semver gives nothing for it. A caller still has to test the parsed
// result.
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
        // dots counts the separators passed, and digit says whether the current number has begun.
        // "1..2" fails at its second dot, "1.2" fails at the end with one dot, and "1.2.3-beta" is
        // accepted at the dash without reading further.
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

// Gives the three numbers and drops a suffix: "1.20.0-beta" becomes {1, 20, 0}.
std::optional<std::array<int, 3>> parse_semver(const std::string& s) {
    std::array<int, 3> out{};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t start = at;
        long long n = 0;
        // Nine digits at most, so the largest number, 999999999, still fits an int. A tenth digit
        // stays unread and fails the separator or end test below.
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

// The limit is tested on the 64-bit value before it is narrowed to int. An unsigned value too
// large for std::int64_t turns negative and fails the first test.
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

std::optional<std::array<int, 3>> parse_version(const nlohmann::json& v) {
    if (v.is_string()) {
        return parse_semver(v.get<std::string>());
    }
    return parse_version_array(v);
}

std::string version_text(const std::array<int, 3>& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

// A missing key, a value of another type and an o that is no object all give the same result as an
// empty string, so callers cannot tell them apart.
std::string text_at(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) {
        return {};
    }
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An entry with a source came from a folder, and the fault names that source file. An archive
// entry has none, so file_ is named and the entry's name goes into the message, as in
// "manifest.json: ...".
Fault Findings::at(const Entry& e, const std::string& message) const {
    if (!e.source.empty()) {
        return {e.source, message};
    }
    return {file_, e.name + ": " + message};
}

std::string Findings::where(const Entry& e) const {
    return e.source.empty() ? file_ + ": " + e.name : e.source;
}

// The match is exact, case included. The pointer leads into entries_ and holds as long as that
// list is not changed; null means no such entry.
const Entry* PackFiles::find(const std::string& name) const {
    for (const auto& e : entries_) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

// Compares characters, not path segments: "texts" would match "texts_old/a" as well, so pass the
// prefix with its slash.
bool PackFiles::has_folder(const std::string& prefix) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name.starts_with(prefix); });
}

// Order matters: level.dat is tried first, so a world that also has a manifest.json at its top is
// still a world.
std::optional<Kind> PackFiles::shape() const {
    if (find("level.dat") != nullptr) {
        return Kind::world;
    }
    if (find("manifest.json") != nullptr) {
        return Kind::pack;
    }
    // Two pack folders or an archive inside: an add-on. One pack folder
    // alone is more likely a pack zipped with its folder, which the
    // manifest's own fault names.
    std::set<std::string> folders;
    for (const auto& e : entries_) {
        const auto slash = e.name.find('/');
        if (slash == std::string::npos && kind_of(e.name)) {
            return Kind::addon;
        }
        // The part after the first slash must be exactly the file name, so "a/manifest.json"
        // counts and "a/b/manifest.json" does not.
        if (slash != std::string::npos && e.name.substr(slash + 1) == "manifest.json") {
            folders.insert(e.name.substr(0, slash));
        }
    }
    return folders.size() >= 2 ? std::optional(Kind::addon) : std::nullopt;
}

// Decides whether an entry's content stays in memory; other files are still listed, with empty
// bytes. level.dat counts at the top level, the endings in any folder.
bool PackFiles::keep(const std::string& name) const {
    std::string l = lower(name);
    return ends_with(l, ".json") || l == "level.dat" || ends_with(l, ".mcstructure") ||
           ends_with(l, ".lang") || ends_with(l, ".js") || contentrules::IsPackPicture(l) ||
           (kind_ == Kind::addon && (ends_with(l, ".mcpack") || ends_with(l, ".mcworld")));
}

// Returns false when the archive as a whole cannot be used: it does not open or breaks a limit.
// Faults in single entries are reported and the loop goes on, so true does not mean that no fault
// was found. The archive reads straight from bytes, which must stay alive until the return.
bool PackFiles::read_archive(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        findings_.fault(std::string("cannot open: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    // No ZIP_CHECKCONS: it refuses the data-descriptor local headers that
    // common zip writers (CMake's included) produce and that every reader
    // accepts. Reading each entry to its end still checks every CRC.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open does not take over the source, so it is freed here; after a successful one
        // the archive owns it.
        zip_source_free(source);
        findings_.fault(std::string("not a valid zip archive: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);

    std::set<std::string> seen;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (!within_limits(archive.get())) {
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), index, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
            findings_.fault("entry " + std::to_string(i) +
                            " cannot be read: " + zip_strerror(archive.get()));
            continue;
        }
        std::string name = st.name;
        if (unsafe_name(name)) {
            findings_.fault("entry \"" + name + "\" has an unsafe name");
            continue;
        }
        if (!seen.insert(name).second) {
            findings_.fault("entry " + name + " appears twice");
            continue;
        }
        // Tested before folder entries are skipped, so that a folder's name is checked as well.
        if (auto bad = entry_fault(archive.get(), index, name)) {
            findings_.fault("entry " + contentrules::ShownName(name) + ": " + *bad);
            continue;
        }
        if (ends_with(name, "/")) {
            continue;
        }
        // The stated size may be absent or untrue, so this test just saves work; read_entry counts
        // the bytes it really gets.
        if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > kMaxEntrySize) {
            findings_.fault("entry " + name + " is too large (" + std::to_string(st.size) +
                            " bytes)");
            continue;
        }
        Entry entry{name, {}, {}, {}, false};
        if (!read_entry(archive.get(), index, entry, keep(name))) {
            unreadable_.insert(name);
            continue;
        }
        if (is_picture(lower(name))) {
            entry.picture = png_size(entry.bytes);
        }
        if (!picture_sound(entry, (st.valid & ZIP_STAT_SIZE) != 0 && st.size <= kMaxKeptPicture)) {
            continue;
        }
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> names;
    for (const auto& e : entries_) {
        names.push_back(e.name);
    }
    for (const auto& [first, second] : contentrules::CaseCollisions(names)) {
        findings_.fault("entries " + contentrules::ShownName(first) + " and " +
                        contentrules::ShownName(second) +
                        " differ only in case: on Windows one overwrites the other");
    }
    return true;
}

// Adds up the sizes the archive states, without inflating anything. A value equal to its limit
// passes. An entry without a stated size adds nothing here and is bounded in read_entry.
bool PackFiles::within_limits(void* handle) {
    auto* archive = static_cast<zip_t*>(handle);
    const auto limits = contentrules::kPackLimits;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > static_cast<zip_int64_t>(limits.files_per_pack)) {
        findings_.fault("holds " + std::to_string(count) + " entries: a pack holds at most " +
                        std::to_string(limits.files_per_pack) + " files");
        return false;
    }
    std::uintmax_t bytes = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) != 0) {
            bytes += st.size;
        }
    }
    if (bytes > limits.bytes_per_pack) {
        findings_.fault("inflates to " + std::to_string(bytes) + " bytes: a pack holds at most " +
                        std::to_string(limits.bytes_per_pack));
        return false;
    }
    return true;
}

// Why an archive entry cannot be carried: a name some target cannot store,
// or a link (unpacked, it would point anywhere on the player's phone).
std::optional<std::string> PackFiles::entry_fault(void* handle, std::uint64_t index,
                                                  const std::string& name) {
    // A folder entry ends in a slash, so "texts/" is checked as "texts".
    std::string path = name;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (auto bad = contentrules::PathFault(path)) {
        return bad;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(static_cast<zip_t*>(handle), index, 0, &system,
                                         &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // For entries made on Unix the file mode sits in the upper 16 bits, and the mask leaves
        // its type. Attributes 0xA1FF0000 give mode 0120777 and type 0120000, a link. Type 0 means
        // that none was recorded and passes, as do regular files and folders.
        const zip_uint32_t type = (attributes >> 16) & 0170000U;
        if (type == 0120000U) {
            return std::string("is a symbolic link, not a file");
        }
        if (type != 0 && type != 0100000U && type != 0040000U) {
            return std::string("is a special file, not a file");
        }
    }
    return std::nullopt;
}

// A fault is reported, yet both paths return true, so the entry stays listed. A picture recipe is
// let through because it has no bytes to check.
bool PackFiles::picture_sound(const Entry& entry, bool whole) {
    const std::string l = lower(entry.name);
    if (entry.recipe || !contentrules::IsPackPicture(l)) {
        return true;
    }
    // The entry stays: what names it says nothing more.
    if (auto bad = contentrules::PackPictureFault(l, entry.bytes, whole)) {
        findings_.fault(entry, *bad);
    }
    return true;
}

// Reads an entry to its end, so that a CRC or inflate error shows.
bool PackFiles::read_entry(void* handle, std::uint64_t index, Entry& entry, bool keep_bytes) {
    auto* archive = static_cast<zip_t*>(handle);
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(archive, index, 0));
    if (!f) {
        findings_.fault("entry " + entry.name + " cannot be opened: " + zip_strerror(archive));
        return false;
    }
    const bool picture = is_picture(lower(entry.name));
    std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
    zip_uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(f.get(), buffer.data(), buffer.size());
        if (n < 0) {
            findings_.fault("entry " + entry.name + " is damaged: " + zip_file_strerror(f.get()));
            return false;
        }
        if (n == 0) {
            break;
        }
        // Counts what was inflated, kept or not, because the stated size may be missing or wrong.
        total += static_cast<zip_uint64_t>(n);
        if (total > kMaxEntrySize) {
            findings_.fault("entry " + entry.name + " is too large");
            return false;
        }
        if (keep_bytes) {
            entry.bytes.insert(entry.bytes.end(), buffer.begin(), buffer.begin() + n);
            // A large picture is cut to its header and later bytes are dropped, but the loop runs
            // on to the end so that the CRC is still checked.
            if (picture && entry.bytes.size() > kMaxKeptPicture) {
                entry.bytes.resize(kPictureHeader);
                keep_bytes = false;
            }
        }
    }
    return true;
}

bool PackFiles::read_folder(const std::filesystem::path& folder, const std::string& archive_name) {
    folder_ = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        findings_.fault("is missing: the build zips this folder into " + base_of(archive_name));
        return false;
    }
    std::vector<std::filesystem::path> files;
    // The error_code forms do not throw. A step that fails leaves ec set and ends the loop, and
    // the test after it gives up the partial list.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        findings_.fault("cannot be read: " + ec.message());
        return false;
    }
    // Directory order is unspecified; sorting keeps the findings in a stable order. It also
    // decides which duplicate comes first: "level.dat" sorts before "level.dat.gen.json", so the
    // recipe gets the fault.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> seen;  // entry -> the source that makes it
    for (const auto& path : files) {
        const std::string rel = path.lexically_relative(folder).generic_string();
        const std::string source = path.string();
        Entry entry{rel, {}, source, {}, false};
        if (ends_with(rel, ".gen.json")) {
            // "level.dat.gen.json" makes the entry "level.dat". The source stays the recipe's
            // path, so faults name the file to edit.
            entry.name = rel.substr(0, rel.size() - std::string_view(".gen.json").size());
            entry.recipe = true;
            if (!generate(path, entry)) {
                unreadable_.insert(entry.name);
                continue;
            }
        } else if (!read_file(path, entry)) {
            unreadable_.insert(entry.name);
            continue;
        }
        // emplace leaves an existing element alone and returns it, which gives the message the
        // earlier source. A file that failed above was not recorded, so it does not count as a
        // duplicate.
        if (auto [it, fresh] = seen.emplace(entry.name, source); !fresh) {
            findings_.fault(entry, "makes " + entry.name + ", which " + it->second +
                                       " makes too: keep one of them");
            continue;
        }
        entries_.push_back(std::move(entry));
    }
    return true;
}

bool PackFiles::read_file(const std::filesystem::path& path, Entry& entry) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxEntrySize) {
        findings_.fault(entry, ec ? "cannot be read: " + ec.message() : "is too large");
        return false;
    }
    if (!keep(entry.name)) {
        return true;
    }
    const bool picture = is_picture(lower(entry.name));
    std::ifstream in(path, std::ios::binary);
    if (picture && size > kMaxKeptPicture) {
        entry.bytes.resize(kPictureHeader);
        in.read(reinterpret_cast<char*>(entry.bytes.data()),
                static_cast<std::streamsize>(kPictureHeader));
        entry.bytes.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file that did not open has its fail bit set without eof and is caught here. A short read
    // of a picture header sets both and is accepted.
    if (!in && !in.eof()) {
        findings_.fault(entry, "cannot be read");
        return false;
    }
    if (picture) {
        entry.picture = png_size(entry.bytes);
        if (!entry.picture) {
            findings_.fault(entry, "is not a PNG picture");
        }
    }
    return picture_sound(entry, size <= kMaxKeptPicture);
}

// Makes in memory what the build's generators would write for a recipe.
bool PackFiles::generate(const std::filesystem::path& path, Entry& entry) {
    nlohmann::json recipe;
    try {
        std::ifstream in(path, std::ios::binary);
        recipe = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        findings_.fault(entry, std::string("is not valid JSON: ") + e.what());
        return false;
    }
    const std::string l = lower(entry.name);
    if (ends_with(l, ".dat") || ends_with(l, ".mcstructure")) {
        try {
            if (!recipe.is_object() || !recipe.contains("root")) {
                throw nbt::Error("needs a \"root\" compound");
            }
            // With storage_version the bytes get the level.dat header; without it they are the
            // bare NBT. A value of the wrong type throws and ends in the same catch as an nbt
            // error.
            entry.bytes =
                recipe.contains("storage_version")
                    ? nbt::encode_level_dat(recipe.at("storage_version").get<std::int32_t>(),
                                            recipe.at("root"))
                    : nbt::encode(recipe.at("root"));
        } catch (const std::exception& e) {
            findings_.fault(entry, std::string("cannot be written: ") + e.what());
            return false;
        }
        return true;
    }
    if (ends_with(l, ".png") || ends_with(l, ".jpeg") || ends_with(l, ".jpg")) {
        // Nothing is drawn: the size is recorded and the bytes stay empty. A recipe without a size
        // is reported, but its entry is kept.
        entry.picture = recipe_size(recipe);
        if (!entry.picture) {
            findings_.fault(entry, "names no picture size (\"size\", or \"width\" and \"height\")");
        }
        return true;
    }
    findings_.fault(entry, "no generator makes \"" + base_of(entry.name) + "\"");
    return false;
}

// Parses an entry once and hands out a pointer into parsed_; null means that the text is not valid
// JSON.
const nlohmann::json* PackFiles::json(const Entry& e) {
    if (auto it = parsed_.find(&e); it != parsed_.end()) {
        return it->second ? &*it->second : nullptr;
    }
    // The slot is made before parsing, so a failure leaves it empty and a later call returns null
    // without reporting the fault again.
    auto& slot = parsed_[&e];
    std::span<const std::uint8_t> text(e.bytes);
    // The game's JSON reader takes a leading byte-order mark; some tools do not.
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
        findings_.warn(
            e, std::string(base_of(e.name) == "manifest.json" ? "the manifest" : "the file") +
                   " starts with a byte-order mark, which some tools refuse: save "
                   "it as UTF-8 without one");
        text = text.subspan(3);
    }
    // The library takes a NUL for the end of the text; nothing may follow the document.
    if (const auto nul = std::find(text.begin(), text.end(), 0); nul != text.end()) {
        findings_.fault(
            e, "is not valid JSON: byte " + std::to_string(nul - text.begin()) + " is a NUL");
        return nullptr;
    }
    try {
        // Strict first, with comments refused. A parse_error leads to the second try; other
        // errors, such as a number out of range, have nothing to do with comments and are reported
        // at once.
        slot = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
        return &*slot;
    } catch (const nlohmann::json::parse_error&) {
        // Comments may be what it fails on: taken with a warning, since the
        // game documents nothing of them either way.
    } catch (const nlohmann::json::exception& error) {
        findings_.fault(e, std::string("is not valid JSON: ") + error.what());
        return nullptr;
    }
    try {
        // The same call with comments allowed. Nothing else differs, so success shows that
        // comments were the cause; on failure the message tells what is wrong apart from them.
        slot = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
        findings_.warn(e,
                       "holds comments (// or /* */), which JSON itself has not: some tools "
                       "refuse the file; take them out to be sure");
    } catch (const nlohmann::json::exception& error) {
        // Not only parse_error: a number beyond a double ("1e400") is an out_of_range.
        findings_.fault(e, std::string("is not valid JSON: ") + error.what());
        return nullptr;
    }
    return &*slot;
}

}  // namespace packcheck
