// nbtgen IN.json OUT: writes NBT from its typed JSON form. With a storage
// version it is a level.dat (8-byte header), without one a bare payload
// (.mcstructure):
//   {"storage_version": 10, "root": {"LevelName:string": "...", ...}}
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "contentrules/nbt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nbtgen IN.json OUT\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::cerr << "nbtgen: cannot read " << argv[1] << "\n";
            return 1;
        }
        auto doc = nlohmann::json::parse(in);
        if (!doc.is_object() || !doc.contains("root")) {
            throw nbt::Error("needs a \"root\" compound");
        }
        auto bytes = doc.contains("storage_version")
                         ? nbt::encode_level_dat(doc.at("storage_version").get<std::int32_t>(),
                                                 doc.at("root"))
                         : nbt::encode(doc.at("root"));
        std::string tmp = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) {
                std::cerr << "nbtgen: cannot write " << tmp << "\n";
                return 1;
            }
        }
        // Replaces an older output on every system (std::rename does not on Windows).
        std::error_code ec;
        std::filesystem::rename(tmp, argv[2], ec);
        if (ec) {
            std::cerr << "nbtgen: cannot rename " << tmp << " to " << argv[2] << ": "
                      << ec.message() << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "nbtgen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
