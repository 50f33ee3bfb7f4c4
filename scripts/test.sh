#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/phases.sh
export MV_PHASE_FILE
MV_PHASE_FILE=$(mktemp)
trap 'rm -f "$MV_PHASE_FILE"' EXIT
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
mkdir -p build/test-runtime && chmod 700 build/test-runtime
export XDG_RUNTIME_DIR="$PWD/build/test-runtime"
cd build
phase tests
status=0
# Twice as many tests as cores: most of a screen test's time is spent waiting on its event loop.
ctest --output-on-failure -j"$((2 * $(nproc)))" --timeout 300 || status=$?
phase_end
echo "Phases (seconds; CPU: user + system of all processes):"
awk '{ printf "  %-10s wall %7.1f  CPU %8.1f\n", $1, $2, $3; w += $2; c += $3 }
     END { printf "  %-10s wall %7.1f  CPU %8.1f\n", "total", w, c }' "$MV_PHASE_FILE"
exit "$status"
