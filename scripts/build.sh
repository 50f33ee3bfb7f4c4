#!/usr/bin/env bash
# Configures and builds into build/ (used by run.sh and test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/phases.sh
phase deps
bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so a clone in another folder hits the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
phase configure
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B build "$@"
fi
phase build
cmake --build build -j"${MV_JOBS:-$(nproc)}"
phase_end
