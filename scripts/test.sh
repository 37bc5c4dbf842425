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

test_default() {
    ctest --preset default -j "$jobs"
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

# Another catalogue is made by the content folder alone: build the app from
# the second catalogue's content and check its record (and its package id,
# which its scenario checks in the store link) took effect.
second_catalogue() {
    cmake -S . -B build/second -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DCMAKE_BUILD_TYPE= -DBUILD_TESTING=OFF -DCATALOGUE_PACKAGE_ID=org.example.second \
        -DCATALOGUE_CONTENT_DIR="$PWD/tests/fixtures/second-content" >/dev/null
    cmake --build build/second -j "$jobs" --target catalogue packs
    ./build/second/catalogue --check-content tests/fixtures/second-content
    ./build/second/catalogue --headless --script tests/fixtures/second-content/names.scn \
        --content tests/fixtures/second-content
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
leg "second catalogue: build from its own content folder" second_catalogue
leg "fuzz: each target for 30 s" fuzz
echo "== all tests passed in $(($(date +%s) - all_start)) s"
