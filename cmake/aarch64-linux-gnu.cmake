# Cross build for 64-bit ARM Linux (a Raspberry Pi 3/4/5 with a 64-bit OS,
# another arm64 board, the phone's processor) with clang and Debian's arm64
# packages (scripts/setup.sh installs them):
#
#   cmake --preset arm64 && cmake --build --preset arm64 && ctest --preset arm64
#
# or by hand: cmake -S . -B build/arm64 -G Ninja \
#   -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The build's own tools (picgen, packzip, contentcheck...) and the tests run
# under qemu-aarch64-static, so the build and CTest work on an x86-64 machine
# as they do on the device.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
# Debian's multiarch layout: arm64 libraries in /usr/lib/aarch64-linux-gnu,
# headers that differ by machine in /usr/include/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# On an arm64 machine itself no emulator is needed.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    find_program(CATALOGUE_QEMU_AARCH64 qemu-aarch64-static)
    if(NOT CATALOGUE_QEMU_AARCH64)
        message(FATAL_ERROR "qemu-aarch64-static not found (scripts/setup.sh installs qemu-user-static)")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CATALOGUE_QEMU_AARCH64}")
endif()

# pkg-config (SDL2 and friends) reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# The JNI bridge links the arm64 JVM; javac stays the build machine's
# (cmake/Jni.cmake).
if(EXISTS /usr/lib/jvm/java-17-openjdk-arm64/include/jni.h)
    set(CATALOGUE_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64)
endif()
