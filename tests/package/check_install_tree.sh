#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads
# there: the entry, the AppStream data, the icons, the manual page and the
# package documents, all under the one desktop id.
# Usage: check_install_tree.sh BUILD_DIR DESKTOP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3

root=$(mktemp -d /tmp/brelvane-install-XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root/usr"

desktop=share/applications/$id.desktop
metainfo=share/metainfo/$id.metainfo.xml
for f in bin/Brelvane "$desktop" "$metainfo" share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/{48x48,128x128,256x256}/apps/$id.png \
         share/man/man6/Brelvane.6.gz share/doc/brelvane/copyright \
         share/doc/brelvane/changelog.gz share/mime/packages/$id.xml; do
  [ -f "$f" ] || fail "not installed: $f"
done

# The fixed-size icons are PNG pictures of the size their folder names.
for size in 48 128 256; do
  python3 - "share/icons/hicolor/${size}x${size}/apps/$id.png" "$size" <<'PY' || fail "icon $size"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height = struct.unpack(">II", data[16:24])
want = int(sys.argv[2])
assert (width, height) == (want, want), f"{width} x {height}, not {want} x {want}"
PY
done

# One id everywhere: the entry's file name and icon, the AppStream id and
# launchable, and the release in the AppStream data is this build's version.
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -qx "Exec=Brelvane %f" "$desktop" || fail "the entry does not start Brelvane with a file"
grep -qx "MimeType=application/x-brelvane-game;" "$desktop" || fail "the entry declares no game type"
grep -q "<mediatype>application/x-brelvane-game</mediatype>" "$metainfo" ||
  fail "the AppStream data does not provide the game type"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream launchable is not $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version"
zcat share/doc/brelvane/changelog.gz | head -n 1 | grep -qF "brelvane ($version)" ||
  fail "the changelog's latest entry is not $version"
zcat share/man/man6/Brelvane.6.gz | grep -qF "\"Brelvane $version\"" ||
  fail "the manual page does not name $version"

# The desktop's own validators, warnings included.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
# What remains at the pedantic level, for the log.
appstreamcli validate --no-net --pedantic "$metainfo" || true

# The type database, built from our file alone, knows a saved game by its
# name and, under any name, by its first line.
mime=$root/mime
mkdir -p "$mime/packages"
cp share/mime/packages/$id.xml "$mime/packages/"
update-mime-database "$mime" >/dev/null || fail "update-mime-database refused the game type"
grep -qx "application/x-brelvane-game" "$mime/types" || fail "the database lacks the game type"
grep -q "application/x-brelvane-game:\*\.mill" "$mime/globs" || fail "no *.mill glob"
printf '[Game "Brelvane"]\n1. d6 f4\n' >"$root/saved-game"
cp "$root/saved-game" "$root/saved.mill"
printf '1. d6 f4\n' >"$root/plain.mill"
type_of() {
  XDG_DATA_DIRS=$root XDG_DATA_HOME=$root/none gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
for f in saved-game saved.mill plain.mill; do
  [ "$(type_of "$root/$f")" = application/x-brelvane-game ] ||
    fail "$f is not known as a saved game: $(type_of "$root/$f")"
done
# The manual page, read as lintian reads it, gives no warning.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z share/man/man6/Brelvane.6.gz 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
echo "installed tree of $id $version: all checks passed"
