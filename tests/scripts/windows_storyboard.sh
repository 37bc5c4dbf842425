#!/bin/sh
# The storyboard drawn by the Windows build under wine:
#   windows_storyboard.sh WINE_RUN CATALOGUE.exe STORYBOARD OUT LANG [LINUX_CATALOGUE]
# Every picture must be there (the storyboard checks each for being
# non-blank); with the Linux build's catalogue given, each picture must be
# byte for byte the one the Linux build draws.
set -eu
wine=$1
catalogue=$2
storyboard=$3
out=$4
lang=$5
linux=${6:-}
set --
[ "$lang" = en ] || set -- --lang "$lang"

rm -rf "$out" "$out-linux"
mkdir -p "$out"
"$wine" "$catalogue" --headless --script "$storyboard" --services desktop --screenshots "$out" "$@"
shots=$(grep -c '^shot ' "$storyboard")
made=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
if [ "$made" -ne "$shots" ]; then
    echo "windows_storyboard: $made pictures, the storyboard takes $shots" >&2
    exit 1
fi
if [ -z "$linux" ]; then
    echo "windows_storyboard: $made pictures (no Linux build named to compare with)"
    exit 0
fi
mkdir -p "$out-linux"
"$linux" --headless --script "$storyboard" --services desktop --screenshots "$out-linux" "$@" >/dev/null
differ=0
for picture in "$out-linux"/*.png; do
    if ! cmp -s "$picture" "$out/$(basename "$picture")"; then
        echo "windows_storyboard: $(basename "$picture") differs from the Linux build's" >&2
        differ=$((differ + 1))
    fi
done
[ "$differ" -eq 0 ] || exit 1
echo "windows_storyboard: $made pictures, each the Linux build's byte for byte"
