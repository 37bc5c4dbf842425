#!/bin/sh
# The zip a Windows user gets, unpacked into a fresh folder and started there
# under wine with a real (Xvfb) display, with only what the zip holds, in a
# folder whose name is not ASCII (the app finds its fonts and files beside it):
#   windows_package_starts.sh WINE_RUN catalogue-windows.zip
# The display is the one wine's services started with (scripts/windows-test.sh
# runs the leg on a virtual X server): a window opens only there.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    echo "windows_package_starts: no display (scripts/windows-test.sh runs the leg on one)" >&2
    exit 1
fi
wine=$1
zip=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder="$scratch/$(printf '\320\227\320\260\320\263\321\200\321\203\320\267\320\272\320\270')"
mkdir "$folder"
cd "$folder"
unzip -q "$zip"
cd catalogue
mkdir "$scratch/storage"
CATALOGUE_WINEPATH="" "$wine" ./catalogue.exe --exit-after-first-frame \
    --storage "$scratch/storage" --log "$scratch/app.log" >"$scratch/log" 2>&1 || {
    echo "windows_package_starts: catalogue.exe did not start from its folder:" >&2
    cat "$scratch/log" >&2
    exit 1
}
# Its pictures, fonts and packaged files were all found beside it: no error line.
if grep '^E ' "$scratch/log"; then
    echo "windows_package_starts: the app met errors starting from the unpacked zip" >&2
    exit 1
fi
echo "windows_package_starts: catalogue.exe drew its first frame from the unpacked zip"
