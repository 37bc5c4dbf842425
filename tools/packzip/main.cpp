// packzip OUT DIR ENTRY... (or --list FILE, one entry a line): zips DIR/ENTRY
// under the name ENTRY, in the order given, with one fixed time and mode and
// no extra fields, so the same files always give the same archive.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_text.h"

namespace {

// 2024-01-01 00:00:00 in MS-DOS form: no time zone is involved.
constexpr zip_uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint32_t kRegularFile = 0100644;

int fail(zip_t* z, const std::string& what) {
    std::cerr << "packzip: " << what << ": " << zip_strerror(z) << "\n";
    zip_discard(z);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::string_view(argv[3]) == "--list" && argc != 5)) {
        std::cerr << "usage: packzip OUT DIR ENTRY...\n       packzip OUT DIR --list FILE\n";
        return 2;
    }
    // libzip takes UTF-8 names on every system: paths stay UTF-8 text here.
    using platform::PathFromUtf8;
    using platform::Utf8Path;
    const std::filesystem::path out = PathFromUtf8(argv[1]);
    const std::filesystem::path dir = PathFromUtf8(argv[2]);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    int error = 0;
    zip_t* z = zip_open(Utf8Path(out).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (z == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        std::cerr << "packzip: cannot create " << Utf8Path(out) << ": " << zip_error_strerror(&e)
                  << "\n";
        zip_error_fini(&e);
        return 1;
    }
    std::vector<std::string> entries(argv + 3, argv + argc);
    if (entries.front() == "--list") {
        // A pack of thousands of files is more than a command line may hold.
        std::ifstream list(PathFromUtf8(argv[4]), std::ios::binary);
        if (!list) {
            std::cerr << "packzip: cannot read the list " << argv[4] << "\n";
            zip_discard(z);
            return 1;
        }
        entries.clear();
        for (std::string line; std::getline(list, line);) {
            if (!line.empty()) {
                entries.push_back(line);
            }
        }
    }
    for (const std::string& entry : entries) {
        const std::filesystem::path file = dir / PathFromUtf8(entry);
        // A FIFO or a device among the sources would hang the build or never end.
        if (!std::filesystem::is_regular_file(file, ec)) {
            std::cerr << "packzip: " << Utf8Path(file) << " is not a regular file\n";
            zip_discard(z);
            return 1;
        }
        zip_source_t* source = zip_source_file(z, Utf8Path(file).c_str(), 0, -1);
        if (source == nullptr) {
            return fail(z, "cannot read " + Utf8Path(file));
        }
        zip_int64_t index = zip_file_add(z, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(z, "cannot add " + entry);
        }
        auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(z, at, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(z, at, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(z, at, 0, ZIP_OPSYS_UNIX, kRegularFile << 16) != 0) {
            return fail(z, "cannot set up " + entry);
        }
    }
    if (zip_close(z) != 0) {
        return fail(z, "cannot write " + Utf8Path(out));
    }
    return 0;
}
