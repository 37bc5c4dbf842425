#include "host/common/shared_library.h"

#include <dlfcn.h>

namespace host {

const char* CurlLibraryName() {
    return "libcurl.so.4";
}

SharedLibrary LoadSharedLibrary(const char* name) {
    SharedLibrary library;
    library.handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
        const char* why = ::dlerror();
        library.error = why != nullptr ? why : std::string(name) + " cannot be loaded";
    }
    return library;
}

void* FindSymbol(const SharedLibrary& library, const char* symbol) {
    return library.handle == nullptr ? nullptr : ::dlsym(library.handle, symbol);
}

}  // namespace host
