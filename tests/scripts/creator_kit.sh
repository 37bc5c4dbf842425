#!/bin/sh
# The creator's whole way, as docs/reskinning.md walks it: four add-ons and
# four skins of the three sizes made for the trial, a catalogue drafted from
# them (scripts/new-catalogue.sh), built from its own content folder,
# checked, and its storyboard run in the five languages.
#
#   creator_kit.sh SOURCE_DIR WORK_DIR CXX C [BUILD_DIR [SETTING...]]
#
# The build stays in BUILD_DIR (WORK_DIR/build by default) between runs, so a
# second run rebuilds little more than the packs; another catalogue's build
# there is reused the same way. The SETTINGs (-DNAME=VALUE) go to its
# configure after the kit's own: the build type and compiler cache of the
# build that runs the test, whose objects it then takes.
set -eu
src=$1
work=$2
cxx=$3
cc=$4
build=${5:-$work/build}
shift $(($# < 5 ? $# : 5))
mkdir -p "$work"
rm -rf "$work/packs" "$work/content" "$work/storyboard"
python3 "$src/tests/scripts/make_trial_packs.py" "$work/packs"
sh "$src/scripts/new-catalogue.sh" "$work/packs" "$work/content"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_BUILD_TYPE= -DBUILD_TESTING=OFF -DCATALOGUE_PACKAGE_ID=org.example.trial \
    -DCATALOGUE_CONTENT_DIR="$work/content" "$@" >"$work/configure.log"
cmake --build "$build" -j 2 --target catalogue packs >"$work/build.log" || {
    tail -40 "$work/build.log" >&2
    exit 1
}
"$build/catalogue" --check-content "$work/content"
for lang in $(python3 "$src/tools/languages.py" names); do
    CATALOGUE="$build/catalogue" STORYBOARD="$work/content/storyboard.scn" \
        sh "$src/scripts/storyboard.sh" "$work/storyboard/$lang" --lang "$lang" >"$work/storyboard-$lang.log" 2>&1 || {
        cat "$work/storyboard-$lang.log" >&2
        exit 1
    }
done
# The packs went in as they were given: the add-on files under their own names
# less the ordering number ("1 "),
# the skins under exactly theirs.
ls "$build/packaged/Bee Keepers.mcaddon" "$build/packaged/Island Race.mcworld" \
    "$build/packaged/Stone Golems.mcpack" "$build/packaged/Racer.png" \
    "$build/packaged/Скайлер.png" >/dev/null
echo "creator's kit: drafted, built, checked and its storyboard drawn in five languages"
