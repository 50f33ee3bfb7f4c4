#!/usr/bin/env bash
# Installs what is missing, builds and starts Morvelta.
# Point it at another service with MORVELTA_SERVICE_BASE=https://host/ (http only for loopback).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/src/runner/morvelta "$@"
