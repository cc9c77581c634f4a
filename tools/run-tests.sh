#!/usr/bin/env bash
# Runs the tests of a build folder with ctest, passing on its other arguments. Under CI=true every test
# must run: a test that skips for want of a tool the machine should have fails the run.
#   run-tests.sh <build dir> [ctest arguments...]
set -uo pipefail
cd "$1" || exit 1
shift
log=$(mktemp "${TMPDIR:-/tmp}/brantor-ctest.XXXXXX")
trap 'rm -f "$log"' EXIT
ctest --output-on-failure "$@" | tee "$log"
status=${PIPESTATUS[0]}
if [[ ${CI:-} == true ]] && grep -q '^The following tests did not run:' "$log"; then
    echo "FAIL: the tests listed above did not run, and CI=true runs every test" >&2
    exit 1
fi
exit "$status"
