#!/usr/bin/env bash
# Wall time of `tavix-host hubs` with openscad run one class at a time (--jobs 1) and side by side
# (the default, one run per processor), each the median of RUNS runs, and the ratio. The dome is the
# 4V 5/8 dome at 2 m from 20 mm dowels: nine hub classes. openscad must be installed.
# Usage: bench/hubs-jobs.sh [BUILD_DIR] [RUNS] (default build/linux-i686-release, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/linux-i686-release}/bin/tavix-host
runs=${2:-3}
command -v openscad >/dev/null || { echo "openscad is missing (install the package openscad)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() {  # the median wall time in seconds of `hubs` with the extra arguments given
  for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$bin" hubs --solid icosahedron --division 2 --cut 0.625 --radius 2000 --strut-diameter 20 "$@" \
      -o "$work/hubs$run" >/dev/null
    awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }'
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}
one=$(median --jobs 1)
all=$(median)
printf 'hubs, 4V 5/8 dome, 9 classes: --jobs 1 %.2f s, default (%d processors) %.2f s, %.1fx (medians of %d runs)\n' \
  "$one" "$(nproc)" "$all" "$(awk -v a="$one" -v b="$all" 'BEGIN { print a / b }')" "$runs"
