#!/usr/bin/env bash
# The list in docs/windows-build.md of what differs between the two builds names every source that is
# compiled differently for Windows (_WIN32) and every CMake file that asks for Windows, so that a new
# difference cannot stay out of it.
#   windows_differences_test.sh <source dir>
# Exit code: 0 when the list names them all, 1 when it leaves one out.
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <source dir>" >&2
    exit 2
fi
cd "$1" || exit 2
doc=docs/windows-build.md
list=$(awk '/^## What differs between the two builds/ { on = 1; next } /^## / { on = 0 } on' "$doc")
if [[ -z $list ]]; then
    echo "FAIL: $doc has no list of what differs between the two builds"
    exit 1
fi

# The project's files, the build folders left out.
project_files() {
    find . \( -path ./.git -o -path './build*' \) -prune -o -type f \( "$@" \) -print | sed 's|^\./||' | sort
}
mapfile -t sources < <(project_files -name '*.cpp' -o -name '*.h' | xargs grep -lE '_WIN32')
mapfile -t cmake_files < <(project_files -name CMakeLists.txt -o -name '*.cmake' |
    xargs grep -lE 'CMAKE_SYSTEM_NAME|WIN32')
if [[ ${#sources[@]} -eq 0 || ${#cmake_files[@]} -eq 0 ]]; then
    echo "FAIL: found no source or CMake file that differs for Windows; the search is wrong"
    exit 1
fi

failures=0
for file in "${sources[@]}" "${cmake_files[@]}"; do
    if grep -qF "\`$file\`" <<<"$list"; then
        echo "PASS: the list names $file"
    else
        echo "FAIL: $file differs for Windows, and the list in $doc does not name it"
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]]
