#include "host/common/shared_library.h"

#include <windows.h>

#include "platform/windows/system_text.h"

namespace host {

const char* CurlLibraryName() {
    return "libcurl.dll";
}

SharedLibrary LoadSharedLibrary(const char* name) {
    SharedLibrary library;
    // Beside the app or in the system's folder only: never a DLL that happens
    // to lie in the current folder.
    library.handle =
        ::LoadLibraryExW(platform::Wide(name).c_str(), nullptr,
                         LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library.handle == nullptr) {
        library.error =
            std::string(name) + " cannot be loaded: " + platform::SystemErrorText(::GetLastError());
    }
    return library;
}

void* FindSymbol(const SharedLibrary& library, const char* symbol) {
    if (library.handle == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library.handle), symbol));
}

}  // namespace host
