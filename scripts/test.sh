#!/bin/sh
# Sets up, builds and runs every test: the normal build with clang++ and the
# AddressSanitizer + UndefinedBehaviorSanitizer build with g++ (where g++ 12's
# coroutine fault would show).
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    ./scripts/setup.sh
else
    echo "test.sh: not root, skipping package set-up (run scripts/setup.sh as root once)" >&2
fi

jobs="${JOBS:-$(nproc)}"
for preset in default asan; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs"
done
echo "== all tests passed"
