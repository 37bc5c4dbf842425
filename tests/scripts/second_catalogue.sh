#!/bin/sh
# Another catalogue is made by its content folder alone: the app built from
# the second catalogue's content, its content checked and its scenario run
# (which checks its record and its package id in the store link).
#
#   second_catalogue.sh SOURCE_DIR BUILD_DIR CXX C [SETTING...]
#
# BUILD_DIR may be another catalogue's build: only what the content changes
# (the record, the packs, the default content's path) is built again. The
# SETTINGs (-DNAME=VALUE) go to its configure after its own.
set -eu
src=$1
build=$2
cxx=$3
cc=$4
shift 4
content="$src/tests/fixtures/second-content"
mkdir -p "$build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_BUILD_TYPE= -DBUILD_TESTING=OFF -DCATALOGUE_PACKAGE_ID=org.example.second \
    -DCATALOGUE_CONTENT_DIR="$content" "$@" >"$build/configure-second.log"
cmake --build "$build" -j 2 --target catalogue packs >"$build/build-second.log" || {
    tail -40 "$build/build-second.log" >&2
    exit 1
}
"$build/catalogue" --check-content "$content"
"$build/catalogue" --headless --script "$content/names.scn" --content "$content"
