/*
 * Walks a pack's source folder and gathers the regular files in it, with the archive entry each
 * one makes and its size. An entry refused on the way becomes a fault and the walk goes on; a
 * folder that cannot be read or too many files end it. What needs the whole list comes after the
 * walk: the byte total, the sort and the names that differ only in case. The list may be filled
 * even when there are faults, so a caller has to look at both.
 */
#include "contentrules/pack_folder.h"

#include <algorithm>

#include "contentrules/file_names.h"
#include "platform/path_text.h"

namespace contentrules {
namespace fs = std::filesystem;

namespace {

// Compares text alone, so both paths must already be canonical, with no links or dots left in
// them. Seen from /p, /p/a gives "a" and is inside, while /q gives "../q" and is not. Paths with
// no common root, such as two Windows drives, give an empty result and count as outside.
bool Inside(const fs::path& path, const fs::path& root) {
    const auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The archive entry a source file makes: NAME.gen.json makes NAME.
std::string EntryOf(const std::string& rel) {
    constexpr std::string_view kRecipe = ".gen.json";
    return rel.ends_with(kRecipe) ? rel.substr(0, rel.size() - kRecipe.size()) : rel;
}

}  // namespace

FolderListing ListPackFolder(const fs::path& folder, const PackLimits& limits) {
    FolderListing out;
    auto fault = [&](const fs::path& where, std::string what) {
        out.faults.push_back({where.string(), std::move(what)});
    };
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) {
        fault(folder, "cannot be read: " + ec.message());
        return out;
    }
    // With no options set the walk does not follow a link to a folder; the link comes up as an
    // entry of its own and is refused below.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string rel = path.lexically_relative(folder).generic_string();
        if (auto bad = NameFault(platform::Utf8Path(path.filename()))) {
            // Only the name is shown escaped: on Windows the folders before it
            // are joined with backslashes, which are no part of any name.
            fault(path.parent_path() /
                      platform::PathFromUtf8(ShownName(platform::Utf8Path(path.filename()))),
                  "the name " + *bad);
            // A folder with a refused name is not entered, so it gives one fault and not more for
            // what lies under it.
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status own = it->symlink_status(ec);
        if (ec) {
            fault(path, "cannot be read: " + ec.message());
            // The loop's condition reads the same ec, and this error concerns one entry, not the
            // walk.
            ec.clear();
            continue;
        }
        std::uintmax_t size = 0;
        if (fs::is_symlink(own)) {
            std::error_code link_ec;
            const fs::path target = fs::canonical(path, link_ec);
            if (link_ec) {
                fault(path,
                      "is a link to nothing (or a loop of links): only a link to a file of "
                      "the same pack folder is taken, as that file");
                continue;
            }
            // Both paths are canonical here, so a chain of links is judged by where it ends.
            if (!Inside(target, root)) {
                fault(path,
                      "is a link to " + target.string() +
                          ", outside the pack folder: copy what it names into the folder instead");
                continue;
            }
            if (!fs::is_regular_file(target, link_ec)) {
                fault(path,
                      "is a link to a folder or a special file: only a link to a file of "
                      "the same pack folder is taken, as that file");
                continue;
            }
            size = fs::file_size(target, link_ec);
        } else if (fs::is_directory(own)) {
            continue;
        } else if (fs::is_regular_file(own)) {
            std::error_code size_ec;
            size = fs::file_size(path, size_ec);
        } else {
            fault(path,
                  "is neither a file nor a folder (a FIFO, a socket or a device): the build "
                  "zips files only");
            continue;
        }
        out.files.push_back({path, EntryOf(rel), size});
        out.bytes += size;
        // Tested after each push: with a limit of 10000, the 10001st file ends the walk, and the
        // list goes back unsorted.
        if (out.files.size() > limits.files_per_pack) {
            fault(folder, "holds more than " + std::to_string(limits.files_per_pack) +
                              " files: a pack holds at most " +
                              std::to_string(limits.files_per_pack));
            return out;
        }
    }
    // A failed increment leaves the loop with ec set, so the files gathered by then are only part
    // of the folder.
    if (ec) {
        fault(folder, "cannot be read: " + ec.message());
    }
    if (out.bytes > limits.bytes_per_pack) {
        fault(folder, "holds " + std::to_string(out.bytes) + " bytes: a pack holds at most " +
                          std::to_string(limits.bytes_per_pack));
    }
    // A directory walk has no specified order; sorting makes the list independent of the file
    // system.
    std::sort(out.files.begin(), out.files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.entry < b.entry; });
    // Entry names are compared, not source names, so A.json.gen.json clashes with a.json.
    std::vector<std::string> entries;
    for (const auto& f : out.files) {
        entries.push_back(f.entry);
    }
    for (const auto& [first, second] : CaseCollisions(entries)) {
        fault(folder, "holds " + ShownName(first) + " and " + ShownName(second) +
                          ", which differ only in case: on Windows one overwrites the other");
    }
    return out;
}

}  // namespace contentrules
