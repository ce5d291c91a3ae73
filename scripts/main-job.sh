#!/usr/bin/env bash
# The main job: installs what is missing, builds the Linux module and host as they ship (the release
# preset: no debug tracing), and makes a dome through the real module: its mesh, then a picture of it
# rendered by POV-Ray.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh main
cmake --preset linux-i686-release >/dev/null
cmake --build --preset linux-i686-release --target tavix-host Tavix
host=build/linux-i686-release/bin/tavix-host
out=build/linux-i686-release/out
mkdir -p "$out"
$host info
$host mesh --solid icosahedron --division 3 -o "$out/dome.stl"
$host render --solid icosahedron --division 3 -o "$out/dome.png"
echo "main-job: the mesh is $out/dome.stl, the picture $out/dome.png"
