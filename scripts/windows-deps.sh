#!/bin/sh
# Cross-builds the libraries the Windows build needs from Debian 12's own
# source packages into build/windows-deps/prefix (DLLs in bin/). A prefix that
# is complete is reused as it is. Only zlib comes packaged for mingw
# (libz-mingw-w64-dev); the rest is fetched with apt-get source through a
# source list of this script's own, so the machine's apt sources stay as
# they are.
#
#   scripts/windows-deps.sh        (JOBS=N sets the parallel jobs)
#
# Each library is configured for what the app links and nothing more (no
# programs, tests, docs or unused parts), and the libraries that do not need
# each other build at the same time: their configure steps run one check
# after another, which alone would leave cores idle.
set -eu
cd "$(dirname "$0")/.."
root="$PWD"
self="$root/scripts/windows-deps.sh"
deps="$root/build/windows-deps"
prefix="$deps/prefix"
work="$deps/work"
src="$work/src"
log="$deps/log"
jobs="${JOBS:-$(nproc)}"
host=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# The versions Debian 12 ships. A security update replaces a version in the
# archive; then the newest is taken, and said so.
PINNED="
    libpng1.6=1.6.39-2+deb12u5
    libjpeg-turbo=1:2.1.5-2
    freetype=2.12.1+dfsg-5+deb12u4
    harfbuzz=6.0.0+dfsg-3
    fribidi=1.0.8-2.1
    libsdl2=2.26.5+dfsg-1
    libsdl2-ttf=2.20.1+dfsg-2
    libsdl2-image=2.6.3+dfsg-1
    libzip=1.7.3-1
    curl=7.88.1-10+deb12u15
    googletest=1.12.1-0.2
    nlohmann-json3=3.11.2-2
"

# --- one library's build (run by the make file below) ----------------------
cmake_build() {
    dir="$1"
    shift
    rm -rf "$work/build-$dir"
    cmake -S "$src/$dir" -B "$work/build-$dir" -G Ninja --toolchain "$toolchain" \
        -DCATALOGUE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" &&
        cmake --build "$work/build-$dir" -j "$jobs" &&
        cmake --install "$work/build-$dir"
}
zlib_flags="-DZLIB_LIBRARY=$prefix/lib/libz.dll.a -DZLIB_INCLUDE_DIR=$prefix/include"

zlib() {
    cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$prefix/include/"
    cp /usr/$host/lib/libz.dll.a "$prefix/lib/"
    cp /usr/$host/lib/zlib1.dll "$prefix/bin/"
    sed "s|^prefix=.*|prefix=$prefix|" /usr/$host/lib/pkgconfig/zlib.pc >"$prefix/lib/pkgconfig/zlib.pc"
}
libpng() {
    # shellcheck disable=SC2086
    cmake_build libpng1.6 $zlib_flags -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF
}
libjpeg() {
    cmake_build libjpeg-turbo -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=OFF
}
freetype() {
    # shellcheck disable=SC2086
    cmake_build freetype $zlib_flags -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}
harfbuzz() {
    # Its CMake build compiles the one amalgamated source (a third of the
    # CPU time of the file-by-file build) and leaves out the subsetter.
    cmake_build harfbuzz -DBUILD_SHARED_LIBS=ON -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_HAVE_GRAPHITE2=OFF
}
fribidi() {
    # The library alone (not its programs, tests and docs). Its generators
    # run on the build machine while the library is built.
    rm -rf "$work/build-fribidi" && mkdir -p "$work/build-fribidi"
    (cd "$work/build-fribidi" &&
        "$src/fribidi/configure" --host=$host --prefix="$prefix" --disable-static \
            --disable-docs CC=$host-gcc-posix CC_FOR_BUILD=gcc CFLAGS="-O2" &&
        make -j "$jobs" SUBDIRS="gen.tab lib" &&
        make SUBDIRS="gen.tab lib" install)
}
sdl2() {
    # A window, its renderer, events, the clipboard and the locale: no
    # sound, game controllers, sensors or power state.
    cmake_build libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
        -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_CCACHE=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF \
        -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_XINPUT=OFF \
        -DSDL_WASAPI=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
}
sdl2_ttf() {
    cmake_build libsdl2-ttf -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
        -DSDL2TTF_SAMPLES=OFF
}
sdl2_image() {
    # libpng and libjpeg, as Debian's build decodes: the same pixels as on Linux.
    # shellcheck disable=SC2086
    cmake_build libsdl2-image $zlib_flags -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
}
libzip() {
    # shellcheck disable=SC2086
    cmake_build libzip $zlib_flags -DBUILD_SHARED_LIBS=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}
curl() {
    # Web reads over HTTP(S) alone, with Schannel: Windows' own TLS and
    # certificate store.
    # shellcheck disable=SC2086
    cmake_build curl $zlib_flags -DBUILD_SHARED_LIBS=ON -DCURL_USE_SCHANNEL=ON \
        -DCURL_USE_OPENSSL=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF \
        -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF \
        -DCURL_ZSTD=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON
}
googletest() {
    cmake_build googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
}
nlohmann() {
    cmake_build nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
}
wine_state() {
    # Wine's own state, made once here rather than by the first of many
    # parallel test runs; its server is waited for, so none outlives this.
    WINEPREFIX="$deps/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        /usr/lib/wine/wine64 wineboot --init || true
    WINEPREFIX="$deps/wine" /usr/lib/wine/wineserver -w
}

if [ "${1:-}" = --step ]; then
    name="$2"
    start=$(date +%s)
    if ! "$name" >"$log/build-$name.txt" 2>&1; then
        echo "windows-deps.sh: $name failed; its log: $log/build-$name.txt" >&2
        tail -n 30 "$log/build-$name.txt" >&2
        exit 1
    fi
    echo "windows-deps.sh: $name $(($(date +%s) - start)) s"
    exit 0
fi

# --- the packages ------------------------------------------------------------
# The cross compiler, wine, and what the source packages' own builds need.
PACKAGES="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev ninja-build
    cmake make pkg-config python3 ca-certificates debian-archive-keyring xz-utils"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "windows-deps.sh: missing packages:$missing (run as root to install them)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi

# What the prefix holds when it is complete; its versions are part of it.
stamp="$prefix/.complete"
wanted="$(echo $PINNED)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "windows-deps.sh: reusing $prefix"
    exit 0
fi

mkdir -p "$deps" "$work" "$log"
rm -rf "$prefix"
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"

# --- the sources -------------------------------------------------------------
apt="$deps/apt"
mkdir -p "$apt/parts" "$apt/state/lists/partial" "$apt/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
aptopts="-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=$apt/parts
    -o Dir::State=$apt/state -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
apt-get $aptopts -qq update

mkdir -p "$src"
for pin in $PINNED; do
    name="${pin%%=*}"
    version="${pin#*=}"
    if [ -d "$src/$name" ]; then
        continue
    fi
    rm -rf "$src/tmp" && mkdir -p "$src/tmp"
    # shellcheck disable=SC2086
    if ! (cd "$src/tmp" && apt-get $aptopts -qq source "$name=$version" >"$log/source-$name.txt" 2>&1); then
        echo "windows-deps.sh: $name $version is no longer in the archive; taking the newest" >&2
        # shellcheck disable=SC2086
        (cd "$src/tmp" && apt-get $aptopts -qq source "$name" >"$log/source-$name.txt" 2>&1)
    fi
    dir="$(find "$src/tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    mv "$dir" "$src/$name"
    rm -rf "$src/tmp"
done

# --- the builds, each once what it needs is in the prefix --------------------
cat >"$work/steps.mk" <<EOF
# The longest first (make starts them in this order), the small ones beside.
STEPS = zlib curl sdl2 freetype harfbuzz sdl2_ttf libpng libjpeg sdl2_image libzip fribidi \
    googletest nlohmann wine_state
all: \$(STEPS)
.PHONY: all \$(STEPS)
libpng freetype libzip curl: zlib
harfbuzz: freetype
sdl2_ttf: sdl2 freetype harfbuzz
sdl2_image: sdl2 libpng libjpeg
\$(STEPS):
	@"$self" --step \$@
EOF
make -s -j "$jobs" -f "$work/steps.mk"
# The sources and their build trees (a third of a gigabyte) are not needed
# once the prefix is complete: a change of version fetches them again.
rm -rf "$work"

echo "$wanted" >"$stamp"
echo "windows-deps.sh: done, $prefix"
