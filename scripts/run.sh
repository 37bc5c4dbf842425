#!/bin/sh
# Sets up, builds and starts the app in a window. Without a display (neither
# DISPLAY nor WAYLAND_DISPLAY set) it runs the storyboard instead and says
# where its pictures are. Options go to the app, such as
#   ./scripts/run.sh --lang Arabic --consent-zone gdpr
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    ./scripts/setup.sh
else
    echo "run.sh: not root, skipping package set-up (run scripts/setup.sh as root once)" >&2
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/default/catalogue "$@"
fi
echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running the storyboard instead"
exec ./scripts/storyboard.sh build/default/storyboard "$@"
