#!/bin/sh
# Sets up, builds and starts the app.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    ./scripts/setup.sh
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"
exec ./build/default/catalogue --headless --script content/sample.scn "$@"
