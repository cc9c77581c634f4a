#!/usr/bin/env bash
# Installs the game into a scratch root as a package would (prefix /usr), checks the files and their
# metadata with the desktop's own validators, checks the icon against the tank's picture, starts the installed game the way its desktop entry says
# and closes it as a window manager does, then builds the Debian package and checks what it holds and
# what it depends on.
#   install_test.sh <build dir> <source dir> <project version> <xclose helper>
# Exit code: 0 when every check passed, 1 when one failed, 77 when a needed tool is missing.
set -uo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 <build dir> <source dir> <project version> <xclose helper>" >&2
    exit 2
fi
build=$1
source=$2
version=$3
xclose=$4

for tool in cmake cpack desktop-file-validate appstreamcli xvfb-run xdotool dpkg-deb dpkg-shlibdeps file convert \
    compare rsvg-convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (make deps installs it)"
        exit 77
    fi
done

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
check() { # check <description> <command...>
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brantor-install.XXXXXX")
game_pid=
cleanup() {
    [[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# The files, from cmake --install: the game's and nothing else.
root=$scratch/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr --component brantor >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    fail "cmake --install into $root"
    exit 1
fi
pass "cmake --install --prefix /usr --component brantor into a scratch DESTDIR"
binary=$root/usr/bin/brantor
desktop=$root/usr/share/applications/brantor.desktop
metainfo=$root/usr/share/metainfo/brantor.metainfo.xml
icons=$root/usr/share/icons/hicolor
check "the binary is installed executable at usr/bin/brantor" test -f "$binary" -a -x "$binary"
check "the desktop entry is at usr/share/applications/brantor.desktop" test -f "$desktop"
check "the AppStream metadata is at usr/share/metainfo/brantor.metainfo.xml" test -f "$metainfo"
installed=$(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')
expected="./usr/bin/brantor ./usr/share/applications/brantor.desktop \
./usr/share/icons/hicolor/128x128/apps/brantor.png ./usr/share/icons/hicolor/48x48/apps/brantor.png \
./usr/share/icons/hicolor/64x64/apps/brantor.png ./usr/share/icons/hicolor/scalable/apps/brantor.svg \
./usr/share/metainfo/brantor.metainfo.xml "
check "nothing else is installed (found: $installed)" test "$installed" = "$expected"

# The desktop entry: valid, and saying what the desktop needs to show and start the game.
if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]]; then
    pass "desktop-file-validate reports nothing"
else
    echo "$out"
    fail "desktop-file-validate"
fi
entry() { # the value of a key in the [Desktop Entry] group
    awk -F= -v key="$1" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$desktop"
}
for pair in "Type=Application" "Name=Brantor" "Exec=brantor" "Terminal=false" "Categories=Game;ArcadeGame;" \
    "Icon=brantor"; do
    key=${pair%%=*}
    check "desktop entry $pair (has: $(entry "$key"))" test "$(entry "$key")" = "${pair#*=}"
done
check "desktop entry has an English Comment" test -n "$(entry Comment)"
check "desktop entry has a Russian Comment[ru] ($(entry 'Comment[ru]'))" \
    env LC_ALL=C.UTF-8 grep -qP '\p{Cyrillic}' <<<"$(entry 'Comment[ru]')"

# The metadata: valid offline. Its id is the plain name of the desktop file, which AppStream would like
# to be reverse-DNS; that one warning is accepted, any other warning or error is not.
out=$(appstreamcli validate --no-net "$metainfo" 2>&1)
echo "$out" | sed 's/^/  appstreamcli: /'
unexpected=$(echo "$out" | grep -E '^\s*[EW]:' | grep -v 'cid-desktopapp-is-not-rdns')
check "appstreamcli validate --no-net: no errors, no warnings but the id's form" test -z "$unexpected"
out=$(appstreamcli validate-tree --no-net "$root" 2>&1)
unexpected=$(echo "$out" | grep -E '^\s*[EW]:' | grep -v 'cid-desktopapp-is-not-rdns')
if [[ -n $unexpected ]]; then echo "$out" | sed 's/^/  appstreamcli: /'; fi
check "appstreamcli validate-tree: the metadata and the desktop entry agree" test -z "$unexpected"
check "the metadata's release is the project version $version" \
    grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$metainfo"
check "the metadata launches brantor.desktop" grep -q '<launchable type="desktop-id">brantor.desktop</launchable>' "$metainfo"
check "the metadata has an OARS 1.1 content rating" grep -q '<content_rating type="oars-1.1"' "$metainfo"
check "the metadata names the icon brantor" grep -q '<icon type="stock">brantor</icon>' "$metainfo"

# The icon that both name: the tank's own picture, its white ground transparent, in the middle of each
# size. tank <image> [convert option...] prints the margins round the opaque part (left right top bottom),
# then that part's rows, a colour for each pixel; the options go to convert before it reads the pixels.
tank() {
    local image=$1
    shift
    convert "$image" "$@" -alpha on txt:- | awk -F'[ ,:]+' '
        NR == 1 { split($0, size, /[ ,:]+/); width = size[5]; height = size[6]; next }
        {
            colour = substr($0, index($0, "#") + 1, 8)
            if (colour ~ /00$/) colour = "none"; else { colour = substr(colour, 1, 6); mark($1, $2) }
            pixel[$1, $2] = colour
        }
        function mark(x, y) {
            if (!seen || x < left) left = x; if (!seen || x > right) right = x
            if (!seen || y < top) top = y; if (!seen || y > bottom) bottom = y
            seen = 1
        }
        END {
            if (!seen) { print "no opaque pixel"; exit }
            print left, width - 1 - right, top, height - 1 - bottom
            for (y = top; y <= bottom; ++y) {
                row = ""
                for (x = left; x <= right; ++x) row = row " " pixel[x, y]
                print row
            }
        }'
}
centred() { # centred <margins> <most difference>: left and right, top and bottom differ by that at most
    local l r t b
    read -r l r t b <<<"$1"
    ((l >= 1 && r >= 1 && t >= 1 && b >= 1 && (l - r) * (l - r) <= $2 * $2 && (t - b) * (t - b) <= $2 * $2))
}
same_pixels() { compare -metric AE "$1" "$2" null: 2>/dev/null; }
picture=$source/resources/tank_up.bmp
tank_picture=$(tank "$picture" -transparent white | tail -n +2)
for size in 48 64 128; do
    png=$icons/${size}x${size}/apps/brantor.png
    check "the ${size} px icon is a ${size} x ${size} PNG with transparency ($(file -b "$png"))" \
        grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" <<<"$(file -b "$png")"
    icon=$(tank "$png")
    margins=$(head -n 1 <<<"$icon")
    check "the ${size} px icon's tank is in the middle (margins left right top bottom: $margins)" \
        centred "$margins" $((size / 64 > 1 ? size / 64 : 1))
    icon=$(tail -n +2 <<<"$icon")
    case $size in
    64) check "the 64 px icon shows the tank's picture pixel for pixel" test "$icon" = "$tank_picture" ;;
    128) check "the 128 px icon shows each pixel of the tank's picture as two by two" \
        test "$icon" = "$(tank "$picture" -sample 200% -transparent white | tail -n +2)" ;;
    48) # It has no room for the whole picture; it may only leave out rows that repeat the one above.
        check "the 48 px icon shows the tank's picture pixel for pixel, but for repeated rows" \
            test "$(uniq <<<"$icon")" = "$(uniq <<<"$tank_picture")" ;;
    esac
done
svg=$icons/scalable/apps/brantor.svg
check "the scalable icon is an SVG ($(file -b "$svg"))" grep -q '^SVG Scalable Vector Graphics image' <<<"$(file -b "$svg")"
for size in 64 128; do
    rsvg-convert -w $size -h $size "$svg" -o "$scratch/svg-$size.png" 2>"$scratch/rsvg.log"
    check "the scalable icon drawn at $size px is the $size px icon" \
        same_pixels "$scratch/svg-$size.png" "$icons/${size}x${size}/apps/brantor.png"
done

# The installed game, started as the desktop entry says, with only the scratch root's bin on the
# path, then closed through the window manager's protocol: it must exit with code 0.
exec_line=$(entry Exec)
if [[ $exec_line == *%* ]]; then
    fail "the Exec line has field codes this test does not expand: $exec_line"
elif [[ ! -x $root/usr/bin/${exec_line%% *} ]]; then
    fail "the Exec line's program ${exec_line%% *} is not the installed usr/bin/brantor"
else
    cat >"$scratch/launch.sh" <<'EOF'
set -u
export PATH=$1:$PATH
$2 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --class '^brantor$' | head -n 1)
if [[ -z $window ]]; then
    echo "no visible window of class brantor appeared"
    kill -9 "$pid"
    exit 101
fi
echo "window $window appeared"
"$3" "$window"
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the game is still running after the close request"
    kill -9 "$pid"
    exit 102
fi
wait "$pid"
EOF
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        bash "$scratch/launch.sh" "$root/usr/bin" "$exec_line" "$xclose" >"$scratch/launch.log" 2>&1
    code=$?
    sed 's/^/  game: /' "$scratch/launch.log"
    check "the installed game, started by its Exec line under Xvfb and closed by WM_DELETE_WINDOW, exits with 0 (got $code)" \
        test "$code" -eq 0
fi

# The Debian package, built into the scratch folder.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack -G DEB"
    exit 1
fi
debs=("$scratch"/package/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    fail "cpack made one .deb (made: ${debs[*]})"
    exit 1
fi
deb=${debs[0]}
pass "cpack made $(basename "$deb")"
field() { dpkg-deb -f "$deb" "$1"; }
check "package name brantor (is: $(field Package))" test "$(field Package)" = brantor
check "package version $version (is: $(field Version))" test "$(field Version)" = "$version"
check "package section games (is: $(field Section))" test "$(field Section)" = games
check "package has a maintainer ($(field Maintainer))" test -n "$(field Maintainer)"
check "package has a description ($(field Description | head -n 1))" test -n "$(field Description)"

contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort | tr '\n' ' ')
check "the package holds exactly the binary, the desktop entry, the icons and the metadata (holds: $files)" \
    test "$files" = "$expected"
check "the package's binary is root's and executable by all" \
    grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/brantor$' <<<"$contents"

depends=$(field Depends)
echo "  Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d' | sort -u)
for lib in libsdl2 libfreetype libpng libsystemd0; do
    check "the package depends on $lib" grep -q "^$lib" <<<"$names"
done
# The C and C++ runtimes are expected too, and the sanitizers' runtimes in a sanitized build.
allowed='^(libsdl2-[0-9.-]+|libfreetype[0-9]+|libpng[0-9-]+|libsystemd0|libc6|libstdc\+\+6|libgcc-s1)$'
if grep -q '^BRANTOR_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
    allowed='^(libsdl2-[0-9.-]+|libfreetype[0-9]+|libpng[0-9-]+|libsystemd0|libc6|libstdc\+\+6|libgcc-s1|libasan[0-9]+|libubsan[0-9]+)$'
fi
unexpected=$(grep -vE "$allowed" <<<"$names" | tr '\n' ' ')
check "the package depends on nothing unexpected${unexpected:+ (unexpected: $unexpected)}" test -z "$unexpected"

recommends=$(field Recommends)
echo "  Recommends: $recommends"
for wayland in libdecor-0-plugin-1-cairo libegl1 libgl1; do
    check "the package recommends $wayland, which the game needs on Wayland" \
        grep -qE "(^|[ ,|])$wayland([ ,|]|$)" <<<"$recommends"
done

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all install checks passed"
