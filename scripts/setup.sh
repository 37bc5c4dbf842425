#!/bin/sh
# Installs every Debian package the build, the app and the tests need.
# Idempotent: apt-get skips what is already there.
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: must run as root (it installs Debian packages with apt-get)" >&2
    exit 1
fi

PACKAGES="
    build-essential cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-14-dev python3
    pkg-config git valgrind binutils ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libcurl4-openssl-dev ca-certificates zlib1g-dev libzip-dev zipcmp zipmerge ziptool zip unzip
    libpng-dev libjpeg-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfribidi-dev
    fonts-noto-core xdg-utils xvfb xauth xdotool
    openjdk-17-jdk-headless
"

# The 64-bit ARM cross build (cmake/aarch64-linux-gnu.cmake) on an x86-64
# machine: clang's arm64 target with the cross toolchain's C and C++
# libraries, Debian's own arm64 libraries beside the machine's, and qemu to
# run what it builds.
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    PACKAGES="$PACKAGES
        crossbuild-essential-arm64 qemu-user-static
        libgtest-dev:arm64 libgmock-dev:arm64
        libcurl4-openssl-dev:arm64 zlib1g-dev:arm64 libzip-dev:arm64
        libpng-dev:arm64 libjpeg-dev:arm64
        libsdl2-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-image-dev:arm64 libfribidi-dev:arm64
        openjdk-17-jdk-headless:arm64
    "
    # The Windows build (cmake/mingw-w64-x86_64.cmake) and wine to run it;
    # scripts/windows-deps.sh builds its libraries from Debian's source
    # packages (dpkg-dev, the archive's keyring).
    PACKAGES="$PACKAGES
        g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
        dpkg-dev debian-archive-keyring xz-utils make
    "
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        dpkg --add-architecture arm64
    fi
fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi
