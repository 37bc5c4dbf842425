// Small zip archives written with libzip for the content tests.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace content_test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Zip bytes holding the entries, stored uncompressed so a test can damage them;
// an entry named in `unix_modes` gets that Unix file mode (a link: 0120777).
inline std::vector<std::uint8_t> zip_bytes(
    const Entries& entries, const std::map<std::string, std::uint32_t>& unix_modes = {}) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (z == nullptr) {
        throw std::runtime_error("cannot create a zip in memory");
    }
    zip_source_keep(buffer);
    for (const auto& [name, data] : entries) {
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(s);
            throw std::runtime_error("cannot add " + name + ": " + zip_strerror(z));
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (auto mode = unix_modes.find(name); mode != unix_modes.end()) {
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             mode->second << 16);
        }
    }
    if (zip_close(z) != 0) {
        throw std::runtime_error(std::string("cannot write the zip: ") + zip_strerror(z));
    }
    std::vector<std::uint8_t> out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(static_cast<std::size_t>(size));
        zip_source_read(buffer, out.data(), out.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Every entry's bytes from a zip file, in archive order.
inline Entries read_zip(const std::filesystem::path& path) {
    int err = 0;
    // libzip takes UTF-8 names on every system.
    const std::u8string name = path.u8string();
    zip_t* z = zip_open(std::string(name.begin(), name.end()).c_str(), ZIP_RDONLY, &err);
    if (z == nullptr) {
        throw std::runtime_error("cannot open " + path.string());
    }
    Entries out;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_index(z, index, 0, &st);
        std::string data(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, index, 0);
        if (f == nullptr ||
            zip_fread(f, data.data(), data.size()) != static_cast<zip_int64_t>(st.size)) {
            zip_discard(z);
            throw std::runtime_error("cannot read " + std::string(st.name));
        }
        zip_fclose(f);
        out.emplace_back(st.name, std::move(data));
    }
    zip_discard(z);
    return out;
}

}  // namespace content_test
