#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs every
# test headless. Any ASan, UBSan or leak report, in a test or in a program a test starts,
# fails the run. MV_JOBS gives the build jobs (3), MV_TEST_JOBS the test jobs (4).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f build-sanitize/CMakeCache.txt ]; then
  # Unoptimised with line tables: quick to build, and reports still name file and line.
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B build-sanitize "$@"
fi
# Tests run several times slower here: scale their time limits.
grep -q '^MV_TEST_TIMEOUT_SCALE:STRING=5$' build-sanitize/CMakeCache.txt \
  || cmake -S . -B build-sanitize -DMV_TEST_TIMEOUT_SCALE=5 >/dev/null
cmake --build build-sanitize -j"${MV_JOBS:-3}"

supp="$PWD/scripts/sanitize-suppressions.txt"
# Reports go to files (one per process), so that programs whose output a test drops count too.
reports="$PWD/build-sanitize/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
# intercept_tls_get_addr=0: once a library is loaded at run time (the code and device modules),
# GCC 12's runtime can record a bogus thread-local block that the leak check then crashes on.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:strict_init_order=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
mkdir -p build-sanitize/test-runtime && chmod 700 build-sanitize/test-runtime
export XDG_RUNTIME_DIR="$PWD/build-sanitize/test-runtime"
cd build-sanitize
status=0
ctest --output-on-failure -j"${MV_TEST_JOBS:-4}" --timeout 600 || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "=== $f"
    cat "$f"
  done
  echo "Sanitizer reports: $(ls "$reports" | wc -l) (in $reports)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
