#!/usr/bin/env bash
# Takes the screenshots from the real window: starts it on a virtual
# display, waits for it to map, and grabs just the window (its welcome page,
# with the warning that nothing can be restored). wizard.png is the AppStream
# screenshot, in the default light look; wizard-dark.png follows a dark GTK
# desktop theme; wizard-scale2.png is drawn at twice the size, as on a
# high-density screen. wizard-backup-scale1.5.png and wizard-backup-scale2.png
# are the page that names the backup file at 1.5 and 2 times the size, with a
# file given on the command line to reach it. Check the results in. Needs xvfb-run (xvfb, xauth),
# xdotool, ImageMagick's import and, for the dark one, qt6-gtk-platformtheme.
#
#     share/screenshots/make_screenshot.sh [path/to/stowbin]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
window=${1:-}
if [ -z "$window" ]; then
    window=$(ls -t "$here"/../../build/*/window/qt/stowbin 2>/dev/null | head -n 1 || true)
fi
if [ -z "$window" ] || [ ! -x "$window" ]; then
    echo "no stowbin window found; build it first or pass its path" >&2
    exit 1
fi
window=$(cd "$(dirname "$window")" && pwd)/$(basename "$window")

if [ -z "${STOWBIN_SHOT_INNER:-}" ]; then
    export STOWBIN_SHOT_INNER=1
    exec xvfb-run -a -s '-screen 0 1600x900x24' "$0" "$window"
fi

# A home of its own, so nothing of the caller's shows in the lists.
home=$(mktemp -d)
pid=
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

# shot NAME PAGE [VAR=VALUE...]: the window started with those variables
# set, on the page after PAGE presses of Next; past the welcome page it has a
# file to back up.
shot() {
    local name=$1 page=$2
    shift 2
    local files=()
    ((page < 2)) || files=("$home/notes.txt")
    env HOME="$home" XDG_RUNTIME_DIR="$home" "$@" "$window" "${files[@]}" &
    pid=$!
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name Stowbin | head -n 1)
    # There is no window manager to give the window the keyboard focus, which
    # it has on a desktop and which the picture should show on the next button.
    xdotool windowfocus --sync "$id"
    sleep 1 # let it paint, and list the file given
    for _ in $(seq "$page"); do
        xdotool key --window "$id" alt+n
        sleep 1
    done
    import -window "$id" "$here/$name"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$here/$name: $(identify -format '%wx%h' "$here/$name")"
}

printf 'A note to keep.\n' >"$home/notes.txt"
shot wizard.png 0
shot wizard-dark.png 0 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
shot wizard-scale2.png 0 QT_SCALE_FACTOR=2
shot wizard-backup-scale1.5.png 2 QT_SCALE_FACTOR=1.5
shot wizard-backup-scale2.png 2 QT_SCALE_FACTOR=2
