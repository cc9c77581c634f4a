#!/usr/bin/env bash
# Every benchmark once and briefly, so that one that breaks, crashes or reports an error fails the
# tests; the figures of so short a run mean nothing. Those measured on the real display get a virtual
# X server of their own.
#   smoke.sh <benchmark program>
set -uo pipefail
out=$(mktemp "${TMPDIR:-/tmp}/brantor-bench.XXXXXX")
trap 'rm -f "$out"' EXIT
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed (tools/deps.sh installs it)"
    exit 77
fi
# -noreset: the server stays as it is between the benchmarks' connections, as a desktop does; by default
# Xvfb resets when its last client leaves and refuses the next one while it does.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -nolisten tcp" \
    "$1" --benchmark_min_time=0.01 --benchmark_out="$out" --benchmark_out_format=json || exit 1
if grep -q '"error_message"' "$out"; then
    echo "FAIL: benchmarks reported errors:"
    grep -B12 '"error_message"' "$out" | grep -E '"(name|error_message)"'
    exit 1
fi
