#!/usr/bin/env bash
# Checks the Debian package made by cpack: its control fields, its exact
# contents, the version carried by the packaged program, and lintian.
# Usage: check_package.sh PACKAGE_DIR DESKTOP_ID VERSION ONLINE(0|1)
set -euo pipefail
dir=$1 id=$2 version=$3 online=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$dir/brelvane_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package at $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brelvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[ "$(field Section)" = non-free/games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "Recommends: $(field Recommends)"

# What dpkg-shlibdeps found, and what the program runs or needs by itself.
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
needed=(libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6dbus6 libqt6multimedia6 libcurl4
        xdg-utils)
if [ "$online" = 1 ]; then needed+=(cabextract ca-certificates); fi
for p in "${needed[@]}"; do
  grep -qxF "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
if [ "$online" != 1 ]; then
  ! grep -qxF cabextract <<<"$names" || fail "a build without self-update needs no cabextract"
fi

# Exactly these files, owned by root, with the usual modes.
expected="-rwxr-xr-x root/root ./usr/games/Brelvane
-rw-r--r-- root/root ./usr/share/applications/$id.desktop
-rw-r--r-- root/root ./usr/share/brelvane/package-manager
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-3-3.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-3-4.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-3-5.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-4-3.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-4-4.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-4-5.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-5-3.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-5-4.tbl
-rw-r--r-- root/root ./usr/share/brelvane/tables/endgame-5-5.tbl
-rw-r--r-- root/root ./usr/share/doc/brelvane/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/brelvane/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/$id.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/$id.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/$id.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$id.svg
-rw-r--r-- root/root ./usr/share/man/man6/Brelvane.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/$id.metainfo.xml
-rw-r--r-- root/root ./usr/share/mime/packages/$id.xml"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3)
[ "$actual" = "$expected" ] || fail "contents differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"

# The packaged (stripped) program still carries its version record.
tree=$(mktemp -d /tmp/brelvane-deb-XXXXXX)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
carried=$(readelf -n "$tree/usr/games/Brelvane" | python3 -c '
import re, struct, sys
text = sys.stdin.read()
block = text[text.index(".note.brelvane.version"):]
data = bytes.fromhex("".join(re.search(r"description data: ([0-9a-f ]+)", block).group(1).split()))
signature, _, ms, ls = struct.unpack("<4I", data[:16])
assert signature == 0xFEEF04BD
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")')
[ "$carried" = "$version" ] || fail "the packaged program carries $carried, not $version"

# Infos are shown for the log; an error or a warning fails.
status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings"
echo "package $deb: all checks passed"
