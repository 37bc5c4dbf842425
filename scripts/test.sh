#!/bin/sh
# Sets up, builds and runs every test: the normal build with clang++ and the
# AddressSanitizer + UndefinedBehaviorSanitizer build with g++ (where g++ 12's
# coroutine fault would show). One function per leg; each says how long it took.
set -eu
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"

# leg NAME FUNCTION: runs the function, timed.
leg() {
    echo "== $1"
    start=$(date +%s)
    "$2"
    echo "== $1: $(($(date +%s) - start)) s"
}

setup() {
    if [ "$(id -u)" -eq 0 ]; then
        ./scripts/setup.sh
    else
        echo "test.sh: not root, skipping package set-up (run scripts/setup.sh as root once)" >&2
    fi
}

build_default() {
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$jobs"
}

# One more at once than there are cores: the idle benchmark mostly waits.
test_default() {
    ctest --preset default -j $((jobs + 1))
}

tidy() {
    JOBS="$jobs" ./scripts/tidy.sh build/default
}

build_asan() {
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
}

test_asan() {
    ctest --preset asan -j "$jobs"
}

# Each fuzz target for a short fixed time, in parallel where there are cores
# (scripts/fuzz.sh runs them longer).
fuzz() {
    JOBS="$jobs" ./scripts/fuzz.sh 30 $((jobs < 4 ? jobs : 4))
}

all_start=$(date +%s)
leg "set-up" setup
leg "default: configure and build" build_default
leg "default: test" test_default
leg "default: clang-tidy over src/" tidy
leg "asan: configure and build" build_asan
leg "asan: test" test_asan
leg "fuzz: each target for 30 s" fuzz
echo "== all tests passed in $(($(date +%s) - all_start)) s"
