#!/usr/bin/env bash
# Installs what is missing, builds and starts Morvelta.
# Point it at another service with MORVELTA_SERVICE_BASE=https://host/ (http only for loopback).
# Without it, it starts the demo service on a free loopback port and stops it when Morvelta ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${MORVELTA_SERVICE_BASE:-}" ]; then
  exec ./build/src/runner/morvelta "$@"
fi

log="$(mktemp)"
app="" service=""
cleanup() {
  for pid in $app $service; do kill "$pid" 2>/dev/null || true; done
  for pid in $app $service; do wait "$pid" 2>/dev/null || true; done
  rm -f "$log"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

./build/tests/morvelta-test-service --port 0 >"$log" 2>&1 &
service=$!
base=""
for _ in $(seq 600); do
  base="$(sed -n 's/^Morvelta test service on \(http:[^ ]*\)$/\1/p' "$log")"
  [ -n "$base" ] && break
  kill -0 "$service" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$base" ]; then
  echo "The demo service did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "Demo service on $base: sign in with owner@demo.test / demo1234"

# In the background and waited for, so a signal to this script is handled at once.
MORVELTA_SERVICE_BASE="$base" ./build/src/runner/morvelta "$@" &
app=$!
status=0
wait "$app" || status=$?
app=""
exit "$status"
