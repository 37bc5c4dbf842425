#pragma once

#include <string>

namespace host {

// A library loaded at run time and kept loaded for the rest of the run.
struct SharedLibrary {
    void* handle = nullptr;  // null when it could not be loaded
    std::string error;       // why not
};

// The system's name of libcurl's library ("libcurl.so.4", "libcurl.dll").
const char* CurlLibraryName();

SharedLibrary LoadSharedLibrary(const char* name);

// The address of `symbol` in `library`, or null.
void* FindSymbol(const SharedLibrary& library, const char* symbol);

}  // namespace host
