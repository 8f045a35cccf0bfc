#!/usr/bin/env bash
# Builds the install tree and the Debian packages, validates the desktop entry and the
# metainfo, lists what the packages hold, then installs them, checks the server's unit and user,
# removes the server (its board stays) and purges both (nothing stays).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO=sudo

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLUNE_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j2

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
DESTDIR=$staging cmake --install "$build" >/dev/null
desktop-file-validate "$staging/usr/share/applications/io.vexlune.Vexlune.desktop"
appstreamcli validate --no-net "$staging/usr/share/metainfo/io.vexlune.Vexlune.metainfo.xml"
echo "installed files:"
(cd "$staging" && find . -type f | sort | sed 's|^\.||')

(cd "$build" && cpack -G DEB >/dev/null)
client=$(ls "$build"/vexlune_3.0.0_*.deb)
server=$(ls "$build"/vexlune-server_3.0.0_*.deb)
expect_files() {
  local package=$1
  shift
  local listing
  listing=$(dpkg-deb -c "$package")
  for path in "$@"; do
    grep -q " \./${path#/}\$" <<<"$listing" || { echo "$package lacks $path" >&2; exit 1; }
  done
  echo "$(basename "$package"): $(grep -c '^-' <<<"$listing") files, the expected ones among them"
}
expect_files "$client" /usr/bin/vexlune /usr/share/applications/io.vexlune.Vexlune.desktop \
  /usr/share/metainfo/io.vexlune.Vexlune.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/io.vexlune.Vexlune.svg \
  /usr/share/icons/hicolor/48x48/apps/io.vexlune.Vexlune.png \
  /usr/share/icons/hicolor/256x256/apps/io.vexlune.Vexlune.png
expect_files "$server" /usr/bin/vexlune-server /usr/lib/systemd/system/vexlune-server.service
dpkg-deb -f "$client" Depends | grep -q libwx || { echo "vexlune declares no wx dependency" >&2; exit 1; }
dpkg-deb -f "$server" Depends | grep -q libsqlite3 || { echo "no SQLite dependency" >&2; exit 1; }

$SUDO dpkg -i "$client" "$server" >/dev/null
test -f /usr/lib/systemd/system/vexlune-server.service
getent passwd vexlune-server >/dev/null
test "$(stat -c %U /var/lib/vexlune-server)" = vexlune-server
# Removal keeps the board; purge takes it, and the user, away.
echo "board" | $SUDO tee /var/lib/vexlune-server/vexlune.db >/dev/null
$SUDO dpkg -r vexlune-server >/dev/null
test -f /var/lib/vexlune-server/vexlune.db || { echo "removal lost the board" >&2; exit 1; }
$SUDO dpkg -P vexlune-server vexlune >/dev/null
test ! -e /var/lib/vexlune-server || { echo "purge left the state directory" >&2; exit 1; }
! getent passwd vexlune-server >/dev/null || { echo "purge left the user" >&2; exit 1; }
echo "packages: installed, removed (board kept) and purged (nothing left)"
