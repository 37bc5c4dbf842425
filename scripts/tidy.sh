#!/bin/sh
# Runs clang-tidy (the checks of .clang-tidy, warnings as errors) over every
# source under src/ that the build compiles, in parallel.
#
#   scripts/tidy.sh [BUILD_DIR]     (default build/default; it must be configured)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/default}"
jobs="${JOBS:-$(nproc)}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy.sh: no $build/compile_commands.json (configure the build first)" >&2
    exit 2
fi
# The generated record and tools/ are not ours to tidy here; src/ is.
run-clang-tidy-14 -p "$build" -j "$jobs" -quiet "$PWD/src/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u >&2 || true
    echo "tidy.sh: clang-tidy found faults (whole output in $build/clang-tidy.log)" >&2
    exit 1
}
echo "tidy.sh: clean"
