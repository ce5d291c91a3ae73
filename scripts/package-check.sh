#!/usr/bin/env bash
# Makes the Windows zip (cpack in build/win32), unpacks it into a fresh folder and runs the
# tavix-host.exe found there under wine: info, and a dome's mesh. Prints one line on success.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tavix}
(cd build/win32 && cpack -G ZIP >/dev/null)
zip=$(ls build/win32/Tavix-*-win32.zip)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$dir"
top=$(ls "$dir")
for f in Tavix.dll tavix-host.exe README.txt; do
  [ -f "$dir/$top/$f" ] || { echo "$zip has no $top/$f"; exit 1; }
done
(cd "$dir/$top" && wine tavix-host.exe info >/dev/null && wine tavix-host.exe mesh --solid cube --division 2 -o dome.stl >/dev/null)
[ -s "$dir/$top/dome.stl" ] || { echo "tavix-host.exe from $zip wrote no mesh"; exit 1; }
echo "$zip: $(cd "$dir/$top" && ls | grep -v dome.stl | tr '\n' ' ')runs from its own folder"
