#!/usr/bin/env bash
# Takes the Windows wizard's screenshots under Wine: starts stowbin.exe on a
# virtual display with a window manager, waits for its window to map, and
# grabs the window with its frame. wizard-windows.png is the welcome page at
# 96 dpi, wizard-windows-files.png the page after it (the files to pack), and
# wizard-windows-files-scale1.5.png that page at 144 dpi and
# wizard-windows-scale2.png the welcome page at 192 dpi, as on
# high-density screens; wizard-windows-backup-scale1.5.png and
# wizard-windows-backup-scale2.png are the page that names the backup file
# at 144 and 192 dpi, reached with a file given on the command line. The wizard runs in a Wine prefix of its own, next to
# the build's, so that the resolution set here never reaches the tests.
# Check the results in. Needs Wine, xvfb-run (xvfb, xauth), openbox,
# xdotool, xprop (x11-utils) and ImageMagick's import.
#
#     share/screenshots/make_windows_screenshots.sh [path/to/stowbin.exe]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wizard=${1:-$root/build/windows/window/win32/stowbin.exe}
if [ ! -f "$wizard" ]; then
    echo "no $wizard; build the windows preset first or pass its path" >&2
    exit 1
fi
wizard=$(cd "$(dirname "$wizard")" && pwd)/$(basename "$wizard")

if [ -z "${STOWBIN_SHOT_INNER:-}" ]; then
    export STOWBIN_SHOT_INNER=1
    exec xvfb-run -a -s '-screen 0 1600x900x24' "$0" "$wizard"
fi

export WINEPREFIX=${STOWBIN_SHOT_PREFIX:-$root/build/windows/wine-prefix-shots}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine" wineboot -i >/dev/null 2>&1
    "$wineserver" -w
fi

openbox >/dev/null 2>&1 &
openbox=$!
pid=
trap 'kill "$pid" 2>/dev/null || true; "$wineserver" -k 2>/dev/null || true; kill "$openbox" 2>/dev/null || true' EXIT
# The window manager owns the display before any window maps.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# at_dpi DPI: the resolution Wine gives its programs from the next start of
# the prefix's server on.
at_dpi() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
}

# start [FILE...]: the wizard, given those files, and the id of its window
# once it shows.
start() {
    "$wine" "$wizard" "$@" >/dev/null 2>&1 &
    pid=$!
    id=$(timeout 60 xdotool search --sync --onlyvisible --name Stowbin | head -n 1)
    xdotool windowactivate --sync "$id"
    sleep 2 # let it paint
}

# shot NAME: the window as it is now, with the window manager's frame.
shot() {
    import -frame -window "$id" "$here/$1"
    echo "$here/$1: $(identify -format '%wx%h' "$here/$1")"
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
}

at_dpi 96
start
shot wizard-windows.png
xdotool windowactivate --sync "$id" key alt+n
sleep 1
shot wizard-windows-files.png
stop

at_dpi 144
start
xdotool windowactivate --sync "$id" key alt+n
sleep 1
shot wizard-windows-files-scale1.5.png
stop

# backup_page NAME: the page that names the backup file, with one file to
# back up.
backup_page() {
    start 'C:\windows\win.ini'
    xdotool windowactivate --sync "$id" key alt+n
    sleep 1
    xdotool windowactivate --sync "$id" key alt+n
    sleep 1
    shot "$1"
    stop
}

at_dpi 144
backup_page wizard-windows-backup-scale1.5.png

at_dpi 192
start
shot wizard-windows-scale2.png
stop
backup_page wizard-windows-backup-scale2.png
at_dpi 96
