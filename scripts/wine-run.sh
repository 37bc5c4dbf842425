#!/bin/sh
# Runs a program of the Windows build under wine: the cross build's tools at
# build time, its tests under CTest. The libraries come from the prefix
# scripts/windows-deps.sh built and from mingw's runtime; wine's own state
# lives under build/, never in the user's home.
#
#   scripts/wine-run.sh PROGRAM.exe ARG...
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${CATALOGUE_WINDOWS_PREFIX:-$root/build/windows-deps/prefix}"
export WINEPREFIX="${WINEPREFIX:-$root/build/windows-deps/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko to offer to install: a headless run must never wait.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# CATALOGUE_WINEPATH="" runs a program with only what lies beside it (the package).
export WINEPATH="${CATALOGUE_WINEPATH-$prefix/bin;/usr/x86_64-w64-mingw32/lib;/usr/lib/gcc/x86_64-w64-mingw32/12-posix}"
exec /usr/lib/wine/wine64 "$@"
