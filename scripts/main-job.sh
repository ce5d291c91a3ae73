#!/usr/bin/env bash
# The main job: installs what is missing, builds the Linux module and host, and runs tavix-host
# through the real module.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux-i686 >/dev/null
cmake --build --preset linux-i686 --target tavix-host Tavix
build/linux-i686/bin/tavix-host info
