# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, which std::thread and std::jthread need). The
# libraries come from the prefix scripts/windows-deps.sh builds; tests and
# tools built here run under wine.
#
#   cmake -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT CATALOGUE_WINDOWS_PREFIX)
    set(CATALOGUE_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix")
endif()
get_filename_component(CATALOGUE_WINDOWS_PREFIX "${CATALOGUE_WINDOWS_PREFIX}" ABSOLUTE)
# Seen again by every try_compile.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CATALOGUE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${CATALOGUE_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${CATALOGUE_WINDOWS_PREFIX}/lib/pkgconfig:${CATALOGUE_WINDOWS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tools run at build time and tests run under wine, with the prefix's DLLs.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")

# g++ 12 warns of overlapping copies inside libstdc++'s own string code
# (-Wrestrict, a known false alarm of that release) in optimised builds.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
# Optimised as Debian builds its libraries and as the Linux build is (-O2),
# here without debug information: -O3 costs a fifth more compile time.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
