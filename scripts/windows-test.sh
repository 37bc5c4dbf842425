#!/bin/sh
# The Windows leg: cross-builds the app, its tools and its tests for Windows
# (the libraries from scripts/windows-deps.sh), runs the unit tests, the
# scenarios and the storyboard under wine, headless, and starts the zip a
# Windows user gets (build/windows/catalogue-windows.zip) under wine and
# Xvfb. Where the Linux build is there (build/default, as scripts/test.sh
# leaves it), each storyboard picture must be its picture byte for byte.
#
#   scripts/windows-test.sh        (JOBS=N sets the parallel jobs)
set -eu
cd "$(dirname "$0")/.."
# wine's desktop process starts with the leg's first program and serves every
# window after it: with no display then, no window of the leg can open. The
# leg runs on a virtual X server of its own.
if [ -z "${DISPLAY:-}" ]; then
    exec python3 tests/scripts/virtual_display.py -- "$PWD/scripts/windows-test.sh" "$@"
fi
jobs="${JOBS:-$(nproc)}"
start=$(date +%s)

JOBS="$jobs" ./scripts/windows-deps.sh
# One wine server for the whole leg: the build starts many programs at once,
# and one that meets a server shutting down fails ("recvmsg: Connection reset
# by peer").
# wine's own services start with the first program and live as long as the
# server: started here, they hold none of the build's output pipes open (a
# build step whose pipe a service holds never ends).
# A server still up from the prefix's first start (windows-deps.sh) ends first:
# -p refuses to start beside it.
WINEPREFIX="$PWD/build/windows-deps/wine" /usr/lib/wine/wineserver -w
WINEPREFIX="$PWD/build/windows-deps/wine" /usr/lib/wine/wineserver -p
# Ended however the leg ends: a persistent server would otherwise stay.
trap 'WINEPREFIX="$PWD/build/windows-deps/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM HUP
./scripts/wine-run.sh wineboot </dev/null >/dev/null 2>&1 || true
linux=""
if [ -x build/default/catalogue ]; then
    linux="-DCATALOGUE_LINUX_BUILD=$PWD/build/default"
fi
# shellcheck disable=SC2086
cmake -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release $linux >build/windows-configure.log ||
    { cat build/windows-configure.log >&2; exit 1; }
cmake --build build/windows -j "$jobs"
(cd build/windows && ctest -j "$jobs" --output-on-failure --timeout 240)
echo "windows-test.sh: $(($(date +%s) - start)) s"
