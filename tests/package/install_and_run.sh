#!/usr/bin/env bash
# Installs the Debian package into this machine with dpkg (root only) and
# starts the installed program headless, in a network namespace of its own
# that has nothing but a down loopback: the default build's start-up tasks
# run for real and cannot reach anything. The package stays installed, so a
# rerun simply installs it again.
# Usage: install_and_run.sh PACKAGE_DIR VERSION ONLINE(0|1) DESKTOP_ID
set -euo pipefail
dir=$1 version=$2 online=$3 id=$4
skip=77

fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$dir/brelvane_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package at $deb"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed"
  exit $skip
fi
unshare --net true 2>/dev/null || { echo "no network namespace can be made here"; exit $skip; }

# Another dpkg or apt run may hold the lock for a while.
for attempt in $(seq 1 60); do
  if out=$(DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" 2>&1); then break; fi
  grep -qi lock <<<"$out" || fail "dpkg -i: $out"
  [ "$attempt" -lt 60 ] || fail "dpkg stayed locked: $out"
  sleep 2
done
[ "$(dpkg-query -W -f='${Status} ${Version}' brelvane)" = "install ok installed $version" ] ||
  fail "dpkg does not list brelvane $version as installed"
[ -x /usr/games/Brelvane ] || fail "/usr/games/Brelvane is not there"
# The package's mark, which keeps the self-update away from this copy.
[ "$(dpkg -S /usr/share/brelvane/package-manager 2>/dev/null | cut -d: -f1)" = brelvane ] ||
  fail "the package does not own its mark"

# The desktop's type database and its handlers, as the triggers left them.
default=$(XDG_DATA_DIRS=/usr/share xdg-mime query default application/x-brelvane-game)
[ "$default" = "$id.desktop" ] || fail "xdg-mime names '$default' for saved games, not $id.desktop"
echo "xdg-mime query default application/x-brelvane-game: $default"

# The command line, on a text console.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/Brelvane --version)" = "Brelvane $version" ] ||
  fail "--version does not print Brelvane $version"
env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/Brelvane --help | grep -q -- --version ||
  fail "--help does not list --version"

home=$(mktemp -d /tmp/brelvane-run-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config" "$home/tmp" "$home/run"
chmod 700 "$home/run"
game_key='[HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Game]'
# A saved game named on the command line, known by its content alone.
printf '[Game "Brelvane"]\n1. d6 f4 2. d2\n' >"$home/saved"
type=$(XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$home/saved" |
  sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-brelvane-game ] || fail "a saved game is known as '$type'"

# unshare execs the program, so $! is the program itself.
env -i PATH=/usr/games:/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
  TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
  unshare --net -- Brelvane "$home/saved" >"$home/output" 2>&1 &
pid=$!

# Up to 20 s for the start-up tasks and the window; it must still be running.
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  if [ "$online" = 1 ]; then
    [ -d "$home/tmp/BrelvaneUpdate" ] && grep -qs '"ClientId"' "$home/config/Korbisk/HKEY_CURRENT_USER.reg" &&
      grep -qsF "$game_key" "$home/config/Korbisk/HKEY_CURRENT_USER.reg" && break
  else
    sleep 2 && break
  fi
  sleep 0.5
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself: $(cat "$home/output")"
# The package's endgame tables were found: nothing is computed in the home.
[ ! -e "$home/.local/share/Brelvane/tables" ] ||
  fail "the program computed endgame tables beside the package's"
if [ "$online" = 1 ]; then
  # The default build's start-up tasks ran: the usage event stored its client
  # identifier, the update check made its folder.
  grep -q '"ClientId"' "$home/config/Korbisk/HKEY_CURRENT_USER.reg" ||
    fail "no usage event identifier was stored"
  [ -d "$home/tmp/BrelvaneUpdate" ] || fail "the update check did not run"
else
  [ ! -e "$home/tmp/BrelvaneUpdate" ] || fail "a build for distributions checked for an update"
  ! grep -qs '"ClientId"' "$home/config/Korbisk/HKEY_CURRENT_USER.reg" ||
    fail "the usage event was prepared"
fi
# The game of the file named at start is in play, kept for the next run (a
# new game keeps nothing).
grep -qF "$game_key" "$home/config/Korbisk/HKEY_CURRENT_USER.reg" ||
  fail "the game named on the command line was not opened: $(cat "$home/output")"

# SIGTERM is answered through the message loop: a clean end with status 0
# shows the loop was running.
kill -TERM "$pid"
status=0
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end within 10 s of SIGTERM"
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$home/output")"
echo "installed brelvane $version started and ended cleanly"
