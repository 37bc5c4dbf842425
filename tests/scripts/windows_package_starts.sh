#!/bin/sh
# The zip a Windows user gets, unpacked into a fresh folder and started there
# under wine with a real (Xvfb) display, with only what the zip holds:
#   windows_package_starts.sh WINE_RUN catalogue-windows.zip
set -eu
wine=$1
zip=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
unzip -q "$zip"
cd catalogue
mkdir "$scratch/storage"
CATALOGUE_WINEPATH="" xvfb-run -a "$wine" ./catalogue.exe --exit-after-first-frame \
    --storage "$scratch/storage" >"$scratch/log" 2>&1 || {
    echo "windows_package_starts: catalogue.exe did not start from its folder:" >&2
    cat "$scratch/log" >&2
    exit 1
}
echo "windows_package_starts: catalogue.exe drew its first frame from the unpacked zip"
