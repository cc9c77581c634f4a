#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, which it makes first when it is not there:
# Wine's .NET and browser installers are kept away and the prefix has no sound driver.
#   wine.sh [--new] <prefix folder> [<program.exe> [arguments...]]
# Without a program it only makes the prefix; --new makes it anew. Wine is Debian's wine64
# (tools/deps.sh installs it).
set -euo pipefail
new=false
if [[ ${1:-} == --new ]]; then
    new=true
    shift
fi
if [[ $# -lt 1 ]]; then
    echo "usage: wine.sh [--new] <prefix folder> [<program.exe> [arguments...]]" >&2
    exit 2
fi
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
if [[ ! -x $wine ]]; then
    echo "wine.sh: Wine is not installed (Debian's wine64; make deps installs it)" >&2
    exit 1
fi
if $new && [[ -d $1 ]]; then
    # The old prefix's server outlives its last program by seconds and writes the registry into the
    # prefix as it ends: ended first, it cannot write into the folder while it is being removed.
    WINEPREFIX=$(cd "$1" && pwd) "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$(cd "$1" && pwd) "$wineserver" -w
    rm -rf "$1"
fi
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
shift
export WINEPREFIX
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "wine.sh: making the Wine prefix $WINEPREFIX (it takes a while)" >&2
    "$wine" wineboot --init >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
    "$wineserver" -w
fi
[[ $# -eq 0 ]] && exit 0
exec "$wine" "$@"
