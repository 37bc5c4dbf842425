#!/bin/sh
# Runs the storyboard: the whole app as a person sees it, one picture per
# step, with the desktop's stand-in services on the sim's exact clock, so
# every run draws the same pictures. It starts nothing and writes only the
# pictures (its storage and gallery are temporary folders).
#
#   scripts/storyboard.sh [OUT] [app options, such as --lang Russian]
#
# OUT defaults to build/default/storyboard. The app is build/default's
# (scripts/run.sh builds it) or $CATALOGUE; the storyboard is the one in that
# build's content folder, or $STORYBOARD.
set -eu
out=""
case "${1:-}" in
    "" | -*) ;;
    *)
        out=$1
        shift
        ;;
esac
case "$out" in
    "" | /*) ;;
    *) out="$PWD/$out" ;;
esac
catalogue=${CATALOGUE:-}
case "$catalogue" in
    "" | /*) ;;
    *) catalogue="$PWD/$catalogue" ;;
esac
cd "$(dirname "$0")/.."
[ -n "$catalogue" ] || catalogue=build/default/catalogue
if [ ! -x "$catalogue" ]; then
    echo "storyboard.sh: $catalogue is not built yet (scripts/run.sh builds it)" >&2
    exit 2
fi
build=$(dirname "$catalogue")
[ -n "$out" ] || out="$build/storyboard"
content=$(sed -n 's/^CATALOGUE_CONTENT_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
storyboard=${STORYBOARD:-${content:-content}/storyboard.scn}

mkdir -p "$out"
"$catalogue" --headless --script "$storyboard" --services desktop --screenshots "$out" "$@"
echo "storyboard: $(find "$out" -maxdepth 1 -name '*.png' | wc -l) pictures in $out"
