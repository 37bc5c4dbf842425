#!/bin/sh
# Builds the libFuzzer targets (preset `fuzz`: clang, ASan + UBSan) and runs
# each for SECONDS (default 30; the colour parser at most 3), at most JOBS at
# once (default: four).
# Corpora grow in build/fuzz/corpus/NAME, seeded from the shipped scenes,
# scenarios and fixtures and the packaged archives of build/default; a crash
# is saved in build/fuzz/artifacts/NAME/ and fails the run (copy it into
# tests/fuzz/regressions/NAME/ once fixed, so the normal builds replay it).
# Then the draft reads 100 seeded mutations of the trial archives, at most
# SECONDS long (tests/fuzz/draft_mutations.py).
#   ./scripts/fuzz.sh 600 4     # ten minutes each, on four cores
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
jobs="${2:-4}"
root="$PWD"
out="$root/build/fuzz"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$jobs}"

seed() {  # seed NAME FILES...: copy the files into NAME's corpus under their content's hash
    name="$1"
    shift
    mkdir -p "$out/corpus/$name"
    for f in "$@"; do
        [ -f "$f" ] || continue
        cp "$f" "$out/corpus/$name/seed-$(sha1sum <"$f" | cut -c1-16)"
    done
}
seed scene_loader content/scenes/*.json $(find tests/fixtures -name '*.json' -size -64k)
seed scenario_line content/*.scn $(find tests -name '*.scn')
seed packcheck $(find build/default/packaged -maxdepth 1 -name '*.mc*' -size -2M 2>/dev/null)
mkdir -p "$out/seeds/color"
grep -rhoE '#[0-9A-Fa-f]{3,8}\b' content/catalogue.json content/scenes tests/fixtures 2>/dev/null |
    sort -u | head -200 | while read -r c; do printf '%s' "$c" >"$out/seeds/color/$c"; done
seed color "$out"/seeds/color/*
mkdir -p "$out/seeds/settings"
printf '%s' '{"consentZone": "gdpr", "consentFailure": 0.0, "adFill": 0.5, "adShowFailure": 0.1, "loadSeconds": 1.0, "interstitialCloseAfter": 3, "videoSeconds": 10, "seed": 7}' \
    >"$out/seeds/settings/all"
printf '%s' '{"consentZone": "ccpa", "seed": 18446744073709551615}' >"$out/seeds/settings/zone"
seed settings "$out"/seeds/settings/* tests/fuzz/regressions/settings/*
seed record content/catalogue.json $(find tests/fixtures -name catalogue.json)
seed picture $(find build/default/packaged -name '*.png' -size -64k 2>/dev/null | sort | head -20) \
    tests/fuzz/regressions/picture/*

mkdir -p "$out/logs"
failed=0
targets="scene_loader color scenario_line packcheck settings record"
[ -x "$out/tests/fuzz/fuzz_picture" ] && targets="$targets picture"
# The colour parser is covered whole in its first 20 000 runs, a tenth of a
# second: past 3 s its time finds nothing that it did not.
color_seconds=$((seconds < 3 ? seconds : 3))
printf '%s\n' $targets |
    xargs -P "$jobs" -I{} sh -c '
        out="$1"; name="$2"; seconds="$3"
        [ "$name" = color ] && seconds="$4"
        mkdir -p "$out/artifacts/$name"
        max_len=4096
        [ "$name" = packcheck ] && max_len=262144
        [ "$name" = record ] && max_len=65536
        [ "$name" = picture ] && max_len=65536
        "$out/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
            -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$out/artifacts/$name/" \
            "$out/corpus/$name" >"$out/logs/$name.log" 2>&1
    ' fuzz "$out" {} "$seconds" "$color_seconds" || failed=1

for name in $targets; do
    log="$out/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
    took=$seconds
    [ "$name" = color ] && took=$color_seconds
    echo "fuzz $name: ${runs:-?} executions in ${took}s, ${cov:-no coverage line}"
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |deadly signal|Test unit written' "$log"; then
        echo "fuzz $name: FAILED, see $log and $out/artifacts/$name/" >&2
        grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 >&2
        failed=1
    fi
done
# The draft's archive reading: a bounded, seeded mutation run (about 10 s).
python3 tests/fuzz/draft_mutations.py "$out/draft" --seed 1 --runs 100 --seconds "$seconds" ||
    failed=1
exit "$failed"
