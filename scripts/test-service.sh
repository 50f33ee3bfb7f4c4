#!/usr/bin/env bash
# Builds and starts the loopback test service with demo data (default port 8787).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/tests/morvelta-test-service "$@"
