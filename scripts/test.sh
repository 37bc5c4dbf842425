#!/bin/sh
# Sets up, builds and runs every test: the normal build with clang++ and the
# AddressSanitizer + UndefinedBehaviorSanitizer build with g++ (where g++ 12's
# coroutine fault would show). One function per leg; each says how long it
# took. Once the normal build is there, the legs that only build or only
# check (clang-tidy, the sanitizer build, the fuzz targets) run beside the
# tests, clang-tidy and the fuzz targets at a lower priority, so that the
# cores the tests leave idle are used.
set -eu
cd "$(dirname "$0")/.."

self="$PWD/scripts/test.sh"
jobs="${JOBS:-$(nproc)}"
legs="$PWD/build/legs"
mkdir -p "$legs"

# cpu_seconds: the CPU seconds (user + system) of the processes this shell
# has waited for. `times` runs in this shell: in a subshell it would count
# the subshell's own.
cpu() {
    times >"$legs/times.$$"
    cpu_seconds=$(awk 'NR == 2 { split($1, u, "m"); split($2, s, "m");
                                 printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$legs/times.$$")
}

# leg NAME FUNCTION: runs the function, timed, with the CPU it took.
leg() {
    echo "== $1"
    start=$(date +%s)
    cpu
    start_cpu=$cpu_seconds
    "$2"
    cpu
    echo "== $1: $(($(date +%s) - start)) s, CPU $((cpu_seconds - start_cpu)) s"
}

# step NAME FUNCTION: the leg in a process of its own, waited for: this shell
# also reaps the legs beside it while it waits, and their CPU would be
# counted as the step's.
step() {
    "$self" --leg "$1" "$2"
}

# beside NAME FUNCTION [NICENESS]: starts the leg in the background, in a
# process group of its own, at the priority NICENESS lower (default 10); its
# output is kept in build/legs/FUNCTION.log until `await FUNCTION`.
background=""
beside() {
    setsid nice -n "${3:-10}" "$self" --leg "$1" "$2" >"$legs/$2.log" 2>&1 &
    eval "pid_$2=$!"
    background="$background $!"
}
await() {
    eval "pid=\$pid_$1"
    status=0
    wait "$pid" || status=$?
    background=$(echo " $background " | sed "s/ $pid / /")
    cat "$legs/$1.log"
    if [ "$status" -ne 0 ]; then
        echo "test.sh: $1 failed" >&2
        exit "$status"
    fi
}
# A failed leg stops the run: the legs still running beside it go too.
trap 'for p in $background; do kill -- "-$p" 2>/dev/null || true; done' EXIT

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

# One more at once than there are cores: the idle benchmark and the window
# tests mostly wait (on two cores the asan and arm64 legs' tests took 75 s
# and 76 s so, 53 s and 62 s with one more).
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
    ctest --preset asan -j $((jobs + 1))
}

# The app and its tests built for 64-bit ARM and run under qemu-aarch64-static
# (the benchmarks and the sanitizer build stay with the build machine's legs).
# Its tests run after the default leg's: the storyboard pictures of that build
# are what the ARM build's must match byte for byte. Only on x86-64, where the
# toolchain file and setup.sh's packages are.
arm64_here() {
    cross_here arm64
}

build_arm64() {
    cmake --preset arm64 >/dev/null
    cmake --build --preset arm64 -j "$jobs"
}

test_arm64() {
    ctest --preset arm64 -j $((jobs + 1))
}

# The app, its tools and its tests built for 64-bit Windows with mingw-w64 and
# run under wine, the libraries built first from Debian's sources (kept in
# build/windows-deps while their versions stay); each storyboard picture must
# be the default build's. Only on x86-64, where setup.sh's packages are.
windows_here() {
    cross_here windows
}

# cross_here LEG: whether a cross leg runs here, and if not, why not ($why).
# SKIP_LEGS="arm64 windows" leaves them out, e.g. to time the other legs alone.
cross_here() {
    case " ${SKIP_LEGS:-} " in
    *" $1 "*)
        why="SKIP_LEGS names it"
        return 1
        ;;
    esac
    why="the cross build runs on x86-64 machines (this is $(uname -m))"
    [ "$(uname -m)" = x86_64 ]
}

windows() {
    ./scripts/windows-test.sh
}

# Each fuzz target for a short fixed time, four at a time: 30 s each with four
# cores or more, on fewer cores as long as four cores' run takes in all
# (scripts/fuzz.sh runs them longer); its seeds include the normal build's
# packaged archives.
fuzz_seconds=$((jobs < 4 ? 30 * jobs / 4 : 30))
fuzz() {
    JOBS="$jobs" ./scripts/fuzz.sh "$fuzz_seconds" $((jobs < 4 ? jobs : 4))
}

export JOBS="$jobs"
if [ "${1:-}" = --leg ]; then
    leg "$2" "$3"
    exit 0
fi

all_start=$(date +%s)
step "set-up" setup
step "default: configure and build" build_default
beside "default: clang-tidy over src/" tidy
# The sanitizer build and its tests are the longest way to the end: not put behind.
beside "asan: configure and build" build_asan 0
beside "fuzz: build, then each target for $fuzz_seconds s" fuzz
if arm64_here; then
    beside "arm64: configure and build" build_arm64
fi
if windows_here; then
    beside "windows: libraries, build, tests under wine" windows
fi
step "default: test" test_default
await build_asan
step "asan: test" test_asan
if arm64_here; then
    await build_arm64
    step "arm64: test under the emulator" test_arm64
else
    echo "== arm64: skipped, $why"
fi
if windows_here; then
    await windows
else
    echo "== windows: skipped, $why"
fi
await fuzz
await tidy
cpu
echo "== all tests passed in $(($(date +%s) - all_start)) s, CPU $cpu_seconds s in all"
