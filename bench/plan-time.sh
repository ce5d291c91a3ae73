#!/usr/bin/env bash
# Wall time of `tavix-host plan` for the 6V 1/2 dome at R = 3 m, cut from 3.05 m stock with a 3 mm
# kerf, as a PDF and as SVG pages (no rsvg-convert), and the stock plan's solver time within it
# (GLPK's relaxation and branch and bound, as plan prints it): medians of RUNS runs.
# Usage: bench/plan-time.sh [BUILD_DIR] [RUNS] (default build/linux-i686-release, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/linux-i686-release}/bin/tavix-host
runs=${2:-5}
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (install librsvg2-bin)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dome=(--solid icosahedron --frequency 6 --cut 0.5 --radius 3000 --stock 3050 --kerf 3)
median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }
for out in plan.pdf plan.svg; do
  : >"$work/wall"
  : >"$work/solver"
  for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$bin" plan "${dome[@]}" -o "$work/$out" >"$work/out"
    awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }' >>"$work/wall"
    sed -n 's/.*solver \([0-9.]*\) s$/\1/p' "$work/out" >>"$work/solver"
  done
  wall=$(median <"$work/wall")
  solver=$(median <"$work/solver")
  printf 'plan, 6V 1/2 dome, -o %s: %.3f s, the stock plan'"'"'s solver %.4f s (%.1f %%) (medians of %d runs)\n' \
    "$out" "$wall" "$solver" "$(awk -v a="$solver" -v b="$wall" 'BEGIN { print 100 * a / b }')" "$runs"
done
