#!/usr/bin/env bash
# Photographs the windows under Xvfb with the light and a dark palette, and the
# real program's window properties (icon, class, desktop id) with xprop.
# Usage: screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd) out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)

for palette in light dark; do
  xvfb-run -a -s "-screen 0 1800x820x24" bash -c '
    "$1/bin/brelvane_palette_preview" "$2" & pid=$!
    sleep 3
    import -window root "$3/palette-$2.png"
    kill -TERM $pid; wait $pid' _ "$build" "$palette" "$out"
done

# The real program, in a network namespace with nothing to reach.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unshare --net -- env HOME="$home" XDG_CONFIG_HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home" \
  xvfb-run -a -s "-screen 0 1100x900x24" bash -c '
    "$1/bin/Brelvane" & pid=$!
    sleep 3
    # The main window is the one with a class, the helper windows have none.
    id=$(xwininfo -root -tree | awk "/\\(\"Brelvane\" \"Brelvane\"\\)/ {print \$1; exit}")
    xprop -id "$id" WM_CLASS WM_NAME _NET_WM_PID _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID \
      | sed "s/^/  /"
    xprop -id "$id" _NET_WM_ICON | head -c 120; echo
    import -window root "$2/program.png"
    kill -TERM $pid; wait $pid; echo "exit status $?"' _ "$build" "$out"
