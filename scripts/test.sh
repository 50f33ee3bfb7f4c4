#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
mkdir -p build/test-runtime && chmod 700 build/test-runtime
export XDG_RUNTIME_DIR="$PWD/build/test-runtime"
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 300
