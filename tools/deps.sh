#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need, and only those that
# are missing, so that it is quick when everything is there; with "windows", those of the Windows build
# and Wine as well. It prints one line for each package it installs; apt's own output goes to a log
# that is shown only when the installation fails.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format pkg-config make
    libsdl2-dev libfreetype-dev libpng-dev libx11-dev libxi-dev libxtst-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-xkb-utils x11-utils xclip imagemagick valgrind
    appstream desktop-file-utils dpkg-dev file librsvg2-bin
    openbox weston libdecor-0-plugin-1-cairo libegl1 libgl1 libegl-mesa0 libgl1-mesa-dri
    libsystemd-dev dbus-daemon at-spi2-core python3-pyatspi python3-dbus python3-gi gir1.2-atspi-2.0
    tesseract-ocr tesseract-ocr-rus tesseract-ocr-eng
    orca speech-dispatcher speech-dispatcher-audio-plugins gir1.2-gtk-3.0 util-linux
)
# The Windows build and Wine to play it, for `make windows` and the tests (tools/deps.sh windows).
if [[ ${1:-} == windows ]]; then
    packages+=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64)
fi

# missing <package...>: those of them that are not installed.
missing() {
    printf '%s\n' "$@" | grep -vxF -f <(installed "$@") || true
}

# installed [package...]: the names of those installed, or of every installed package.
installed() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null | awk '$1 == "ii" { print $2 }' | sort
}

as_root=()
log=
updated=
apt() {
    if [[ -z $log ]]; then
        if [[ $(id -u) -ne 0 ]]; then
            command -v sudo >/dev/null || {
                echo "deps: need root (or sudo) to install: $*" >&2
                exit 1
            }
            as_root=(sudo)
        fi
        log=$(mktemp "${TMPDIR:-/tmp}/brantor-deps.XXXXXX")
    fi
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1; then
        echo "deps: apt-get $* failed; its output ends with:" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
}

update() {
    [[ -n $updated ]] && return 0
    apt update -q
    updated=1
}

# install <package...>: those of them that are missing, with what they depend on.
install() {
    local missing p
    missing=$(missing "$@")
    [[ -z $missing ]] && return 0
    update
    local before
    before=$(installed)
    # shellcheck disable=SC2086 # one package name per word
    apt install -y -q --no-install-recommends $missing
    comm -13 <(echo "$before") <(installed) | while read -r p; do
        echo "deps: installed $p $(dpkg-query -W -f='${Version}' "$p")"
    done
}

install "${packages[@]}"

# The sanitizer and fuzzer runtimes belong to the installed clang's release: in a package of their own
# (libclang-rt-N-dev) in current releases, among clang's common files in older ones.
runtime_dir=$(clang --print-runtime-dir)
if ! compgen -G "$runtime_dir/libclang_rt.fuzzer*.a" >/dev/null; then
    release=$(clang -dumpversion | cut -d. -f1)
    update
    if apt-cache show "libclang-rt-$release-dev" >/dev/null 2>&1; then
        install "libclang-rt-$release-dev"
    else
        install "libclang-common-$release-dev"
    fi
    compgen -G "$runtime_dir/libclang_rt.fuzzer*.a" >/dev/null || {
        echo "deps: clang $release has no fuzzer runtime in $runtime_dir" >&2
        exit 1
    }
fi
